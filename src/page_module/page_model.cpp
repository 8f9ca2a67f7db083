// The page runs the dialogue's stages in the dialogue's order, with one
// difference in reading: each field is read whole by the strict reader, so
// text that is not entirely a number is reported instead of half read. A
// field that cannot be read leaves it and every later number at zero, as a
// stuck answer does in the dialogue, so that the cross-over periods shown
// are the ones the dialogue prints for such answers.
#include "page_module/page_model.h"

#include <cmath>
#include <string_view>

#include "core/inelastic_spectrum.h"
#include "core/number_format.h"
#include "core/read_double.h"
#include "core/spectrum_file.h"
#include "core/spectrum_formats.h"
#include "core/spectrum_model.h"
#include "core/spectrum.h"
#include "plot/spectrum_plot.h"
#include "plot/quor_file_reader.h"

namespace quor {

namespace {

constexpr const char* kBlanks = " \t\r\n\v\f";

std::string_view trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// A number as the dialogue takes an answer: decimal digits with an
// optional sign, point and exponent, a "+" allowed; never "inf", "nan" or
// hexadecimal, which it does not read as numbers.
bool read_answer(std::string_view text, double& value) {
  if (text.find_first_not_of("0123456789.eE+-") != std::string_view::npos) return false;
  return read_signed_double(text, value);
}

std::string quoted(std::string_view text) { return "\u201c" + std::string(text) + "\u201d"; }

// The sentence for a field that cannot be read; empty when it is read.
std::string unread_field(const std::string& name, std::string_view typed, double& value) {
  const std::string_view text = trimmed(typed);
  if (read_answer(text, value)) return "";
  if (text.empty()) return "The " + name + " is empty.";
  return "The " + name + " " + quoted(text) + " is not a number.";
}

// Reads the three peak values as typed, in the run's units; returns the
// first sentence of the reason, if any.
std::string read_peak_values(const PageInput& page, SpectrumRequest& request) {
  std::string why = unread_field("peak ground acceleration", page.acceleration, request.acceleration);
  if (why.empty()) why = unread_field("peak ground velocity", page.velocity, request.velocity);
  if (why.empty()) why = unread_field("peak ground displacement", page.displacement, request.displacement);
  return why;
}

// Which of the check's conditions failed, in words.
std::string rejection_reason(const PeriodBounds& b) {
  if (std::isnan(b.t1) || std::isnan(b.t2)) {
    return "A cross-over period is not a number: a peak value is zero or infinite.";
  }
  if (!(b.t1 >= b.ta)) {
    return "Cross-over period 1 is below 1/33 sec: the peak ground velocity is too small for the "
           "acceleration, or one of them is zero or negative.";
  }
  if (!(b.t2 <= b.tf)) {
    return "Cross-over period 2 is above 33 sec: the peak ground displacement is too large for the velocity.";
  }
  return "Cross-over period 2 is below cross-over period 1: the velocity squared is more than acceleration "
         "times displacement.";
}

// Each comma-separated ratio read and its spectrum computed; returns the
// reason when one cannot be used.
std::string read_damping_ratios(const PageInput& page, UnitSystem units, SpectrumRequest request,
                                std::vector<Spectrum>& spectra, std::vector<std::string>& labels) {
  std::string_view rest = page.damping;
  for (int number = 1;; ++number) {
    const auto comma = rest.find(',');
    const std::string_view label = trimmed(rest.substr(0, comma));
    if (spectra.size() == kMaxDampingRatios) {
      return "At most " + std::to_string(kMaxDampingRatios) + " damping ratios can be shown at once.";
    }
    const bool only = number == 1 && comma == std::string_view::npos;
    std::string why = unread_field(only ? "damping ratio" : "damping ratio " + std::to_string(number), label,
                                   request.damping);
    if (!why.empty()) return why;
    spectra.emplace_back();
    (void)compute_spectrum(units, request, spectra.back());  // the check does not look at the damping
    labels.emplace_back(label);
    if (comma == std::string_view::npos) return "";
    rest.remove_prefix(comma + 1);
  }
}

// The ductility factors read, each accepted and taken by the construction
// at these bounds; returns the reason when one is not.
std::string read_ductilities(const PageInput& page, const PeriodBounds& bounds, std::vector<double>& ductilities) {
  std::string_view rest = page.ductility;
  if (trimmed(rest).empty()) return "";
  for (int number = 1;; ++number) {
    const auto comma = rest.find(',');
    const std::string_view text = trimmed(rest.substr(0, comma));
    if (ductilities.size() == kMaxDuctilities) {
      return "At most " + std::to_string(kMaxDuctilities) + " ductility factors can be shown at once.";
    }
    const bool only = number == 1 && comma == std::string_view::npos;
    const std::string name = only ? "ductility factor" : "ductility factor " + std::to_string(number);
    double mu = 0;
    std::string why = unread_field(name, text, mu);
    if (!why.empty()) return why;
    if (!ductility_accepted(mu)) {
      return "The " + name + " " + quoted(text) + " is not " + kDuctilityRequirement + ".";
    }
    const DuctilityBounds applied = ductility_bounds(bounds, mu);
    if (!ductility_applies(applied)) return "The " + name + " " + quoted(text) + ": " + ductility_refusal(applied);
    ductilities.push_back(mu);
    if (comma == std::string_view::npos) return "";
    rest.remove_prefix(comma + 1);
  }
}

// Each elastic spectrum, or each at each ductility, in quor-spectrum's order.
std::vector<Spectrum> csv_spectra(UnitSystem units, const std::vector<Spectrum>& elastic,
                                  const std::vector<double>& ductilities) {
  if (ductilities.empty()) return elastic;
  std::vector<Spectrum> spectra;
  for (const Spectrum& spectrum : elastic) {
    for (const double mu : ductilities) {
      SpectrumRequest request = spectrum.request;
      request.inelastic = true;
      request.ductility = mu;
      spectra.emplace_back();
      (void)compute_spectrum(units, request, spectra.back());
    }
  }
  return spectra;
}

std::string all_in_format(SpectrumFormat format, UnitSystem units, const std::vector<Spectrum>& spectra,
                          bool inelastic) {
  std::string out;
  append_format_start(out, format, units, inelastic);
  for (std::size_t i = 0; i < spectra.size(); ++i) {
    append_format_spectrum(out, format, spectra[i], SpectrumCurve::Median, i);
  }
  append_format_end(out, format);
  return out;
}

// Elastic spectra are labelled by the ratio as typed; inelastic ones as
// quor-spectrum labels them, which names the ductility too.
std::vector<SpectrumTable> plot_tables(const std::vector<Spectrum>& spectra, const std::vector<std::string>& labels,
                                       bool inelastic) {
  std::vector<SpectrumTable> tables;
  for (std::size_t i = 0; i < spectra.size(); ++i) {
    if (inelastic) {
      tables.push_back(computed_spectrum_table(spectra[i]));
      continue;
    }
    SpectrumTable table;
    table.name = "\u03b6 = " + labels[i];
    table.rows.assign(spectra[i].rows.begin(), spectra[i].rows.end());
    tables.push_back(table);
  }
  return tables;
}

void set_outputs(const PageInput& page, UnitSystem units, const std::vector<Spectrum>& spectra,
                 const std::vector<std::string>& labels, const std::vector<double>& ductilities,
                 PageResult& result) {
  for (std::size_t i = 0; i < spectra.size(); ++i) {
    std::string file;
    for (const SpectrumRow& row : spectra[i].rows) file += spectrum_row_text(row);
    result.spectra.push_back({labels[i], file});
  }
  const bool inelastic = !ductilities.empty();
  const std::vector<Spectrum> drawn = csv_spectra(units, spectra, ductilities);
  result.csv = all_in_format(SpectrumFormat::Csv, units, drawn, inelastic);
  result.json = all_in_format(SpectrumFormat::Json, units, drawn, inelastic);
  PlotOptions options;
  options.units = units;
  if (!plot_form_named(page.form, options.form)) options.form = PlotForm::Tripartite;
  result.svg = spectrum_svg(plot_tables(drawn, labels, inelastic), options);
}

}  // namespace

PageResult compute_page(const PageInput& page) {
  PageResult result;
  const UnitSystem units = page.units == 1 ? UnitSystem::English : UnitSystem::Metric;
  SpectrumRequest request;
  const std::string unread = read_peak_values(page, request);
  const PeriodBounds bounds = design_input(units, request).bounds;
  result.t1 = format_fixed(bounds.t1, 8, 3);
  result.t2 = format_fixed(bounds.t2, 8, 3);
  if (!period_bounds_accepted(bounds)) {
    result.reason = unread.empty() ? rejection_reason(bounds) : unread;
    return result;
  }
  std::vector<Spectrum> spectra;
  std::vector<std::string> labels;
  std::vector<double> ductilities;
  std::string why = read_damping_ratios(page, units, request, spectra, labels);
  if (why.empty()) why = read_ductilities(page, bounds, ductilities);
  if (!why.empty()) {
    result.status = PageStatus::Unreadable;
    result.reason = why;
    return result;
  }
  result.status = PageStatus::Accepted;
  set_outputs(page, units, spectra, labels, ductilities, result);
  return result;
}

}  // namespace quor
