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

// The page labels its elastic spectra by the ratio as typed, with the same
// words as every other label.
TEST(PlotLabels, DampingRatioAsTheCallerShowsIt) {
  EXPECT_EQ("\u03b6 = 0.050", damping_label("", "0.050"));
  EXPECT_EQ("A, \u03b6 = .05", damping_label("A", ".05"));
  EXPECT_EQ("A, \u03b6 = 5 %, \u03bc = 4", inelastic_spectrum_label("A", 0.05, 4));
}

}  // namespace

}  // namespace quor
