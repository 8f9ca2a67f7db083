#include "core/spectrum_formats.h"

#include <algorithm>

#include "core/csv_format.h"
#include "core/curve_file.h"
#include "core/json_format.h"
#include "core/spectrum_file.h"

namespace quor {

namespace {

// Where a path's last part starts: after a slash, or on Windows a backslash.
#ifdef _WIN32
constexpr const char* kPathSeparators = "/\\";
#else
constexpr const char* kPathSeparators = "/";
#endif

// The dialogue writes its file in text mode, and outputs here are written
// as bytes: rows end as a text-mode file's lines do on the host.
#ifdef _WIN32
constexpr std::string_view kHostLineEnd = "\r\n";
#else
constexpr std::string_view kHostLineEnd = "\n";
#endif

// The dialogue's rows: the elastic curves, whatever the request's
// ductility (the format takes a ductility of 1 only).
class QuorWriter : public SpectrumWriter {
 public:
  void add(std::string& out, const Spectrum& spectrum) override {
    const Curve* ground = find_curve(spectrum, kGroundCurve, CurveKind::GroundMotion);
    const Curve* median = find_curve(spectrum, kMedianCurve, CurveKind::Elastic);
    const Curve* sigma = find_curve(spectrum, kSigmaCurve, CurveKind::Elastic);
    for (std::size_t i = 0; i < spectrum.periods.size(); ++i) {
      const std::string text = spectrum_row_text({spectrum.periods[i], ground->psv[i], median->psv[i], sigma->psv[i]});
      out.append(text, 0, text.size() - 1);  // without its "\n"
      out += kHostLineEnd;
    }
  }
};

std::unique_ptr<SpectrumWriter> quor_writer(const FormatSettings&) { return std::make_unique<QuorWriter>(); }

}  // namespace

void SpectrumWriter::start(std::string&) {}
void SpectrumWriter::finish(std::string&) {}

const std::vector<SpectrumFormat>& spectrum_formats() {
  static const std::vector<SpectrumFormat> kFormats = {
      {"quor", "txt", false, false, false, false, false, quor_writer},
      {"csv", "csv", true, false, true, true, true, csv_writer},
      {"json", "json", true, false, true, true, true, json_writer},
      {"opensees", "tcl", false, true, true, true, true, opensees_writer},
      {"csi", "txt", false, true, true, true, true, csi_writer},
  };
  return kFormats;
}

const SpectrumFormat* find_spectrum_format(std::string_view name) {
  const std::vector<SpectrumFormat>& formats = spectrum_formats();
  const auto found =
      std::find_if(formats.begin(), formats.end(), [&](const SpectrumFormat& format) { return name == format.name; });
  return found != formats.end() ? &*found : nullptr;
}

const SpectrumFormat& quor_format() { return spectrum_formats().front(); }

std::string file_extension(std::string_view path) {
  const std::size_t slash = path.find_last_of(kPathSeparators);
  const std::string_view name = path.substr(slash == std::string_view::npos ? 0 : slash + 1);
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return "";
  std::string extension(name.substr(dot + 1));
  // ASCII only: the extensions compared with are, and a locale must not
  // change what a name means.
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  return extension;
}

std::vector<const SpectrumFormat*> formats_of_extension(std::string_view extension) {
  std::vector<const SpectrumFormat*> found;
  for (const SpectrumFormat& format : spectrum_formats()) {
    if (extension == format.extension) found.push_back(&format);
  }
  return found;
}

std::string joined_names(const std::vector<std::string>& names, const char* separator, const char* last) {
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += i + 1 == names.size() ? last : separator;
    text += names[i];
  }
  return text;
}

std::string format_names(bool (*keep)(const SpectrumFormat&), const char* separator, const char* last) {
  std::vector<std::string> names;
  for (const SpectrumFormat& format : spectrum_formats()) {
    if (keep(format)) names.emplace_back(format.name);
  }
  return joined_names(names, separator, last);
}

std::string formatted_spectra(const SpectrumFormat& format, const FormatSettings& settings,
                              const std::vector<Spectrum>& spectra) {
  std::string out;
  const std::unique_ptr<SpectrumWriter> writer = format.writer(settings);
  writer->start(out);
  for (const Spectrum& spectrum : spectra) writer->add(out, spectrum);
  writer->finish(out);
  return out;
}

}  // namespace quor
