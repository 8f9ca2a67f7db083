/*
 * Turns the user's comma-separated lists into numbers and tests a whole run before its output is
 * made. A site yields one spectrum for each pairing of damping ratio and ductility, and
 * planned_request maps a running index to that pairing. The list readers stop at the first bad
 * item and describe it in a string. check_plan instead goes through the sites and gathers refusals
 * in InputErrors, taking each site from the cheap tests to the costly ones and dropping it at the
 * first stage that fails.
 */
#include "core/spectrum_plan.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/curve_file.h"
#include "core/printable.h"
#include "core/read_double.h"
#include "core/shortest_number.h"

namespace quor {

namespace {

constexpr const char* kBlanks = " \t";

std::string quoted(std::string_view text) { return "\"" + printable(text) + "\""; }

// Strips spaces and tabs only. The early return matters because the length below is counted from a
// first character that must exist.
std::string_view trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

bool read_list_number(std::string_view text, double& value) {
  // Drops one leading plus, so +5 is handed on as 5. A lone plus, ++5 and +-5 are passed on whole,
  // so that removing the sign cannot turn them into something readable.
  if (text.size() > 1 && text[0] == '+' && text[1] != '+' && text[1] != '-') text.remove_prefix(1);
  return read_double(text, value) && std::isfinite(value);
}

// A site that brings its own damping ratio counts as one, whatever the shared list holds.
std::size_t dampings_per_site(const PlanSettings& s) { return s.site_dampings ? 1 : s.dampings.size(); }

// No ductilities means an elastic run, which still has one spectrum per damping ratio. The result
// is never 0, so planned_request can divide by it.
std::size_t ductilities_per_damping(const PlanSettings& s) { return s.ductilities.empty() ? 1 : s.ductilities.size(); }

// The construction covers every ductility asked for at this site: at
// each of its damping ratios with newmark-hall, whose corner Tc depends
// on it; once with velocity-factor, whose Tc is T1.
bool check_ductilities(const PlanSettings& settings, const SiteLine& site, InputErrors& errors) {
  const bool per_damping = settings.construction == Construction::NewmarkHall;
  const std::size_t dampings = per_damping ? dampings_per_site(settings) : 1;
  bool applies = true;
  for (std::size_t d = 0; d < dampings; ++d) {
    // The index of the first spectrum at the d-th damping ratio: with three ductilities, d = 1
    // gives index 3. The ductility in this request is not used, as the loop below tries each one.
    const SpectrumRequest r = planned_request(settings, site, d * ductilities_per_damping(settings));
    const GroundMotion motion = ground_motion(settings.units, r.acceleration, r.velocity, r.displacement, r.damping);
    for (const double mu : settings.ductilities) {
      const std::string why = inelastic_refusal(motion, settings.construction, mu);
      // An empty text means the ductility is covered. A refusal does not end the loops, so one
      // pass reports every refused ductility of the site.
      if (why.empty()) continue;
      std::string message = site_place(settings, site);
      message += "ductility " + shortest(mu);
      if (per_damping) message += " at damping " + shortest(r.damping);
      message += ": " + why;
      add_input_error(errors, std::move(message));
      applies = false;
    }
  }
  return applies;
}

// Computes each spectrum of the site in full, which is why check_plan runs it last and only when a
// format needs finite numbers. Each spectrum that fails adds its own entry.
void check_finite(const PlanSettings& settings, const SiteLine& site, InputErrors& errors) {
  Spectrum spectrum;
  for (std::size_t d = 0; d < spectra_per_site(settings); ++d) {
    const SpectrumRequest request = planned_request(settings, site, d);
    (void)compute_spectrum(settings.units, request, spectrum);
    if (curve_is_finite(spectrum, settings.finite_curve)) continue;
    add_input_error(errors, site_place(settings, site) + "damping " + shortest(request.damping) + ": the " +
                                settings.finite_curve + " curve is not finite at every period, and " +
                                settings.finite_format + " files hold finite numbers only");
  }
}

// Both tests and reports. The place is empty for ratios shared by the run, since no single site is
// to blame.
bool damping_suits(const PlanSettings& settings, const std::string& place, double damping, InputErrors& errors) {
  if (damping_accepted(settings.construction, damping)) return true;
  add_input_error(errors, place + damping_refusal(settings.construction, damping));
  return false;
}

// Tells 05 from 0 and 0.5: a zero must be followed directly by another digit.
bool leading_zero(std::string_view item) { return item.size() > 1 && item[0] == '0' && item[1] >= '0' && item[1] <= '9'; }

}  // namespace

std::size_t spectra_per_site(const PlanSettings& settings) {
  return dampings_per_site(settings) * ductilities_per_damping(settings);
}

SpectrumRequest planned_request(const PlanSettings& settings, const SiteLine& site, std::size_t index) {
  SpectrumRequest request = site.request;
  request.construction = settings.construction;
  request.periods = settings.periods;
  if (!settings.site_dampings) request.damping = settings.dampings[index / ductilities_per_damping(settings)];
  if (!settings.ductilities.empty()) {
    // Set for every listed ductility, 1 included, so the whole run is of one kind.
    request.inelastic = true;
    request.ductility = settings.ductilities[index % ductilities_per_damping(settings)];
  }
  return request;
}

std::string site_place(const PlanSettings& settings, const SiteLine& site) {
  if (settings.source.empty()) return "";
  return settings.source + " line " + std::to_string(site.line) + ": site " + site.request.site + ": ";
}

void check_plan(SiteSource& sites, const PlanSettings& settings, InputErrors& errors) {
  bool dampings_suit = true;
  if (!settings.site_dampings) {
    // damping_suits stands on the left of && so that it runs for every ratio; the other way round,
    // the first bad ratio would hide the later ones.
    for (const double damping : settings.dampings) dampings_suit = damping_suits(settings, "", damping, errors) && dampings_suit;
  }
  // Starts from the first site even if the source was read before. The loop leaves the source at
  // its end, so reading the sites again takes another rewind.
  sites.rewind();
  SiteLine site;
  while (sites.next(site)) {
    const SpectrumRequest& r = site.request;
    if (settings.site_dampings && !damping_suits(settings, site_place(settings, site), r.damping, errors)) continue;
    // With a shared ratio refused, the sites are still read through, but no further test is run on
    // them.
    if (!dampings_suit) continue;
    // The site's own damping is passed even when shared ratios replace it. That does no harm here,
    // because the bounds tested next come from the peak values alone.
    const GroundMotion motion = ground_motion(settings.units, r.acceleration, r.velocity, r.displacement, r.damping);
    if (!period_bounds_accepted(motion.bounds)) {
      add_input_error(errors, site_place(settings, site) + "input error: " + rejection_text(motion.bounds));
      continue;
    }
    // Comes after the bounds test, so inelastic_refusal is asked only about a motion whose periods
    // the model accepts.
    if (!check_ductilities(settings, site, errors)) continue;
    if (!settings.finite_curve.empty()) check_finite(settings, site, errors);
  }
}

bool read_list_item(std::string_view item, const char* what, std::vector<double>& values, std::string& error) {
  item = trimmed(item);
  double value = 0;
  if (!read_list_number(item, value)) {
    error = std::string(what) + " " + quoted(item) + " is not a finite decimal number";
    return false;
  }
  // Compared as numbers, not as text, so 0.05 and 0.050 count as the same item. The list is left
  // unchanged when an item is refused.
  if (std::find(values.begin(), values.end(), value) != values.end()) {
    error = std::string(what) + " " + quoted(item) + " given twice";
    return false;
  }
  values.push_back(value);
  return true;
}

// Empty text counts as one empty item, and a trailing comma adds another, so neither is skipped
// silently. On failure the values read before the bad item stay in the list.
bool read_value_list(std::string_view text, const char* what, std::vector<double>& values, std::string& error) {
  values.clear();
  for (;;) {
    const std::size_t comma = text.find(',');
    if (!read_list_item(text.substr(0, comma), what, values, error)) return false;
    if (comma == std::string_view::npos) return true;
    text.remove_prefix(comma + 1);
  }
}

// Returns true when it has found the mistake and written the error. In 0,05 the item 05 follows a
// bare 0, so the message suggests 0.05 (5 %); 0,5 is not caught, since 5 has no leading zero.
bool decimal_comma(std::string_view text, std::string& error) {
  std::string_view before;
  // The bound includes the text's length so that an empty last item is visited too; start then
  // moves past the length and the loop ends.
  for (std::size_t start = 0; start <= text.size();) {
    const std::size_t comma = std::min(text.find(',', start), text.size());
    const std::string_view item = trimmed(text.substr(start, comma - start));
    if (trimmed(before) == "0" && leading_zero(item)) {
      double ratio = 0;
      const std::string decimal = "0." + std::string(item);
      // Something like 0,05x is no ratio either way, so it is left to the ordinary reader to
      // report.
      if (!read_double(decimal, ratio)) return false;
      error = "damping ratios " + quoted(text) + " look like one ratio written with a decimal comma: did you mean " +
              shortest(ratio) + " (" + shortest(ratio * 100) + " %)?";
      return true;
    }
    before = item;
    start = comma + 1;
  }
  return false;
}

bool read_damping_list(std::string_view text, std::vector<double>& dampings, std::string& error) {
  // Must run before the list is read, or 0,05 would be split at its comma and lose the hint.
  if (decimal_comma(text, error)) return false;
  return read_value_list(text, "damping ratio", dampings, error);
}

// Unlike read_value_list, this needs no search for duplicates: each period must exceed the last,
// so 0.1,0.1 is refused as out of order. Zero is allowed, but only as the first period.
bool read_period_list(std::string_view text, std::vector<double>& periods, std::string& error) {
  periods.clear();
  for (;;) {
    const std::size_t comma = text.find(',');
    const std::string_view item = trimmed(text.substr(0, comma));
    double period = 0;
    if (!read_list_number(item, period)) {
      error = "period " + quoted(item) + " is not a finite decimal number";
      return false;
    }
    if (period < 0) {
      error = "period " + quoted(item) + " is negative";
      return false;
    }
    if (!periods.empty() && period <= periods.back()) {
      error = "period " + quoted(item) + " does not follow " + shortest(periods.back()) + ": the periods must increase";
      return false;
    }
    // Tested before the append, so exactly kMostPeriods periods pass and the next one is refused.
    if (periods.size() == kMostPeriods) {
      error = "more than " + std::to_string(kMostPeriods) + " periods";
      return false;
    }
    periods.push_back(period == 0 ? 0 : period);  // -0 as 0
    if (comma == std::string_view::npos) return true;
    text.remove_prefix(comma + 1);
  }
}

bool check_ductility(double ductility, std::string& error) {
  if (ductility_accepted(ductility)) return true;
  error = "ductility " + shortest(ductility) + " is not " + kDuctilityRequirement;
  return false;
}

bool read_ductility_list(std::string_view text, std::vector<double>& ductilities, std::string& error) {
  if (!read_value_list(text, "ductility", ductilities, error)) return false;
  // Stops at the first refused ductility, so the error names that one. The list stays filled even
  // when the result is false.
  return std::all_of(ductilities.begin(), ductilities.end(), [&](double mu) { return check_ductility(mu, error); });
}

}  // namespace quor
