// The spectrum file of real runs: rows worked out by hand from the
// formulas, the properties every accepted input must show, and the two
// ways the file can fail.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "quor_process.h"
#include "transcript.h"

namespace quor {

namespace {

// Rows 0 to 148: 0.01·2^(148/12) = 51.61 s is still within 52 s, while one more step would give
// 54.67 s.
constexpr int kRows = 149;
// Without the newline: a period column 11 wide, then three value columns of 12 (11 + 3·12 = 47).
// In the file a row therefore takes 48 bytes.
constexpr std::size_t kLineLength = 47;

// The period column of every accepted run: 0.01 s times 2^(1/12), again
// and again, while the period is at most 52 s.
const char* const kPeriods[kRows] = {
    "0.01",   "0.01059", "0.01122", "0.01189", "0.0126",  "0.01335", "0.01414", "0.01498", "0.01587",
    "0.01682", "0.01782", "0.01888", "0.02",   "0.02119", "0.02245", "0.02378", "0.0252",  "0.0267",
    "0.02828", "0.02997", "0.03175", "0.03364", "0.03564", "0.03775", "0.04",   "0.04238", "0.0449",
    "0.04757", "0.0504",  "0.05339", "0.05657", "0.05993", "0.0635",  "0.06727", "0.07127", "0.07551",
    "0.08",    "0.08476", "0.0898",  "0.09514", "0.1008",  "0.1068",  "0.1131",  "0.1199",  "0.127",
    "0.1345",  "0.1425",  "0.151",   "0.16",    "0.1695",  "0.1796",  "0.1903",  "0.2016",  "0.2136",
    "0.2263",  "0.2397",  "0.254",   "0.2691",  "0.2851",  "0.302",   "0.32",    "0.339",   "0.3592",
    "0.3805",  "0.4032",  "0.4271",  "0.4525",  "0.4795",  "0.508",   "0.5382",  "0.5702",  "0.6041",
    "0.64",    "0.6781",  "0.7184",  "0.7611",  "0.8063",  "0.8543",  "0.9051",  "0.9589",  "1.016",
    "1.076",   "1.14",    "1.208",   "1.28",    "1.356",   "1.437",   "1.522",   "1.613",   "1.709",
    "1.81",    "1.918",   "2.032",   "2.153",   "2.281",   "2.416",   "2.56",    "2.712",   "2.874",
    "3.044",   "3.225",   "3.417",   "3.62",    "3.836",   "4.064",   "4.305",   "4.561",   "4.833",
    "5.12",    "5.424",   "5.747",   "6.089",   "6.451",   "6.834",   "7.241",   "7.671",   "8.127",
    "8.611",   "9.123",   "9.665",   "10.24",   "10.85",   "11.49",   "12.18",   "12.9",    "13.67",
    "14.48",   "15.34",   "16.25",   "17.22",   "18.25",   "19.33",   "20.48",   "21.7",    "22.99",
    "24.35",   "25.8",    "27.34",   "28.96",   "30.69",   "32.51",   "34.44",   "36.49",   "38.66",
    "40.96",   "43.4",    "45.98",   "48.71",   "51.61"};

// The rows that always lie in band 1 (up to 1/33 s) and band 7 (above 33 s).
constexpr int kLastRowOfBand1 = 19;
// 33 s falls between row 140 (32.51 s) and row 141 (34.44 s), as 1/33 = 0.0303 s falls between
// rows 19 and 20. Which band the rows 20 to 140 lie in depends on the input.
constexpr int kFirstRowOfBand7 = 141;

// Newlines are dropped, and a last line without one comes out just the same, so a test that cares
// about the final newline has to look at the raw text.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Splits at any run of blanks, so the column widths are lost; tests check them separately through
// kLineLength.
std::vector<std::string> fields_of(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> fields;
  for (std::string field; in >> field;) fields.push_back(field);
  return fields;
}

// The outcome of one run, with the spectrum file both as its raw text and cut into lines without
// their newlines.
struct SpectrumRun {
  ProcessResult process;
  std::string file;
  std::vector<std::string> lines;
};

// The file name goes in as the last answer, after the units (1 English, 2 metric), acceleration,
// velocity, displacement and damping ratio. Nothing is asserted here: a run that failed may leave
// fewer lines, so callers must assert lines.size() before they index a row.
SpectrumRun run_to_file(const TempDir& dir, const std::string& answers, const std::string& name = "out.txt") {
  SpectrumRun run;
  run.process = run_quor(dir.path, answers + " " + name + "\n");
  run.file = read_file(dir.file(name));
  run.lines = lines_of(run.file);
  return run;
}

// Ground velocity is the least of 386·T/2π, 48 and 2π·36/T: at 0.01 s, 386·0.01/2π = 0.6143. The
// cross-over periods are 2π·48/386 = 0.781 s and 2π·36/48 = 4.712 s. In bands 3 to 5 the other two
// columns are about 1.65 and 2.30 times the ground, as in 48·1.65 = 79.2.
TEST(SpectrumFile, EnglishExampleRowsWorkedOutByHand) {
  TempDir dir;
  const SpectrumRun run = run_to_file(dir, "1 1 48 36 0.05");
  ASSERT_EQ(kNoConsoleStatus, run.process.exit_status);
  ASSERT_EQ(static_cast<std::size_t>(kRows), run.lines.size());
  // lines_of cannot tell whether the last row was ended. The row count asserted above also makes
  // sure the text is not empty, which back() requires.
  EXPECT_EQ('\n', run.file.back());
  // Band by band: 1, the edge of 1 and 2, 2, 3, the plateau at 48, 79.2
  // and 110, 5, 6 and 7.
  const struct {
    // Counted from 0, as in kPeriods.
    int row;
    // The whole row, padding included, so a change of width or precision fails as well as a change
    // of value.
    const char* line;
  } rows[] = {
      {0, "       0.01      0.6143      0.6143      0.6143"},
      {19, "    0.02997       1.841       1.841       1.841"},
      {20, "    0.03175        1.95       1.983       2.005"},
      {43, "     0.1199       7.364       11.97       16.54"},
      {44, "      0.127       7.802       12.87       17.96"},
      {75, "     0.7611       46.76       77.15       107.6"},
      {76, "     0.8063          48       79.21       110.5"},
      {106, "      4.561          48       79.21       110.5"},
      {107, "      4.833       46.81       77.24       107.7"},
      {119, "      9.665        23.4       38.62       53.87"},
      {120, "      10.24       22.09       36.09       50.01"},
      {140, "      32.51       6.958       7.002       7.031"},
      {141, "      34.44       6.567       6.567       6.567"},
      {148, "      51.61       4.383       4.383       4.383"},
  };
  for (const auto& r : rows) EXPECT_EQ(r.line, run.lines[r.row]) << "row " << r.row;
  // The plateau runs from 0.781 s to 4.712 s; row 76 (0.8063 s) is the first inside it and row 106
  // (4.561 s) the last. substr(11) cuts off the period, the one column that changes there.
  for (int row = 76; row <= 106; ++row) {
    EXPECT_EQ("          48       79.21       110.5", run.lines[row].substr(11)) << "row " << row;
  }
  for (int row = 0; row < kRows; ++row) {
    EXPECT_EQ(kLineLength, run.lines[row].size()) << "row " << row;
    EXPECT_EQ(kPeriods[row], fields_of(run.lines[row])[0]) << "row " << row;
  }
}

TEST(SpectrumFile, SmallMetricVelocitiesInExponentForm) {
  // A = 0.05 m/sec², V = 0.01 m/sec, D = 20 mm, ζ = 0.02:
  // ground at 0.01 s is 0.05·0.01/2π = 7.958e-5.
  TempDir dir;
  // The displacement is typed in millimetres but enters the formulas in metres: at 51.61 s the
  // ground is 2π·0.020/51.61 = 0.002435. The small values are expected with three exponent digits,
  // and the row keeps its 47 characters.
  const SpectrumRun run = run_to_file(dir, "2 0.05 0.01 20 0.02");
  ASSERT_EQ(static_cast<std::size_t>(kRows), run.lines.size());
  EXPECT_EQ("       0.01  7.958e-005  7.958e-005  7.958e-005", run.lines[0]);
  EXPECT_EQ("    0.01059  8.431e-005  8.431e-005  8.431e-005", run.lines[1]);
  EXPECT_EQ("       0.32    0.002546    0.005159    0.007424", run.lines[60]);
  EXPECT_EQ("      3.225        0.01     0.02026     0.02916", run.lines[100]);
  EXPECT_EQ("      51.61    0.002435    0.002435    0.002435", run.lines[148]);
}

// 2π, from atan2(0, -1) = π. The exact comparisons in PropertiesOfEveryAcceptedInput depend on its
// last bit, so a rounded literal would not do.
const double kTwoPiHere = 2 * std::atan2(0.0, -1.0);

struct AcceptedInput {
  const char* what;
  std::string answers;
  // In inches and seconds for English input, where 1 g becomes 386 in/sec², and in metres and
  // seconds for metric input, where 300 mm becomes 0.3.
  double a, v, d;  // after conversion
};

// Multiplies step by step, as the period column is described, instead of raising 2 to row/12 at
// once. Row 12 gives 0.02 to within rounding, which is far below the tolerance of the comparison
// made with it.
double period_of_row(int row) {
  double period = 0.01;
  for (int i = 0; i < row; ++i) period = period * std::pow(2.0, 1.0 / 12.0);
  return period;
}

// Checks what must hold whatever the bands do: the row count, periods and widths, a first value
// column on the ground envelope, finite numbers, and equal columns in bands 1 and 7. In bands 2 to
// 6 the last two columns are only required to be finite.
TEST(SpectrumFile, PropertiesOfEveryAcceptedInput) {
  // Metric inputs on which a cross-over period lands exactly on a fixed
  // corner: 2π·0.7/145.14158059584844 is the double nearest 1/33, and
  // 2π·(5252.113122032546 mm / 1000)/1 is exactly 33. The other period is
  // 2π·0.7/0.7 = 2π for the first and 2π·1/10 for the second.
  const double a_ta = 145.14158059584844, v_ta = 0.7;
  const double d_tf = 5252.113122032546 / 1000, v_tf = 1;
  // Exact equality on purpose: if either quotient missed its corner by one bit, the two "exactly"
  // cases below would still pass but no longer test the tie.
  ASSERT_EQ(1.0 / 33.0, (kTwoPiHere * v_ta) / a_ta);
  ASSERT_EQ(33, (kTwoPiHere * d_tf) / v_tf);
  // In the second case the first cross-over is 2π·5/386 = 0.081 s, earlier than the 0.12 to 0.127
  // s where band 3 starts in the English example. In the third the second cross-over is 2π·150/48
  // = 19.6 s, later than the 10 s or so where band 5 ends there.
  const AcceptedInput inputs[] = {
      {"every band", "1 1 48 36 0.05", 386, 48, 36},
      {"Tb lowered to T1", "1 1 5 5 0.05", 386, 5, 5},
      {"Te raised to T2", "1 1 48 150 0.05", 386, 48, 150},
      {"T1 exactly Ta", "2 145.14158059584844 0.7 700 0.05", a_ta, v_ta, v_ta},
      {"T2 exactly 33", "2 10 1 5252.113122032546 0.05", 10 * v_tf, v_tf, d_tf},
      {"large damping", "2 5 0.4 300 0.5", 5, 0.4, 0.3},
  };
  for (const AcceptedInput& input : inputs) {
    SCOPED_TRACE(input.what);
    TempDir dir;
    const SpectrumRun run = run_to_file(dir, input.answers);
    EXPECT_EQ(kNoConsoleStatus, run.process.exit_status);
    ASSERT_EQ(static_cast<std::size_t>(kRows), run.lines.size());
    for (int row = 0; row < kRows; ++row) {
      const std::vector<std::string> f = fields_of(run.lines[row]);
      ASSERT_EQ(4u, f.size()) << run.lines[row];
      EXPECT_EQ(kPeriods[row], f[0]);
      EXPECT_EQ(kLineLength, run.lines[row].size()) << run.lines[row];
      const double t = period_of_row(row);
      // The ground motion: acceleration governs short periods, velocity the middle, displacement
      // long ones. For the first input, row 0 gives min(0.614, 48, 22619) = 0.614 and row 148
      // gives min(3171, 48, 4.383) = 4.383.
      const double envelope = std::fmin(std::fmin(input.a * t / kTwoPiHere, input.v), kTwoPiHere * input.d / t);
      // Four significant digits: within half a unit of the fourth.
      EXPECT_NEAR(envelope, std::strtod(f[1].c_str(), nullptr), 5e-4 * envelope) << "row " << row;
      // strtod reads "inf" and "nan" as those values, so a curve that overflowed or became
      // undefined is caught here.
      for (const std::string& value : f) EXPECT_TRUE(std::isfinite(std::strtod(value.c_str(), nullptr)));
      // Compared as text: outside the amplified bands all three columns must print identically.
      if (row <= kLastRowOfBand1 || row >= kFirstRowOfBand7) {
        EXPECT_EQ(f[1], f[2]) << "row " << row;
        EXPECT_EQ(f[1], f[3]) << "row " << row;
      }
    }
  }
}

TEST(SpectrumFile, ZeroDampingGivesInfiniteAndUndefinedBands) {
  // ln 0 is -inf, so both factors are +inf: bands 2 to 5 are inf, band 6
  // is pow(T/Te, -inf)·inf = 0·inf = nan, bands 1 and 7 stay the ground.
  TempDir dir;
  const SpectrumRun run = run_to_file(dir, "1 1 48 36 0");
  ASSERT_EQ(static_cast<std::size_t>(kRows), run.lines.size());
  EXPECT_EQ("    0.02997       1.841       1.841       1.841", run.lines[19]);
  EXPECT_EQ("    0.03175        1.95         inf         inf", run.lines[20]);
  EXPECT_EQ("     0.8063          48         inf         inf", run.lines[76]);
  EXPECT_EQ("      9.665        23.4         inf         inf", run.lines[119]);
  EXPECT_EQ("      10.24       22.09         nan         nan", run.lines[120]);
  EXPECT_EQ("      32.51       6.958         nan         nan", run.lines[140]);
  EXPECT_EQ("      34.44       6.567       6.567       6.567", run.lines[141]);
  // Row 120 (10.24 s) is the first of band 6. There T/Te is above 1, so the power is 0 and 0·inf
  // is nan. The text has to match exactly, so a nan printed with a sign would fail.
  for (int row = 20; row <= 140; ++row) {
    EXPECT_EQ(row < 120 ? "inf" : "nan", fields_of(run.lines[row])[2]) << "row " << row;
    EXPECT_EQ(row < 120 ? "inf" : "nan", fields_of(run.lines[row])[3]) << "row " << row;
  }
}

// The old file has 500·25 = 12500 bytes against 149·48 = 7152 for a spectrum, so one overwritten
// without being truncated would keep a tail of old lines. The second run has as many rows as the
// first: appending would double the count, and the first row shows whose values are there.
TEST(SpectrumFile, ExistingFileIsReplaced) {
  TempDir dir;
  {
    // The inner scope closes the stream, so the old text is on disk before quor starts.
    std::ofstream old(dir.file("out.txt"));
    for (int i = 0; i < 500; ++i) old << "an older and longer file\n";
  }
  const SpectrumRun first = run_to_file(dir, "1 1 48 36 0.05");
  ASSERT_EQ(static_cast<std::size_t>(kRows), first.lines.size());
  const SpectrumRun second = run_to_file(dir, "2 0.05 0.01 20 0.02");
  ASSERT_EQ(static_cast<std::size_t>(kRows), second.lines.size());
  EXPECT_EQ("       0.01  7.958e-005  7.958e-005  7.958e-005", second.lines[0]);
}

// One bad file name and the whole text expected after the file question, blank and newline
// included.
struct FileFailure {
  const char* what;
  std::string name;
  std::string message;
};

TEST(SpectrumFile, FailuresAreReportedAndEndWithStatusOne) {
  // Up to 4096 bytes the system refuses the name, and it is shown whole;
  // beyond, it is refused unopened and shown cut to 100 bytes.
  const std::string longest_name(4096, 'n');
  const std::string shown_name = std::string(100, 'n') + "...";
  // The two wordings tell the steps apart: most of these names fail on opening ("Cannot create"),
  // while /dev/full opens and refuses the data ("Cannot write").
  const FileFailure failures[] = {
      {"missing directory", "missing/x.txt",
       "\n Cannot create the output file missing/x.txt (No such file or directory). \n"},
      {"directory", ".", "\n Cannot create the output file . (Is a directory). \n"},
      {"name too long for the system", longest_name,
       "\n Cannot create the output file " + longest_name + " (File name too long). \n"},
      {"name longer than any path", longest_name + "n",
       "\n Cannot create the output file " + shown_name + " (File name too long). \n"},
      {"much longer name", std::string(5000, 'n'),
       "\n Cannot create the output file " + shown_name + " (File name too long). \n"},
      {"full disk", "/dev/full", "\n Cannot write the output file /dev/full (No space left on device). \n"},
      {"no name at end of input", "", "\n Cannot create the output file (no file name was given). \n"},
  };
  for (const FileFailure& failure : failures) {
    SCOPED_TRACE(failure.what);
    TempDir dir;
    // No newline follows the name, so input ends right after it; with the empty name, quor meets
    // the end of input where the name should be.
    const ProcessResult run = run_quor(dir.path, "1 1 48 36 0.05 " + failure.name);
    // The periods are the cross-overs of this input, 2π·48/386 and 2π·36/48. All of the output is
    // compared, so the questions must come out unchanged before the failure is reported.
    EXPECT_EQ(questions_and_periods(kEnglishQuestions, "   0.781", "   4.712") + kFileQuestion + failure.message +
                  kPressAnyKey,
              run.output);
    EXPECT_TRUE(run.exited);
    EXPECT_EQ(1, run.exit_status);
  }
}

// The reader of a FIFO leaves once quor has written some of the file; the
// pipe holds one page, so quor is still writing then.
void read_a_little_then_leave(int reader) {
  // A limit on the wait, so that a quor that never writes fails the test instead of hanging it.
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  int pending = 0;
  // FIONREAD tells how many bytes are waiting without taking them. Nothing is ever read, so the
  // pipe stays full and quor stays blocked in its write.
  while ((ioctl(reader, FIONREAD, &pending) != 0 || pending == 0) && std::chrono::steady_clock::now() < give_up) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // This is the only read end; closing it turns the blocked write into a broken pipe.
  close(reader);
}

// Writing to a pipe without a reader raises SIGPIPE and growing a file past its limit raises
// SIGXFSZ; by default either ends the process. Here quor must outlive both, print the message and
// exit with status 1.
TEST(SpectrumFile, WriteThatWouldRaiseASignalIsReported) {
  const std::string head = questions_and_periods(kEnglishQuestions, "   0.781", "   4.712") + kFileQuestion;
  {
    SCOPED_TRACE("a FIFO whose reader leaves");
    TempDir dir;
    ASSERT_EQ(0, mkfifo(dir.file("fifo").c_str(), 0600));
    // Opened before quor starts, so quor's own open finds a reader. O_NONBLOCK lets this open
    // return though nobody writes yet. O_CLOEXEC keeps the descriptor out of quor, which would
    // otherwise hold a read end itself and never see the pipe break.
    const int reader = open(dir.file("fifo").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    // A Linux pipe usually holds 64 KiB, which would swallow all 7152 bytes and let the run
    // succeed; at 4096 the writer has to wait.
    ASSERT_GE(fcntl(reader, F_SETPIPE_SZ, 4096), 0);
    // A thread is needed because run_quor returns only when quor has ended, and quor waits for the
    // reader to leave. The thread takes over the descriptor and closes it.
    std::thread leaver(read_a_little_then_leave, reader);
    const ProcessResult run = run_quor(dir.path, "1 1 48 36 0.05 fifo\n");
    leaver.join();
    EXPECT_EQ(head + "\n Cannot write the output file fifo (Broken pipe). \n" + kPressAnyKey, run.output);
    EXPECT_TRUE(run.exited);
    EXPECT_EQ(1, run.exit_status);
  }
  {
    // The limit is 2048 or 4096 bytes against the file's 7152. exec puts quor in the shell's
    // place, so the status checked is quor's own.
    SCOPED_TRACE("past the file size limit");
    TempDir dir;
    // Four blocks of 512 or 1024 bytes, as the shell counts them: less
    // than the file's 149 rows of 48 bytes.
    const ProcessResult run = run_program(dir.path, {"/bin/sh", "-c", std::string("ulimit -f 4 && exec ") + QUOR_BINARY},
                                          "1 1 48 36 0.05 out.txt\n");
    EXPECT_EQ(head + "\n Cannot write the output file out.txt (File too large). \n" + kPressAnyKey, run.output);
    EXPECT_TRUE(run.exited);
    EXPECT_EQ(1, run.exit_status);
  }
}

}  // namespace

}  // namespace quor
