// The record readers on small hand-made files: the AT2 header's two forms
// of its count line, values and time-acceleration files, and each
// refusal with the file and line it names.
#include "record/record_reader.h"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/printable.h"
#include "scratch_folder.h"

namespace quor {

namespace {

using quor::AccelerationUnit;
using quor::RecordedMotion;
using quor::RecordFormat;
using quor::RecordLayout;

const std::string kAt2Head =
    "PEER NGA STRONG MOTION DATABASE RECORD\n"
    "IMPERIAL VALLEY 10/15/79 2316, EL CENTRO ARRAY #6, 230\n"
    "ACCELERATION TIME SERIES IN UNITS OF G\n";

// The default format is the AT2 layout, whose step and unit come from the file's own header.
RecordFormat at2() { return RecordFormat{}; }

// A file of bare values says nothing of its step or unit, so the caller gives both.
RecordFormat values(double step, AccelerationUnit unit = AccelerationUnit::G) {
  return RecordFormat{RecordLayout::Values, step, unit};
}

// The step stays 0 because the reader works it out from the times in the file.
RecordFormat time_acceleration(AccelerationUnit unit = AccelerationUnit::G) {
  return RecordFormat{RecordLayout::TimeAcceleration, 0, unit};
}

// What one reading gave. `path` is kept because each refusal message begins with it.
struct Read {
  bool ok = false;
  RecordedMotion motion;
  std::string error;
  std::string path;
};

// Writes `text` to a scratch file and reads it back through the real file reader. After the return
// the tests use `path` only as text to compare with messages, not to open the file again.
Read read(const std::string& text, const RecordFormat& format) {
  ScratchFolder scratch;
  Read r;
  r.path = scratch.write("record.txt", text);
  r.ok = quor::read_record_file(r.path, format, r.motion, r.error);
  return r;
}

TEST(RecordReader, At2InBothFormsOfItsCountLine) {
  // The values need not fill their lines evenly: the seven of the first case lie four, two and one
  // to a line, and the count in the header decides how many there must be.
  const struct {
    const char* name;
    std::string text;
    double step;
    std::vector<double> acceleration;
  } cases[] = {
      {"named, numbers without a leading zero", kAt2Head + "NPTS=     7, DT=   .00500 SEC\n"
                                                           "  .2783E-02  .2693E-02 -.1234E-01  .0000E+00\n"
                                                           " -.5000E-03  .1000E+01\n"
                                                           "  .7E-2\n",
       0.005, {0.2783e-2, 0.2693e-2, -0.1234e-1, 0, -0.5e-3, 1, 0.7e-2}},
      {"listed, the older form", kAt2Head + "    3    0.01000    NPTS, DT\n  1.5 -2.5\n  3\n", 0.01, {1.5, -2.5, 3}},
      {"listed without blanks around the comma", kAt2Head + "3 .02 NPTS,DT\n1 2 3\n", 0.02, {1, 2, 3}},
      {"no unit, lower case, CRLF, a byte order mark, blank lines at the end",
       "\xEF\xBB\xBFpeer nga strong motion database record\r\nstation\r\nacceleration time history in units of g\r\n"
       "npts= 2, dt= .005\r\n 1 2\r\n\r\n   \r\n",
       0.005, {1, 2}},
      {"the last line without a line feed", kAt2Head + "NPTS= 2, DT= .005 SEC\n1 2", 0.005, {1, 2}},
      {"a value with a plus sign", kAt2Head + "NPTS= 2, DT= .005 SEC\n+1 -2\n", 0.005, {1, -2}},
  };
  for (const auto& c : cases) {
    const Read r = read(c.text, at2());
    // A failed reading ends the whole test here, since the comparisons below would say nothing
    // about a motion that was not read.
    ASSERT_TRUE(r.ok) << c.name << ": " << r.error;
    // Exact equality is meant: the step and the values must be the same doubles as the compiler
    // makes of these literals.
    EXPECT_EQ(c.step, r.motion.step) << c.name;
    EXPECT_EQ(c.acceleration, r.motion.acceleration) << c.name;
    EXPECT_EQ(AccelerationUnit::G, r.motion.unit) << c.name;
  }
}

// Each refusal names the file and the line where the fault shows.
TEST(RecordReader, At2Refusals) {
  const std::string count5 = "NPTS=  5, DT= .005 SEC\n";
  const struct {
    std::string text;
    std::string expected;  // what follows "PATH"
  } cases[] = {
      {"", ": empty, where a PEER NGA .AT2 record was expected"},
      {"0.1 0.2\n", " line 1: \"0.1 0.2\" is not the first line of a PEER NGA .AT2 record (\"PEER ...\")"},
      {"PEER NGA\nstation\n", " line 2: the file ends inside the AT2 header, which is four lines"},
      {"PEER NGA\nstation\nVELOCITY TIME SERIES IN UNITS OF CM/SEC\nNPTS= 1, DT= .005 SEC\n1\n",
       " line 3: \"VELOCITY TIME SERIES IN UNITS OF CM/SEC\" does not say accelerations in units of g"},
      {kAt2Head + "NPTS 5 DT\n1 2 3 4 5\n",
       " line 4: \"NPTS 5 DT\" is neither \"NPTS= count, DT= step SEC\" nor \"count step NPTS, DT\""},
      {kAt2Head + "NPTS= 5, DT= .005 SEC, 1995\n1 2 3 4 5\n",
       " line 4: \"NPTS= 5, DT= .005 SEC, 1995\" is neither \"NPTS= count, DT= step SEC\" nor \"count step NPTS, DT\""},
      {kAt2Head + "NPTS= 0, DT= .005 SEC\n",
       " line 4: the count of points \"0\" is not a whole number from 1 to 12 digits"},
      {kAt2Head + "NPTS= 2.5, DT= .005 SEC\n1 2\n",
       " line 4: the count of points \"2.5\" is not a whole number from 1 to 12 digits"},
      {kAt2Head + "NPTS= 2, DT= 0 SEC\n1 2\n", " line 4: the time step \"0\" is not positive"},
      {kAt2Head + "NPTS= 2, DT= -.005 SEC\n1 2\n", " line 4: the time step \"-.005\" is not positive"},
      {kAt2Head + "NPTS= 2, DT= .0O5 SEC\n1 2\n", " line 4: \".0O5\" is not a finite decimal number"},
      {kAt2Head + "2 NAN NPTS, DT\n1 2\n", " line 4: \"NAN\" is not a finite decimal number"},
      {kAt2Head + count5 + "1 2 3\n4 5 6\n", " line 6: more values than the 5 of line 4 (NPTS)"},
      {kAt2Head + count5 + "1 2 3\n\n4\n", " line 4: NPTS says 5 values, but the file ends after 4 at line 7"},
      {kAt2Head + count5 + "1 2 3\n4 5x\n", " line 6: \"5x\" is not a finite decimal number"},
      {kAt2Head + count5 + "1 2 nan 4 5\n", " line 5: \"nan\" is not a finite decimal number"},
      {kAt2Head + count5 + "1 2 3 4 inf\n", " line 5: \"inf\" is not a finite decimal number"},
      {kAt2Head + count5 + "1 2 3 4 1e999\n", " line 5: \"1e999\" is not a finite decimal number"},
      {kAt2Head + count5 + "1 2 3, , 4 5\n", " line 5: an empty field before the comma at column 8"},
      {kAt2Head + count5 + "1 2 3 4 5,\n", " line 5: an empty field after the last comma"},
      {kAt2Head + count5 + "1 2 3 4 5\x01\n", " line 5: \"5\\x01\" is not a finite decimal number"},
      {kAt2Head + count5 + "1 2 3 4 " + std::string(quor::kLongestRecordLine, '5') + "\n",
       " line 5: longer than 1048576 bytes"},
  };
  for (const auto& c : cases) {
    const Read r = read(c.text, at2());
    EXPECT_FALSE(r.ok) << c.expected;
    // The path goes through `printable` here because the reader's message shows it in that form
    // too.
    EXPECT_EQ(printable(r.path) + c.expected, r.error);
    // A refusal must leave no partial motion, even when good values came first, as the four before
    // "5x" do.
    EXPECT_TRUE(r.motion.acceleration.empty()) << c.expected;
  }
}

// Commas, blanks and tabs all separate values, and comment and blank lines are skipped. The
// numbers are kept in the file's unit: -6e-3 is not converted from cm/s2.
TEST(RecordReader, ValuesAtAGivenStep) {
  const Read r = read("# a comment line\n1, 2 ,3\n\n  4\t5\n-6e-3\n", values(0.01, AccelerationUnit::CentimetresPerSecondSquared));
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(0.01, r.motion.step);
  EXPECT_EQ(AccelerationUnit::CentimetresPerSecondSquared, r.motion.unit);
  EXPECT_EQ((std::vector<double>{1, 2, 3, 4, 5, -6e-3}), r.motion.acceleration);
}

TEST(RecordReader, ValuesRefusals) {
  // A bad step comes from the caller, so its message names no line of the file. NAN needs its own
  // case because a test for `step <= 0` is false for it. An AT2 header is refused by name, as its
  // own step and unit could disagree with those given.
  const struct {
    std::string text;
    double step;
    std::string expected;
  } cases[] = {
      {"1 2\n", 0, ": the time step 0 s is not positive"},
      {"1 2\n", -0.01, ": the time step -0.01 s is not positive"},
      {"1 2\n", NAN, ": the time step nan s is not positive"},
      {"\n# nothing\n", 0.01, ": no accelerations"},
      {"1 2\n3 four\n", 0.01, " line 2: \"four\" is not a finite decimal number"},
      {kAt2Head + "NPTS= 1, DT= .005\n1\n", 0.01,
       " line 1: a PEER NGA .AT2 header, which gives its own step and unit: read the file as an AT2 record"},
  };
  for (const auto& c : cases) {
    const Read r = read(c.text, values(c.step));
    EXPECT_FALSE(r.ok) << c.expected;
    EXPECT_EQ(printable(r.path) + c.expected, r.error);
  }
}

TEST(RecordReader, TimeAndAccelerationAtAUniformStep) {
  // The step is the span of the times divided by the intervals, so the start does not matter:
  // (1.06 - 1.00) / 3 = 0.02, and 0.0167 / 5 = 0.00334 for the rounded times.
  const struct {
    const char* name;
    std::string text;
    double step;
    std::vector<double> acceleration;
  } cases[] = {
      {"exact times, not from 0", "1.00 0.5\n1.02 -0.25\n1.04 0\n1.06 1\n", 0.02, {0.5, -0.25, 0, 1}},
      // 1/300 s printed with four decimals: times off by up to 1.5 % of a
      // step, which the tolerance admits.
      {"times rounded to a few digits", "0,1\n0.0033,2\n0.0067,3\n0.0100,4\n0.0133,5\n0.0167,6\n", 0.0167 / 5,
       {1, 2, 3, 4, 5, 6}},
  };
  for (const auto& c : cases) {
    const Read r = read(c.text, time_acceleration(AccelerationUnit::InchesPerSecondSquared));
    ASSERT_TRUE(r.ok) << c.name << ": " << r.error;
    // The step comes from a subtraction and a division, which may differ from the literal in the
    // last bits. The accelerations are not computed, so they are compared exactly.
    EXPECT_NEAR(c.step, r.motion.step, 1e-15) << c.name;
    EXPECT_EQ(c.acceleration, r.motion.acceleration) << c.name;
    EXPECT_EQ(AccelerationUnit::InchesPerSecondSquared, r.motion.unit) << c.name;
  }
}

TEST(RecordReader, TimeAndAccelerationRefusals) {
  const struct {
    std::string text;
    std::string expected;
  } cases[] = {
      // A missing sample: the step of the ends is 0.0125, so the times
      // between lie a fifth of a step off.
      {"0 1\n0.01 2\n0.02 3\n0.03 4\n0.05 5\n",
       " line 2: time 0.01 is 0.2 steps off the uniform step of 0.0125 s from line 1 to line 5 (at most 0.05 allowed)"},
      {"0 1\n0.01 2\n0.01 3\n", " line 3: time 0.01 does not come after the time 0.01 of line 2"},
      {"0 1\n0.01 2\n0.005 3\n", " line 3: time 0.005 does not come after the time 0.01 of line 2"},
      {"0 1\n0.01 2 3\n", " line 2: 3 fields where a time and an acceleration are 2"},
      {"0 1\n0.01\n", " line 2: 1 fields where a time and an acceleration are 2"},
      {"# one sample\n0 1\n", ": fewer than two samples, which a time step needs"},
      {"0 1\n0.01 -inf\n", " line 2: \"-inf\" is not a finite decimal number"},
  };
  for (const auto& c : cases) {
    const Read r = read(c.text, time_acceleration());
    EXPECT_FALSE(r.ok) << c.expected;
    EXPECT_EQ(printable(r.path) + c.expected, r.error);
  }
}

// `read` cannot serve here, since it writes the file first. The end of the message is the system's
// own text for a missing file.
TEST(RecordReader, AFileThatCannotBeOpened) {
  ScratchFolder scratch;
  RecordedMotion motion;
  std::string error;
  const std::string path = scratch.file("missing.at2");
  EXPECT_FALSE(quor::read_record_file(path, at2(), motion, error));
  EXPECT_EQ(printable(path) + ": cannot be opened: No such file or directory", error);
}

TEST(RecordReader, Units) {
  const struct {
    const char* name;
    AccelerationUnit unit;
    double metres_per_second_squared;
  } cases[] = {
      {"g", AccelerationUnit::G, 9.80665},
      {"m/s2", AccelerationUnit::MetresPerSecondSquared, 1},
      {"cm/s2", AccelerationUnit::CentimetresPerSecondSquared, 0.01},
      {"in/s2", AccelerationUnit::InchesPerSecondSquared, 0.0254},
  };
  // Each name must lead to its unit and back to the same name. `unit` starts as G, so for the "g"
  // row only the returned true shows that the name was found.
  for (const auto& c : cases) {
    AccelerationUnit unit = AccelerationUnit::G;
    EXPECT_TRUE(quor::acceleration_unit_named(c.name, unit)) << c.name;
    EXPECT_EQ(c.unit, unit) << c.name;
    EXPECT_STREQ(c.name, quor::acceleration_unit_name(c.unit));
    EXPECT_EQ(c.metres_per_second_squared, quor::metres_per_second_squared(c.unit)) << c.name;
  }
  // Names match exactly: neither another case nor another spelling of the power is taken.
  AccelerationUnit unit = AccelerationUnit::G;
  EXPECT_FALSE(quor::acceleration_unit_named("G", unit));
  EXPECT_FALSE(quor::acceleration_unit_named("m/s^2", unit));
}

}  // namespace

}  // namespace quor
