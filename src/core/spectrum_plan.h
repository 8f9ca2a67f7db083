// The spectra a run asks for, expanded in one order and checked as a
// whole before anything is computed for output: each site at each damping
// ratio (or at its own ratio from a sites file), each of these at each
// ductility. Every face that takes many spectra (quor-spectrum, the page)
// goes through this, so that they accept and refuse the same input with
// the same words.
#ifndef QUOR_CORE_SPECTRUM_PLAN_H_
#define QUOR_CORE_SPECTRUM_PLAN_H_

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "core/input_errors.h"
#include "core/sites_file.h"
#include "core/spectrum.h"

namespace quor {

struct PlanSettings {
  UnitSystem units = UnitSystem::English;
  std::vector<double> dampings = {0.05};
  bool site_dampings = false;       // each site has its own ratio, from its file
  std::vector<double> ductilities;  // none: elastic spectra
  Construction construction = Construction::VelocityFactor;
  std::vector<double> periods;  // empty: the 149-period grid
  // A format of one curve holds finite numbers only: each spectrum's
  // design curve of this name must be finite. Empty: no such check.
  std::string finite_curve;
  std::string finite_format;  // that format's name, for the message
  std::string source;         // how messages name the sites; empty for one site of no name
};

// How many spectra each site gives.
std::size_t spectra_per_site(const PlanSettings& settings);
// The request of spectrum `index` of a site, counted from 0 in the plan's
// order.
SpectrumRequest planned_request(const PlanSettings& settings, const SiteLine& site, std::size_t index);

// Every spectrum of the plan has a damping ratio its construction takes
// (core/newmark_hall.h: damping_accepted), passes the input check and the
// inelastic construction, and has a finite design curve where a format
// needs one.
// Each problem goes to `errors`, named by its site; the source is left at
// its end.
void check_plan(SiteSource& sites, const PlanSettings& settings, InputErrors& errors);

// "sites.csv line 3: site A: ", or nothing for a spectrum of no site.
std::string site_place(const PlanSettings& settings, const SiteLine& site);

// One item of a list of numbers: a finite decimal number (blanks around
// it and a leading "+" allowed) not among `values`, to which it is added.
// `what` names it in a message ("damping ratio"), which quotes the item.
bool read_list_item(std::string_view item, const char* what, std::vector<double>& values, std::string& error);
// A comma-separated list of such items.
bool read_value_list(std::string_view text, const char* what, std::vector<double>& values, std::string& error);
// A list of damping ratios, read as read_value_list reads it, except that
// a 0 followed by an item with a leading zero ("0,05") is taken for a
// decimal comma and refused with the hint "did you mean 0.05 (5 %)?"
// instead of being read as the two ratios 0 and 5. Whether each ratio
// suits the construction is the plan's check.
bool read_damping_list(std::string_view text, std::vector<double>& dampings, std::string& error);
// The message for a list with a decimal comma, or false when it has none.
bool decimal_comma(std::string_view text, std::string& error);
// The most periods a list may give: many more than any spectrum needs,
// few enough that every spectrum of a run is computed at once.
inline constexpr std::size_t kMostPeriods = 10000;
// A list of periods in seconds, read as read_value_list reads it, each
// finite, at least 0 and above the one before, at most kMostPeriods of
// them. Period 0 gives the peak ground values.
bool read_period_list(std::string_view text, std::vector<double>& periods, std::string& error);
// A ductility the construction takes, or the message why not.
bool check_ductility(double ductility, std::string& error);
// A list of ductility factors, each checked so.
bool read_ductility_list(std::string_view text, std::vector<double>& ductilities, std::string& error);

}  // namespace quor

#endif  // QUOR_CORE_SPECTRUM_PLAN_H_
