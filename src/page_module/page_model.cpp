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
#include "core/spectrum_plan.h"
#include "page_module/key_values.h"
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

// The page's names of its fields, as its inputs are named.
constexpr const char* kAccelerationField = "acceleration";
constexpr const char* kVelocityField = "velocity";
constexpr const char* kDisplacementField = "displacement";
constexpr const char* kDampingField = "damping";
constexpr const char* kDuctilityField = "ductility";
constexpr const char* kConstructionField = "construction";

// Reads the three peak values as typed, in the run's units; returns the
// first sentence of the reason, if any, and sets `field` to its field.
std::string read_peak_values(const PageInput& page, SpectrumRequest& request, std::string& field) {
  const struct {
    const char* name;
    const char* field;
    const std::string& typed;
    double& value;
  } peaks[] = {{"peak ground acceleration", kAccelerationField, page.acceleration, request.acceleration},
               {"peak ground velocity", kVelocityField, page.velocity, request.velocity},
               {"peak ground displacement", kDisplacementField, page.displacement, request.displacement}};
  for (const auto& peak : peaks) {
    std::string why = unread_field(peak.name, peak.typed, peak.value);
    if (!why.empty()) {
      field = peak.field;
      return why;
    }
  }
  return "";
}

// The first peak value that is zero, negative or not a number, which no
// check can pass with; null when all are positive.
const char* non_positive_field(const SpectrumRequest& r) {
  if (!(r.acceleration > 0)) return kAccelerationField;
  if (!(r.velocity > 0)) return kVelocityField;
  if (!(r.displacement > 0)) return kDisplacementField;
  return nullptr;
}

// Which of the check's conditions failed, in words, and the field the
// words point at: a value that cannot be positive first, then the one the
// words name.
std::string rejection_reason(const PeriodBounds& b, const SpectrumRequest& r, std::string& field) {
  const char* non_positive = non_positive_field(r);
  const auto point_at = [&](const char* named) { field = non_positive != nullptr ? non_positive : named; };
  if (std::isnan(b.t1) || std::isnan(b.t2)) {
    point_at(kDisplacementField);
    return "A cross-over period is not a number: a peak value is zero or infinite.";
  }
  if (!(b.t1 >= b.ta)) {
    point_at(kVelocityField);
    return "Cross-over period 1 is below 1/33 sec: the peak ground velocity is too small for the "
           "acceleration, or one of them is zero or negative.";
  }
  if (!(b.t2 <= b.tf)) {
    point_at(kDisplacementField);
    return "Cross-over period 2 is above 33 sec: the peak ground displacement is too large for the velocity.";
  }
  point_at(kVelocityField);
  return "Cross-over period 2 is below cross-over period 1: the velocity squared is more than acceleration "
         "times displacement.";
}

// A message of the plan's as a sentence of the page's.
std::string sentence(const std::string& message) {
  std::string text = message.rfind("the ", 0) == 0 ? "T" + message.substr(1) : "The " + message;
  if (text.back() != '?') text += '.';
  return text;
}

// Each comma-separated ratio read as typed, then taken as quor-spectrum
// takes a list; returns the reason when one cannot be used.
std::string read_damping_ratios(const PageInput& page, std::vector<double>& dampings,
                                std::vector<std::string>& labels) {
  std::string_view rest = page.damping;
  std::string hint;
  if (decimal_comma(trimmed(rest), hint)) return sentence(hint);
  for (int number = 1;; ++number) {
    const auto comma = rest.find(',');
    const std::string_view label = trimmed(rest.substr(0, comma));
    if (dampings.size() == kMaxDampingRatios) {
      return "At most " + std::to_string(kMaxDampingRatios) + " damping ratios can be shown at once.";
    }
    const bool only = number == 1 && comma == std::string_view::npos;
    double typed = 0;
    std::string why = unread_field(only ? "damping ratio" : "damping ratio " + std::to_string(number), label, typed);
    if (!why.empty()) return why;
    if (!read_list_item(label, "damping ratio", dampings, why)) return sentence(why);
    labels.emplace_back(label);
    if (comma == std::string_view::npos) return "";
    rest.remove_prefix(comma + 1);
  }
}

// The ductility factors read as typed, then taken as quor-spectrum takes
// them; returns the reason when one is not.
std::string read_ductilities(const PageInput& page, std::vector<double>& ductilities) {
  std::string_view rest = page.ductility;
  if (trimmed(rest).empty()) return "";
  for (int number = 1;; ++number) {
    const auto comma = rest.find(',');
    const std::string_view text = trimmed(rest.substr(0, comma));
    if (ductilities.size() == kMaxDuctilities) {
      return "At most " + std::to_string(kMaxDuctilities) + " ductility factors can be shown at once.";
    }
    const bool only = number == 1 && comma == std::string_view::npos;
    double typed = 0;
    std::string why =
        unread_field(only ? "ductility factor" : "ductility factor " + std::to_string(number), text, typed);
    if (!why.empty()) return why;
    if (!read_list_item(text, "ductility", ductilities, why) || !check_ductility(ductilities.back(), why)) {
      return "The " + why + ".";
    }
    if (comma == std::string_view::npos) return "";
    rest.remove_prefix(comma + 1);
  }
}

