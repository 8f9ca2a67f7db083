// The formats a spectrum is written in, as one table: each row names a
// format and makes its writer. A writer is given a start, each spectrum in
// turn and a finish, and appends every part to a text that the caller
// writes out as it goes, so that output of any length is streamed; it
// keeps whatever state its format needs between the parts. What a writer
// appends for a spectrum after its first depends on that spectrum alone
// (its state only tells the first from the rest, and keeps texts it may
// copy rather than format again), so that several writers, each given
// the same first spectrum, can share a run's later spectra among threads
// and give the bytes of one.
#ifndef QUOR_CORE_SPECTRUM_FORMATS_H_
#define QUOR_CORE_SPECTRUM_FORMATS_H_

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/spectrum.h"

namespace quor {

// What every writer of one output is told.
struct FormatSettings {
  UnitSystem units = UnitSystem::English;
  bool inelastic = false;  // the spectra of this output are inelastic ones
  // The curve that a format of one curve writes (its design curve: the
  // yield curve of an inelastic spectrum).
  std::string curve = kMedianCurve;
};

class SpectrumWriter {
 public:
  SpectrumWriter() = default;
  SpectrumWriter(const SpectrumWriter&) = delete;
  SpectrumWriter& operator=(const SpectrumWriter&) = delete;
  virtual ~SpectrumWriter() = default;
  virtual void start(std::string& out);
  virtual void add(std::string& out, const Spectrum& spectrum) = 0;
  virtual void finish(std::string& out);
};

struct SpectrumFormat {
  const char* name;       // as a user types it
  const char* extension;  // of its files in a folder of many, without the dot
  bool many_spectra;      // one output holds any number of spectra
  bool one_curve;         // one curve of one spectrum, finite numbers only
  bool ductility;         // holds a ductility other than 1
  // Says which construction it holds; a format that does not (the
  // dialogue's file) holds the velocity-factor construction only.
  bool construction;
  // Holds the spectrum at any periods (--periods); the dialogue's file
  // holds its 149-period grid only.
  bool any_periods;
  std::unique_ptr<SpectrumWriter> (*writer)(const FormatSettings& settings);
};

// Every format, the dialogue's own file first.
const std::vector<SpectrumFormat>& spectrum_formats();
// Null for a name that is no format's.
const SpectrumFormat* find_spectrum_format(std::string_view name);
// The dialogue's file, byte for byte: rows end as a text-mode file's lines
// do on the host.
const SpectrumFormat& quor_format();

// The extension of a file's name, in lower case and without the dot ("csv"
// of "Run.CSV"); empty when the last part of the path has none.
std::string file_extension(std::string_view path);
// The formats whose files have this extension, in the table's order: the
// dialogue's file and csi's share "txt".
std::vector<const SpectrumFormat*> formats_of_extension(std::string_view extension);

// The names of the formats for which `keep` holds, in the table's order,
// joined by `separator` and the last two by `last` ("csv, json or csi").
std::string format_names(bool (*keep)(const SpectrumFormat&), const char* separator, const char* last);
// The names in a message or a usage line: `names` joined the same way.
std::string joined_names(const std::vector<std::string>& names, const char* separator, const char* last);

// All of `spectra` in one format, as one text.
std::string formatted_spectra(const SpectrumFormat& format, const FormatSettings& settings,
                              const std::vector<Spectrum>& spectra);

}  // namespace quor

#endif  // QUOR_CORE_SPECTRUM_FORMATS_H_
