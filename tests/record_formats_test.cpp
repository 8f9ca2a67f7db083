// The record formats' csv writers on reports made by hand, against the
// lines written out by hand: the columns, the empty fields and the
// quoting that quor-record and the page both rely on.
#include "record/record_formats.h"

#include <gtest/gtest.h>

#include <string>

namespace quor {
namespace {

// The values differ within a curve, so a writer that puts a field in the wrong column changes the
// text: psa 0.25 and psa_g 0.5 at the first period cannot pass for each other. They are exact
// binary fractions and print without rounding. Each list holds two values, one for each period of
// `report`.
RecordCurve curve(const char* measure, const char* construction, double damping) {
  RecordCurve c;
  c.measure = measure;
  c.construction = construction;
  c.damping = damping;
  c.psv = {1.5, 2};
  c.psa = {0.25, 0.125};
  c.psa_g = {0.5, 0.0625};
  c.sd = {3, 4.5};
  return c;
}

RecordReport report(const char* name) {
  RecordReport r;
  r.record = name;
  r.periods = {0.1, 1};
  return r;
}

// A default RecordOutputSettings writes inches and g, with no ductility columns. The psa_g column
// takes its number from the curve's `psa` (0.25), not from `psa_g` (0.5), which this form leaves
// out. The comma in the record name forces the quotes.
TEST(RecordCsv, EnglishLinesNameTheConstructionOnDesignLinesOnly) {
  RecordReport r = report("east,west.AT2");
  r.curves = {curve(kComponentMeasure, "", 0.05), curve(kDesignMedianMeasure, "newmark-hall", 0.05)};
  std::string out;
  const RecordOutputSettings english;
  append_record_csv_header(out, english);
  append_record_csv(out, english, r);
  EXPECT_EQ(out,
            "record,measure,construction,damping,period_sec,psv_in_sec,psa_g,sd_in\n"
            "\"east,west.AT2\",component,,0.05,0.1,1.5,0.25,3\n"
            "\"east,west.AT2\",component,,0.05,1,2,0.125,4.5\n"
            "\"east,west.AT2\",design-median,newmark-hall,0.05,0.1,1.5,0.25,3\n"
            "\"east,west.AT2\",design-median,newmark-hall,0.05,1,2,0.125,4.5\n");
}

// With ductilities 2 and 4 and two periods, the component curve gives 2 x 2 = 4 lines, repeating
// its elastic columns. The rotd50 curve has no inelastic points, so it gives one line a period
// with the last six fields empty.
TEST(RecordCsv, MetricDuctilityLinesRepeatEachComponentAndLeaveWhatIsMissingEmpty) {
  RecordOutputSettings metric;
  metric.units = UnitSystem::Metric;
  metric.ductilities = {2, 4};
  RecordReport r = report("a.txt");
  RecordCurve component = curve(kComponentMeasure, "", 0.02);
  // Points are ordered by ductility, then period: index = ductility index * 2 + period index, so
  // [2] is ductility 4 at period 0.1.
  component.inelastic.resize(4);
  component.inelastic[0] = {true, 1.5, 0.75, 0.0625, 8, true, 1.25};  // mu 2, T 0.1
  component.inelastic[1] = {false, 0, 0, 0, 0, true, 2};               // mu 2, T 1: not reached
  component.inelastic[2] = {true, 3, 0.5, 0.25, 16, false, 0};        // mu 4, T 0.1: no design Ry
  component.inelastic[3] = {true, 4, 0.25, 0.125, 18, false, 0};
  r.curves = {component, curve(rotd_measure(50).c_str(), "", 0.02)};
  std::string out;
  append_record_csv_header(out, metric);
  append_record_csv(out, metric, r);
  EXPECT_EQ(out,
            "record,measure,construction,damping,period_sec,psv_m_sec,psa_m_sec2,psa_g,sd_mm,"
            "ductility,ry,psa_y_m_sec2,psa_y_g,um_mm,design_ry\n"
            "a.txt,component,,0.02,0.1,1.5,0.25,0.5,3,2,1.5,0.75,0.0625,8,1.25\n"
            "a.txt,component,,0.02,1,2,0.125,0.0625,4.5,2,,,,,2\n"
            "a.txt,component,,0.02,0.1,1.5,0.25,0.5,3,4,3,0.5,0.25,16,\n"
            "a.txt,component,,0.02,1,2,0.125,0.0625,4.5,4,4,0.25,0.125,18,\n"
            "a.txt,rotd50,,0.02,0.1,1.5,0.25,0.5,3,,,,,,\n"
            "a.txt,rotd50,,0.02,1,2,0.125,0.0625,4.5,,,,,,\n");
}

// A whole percentile carries no decimal point, and 12.5 keeps just the digits it needs.
TEST(RecordCsv, PercentilesNameTheirMeasureInShortestDigits) {
  EXPECT_EQ(rotd_measure(50), "rotd50");
  EXPECT_EQ(rotd_measure(100), "rotd100");
  EXPECT_EQ(rotd_measure(12.5), "rotd12.5");
}

// The time column is not stored but made from the step: the third sample is 2 * 0.1 = 0.2.
TEST(RecordCsv, HistoriesAndScaleFactors) {
  RecordHistories h;
  h.record = "r.txt";
  h.step = 0.1;
  h.acceleration = {0, 0.5, 0};
  h.velocity = {0, 0.025, 0.05};
  h.displacement = {0, 0.001, 0.005};
  std::string out;
  RecordOutputSettings english;
  append_histories_csv_header(out, english);
  append_histories_csv(out, h);
  EXPECT_EQ(out,
            "record,time_sec,acceleration_g,velocity_in_sec,displacement_in\n"
            "r.txt,0,0,0,0\n"
            "r.txt,0.1,0.5,0.025,0.001\n"
            "r.txt,0.2,0,0.05,0.005\n");
  // The writers append, so without this the history lines would still stand before the scale
  // lines.
  out.clear();
  append_scale_csv_header(out);
  append_scale_csv(out, {"r.txt", kComponentMeasure, 0.05, 0.2, 2, "design", 1.25});
  // An empty record name leaves the first field empty, so the line begins with a comma.
  append_scale_csv(out, {"", kMeanMeasure, 0.05, 0.2, 2, "t,1.csv", 0.5});
  EXPECT_EQ(out,
            "record,measure,damping,tmin_sec,tmax_sec,target,scale_factor\n"
            "r.txt,component,0.05,0.2,2,design,1.25\n"
            ",mean,0.05,0.2,2,\"t,1.csv\",0.5\n");
}

}  // namespace
}  // namespace quor
