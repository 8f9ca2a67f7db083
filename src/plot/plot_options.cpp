/*
 * Looks up curves and plot forms by name, in short linear searches that compare exactly, case
 * included.
 */
#include "plot/plot_options.h"

#include <algorithm>
#include <utility>

namespace quor {

// With an empty choice no curve is chosen.
bool curve_chosen(const CurveChoice& choice, std::string_view name) {
  return std::find(choice.names.begin(), choice.names.end(), name) != choice.names.end();
}

bool plot_form_named(const std::string& name, PlotForm& form) {
  static const std::pair<const char*, PlotForm> kNames[] = {{"tripartite", PlotForm::Tripartite},
                                                            {"acceleration", PlotForm::Acceleration},
                                                            {"displacement", PlotForm::Displacement},
                                                            {"adrs", PlotForm::Adrs}};
  for (const auto& [text, value] : kNames) {
    if (name == text) {
      form = value;
      return true;
    }
  }
  // `form` keeps its earlier value when no name matches, so the result tells whether it was set.
  return false;
}

}  // namespace quor
