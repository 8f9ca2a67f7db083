// The formats a spectrum is written in, behind one interface: a start,
// each spectrum in turn, an end, every part appended to a text that the
// caller writes out as it goes, so that output of any length is streamed.
#ifndef QUOR_CORE_SPECTRUM_FORMATS_H_
#define QUOR_CORE_SPECTRUM_FORMATS_H_

#include <string>
#include <string_view>

#include "core/spectrum.h"

namespace quor {

// Quor: the dialogue's own file, byte for byte. Csv and Json hold any
// number of spectra; the others one spectrum (OpenSees and Csi one curve
// of it) per file.
enum class SpectrumFormat { Quor, Csv, Json, OpenSees, Csi };

// The format's name as a user types it ("quor", "csv", "json",
// "opensees", "csi"); false for any other text.
bool spectrum_format_named(std::string_view name, SpectrumFormat& format);
const char* spectrum_format_name(SpectrumFormat format);
bool holds_many_spectra(SpectrumFormat format);
// Formats of one curve cannot hold values that are not finite.
bool writes_one_curve(SpectrumFormat format);
// The file name extension of a spectrum in a folder of many, without the dot.
const char* spectrum_file_extension(SpectrumFormat format);

// `inelastic`: the spectra of this output are inelastic ones.
void append_format_start(std::string& out, SpectrumFormat format, UnitSystem units, bool inelastic = false);
// `index` counts the spectra already written to this output.
void append_format_spectrum(std::string& out, SpectrumFormat format, const Spectrum& spectrum, SpectrumCurve curve,
                            std::size_t index);
void append_format_end(std::string& out, SpectrumFormat format);

}  // namespace quor

#endif  // QUOR_CORE_SPECTRUM_FORMATS_H_
