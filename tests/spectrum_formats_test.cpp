// The pieces every output format is built of: shortest numbers, csv and
// JSON quoting, the names of files in a folder of many, the input check's
// message, and the formats' fixed parts, each checked against values
// worked out by hand or against printf and strtod.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/curve_file.h"
#include "core/shortest_number.h"
#include "core/csv_format.h"
#include "core/spectrum_file.h"
#include "core/spectrum_formats.h"
#include "core/json_format.h"
#include "core/spectrum.h"

namespace quor {

namespace {

const double kInf = std::numeric_limits<double>::infinity();
const double kNan = std::numeric_limits<double>::quiet_NaN();

SpectrumRequest request(const char* site, double a, double v, double d, double z) {
  SpectrumRequest r;
  r.site = site;
  r.acceleration = a;
  r.velocity = v;
  r.displacement = d;
  r.damping = z;
  return r;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(ShortestNumber, Table) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {0.05, "0.05"},         {386, "386"},         {1e-05, "1e-05"},    {0.0001, "1e-04"},    {0.001, "0.001"},
      {1e21, "1e+21"},        {123456789, "123456789"}, {-0.0, "-0"},    {0.1 + 0.2, "0.30000000000000004"},
      {1.0 / 33.0, "0.030303030303030304"},          {kInf, "inf"},       {-kInf, "-inf"},
      {kNan, "nan"},          {-kNan, "nan"},       {std::numeric_limits<double>::denorm_min(), "5e-324"},
      {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.text, shortest(c.value)) << c.text;
}

// A value written through a kept text gives the text of that value,
// whatever was written before it: a repeat is the same text, and values
// that compare equal but differ in their bits (0 and -0) or differ but
// print alike (the two signs of not-a-number) are each their own.
TEST(ShortestNumber, KeptTextIsAlwaysTheValuesOwn) {
  const struct {
    double value;
    const char* text;
  } sequence[] = {
      {0.05, "0.05"},  {0.05, "0.05"}, {386, "386"},   {-0.0, "-0"},      {0.0, "0"},
      {-0.0, "-0"},    {kNan, "nan"},  {-kNan, "nan"}, {0.1 + 0.2, "0.30000000000000004"},
      {0.3, "0.3"},    {0.3, "0.3"},   {kInf, "inf"},  {-kInf, "-inf"},   {std::numeric_limits<double>::denorm_min(), "5e-324"},
      {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},     {0.05, "0.05"},
  };
  ShortestText kept;
  for (const auto& c : sequence) {
    char buffer[kLongestShortest];
    const char* const end = write_shortest(buffer, c.value, kept);
    EXPECT_EQ(c.text, std::string(buffer, static_cast<std::size_t>(end - buffer))) << c.text;
  }
}

// Significant digits of a decimal text: its mantissa's digits without
// leading or trailing zeros ("386000" has 3, "0.0105" has 3).
int significant_digits(const std::string& text) {
  std::string digits;
  for (const char c : text.substr(0, text.find('e'))) {
    if (c >= '0' && c <= '9') digits += c;
  }
  const std::size_t first = digits.find_first_not_of('0');
  const std::size_t last = digits.find_last_not_of('0');
  return first == std::string::npos ? 0 : static_cast<int>(last - first + 1);
}

// Against the C library: the text reads back (strtod) to the same double,
// and printf with one significant digit fewer does not, so none is wasted.
// (A whole number is written in full when that is the shorter text, as
// -4282315269676735488 is, whatever its digits past the seventeenth.)
TEST(ShortestNumber, RoundTripsAndIsShortestOverRandomDoubles) {
  std::mt19937_64 random(20261218);
  for (int i = 0; i < 200000; ++i) {
    double value = 0;
    const std::uint64_t bits = random();
    std::memcpy(&value, &bits, sizeof value);
    if (!std::isfinite(value) || value == 0) continue;
    const std::string text = shortest(value);
    ASSERT_EQ(value, std::strtod(text.c_str(), nullptr)) << text;
    const int digits = significant_digits(text);
    if (digits <= 1 || text.find_first_of(".e") == std::string::npos) continue;
    char fewer[400];
    (void)std::snprintf(fewer, sizeof fewer, "%.*g", digits - 1, value);
    ASSERT_NE(value, std::strtod(fewer, nullptr)) << text << " could be " << fewer;
  }
}

TEST(CsvField, QuotedOnlyWhenItMustBe) {
  const struct {
    const char* field;
    const char* written;
  } cases[] = {
      {"", ""},
      {"site-1", "site-1"},
      {"a,b", "\"a,b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"two\nlines", "\"two\nlines\""},
      {"cr\r", "\"cr\r\""},
      {" blank ", " blank "},
  };
  for (const auto& c : cases) {
    std::string out;
    append_csv_field(out, c.field);
    EXPECT_EQ(c.written, out) << c.field;
  }
}

TEST(JsonString, EscapesWhatJsonRequires) {
  const struct {
    std::string text;
    const char* written;
  } cases[] = {
      {"A1", "\"A1\""},
      {"q\"b\\", "\"q\\\"b\\\\\""},
      {"tab\there", "\"tab\\u0009here\""},
      {std::string("nul\0x", 5), "\"nul\\u0000x\""},
      {"\x1f", "\"\\u001f\""},
      {"caf\xc3\xa9", "\"caf\xc3\xa9\""},
      {"/", "\"/\""},
  };
  for (const auto& c : cases) {
    std::string out;
    append_json_string(out, c.text);
    EXPECT_EQ(c.written, out);
  }
}

TEST(SpectrumFileName, SiteDampingAndExtension) {
  EXPECT_EQ("spectrum_zeta-0.05.txt", spectrum_file_name(request("", 1, 48, 36, 0.05), "txt"));
  EXPECT_EQ("A-7_zeta-0.1.tcl", spectrum_file_name(request("A-7", 1, 48, 36, 0.10), "tcl"));
  EXPECT_EQ("s.1_zeta-0.json", spectrum_file_name(request("s.1", 1, 48, 36, 0), "json"));
  EXPECT_EQ("x_zeta-1e-05.txt", spectrum_file_name(request("x", 1, 48, 36, 1e-5), "txt"));
  EXPECT_EQ("x_zeta--0.02.txt", spectrum_file_name(request("x", 1, 48, 36, -0.02), "txt"));
  // A site's blanks become '_' in its file's name.
  EXPECT_EQ("San_Francisco_zeta-0.05.txt", spectrum_file_name(request("San Francisco", 1, 48, 36, 0.05), "txt"));
  EXPECT_EQ("a__b_zeta-0.05.txt", spectrum_file_name(request("a  b", 1, 48, 36, 0.05), "txt"));
}

// Metric A = 1 m/sec^2, V = 2 m/sec, D = 1000 mm: T1 = 2π·2/1 = 4π and
// T2 = 2π·1/2 = π, both exact doublings and halvings of the double 2π;
// T2 < T1 fails the check, and the message says so.
TEST(SpectrumSet, RejectionSaysWhyWithBothPeriods) {
  Spectrum spectrum;
  EXPECT_EQ(SpectrumStatus::InputRejected,
            compute_spectrum(UnitSystem::Metric, request("", 1, 2, 1000, 0.05), spectrum));
  EXPECT_EQ(
      "cross-over periods T1 = 12.57 s and T2 = 3.142 s: T2 is below T1: the velocity squared is more than "
      "acceleration times displacement (V^2 > A*D)",
      rejection_text(spectrum.motion.bounds));
}

// The conversions of the dialogue: 1 g is 386 in/sec^2, 900 mm is 0.9 m;
// the other values stay as given.
TEST(SpectrumSet, ConvertsAsTheDialogue) {
  const GroundMotion english = ground_motion(UnitSystem::English, 0.5, 48, 36, 0.05);
  EXPECT_EQ(193, english.acceleration);
  EXPECT_EQ(48, english.velocity);
  EXPECT_EQ(36, english.displacement);
  EXPECT_EQ(UnitSystem::English, english.units);
  const GroundMotion metric = ground_motion(UnitSystem::Metric, 2, 0.5, 900, 0.01);
  EXPECT_EQ(2, metric.acceleration);
  EXPECT_EQ(0.9, metric.displacement);
  EXPECT_EQ(UnitSystem::Metric, metric.units);
  // ζ = 0.01: ln 1 = 0, so the factors are the constants themselves.
  EXPECT_EQ(2.31, metric.factors.velocity_median);
  EXPECT_EQ(3.38, metric.factors.velocity_sigma);
}

TEST(SpectrumFormats, NamesExtensionsAndCapacity) {
  const struct {
    const char* name;
    const char* extension;
    bool many, one_curve, ductility;
  } cases[] = {
      {"quor", "txt", false, false, false},  {"csv", "csv", true, false, true},
      {"json", "json", true, false, true},   {"opensees", "tcl", false, true, true},
      {"csi", "txt", false, true, true},
  };
  ASSERT_EQ(std::size(cases), spectrum_formats().size());
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    const SpectrumFormat* format = find_spectrum_format(c.name);
    ASSERT_NE(nullptr, format) << c.name;
    EXPECT_EQ(&spectrum_formats()[i], format) << "the table's order";
    EXPECT_STREQ(c.name, format->name);
    EXPECT_STREQ(c.extension, format->extension);
    EXPECT_EQ(c.many, format->many_spectra);
    EXPECT_EQ(c.one_curve, format->one_curve);
    EXPECT_EQ(c.ductility, format->ductility);
  }
  EXPECT_EQ(&quor_format(), find_spectrum_format("quor"));
  for (const char* other : {"", "CSV", "quor ", "tcl", "opensees2"}) {
    EXPECT_EQ(nullptr, find_spectrum_format(other)) << other;
  }
  EXPECT_EQ("quor, csv, json, opensees or csi",
            format_names([](const SpectrumFormat&) { return true; }, ", ", " or "));
  EXPECT_EQ("opensees and csi", format_names([](const SpectrumFormat& f) { return f.one_curve; }, ", ", " and "));
}

std::string in_format(const char* name, UnitSystem units, const std::vector<Spectrum>& spectra,
                      const std::string& curve = kMedianCurve) {
  FormatSettings settings;
  settings.units = units;
  settings.curve = curve;
  settings.inelastic = !spectra.empty() && spectra.front().request.inelastic;
  return formatted_spectra(*find_spectrum_format(name), settings, spectra);
}

// The dialogue's rows, with the host's text-mode line ending.
TEST(SpectrumFormats, QuorFormatIsTheRowsOfTheDialoguesFile) {
  Spectrum spectrum;
  ASSERT_EQ(SpectrumStatus::Computed, compute_spectrum(UnitSystem::English, request("", 1, 48, 36, 0.05), spectrum));
  std::string expected;
  DesignInput input;
  input.units = 1;
  input.peak_accel = 386;
  input.peak_velocity = 48;
  input.peak_displacement = 36;
  input.damping_ratio = 0.05;
  compute_crossover_periods(input);
  set_corner_periods(input.bounds);
  compute_amplification(input);
  for (const double period : spectrum_periods()) {
    std::string line = spectrum_row_text(spectrum_row(input, period));
#ifdef _WIN32
    line.insert(line.size() - 1, "\r");
#endif
    expected += line;
  }
  EXPECT_EQ(expected, in_format("quor", UnitSystem::English, {spectrum}));
}

// The header alone, of a table of no spectra, names the columns of every
// design spectrum's curves.
TEST(SpectrumCsv, HeaderNamesTheUnits) {
  const std::string english = in_format("csv", UnitSystem::English, {});
  const std::string metric = in_format("csv", UnitSystem::Metric, {});
  EXPECT_EQ(
      "site,damping,construction,period_sec,ground_psv_in_sec,median_psv_in_sec,sigma_psv_in_sec,ground_psa_g,"
      "median_psa_g,sigma_psa_g,ground_sd_in,median_sd_in,sigma_sd_in\n",
      english);
  // Metric runs give the pseudo-acceleration in g (9.80665 m/sec^2) too.
  EXPECT_EQ(
      "site,damping,construction,period_sec,ground_psv_m_sec,median_psv_m_sec,sigma_psv_m_sec,ground_psa_m_sec2,"
      "median_psa_m_sec2,sigma_psa_m_sec2,ground_psa_g,median_psa_g,sigma_psa_g,ground_sd_mm,median_sd_mm,"
      "sigma_sd_mm\n",
      metric);
}

// English 1 g, 48 in/sec, 36 in: the curve files start at period 0 with
// the peak ground acceleration, 386 in/sec^2 or 1 g, and hold the 149
// periods and the curve's six corners, none of them on the grid (Tc = T1
// = 2π·48/386 s in the velocity-factor construction).
TEST(CurveFiles, StartAtThePeakGroundAcceleration) {
  Spectrum spectrum;
  ASSERT_EQ(SpectrumStatus::Computed, compute_spectrum(UnitSystem::English, request("S1", 1, 48, 36, 0.05), spectrum));
  std::string csi = in_format("csi", UnitSystem::English, {spectrum}, kSigmaCurve);
  const std::string tcl = in_format("opensees", UnitSystem::English, {spectrum}, kSigmaCurve);
  const std::vector<std::string> csi_lines = lines_of(csi);
  ASSERT_EQ(7u + 156u, csi_lines.size());
  EXPECT_EQ("$ site: S1", csi_lines[1]);
  EXPECT_EQ("$ construction: velocity-factor", csi_lines[2]);
  EXPECT_EQ("$ damping: 0.05 (the damping ratio to give the analysis)", csi_lines[3]);
  EXPECT_EQ("$ curve: sigma", csi_lines[4]);
  EXPECT_EQ(0u, csi_lines[5].rfind("$ the periods include the corners, for an exact linear interpolation there "
                                    "(sec): Ta = 0.030303030303030304, Tb = 0.125, Tc = 0.78132874",
                                    0))
      << csi_lines[5];
  EXPECT_EQ("$ units: period in sec, values in g; 1 g = 386 in/sec^2", csi_lines[6]);
  EXPECT_EQ("0 1", csi_lines[7]);
  EXPECT_EQ(0u, csi_lines[8].rfind("0.01 ", 0));
  EXPECT_NE(std::string::npos, tcl.find("\n# site: S1\n# construction: velocity-factor\n"
                                        "# damping: 0.05 (the damping ratio to give the analysis)\n# curve: sigma\n# the periods "));
  EXPECT_NE(std::string::npos, tcl.find("\nset Tn {0 0.01 0.010594630943592953 "));
  EXPECT_NE(std::string::npos, tcl.find("\nset Sa {386 "));
  EXPECT_NE(std::string::npos, tcl.find("# units: Tn in sec, Sa in in/sec^2\n"));
  Spectrum metric;
  ASSERT_EQ(SpectrumStatus::Computed, compute_spectrum(UnitSystem::Metric, request("", 9.80665, 0.5, 900, 0.05), metric));
  csi = in_format("csi", UnitSystem::Metric, {metric}, kGroundCurve);
  EXPECT_NE(std::string::npos, csi.find("\n$ units: period in sec, values in g; 1 g = 9.80665 m/sec^2\n0 1\n"));
  EXPECT_NE(std::string::npos, csi.find("\n$ the periods include the corners, for an exact linear interpolation there "
                                        "(sec): T1 = "))
      << csi;
  EXPECT_EQ(std::string::npos, csi.find("site:"));
}

// A zero damping makes the amplified curves infinite or not a number in
// bands 2 to 6; the ground curve stays finite.
TEST(CurveFiles, OnlyFiniteCurvesMayBeWritten) {
  Spectrum spectrum;
  ASSERT_EQ(SpectrumStatus::Computed, compute_spectrum(UnitSystem::English, request("", 1, 48, 36, 0), spectrum));
  EXPECT_TRUE(curve_is_finite(spectrum, kGroundCurve));
  EXPECT_FALSE(curve_is_finite(spectrum, kMedianCurve));
  EXPECT_FALSE(curve_is_finite(spectrum, kSigmaCurve));
  ASSERT_EQ(SpectrumStatus::Computed, compute_spectrum(UnitSystem::English, request("", 1, 48, 36, 0.05), spectrum));
  EXPECT_TRUE(curve_is_finite(spectrum, kSigmaCurve));
}

TEST(SpectrumJson, NotFiniteIsNullAndSitelessIsNull) {
  Spectrum spectrum;
  ASSERT_EQ(SpectrumStatus::Computed, compute_spectrum(UnitSystem::Metric, request("", 2, 0.5, 900, 0), spectrum));
  const std::string out = in_format("json", UnitSystem::Metric, {spectrum, spectrum});
  EXPECT_EQ(0u, out.find("{\"program\": \"quor-spectrum\", \"version\": \"1.0\",\n \"units\": {\"system\": \"metric\", "));
  EXPECT_NE(std::string::npos, out.find(" \"spectra\": [\n  {\"site\": null, \"damping\": 0, \"construction\": \"velocity-factor\","));
  EXPECT_NE(std::string::npos, out.find("\"velocity_factors\": {\"median\": null, \"sigma\": null}"));
  EXPECT_NE(std::string::npos, out.find("\"peak_ground\": {\"acceleration\": 2, \"velocity\": 0.5, \"displacement\": 900}"));
  EXPECT_EQ(std::string::npos, out.find("inf"));
  EXPECT_EQ(std::string::npos, out.find("nan"));
  EXPECT_NE(std::string::npos, out.find("},\n  {\"site\": null"));
  EXPECT_EQ("\n]}\n", out.substr(out.size() - 4));
}

}  // namespace

}  // namespace quor
