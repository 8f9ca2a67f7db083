// Spectrum labels, as the legend and quor-spectrum's plots show them.
#include "plot/spectrum_plot.h"
#include "plot/svg_elements.h"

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

// Grid and diagonal values as a report prints them: decimals from
// 0.00001 on, powers of ten beyond, never a programming language's 1e-05.
TEST(PlotLabels, ValuesInDecimalsOrPowersOfTen) {
  struct Case {
    double value;
    const char* shown;
  };
  const Case cases[] = {
      {0.01, "0.01"},           {2, "2"},
      {500, "500"},             {0.0001, "0.0001"},
      {1e-5, "0.00001"},        {5e-5, "0.00005"},
      {2.5e-5, "0.000025"},     {386.088, "386.088"},
      {999999, "999999"},       {1e-6, "10\u207b\u2076"},
      {5e-7, "5\u00d710\u207b\u2077"}, {1e6, "10\u2076"},
      {2e6, "2\u00d710\u2076"},  {1e-300, "10\u207b\u00b3\u2070\u2070"},
      {1e12, "10\u00b9\u00b2"},  {-1e-5, "-0.00001"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.shown, label_value(c.value)) << c.value;
}

}  // namespace

}  // namespace quor
