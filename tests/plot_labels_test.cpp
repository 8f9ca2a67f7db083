// Spectrum labels, as the legend and quor-spectrum's plots show them.
#include "plot/spectrum_plot.h"

#include <gtest/gtest.h>

namespace quor {

namespace {

TEST(PlotLabels, SiteAndDampingInPercent) {
  struct Case {
    const char* site;
    double damping;
    const char* label;
  };
  const Case cases[] = {
      {"A", 0.05, "A, \u03b6 = 5 %"},
      {"", 0.07, "\u03b6 = 7 %"},  // 0.07 × 100 is 7.000000000000001
      {"site-2", 0.025, "site-2, \u03b6 = 2.5 %"},
      {"B", 0, "B, \u03b6 = 0 %"},
      {"B", 0.2, "B, \u03b6 = 20 %"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.label, spectrum_label(c.site, c.damping)) << c.damping;
}

}  // namespace

}  // namespace quor
