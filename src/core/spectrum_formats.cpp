#include "core/spectrum_formats.h"

#include <algorithm>
#include <iterator>

#include "core/curve_file.h"
#include "core/csv_format.h"
#include "core/spectrum_file.h"
#include "core/json_format.h"

namespace quor {

namespace {

struct FormatName {
  const char* name;
  SpectrumFormat format;
};

constexpr FormatName kFormatNames[] = {{"quor", SpectrumFormat::Quor},
                                       {"csv", SpectrumFormat::Csv},
                                       {"json", SpectrumFormat::Json},
                                       {"opensees", SpectrumFormat::OpenSees},
                                       {"csi", SpectrumFormat::Csi}};

// The dialogue writes its file in text mode, and outputs here are written
// as bytes: rows end as a text-mode file's lines do on the host.
#ifdef _WIN32
constexpr std::string_view kHostLineEnd = "\r\n";
#else
constexpr std::string_view kHostLineEnd = "\n";
#endif

void append_quor_spectrum(std::string& out, const Spectrum& spectrum) {
  for (const SpectrumRow& row : spectrum.rows) {
    const std::string text = spectrum_row_text(row);
    out.append(text, 0, text.size() - 1);  // without its "\n"
    out += kHostLineEnd;
  }
}

}  // namespace

bool spectrum_format_named(std::string_view name, SpectrumFormat& format) {
  const FormatName* const end = std::end(kFormatNames);
  const FormatName* const found =
      std::find_if(std::begin(kFormatNames), end, [&](const FormatName& entry) { return name == entry.name; });
  if (found != end) format = found->format;
  return found != end;
}

const char* spectrum_format_name(SpectrumFormat format) {
  const FormatName* const end = std::end(kFormatNames);
  const FormatName* const found =
      std::find_if(std::begin(kFormatNames), end, [&](const FormatName& entry) { return format == entry.format; });
  return found != end ? found->name : "";
}

bool holds_many_spectra(SpectrumFormat format) {
  return format == SpectrumFormat::Csv || format == SpectrumFormat::Json;
}

bool writes_one_curve(SpectrumFormat format) {
  return format == SpectrumFormat::OpenSees || format == SpectrumFormat::Csi;
}

const char* spectrum_file_extension(SpectrumFormat format) {
  switch (format) {
    case SpectrumFormat::Csv: return "csv";
    case SpectrumFormat::Json: return "json";
    case SpectrumFormat::OpenSees: return "tcl";
    default: return "txt";
  }
}

void append_format_start(std::string& out, SpectrumFormat format, UnitSystem units, bool inelastic) {
  if (format == SpectrumFormat::Csv) append_csv_header(out, units, inelastic);
  if (format == SpectrumFormat::Json) append_json_start(out, units);
}

void append_format_spectrum(std::string& out, SpectrumFormat format, const Spectrum& spectrum, SpectrumCurve curve,
                            std::size_t index) {
  switch (format) {
    case SpectrumFormat::Quor: append_quor_spectrum(out, spectrum); break;
    case SpectrumFormat::Csv: append_csv_spectrum(out, spectrum); break;
    case SpectrumFormat::Json: append_json_spectrum(out, spectrum, index == 0); break;
    case SpectrumFormat::OpenSees: append_opensees_curve(out, spectrum, curve); break;
    case SpectrumFormat::Csi: append_csi_curve(out, spectrum, curve); break;
  }
}

void append_format_end(std::string& out, SpectrumFormat format) {
  if (format == SpectrumFormat::Json) append_json_end(out);
}

}  // namespace quor
