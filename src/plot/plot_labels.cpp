/*
 * Builds a plot's texts by nesting: inelastic_spectrum_label extends spectrum_label, which passes
 * a percentage from label_number to damping_label, so a change to an inner one shows in those
 * built on it.
 */
#include "plot/plot_labels.h"

#include <algorithm>

#include "core/precision_chars.h"

namespace quor {

std::string label_number(double value) {
  char text[64];
  const auto result = to_chars_general(text, text + sizeof text, value, 12);
  // The length comes from result.ptr, so the buffer needs no terminating null.
  return std::string(text, result.ptr);
}

std::string damping_label(const std::string& site, const std::string& ratio) {
  const std::string zeta = "\u03b6 = " + ratio;
  return site.empty() ? zeta : site + ", " + zeta;
}

std::string spectrum_label(const std::string& site, double damping) {
  return damping_label(site, label_number(damping * 100) + " %");
}

std::string inelastic_spectrum_label(const std::string& site, double damping, double ductility) {
  return spectrum_label(site, damping) + ", \u03bc = " + label_number(ductility);
}

std::string plot_title(const std::vector<SpectrumTable>& tables, const PlotOptions& options) {
  if (!options.title.empty()) return options.title;
  // One inelastic table is enough to change the title; an empty list gives the elastic one.
  const bool inelastic = std::any_of(tables.begin(), tables.end(), [](const SpectrumTable& t) { return t.inelastic; });
  return inelastic ? "Inelastic design spectrum" : "Elastic design spectrum";
}

}  // namespace quor
