// The page's model of a run: which inputs the dialogue's check rejects,
// what it says, and the cross-over periods as the dialogue prints them;
// and the C interface the page calls.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "page_module/page_model.h"
#include "page_module/key_values.h"
#include "page_module/page_interface.h"
#include "page_module/page_record.h"

namespace quor {

namespace {

struct PageCase {
  const char* name;
  PageInput input;
  PageStatus status;
  const char* t1;
  const char* t2;
  const char* reason;  // a part of the reason that must be there
  std::size_t spectra;
};

void PrintTo(const PageCase& c, std::ostream* os) { *os << c.name; }

class PageModel : public testing::TestWithParam<PageCase> {};

TEST_P(PageModel, StatusPeriodsAndReason) {
  const PageCase& c = GetParam();
  const PageResult result = compute_page(c.input);
  EXPECT_EQ(c.status, result.status);
  EXPECT_EQ(c.t1, result.t1);
  EXPECT_EQ(c.t2, result.t2);
  EXPECT_NE(std::string::npos, result.reason.find(c.reason)) << result.reason;
  EXPECT_EQ(c.status == PageStatus::Accepted, result.reason.empty()) << result.reason;
  EXPECT_EQ(c.spectra, result.spectra.size());
  EXPECT_EQ(c.status == PageStatus::Accepted, !result.svg.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Runs, PageModel,
    testing::Values(
        // T1 = 2π·48/386 = 0.78133, T2 = 2π·36/48 = 4.71239.
        PageCase{"English", {1, "1", "48", "36", "0.05"}, PageStatus::Accepted, "   0.781", "   4.712", "", 1},
        // Blanks around a field are skipped, as the dialogue skips them,
        // and a "+" is allowed before the digits.
        PageCase{"BlanksAndPlus", {1, " +1 ", "48\t", " 36", " 0.05 , 0.02,0.1 "}, PageStatus::Accepted,
                 "   0.781", "   4.712", "", 3},
        // 900 mm is 0.9 m: T1 = 2π·0.5/2 = 1.5708, T2 = 2π·0.9/0.5 = 11.3097.
        PageCase{"Metric", {2, "2", "0.5", "900", "0.05"}, PageStatus::Accepted, "   1.571", "  11.310", "", 1},
        PageCase{"VelocitySquaredAboveProduct", {2, "1", "1", "100", "0.05"}, PageStatus::InputError,
                 "   6.283", "   0.628", "below cross-over period 1", 0},
        // A field that cannot be read leaves every later one at zero, as
        // in the dialogue: 0/0 twice.
        PageCase{"AccelerationNotANumber", {1, "x", "48", "36", "0.05"}, PageStatus::InputError, "     nan",
                 "     nan", "acceleration \u201cx\u201d is not a number", 0},
        PageCase{"VelocityEmpty", {1, "1", "", "36", "0.05"}, PageStatus::InputError, "   0.000", "     nan",
                 "velocity is empty", 0},
        // The dialogue never reads "inf" as a number.
        PageCase{"DisplacementInfinite", {1, "1", "48", "inf", "0.05"}, PageStatus::InputError, "   0.781",
                 "   0.000", "displacement \u201cinf\u201d is not a number", 0},
        PageCase{"VelocityNotANumberWithDigits", {1, "1", "nan(1)", "36", "0.05"}, PageStatus::InputError,
                 "   0.000", "     nan", "velocity \u201cnan(1)\u201d is not a number", 0},
        PageCase{"HexadecimalDamping", {1, "1", "48", "36", "0x1p-4"}, PageStatus::Unreadable, "   0.781",
                 "   4.712", "damping ratio \u201c0x1p-4\u201d is not a number", 0},
        PageCase{"ZeroVelocity", {2, "1", "0", "5", "0.05"}, PageStatus::InputError, "   0.000", "     inf",
                 "below 1/33 sec", 0},
        PageCase{"SecondPeriodAboveUpperCorner", {1, "1", "48", "300", "0.05"}, PageStatus::InputError,
                 "   0.781", "  39.270", "above 33 sec", 0},
        // The peak values pass; a damping ratio that cannot be read gives
        // no spectrum, but it is not the dialogue's input error.
        PageCase{"DampingNotANumber", {1, "1", "48", "36", "zeta.txt"}, PageStatus::Unreadable, "   0.781",
                 "   4.712", "damping ratio \u201czeta.txt\u201d is not a number", 0},
        PageCase{"SecondDampingEmpty", {1, "1", "48", "36", "0.05,"}, PageStatus::Unreadable, "   0.781",
                 "   4.712", "damping ratio 2 is empty", 0},
        PageCase{"TooManyDampingRatios", {1, "1", "48", "36", "1,2,3,4,5,6,7"}, PageStatus::Unreadable,
                 "   0.781", "   4.712", "At most 6", 0},
        // A damping ratio of zero is not checked by the dialogue either:
        // its factors are infinite.
        // Damping ratios as quor-spectrum takes them, in its words.
        PageCase{"ZeroDamping", {1, "1", "48", "36", "0"}, PageStatus::Unreadable, "   0.781", "   4.712",
                 "The newmark-hall construction takes damping ratios from 0.005 to 0.2084 (0.5 % to 20.84 %), but "
                 "the damping ratio is 0.", 0},
        PageCase{"DampingAsAPercentage", {1, "1", "48", "36", "5"}, PageStatus::Unreadable, "   0.781", "   4.712",
                 "but the damping ratio is 5: did you mean 0.05 (5 %)?", 0},
        PageCase{"DampingDecimalComma", {1, "1", "48", "36", "0,05"}, PageStatus::Unreadable, "   0.781", "   4.712",
                 "The damping ratios \"0,05\" look like one ratio written with a decimal comma: did you mean 0.05 "
                 "(5 %)?", 0},
        PageCase{"DampingInTheDialoguesRange", {1, "1", "48", "36", "0.22", "tripartite", "", "velocity-factor"},
                 PageStatus::Accepted, "   0.781", "   4.712", "", 1},
        // Ductility factors: the spectrum files stay one per ratio, and a
        // blank field is no factor at all.
        PageCase{"Ductilities", {1, "1", "48", "36", "0.05,0.02", "adrs", " 2, 4 "}, PageStatus::Accepted,
                 "   0.781", "   4.712", "", 2},
        PageCase{"BlankDuctility", {1, "1", "48", "36", "0.05", "tripartite", " \t"}, PageStatus::Accepted,
                 "   0.781", "   4.712", "", 1},
        PageCase{"DuctilityBelowOne", {1, "1", "48", "36", "0.05", "tripartite", "0.5"}, PageStatus::Unreadable,
                 "   0.781", "   4.712", "The ductility 0.5 is not a finite number of at least 1.", 0},
        PageCase{"DuctilityNotANumber", {1, "1", "48", "36", "0.05", "tripartite", "2,mu"},
                 PageStatus::Unreadable, "   0.781", "   4.712", "ductility factor 2 \u201cmu\u201d is not a number",
                 0},
        // T1 = 0.781 and Tb = 1/8: μ = 100 puts Tc′ = 0.781·√199/100 =
        // 0.110 below Tb, where μ = 10 (Tc′ = 0.340) is still taken.
        // Refused for each curve at its own Tc with newmark-hall; at T1
        // with the dialogue's construction.
        PageCase{"DuctilityRefused", {1, "1", "48", "36", "0.05", "tripartite", "10,100"}, PageStatus::Unreadable,
                 "   0.781", "   4.712",
                 "The ductility 100 at damping 0.05: the inelastic spectrum of the median curve needs", 0},
        PageCase{"DuctilityRefusedVelocityFactor", {1, "1", "48", "36", "0.05", "tripartite", "10,100", "velocity-factor"},
                 PageStatus::Unreadable, "   0.781", "   4.712", "The ductility 100: the inelastic spectrum needs", 0},
        PageCase{"UnknownConstruction", {1, "1", "48", "36", "0.05", "tripartite", "", "newmark"},
                 PageStatus::Unreadable, "   0.781", "   4.712",
                 "The construction \u201cnewmark\u201d is not newmark-hall or velocity-factor.", 0},
        // What quor-spectrum refuses in its lists, refused here in its words.
        PageCase{"RepeatedDamping", {1, "1", "48", "36", "0.05, 0.05"}, PageStatus::Unreadable, "   0.781",
                 "   4.712", "The damping ratio \"0.05\" given twice.", 0},
        PageCase{"InfiniteDamping", {1, "1", "48", "36", "1e999"}, PageStatus::Unreadable, "   0.781", "   4.712",
                 "The damping ratio \"1e999\" is not a finite decimal number.", 0},
        PageCase{"RepeatedDuctility", {1, "1", "48", "36", "0.05", "tripartite", "2,2"}, PageStatus::Unreadable,
                 "   0.781", "   4.712", "The ductility \"2\" given twice.", 0}),
    [](const testing::TestParamInfo<PageCase>& info) { return std::string(info.param.name); });

TEST(PageModel, OneCurveSetAndOneFileOfEveryPeriodPerDampingRatio) {
  const PageResult result = compute_page({1, "1", "48", "36", "0.05, 0.02"});
  ASSERT_EQ(2u, result.spectra.size());
  EXPECT_EQ("0.05", result.spectra[0].label);
  EXPECT_EQ("0.02", result.spectra[1].label);
  for (const PageSpectrum& spectrum : result.spectra) {
    // 149 rows of 47 characters and a line feed; the first is the ground
    // motion at 0.01 s, 386·0.01/2π = 0.61434 in/sec in every column.
    EXPECT_EQ(149u * 48, spectrum.file.size());
    EXPECT_EQ("       0.01      0.6143      0.6143      0.6143\n", spectrum.file.substr(0, 48));
  }
  EXPECT_NE(result.spectra[0].file, result.spectra[1].file);
  std::size_t curves = 0;
  for (auto at = result.svg.find("class=\"curve\""); at != std::string::npos;
       at = result.svg.find("class=\"curve\"", at + 1)) {
    ++curves;
  }
  // Median and one sigma of each; the ground motion, the same for both,
  // is drawn once.
  EXPECT_EQ(5u, curves);
  EXPECT_NE(std::string::npos, result.svg.find("data-file=\"\u03b6 = 0.02\""));
}

std::string text_of(const PageResult* result, QuorPart part, std::uint32_t index = 0) {
  return std::string(quor_text(result, part, index), quor_text_size(result, part, index));
}

TEST(WebInterface, TextsInAndResultsOut) {
  const std::string fields[] = {"1", "48", "36", "0.05,0.02"};
  PageResult* result = quor_compute(1, fields[0].data(), 1, fields[1].data(), 2, fields[2].data(), 2,
                                    fields[3].data(), static_cast<std::uint32_t>(fields[3].size()), "adrs", 4, nullptr, 0, nullptr, 0, 0, 1);
  ASSERT_NE(nullptr, result);
  EXPECT_EQ(0, quor_status(result));
  EXPECT_EQ(2u, quor_spectrum_count(result));
  EXPECT_EQ("   0.781", text_of(result, kQuorPeriod1));
  EXPECT_EQ("   4.712", text_of(result, kQuorPeriod2));
  EXPECT_EQ("0.02", text_of(result, kQuorLabel, 1));
  EXPECT_EQ(149u * 48, text_of(result, kQuorFile, 1).size());
  // The form asked for: the ADRS plot has lines of constant period.
  EXPECT_NE(std::string::npos, text_of(result, kQuorSvg).find("class=\"period-line\""));
  // quor-spectrum's tables of both spectra: a header and a line per period
  // of each; one JSON document.
  const auto formatted = [&](const std::string& format) {
    return std::string(quor_formatted(result, format.data(), static_cast<std::uint32_t>(format.size())),
                       quor_formatted_size(result, format.data(), static_cast<std::uint32_t>(format.size())));
  };
  const std::string csv = formatted("csv");
  EXPECT_EQ(0u, csv.find("site,damping,construction,period_sec,"));
  // The page's default construction is the published one.
  EXPECT_EQ(csv.find('\n'), csv.find("\n,0.05,newmark-hall,0.01,"));
  EXPECT_EQ(1 + 2 * 149, std::count(csv.begin(), csv.end(), '\n'));
  const std::string json = formatted("json");
  EXPECT_EQ('{', json.front());
  EXPECT_NE(std::string::npos, json.find("\"damping\": 0.02"));
  // A spectrum or part that does not exist is empty.
  EXPECT_EQ("", text_of(result, kQuorFile, 2));
  EXPECT_EQ("", text_of(result, static_cast<QuorPart>(9)));
  // Formats by name: those of one spectrum and unknown names give nothing.
  for (const char* other : {"quor", "opensees", "CSV", ""}) EXPECT_EQ("", formatted(other)) << other;
  quor_release(result);
}

TEST(WebInterface, EmptyTextsNeedNoMemory) {
  PageResult* result = quor_compute(2, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, 0, 1);
  ASSERT_NE(nullptr, result);
  EXPECT_EQ(1, quor_status(result));
  EXPECT_EQ("The peak ground acceleration is empty.", text_of(result, kQuorReason));
  EXPECT_EQ(0u, quor_spectrum_count(result));
  quor_release(result);
}


// The field a refusal is about, for the page to mark it.
TEST(PageModel, FieldOfTheReason) {
  const struct {
    PageInput input;
    const char* field;
  } cases[] = {
      {{1, "1", "48", "36", "0.05"}, ""},
      {{1, "x", "48", "36", "0.05"}, "acceleration"},
      // A half-typed velocity reads as 4: T2 = 2π·36/4 = 56.5 s, past 33 s,
      // which the message lays on the displacement.
      {{1, "1", "4.", "36", "0.05"}, "displacement"},
      {{1, "1", "", "36", "0.05"}, "velocity"},
      {{1, "1", "48", "3e", "0.05"}, "displacement"},
      // The check's verdicts: T1 below 1/33 sec from a small velocity, or
      // a negative acceleration; T2 above 33 sec; T2 below T1.
      {{1, "1", "0.1", "36", "0.05"}, "velocity"},
      {{1, "-1", "48", "36", "0.05"}, "acceleration"},
      {{1, "1", "48", "300", "0.05"}, "displacement"},
      {{2, "1", "1", "100", "0.05"}, "velocity"},
      // A zero value is marked whatever verdict it leads to: 0 g gives an
      // infinite T1, above T2.
      {{1, "0", "48", "36", "0.05"}, "acceleration"},
      {{1, "1", "48", "0", "0.05"}, "displacement"},
      {{1, "1", "48", "36", "0.05,"}, "damping"},
      {{1, "1", "48", "36", "5"}, "damping"},
      {{1, "1", "48", "36", "0.05", "tripartite", "0.5"}, "ductility"},
      {{1, "1", "48", "36", "0.05", "tripartite", "100"}, "ductility"},
      {{1, "1", "48", "36", "0.05", "tripartite", "", "none"}, "construction"},
  };
  for (const auto& c : cases) {
    const PageResult result = compute_page(c.input);
    EXPECT_EQ(c.field, result.field) << c.input.acceleration << " " << c.input.velocity << " "
                                     << c.input.displacement << " " << c.input.damping << " " << c.input.ductility;
  }
}

// The key values of 1 g, 48 in/sec, 36 in at 5 % against the factors'
// formulas by hand: x = ln 5 = 1.6094379, median αA = 3.21 − 0.68x =
// 2.1155822, αV = 2.31 − 0.41x = 1.6501305, αD = 1.82 − 0.27x = 1.3854518;
// V = 79.206 in/sec, D = 49.876 in, Tc = 2π·79.206/(2.1155822·386) =
// 0.609428 s, Td = 2π·49.876/79.206 = 3.95653 s. The dialogue's
// construction: αV throughout, corners T1 = 0.78133 s and T2 = 4.71239 s.
TEST(PageModel, KeyValuesOfTheTextbookExample) {
  const double x = 1.6094379124341003;
  const double aa = 3.21 - 0.68 * x, av = 2.31 - 0.41 * x, ad = 1.82 - 0.27 * x;
  const double pi = 3.14159265358979;
  const GroundMotion ground = ground_motion(UnitSystem::English, 1, 48, 36, 0.05);
  const std::vector<CurveKeyValues> published = key_values(ground, Construction::NewmarkHall);
  ASSERT_EQ(2u, published.size());
  const CurveKeyValues& m = published[0];
  EXPECT_STREQ("median", m.curve);
  EXPECT_NEAR(aa, m.factor_a, 1e-12);
  EXPECT_NEAR(av, m.factor_v, 1e-12);
  EXPECT_NEAR(ad, m.factor_d, 1e-12);
  EXPECT_NEAR(aa, m.plateau_sa_g, 1e-12);
  EXPECT_NEAR(av * 48, m.plateau_v, 1e-10);
  EXPECT_NEAR(ad * 36, m.plateau_d, 1e-10);
  EXPECT_NEAR(2 * pi * av * 48 / (aa * 386), m.start, 1e-10);
  EXPECT_NEAR(2 * pi * ad * 36 / (av * 48), m.end, 1e-10);
  EXPECT_NEAR(0.609428, m.start, 5e-6);
  EXPECT_NEAR(3.95653, m.end, 5e-6);
  // The 84.1 % curve: αA = 4.38 − 1.04x.
  EXPECT_STREQ("sigma", published[1].curve);
  EXPECT_NEAR(4.38 - 1.04 * x, published[1].plateau_sa_g, 1e-12);
  const CurveKeyValues dialogue = key_values(ground, Construction::VelocityFactor)[0];
  EXPECT_NEAR(av, dialogue.plateau_sa_g, 1e-12);
  EXPECT_NEAR(av * 36, dialogue.plateau_d, 1e-10);
  EXPECT_NEAR(2 * pi * 48 / 386, dialogue.start, 1e-12);
  EXPECT_NEAR(2 * pi * 36 / 48, dialogue.end, 1e-12);
  // Metric: 900 mm stays mm, the plateau Sa in g of 9.80665 m/sec².
  const GroundMotion metric = ground_motion(UnitSystem::Metric, 9.80665, 1.2, 900, 0.05);
  const CurveKeyValues mm = key_values(metric, Construction::NewmarkHall)[0];
  EXPECT_NEAR(aa, mm.plateau_sa_g, 1e-12);
  EXPECT_NEAR(ad * 900, mm.plateau_d, 1e-9);
}

TEST(PageModel, KeyValuesAsJson) {
  PageInput input{1, "1", "48", "36", "0.05, 0.02"};
  const PageResult result = compute_page(input);
  ASSERT_EQ(PageStatus::Accepted, result.status);
  EXPECT_EQ(0u, result.key_values.find("[{\"damping\":\"0.05\",\"curves\":[{\"curve\":\"median\",\"factors\":["));
  EXPECT_NE(std::string::npos, result.key_values.find("{\"damping\":\"0.02\",\"curves\":[{\"curve\":\"median\""));
  EXPECT_EQ(']', result.key_values.back());
}

// A narrow canvas: the SVG as wide as asked, its legend below the area
// (each legend box starts under the area's bottom edge).
TEST(PageModel, NarrowPlot) {
  PageInput input{1, "1", "48", "36", "0.05"};
  input.narrow_width = 330;
  const std::string svg = compute_page(input).svg;
  EXPECT_NE(std::string::npos, svg.find("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"330\" "));
  const auto number_after = [&](std::size_t from, const std::string& name) {
    const std::size_t at = svg.find(name + "=\"", from);
    return std::stod(svg.substr(at + name.size() + 2));
  };
  const std::size_t area = svg.find("class=\"plot-area\"");
  const std::size_t rect = svg.rfind("<rect", area);
  const double bottom = number_after(rect, "y") + number_after(rect, "height");
  EXPECT_LE(number_after(rect, "x") + number_after(rect, "width"), 330);
  std::size_t boxes = 0;
  for (std::size_t at = svg.find("class=\"legend-box\""); at != std::string::npos;
       at = svg.find("class=\"legend-box\"", at + 1)) {
    const std::size_t box = svg.rfind("<rect", at);
    EXPECT_GT(number_after(box, "y"), bottom);
    EXPECT_LE(number_after(box, "x") + number_after(box, "width"), 330);
    ++boxes;
  }
  EXPECT_GT(boxes, 0u);
}

// Without the files, the result shown is the same and the files empty.
TEST(PageModel, WithoutTheFiles) {
  PageInput input{1, "1", "48", "36", "0.05, 0.02"};
  const PageResult whole = compute_page(input);
  input.files = false;
  const PageResult shown = compute_page(input);
  EXPECT_EQ(whole.svg, shown.svg);
  EXPECT_EQ(whole.key_values, shown.key_values);
  ASSERT_EQ(2u, shown.spectra.size());
  EXPECT_EQ("0.02", shown.spectra[1].label);
  EXPECT_EQ("", shown.spectra[1].file);
  EXPECT_NE("", whole.spectra[1].file);
  EXPECT_TRUE(shown.formatted.empty());
}

TEST(WebInterface, UnitFactors) {
  EXPECT_EQ(9.80665, quor_metric_per_english(kQuorAcceleration));
  EXPECT_DOUBLE_EQ(0.0254, quor_metric_per_english(kQuorVelocity));
  EXPECT_EQ(25.4, quor_metric_per_english(kQuorDisplacement));
  EXPECT_EQ(0, quor_metric_per_english(3));
}


// A record given to the page: a short AT2 file in memory, its csv in
// quor-record's columns with the design rows of its peaks; the fields
// each refusal is about.
std::string at2_record(int count, int promised) {
  std::string text = "PEER NGA STRONG MOTION DATABASE RECORD\nmade by hand\nACCELERATION TIME SERIES IN UNITS OF G\n"
                     "NPTS=  " + std::to_string(promised) + ", DT=   .0100 SEC\n";
  // 0.3 g cos(2πt) at 0.01 s, four decimals: peaks 0.3 g, 0.3 g/ω and
  // 0.6 g/ω², T1 = 1 s and T2 = 2 s.
  for (int i = 0; i < count; ++i) {
    const double value = 0.3 * std::cos(2 * 3.141592653589793 * i * 0.01);
    char field[32];
    std::snprintf(field, sizeof field, "%.4f%s", value, i % 5 == 4 ? "\n" : "  ");
    text += field;
  }
  return text + "\n";
}

TEST(PageRecord, SpectraBesideTheDesignOfItsPeaks) {
  PageRecordInput input;
  input.name = "cosine.AT2";
  input.bytes = at2_record(500, 500);
  const PageResult result = compute_page_record(input);
  ASSERT_EQ(PageStatus::Accepted, result.status) << result.reason;
  const std::string& csv = result.formatted.at(0).second;
  EXPECT_EQ("csv", result.formatted.at(0).first);
  EXPECT_EQ(0u, csv.find("record,measure,construction,damping,period_sec,psv_in_sec,psa_g,sd_in\n"));
  EXPECT_NE(std::string::npos, csv.find("\ncosine.AT2,component,,0.05,"));
  EXPECT_NE(std::string::npos, csv.find("\ncosine.AT2,design-median,newmark-hall,0.05,"));
  EXPECT_NE(std::string::npos, result.svg.find("data-file=\"design of cosine.AT2"));
}

TEST(PageRecord, RefusalsNameTheirField) {
  const struct {
    const char* bytes_kind;  // "short": a header that promises more
    const char* unit;
    const char* step;
    const char* damping;
    const char* field;
  } cases[] = {
      {"short", "g", "", "0.05", "record"},
      {"empty", "g", "", "0.05", "record"},
      {"values", "furlongs", "", "0.05", "record-unit"},
      {"values", "g", "-0.01", "0.05", "record-step"},
      {"whole", "g", "", "0,05", "damping"},
  };
  for (const auto& c : cases) {
    PageRecordInput input;
    input.name = "r.txt";
    const std::string kind = c.bytes_kind;
    input.bytes = kind == "short" ? at2_record(50, 60) : kind == "empty" ? "" : kind == "values" ? "0.1 0.2\n0.3\n"
                                                                                                : at2_record(50, 50);
    input.record_unit = c.unit;
    input.step = c.step;
    input.damping = c.damping;
    const PageResult result = compute_page_record(input);
    EXPECT_EQ(PageStatus::Unreadable, result.status) << kind;
    EXPECT_EQ(c.field, result.field) << kind << ": " << result.reason;
    EXPECT_FALSE(result.reason.empty());
  }
}

}  // namespace

}  // namespace quor