// The file quor writes for this spectrum, with "\n" line ends on every
// platform.
std::string dialogue_file(const Spectrum& spectrum) {
  const std::vector<Curve>& c = spectrum.curves;
  std::string file;
  for (std::size_t i = 0; i < spectrum.periods.size(); ++i) {
    file += spectrum_row_text({spectrum.periods[i], c[0].psv[i], c[1].psv[i], c[2].psv[i]});
  }
  return file;
}

std::vector<Spectrum> computed_spectra(const PlanSettings& settings, const SiteLine& site) {
  std::vector<Spectrum> spectra(spectra_per_site(settings));
  for (std::size_t i = 0; i < spectra.size(); ++i) {
    (void)compute_spectrum(settings.units, planned_request(settings, site, i), spectra[i]);
  }
  return spectra;
}

// Elastic spectra are labelled by the ratio as typed; inelastic ones as
// quor-spectrum labels them, which names the ductility too.
std::vector<SpectrumTable> plot_tables(const std::vector<Spectrum>& spectra, const std::vector<std::string>& labels,
                                       bool inelastic) {
  std::vector<SpectrumTable> tables;
  for (std::size_t i = 0; i < spectra.size(); ++i) {
    tables.push_back(computed_spectrum_table(spectra[i]));
    if (!inelastic) tables.back().name = damping_label("", labels[i]);
  }
  return tables;
}

void set_outputs(const PageInput& page, const PlanSettings& settings, const SiteLine& site,
                 const std::vector<std::string>& labels, PageResult& result) {
  PlanSettings dialogue = settings;
  dialogue.ductilities.clear();
  dialogue.construction = Construction::VelocityFactor;
  const std::vector<Spectrum> spectra = page.files ? computed_spectra(dialogue, site) : std::vector<Spectrum>{};
  for (std::size_t i = 0; i < labels.size(); ++i) {
    result.spectra.push_back({labels[i], page.files ? dialogue_file(spectra[i]) : std::string()});
  }
  const bool inelastic = !settings.ductilities.empty();
  const std::vector<Spectrum> drawn = computed_spectra(settings, site);
  FormatSettings format;
  format.units = settings.units;
  format.inelastic = inelastic;
  for (const SpectrumFormat& each : spectrum_formats()) {
    if (each.many_spectra && page.files) result.formatted.emplace_back(each.name, formatted_spectra(each, format, drawn));
  }
  std::vector<std::vector<CurveKeyValues>> keys;
  for (const double damping : settings.dampings) {
    const SpectrumRequest& r = site.request;
    keys.push_back(key_values(ground_motion(settings.units, r.acceleration, r.velocity, r.displacement, damping),
                              settings.construction));
  }
  result.key_values = key_values_json(labels, keys);
  PlotOptions options;
  options.units = settings.units;
  options.narrow_width = page.narrow_width;
  if (!plot_form_named(page.form, options.form)) options.form = PlotForm::Tripartite;
  const std::vector<SpectrumTable> tables = plot_tables(drawn, labels, inelastic);
  // The title names the construction, as quor-spectrum's does.
  options.title = plot_title(tables, options) + ", " + construction_caption(settings.construction);
  result.svg = spectrum_svg(tables, options);
}

}  // namespace

PageResult compute_page(const PageInput& page) {
  PageResult result;
  PlanSettings settings;
  settings.units = page.units == 1 ? UnitSystem::English : UnitSystem::Metric;
  SiteLine site;
  std::string unread_field_name;
  const std::string unread = read_peak_values(page, site.request, unread_field_name);
  const SpectrumRequest& r = site.request;
  const PeriodBounds bounds = ground_motion(settings.units, r.acceleration, r.velocity, r.displacement, 0).bounds;
  result.t1 = format_fixed(bounds.t1, 8, 3);
  result.t2 = format_fixed(bounds.t2, 8, 3);
  if (!period_bounds_accepted(bounds)) {
    result.reason = unread.empty() ? rejection_reason(bounds, r, result.field) : unread;
    if (!unread.empty()) result.field = unread_field_name;
    return result;
  }
  std::vector<std::string> labels;
  settings.dampings.clear();
  std::string why;
  if (!construction_named(page.construction, settings.construction)) {
    result.field = kConstructionField;
    why = "The construction " + quoted(page.construction) + " is not " +
          construction_name(Construction::NewmarkHall) + " or " + construction_name(Construction::VelocityFactor) + ".";
  }
  if (why.empty()) {
    why = read_damping_ratios(page, settings.dampings, labels);
    if (!why.empty()) result.field = kDampingField;
  }
  if (why.empty()) {
    why = read_ductilities(page, settings.ductilities);
    if (!why.empty()) result.field = kDuctilityField;
  }
  if (why.empty()) {
    SitesInMemory sites({site});
    InputErrors errors;
    check_plan(sites, settings, errors);
    if (errors.count > 0) {
      why = sentence(errors.shown.front());
      // The plan refuses a damping ratio the construction does not cover,
      // or a ductility it cannot reduce to, and names which.
      const bool ductility = errors.shown.front().find("ductility") != std::string::npos;
      result.field = ductility ? kDuctilityField : kDampingField;
    }
  }
  if (!why.empty()) {
    result.status = PageStatus::Unreadable;
    result.reason = why;
    return result;
  }
  result.status = PageStatus::Accepted;
  set_outputs(page, settings, site, labels, result);
  return result;
}

}  // namespace quor
