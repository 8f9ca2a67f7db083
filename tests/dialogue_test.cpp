// The whole console transcript of runs with standard input from a pipe and
// no terminal, compared byte for byte with the dialogue's literals.
#include <filesystem>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "quor_process.h"
#include "transcript.h"

namespace quor {

namespace {

struct DialogueCase {
  const char* name;
  std::string input;
  std::string transcript;
  int exit_status;
  const char* file;  // the file the run must leave, or null for none
};

// Cases show by name in failure messages.
void PrintTo(const DialogueCase& c, std::ostream* os) { *os << c.name; }

class Dialogue : public testing::TestWithParam<DialogueCase> {};

TEST_P(Dialogue, TranscriptStatusAndFile) {
  const DialogueCase& c = GetParam();
  TempDir dir;
  const ProcessResult run = run_quor(dir.path, c.input);
  ASSERT_FALSE(run.timed_out);
  EXPECT_EQ(c.transcript, run.output);
  EXPECT_EQ("", run.errors);
  EXPECT_TRUE(run.exited);
  EXPECT_EQ(c.exit_status, run.exit_status);
  if (c.file != nullptr) {
    EXPECT_TRUE(file_exists(dir.file(c.file))) << c.file;
  } else {
    EXPECT_TRUE(std::filesystem::is_empty(dir.path)) << "no file may be created";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Runs, Dialogue,
    testing::Values(
        // T1 = 2π·48/386 = 0.78133 and T2 = 2π·36/48 = 4.71239.
        DialogueCase{"English", "1\n1\n48\n36\n0.05\nout.txt\n",
                     accepted_run(kEnglishQuestions, "   0.781", "   4.712", kEnglishClosing),
                     kNoConsoleStatus, "out.txt"},
        DialogueCase{"EnglishOnOneLine", "1 1 48 36 0.05 out.txt\n",
                     accepted_run(kEnglishQuestions, "   0.781", "   4.712", kEnglishClosing),
                     kNoConsoleStatus, "out.txt"},
        // T1 = 2π·0.5/2 = 1.5708, T2 = 2π·0.9/0.5 = 11.3097 (900 mm is 0.9 m).
        DialogueCase{"Metric", "2\n2\n0.5\n900\n0.05\nmetric.txt\n",
                     accepted_run(kMetricQuestions, "   1.571", "  11.310", kMetricClosing),
                     kNoConsoleStatus, "metric.txt"},
        DialogueCase{"MetricForSeven", "7 2 0.5 900 0.05 m.txt",
                     accepted_run(kMetricQuestions, "   1.571", "  11.310", kMetricClosing),
                     kNoConsoleStatus, "m.txt"},
        DialogueCase{"MetricForMinusOne", "-1 2 0.5 900 0.05 m.txt",
                     accepted_run(kMetricQuestions, "   1.571", "  11.310", kMetricClosing),
                     kNoConsoleStatus, "m.txt"},
        // ".5" is left for the acceleration: 0.5 g is 193 in/sec², so
        // T1 = 2π·48/193 = 1.5627.
        DialogueCase{"UnitAnswerOnePointFive", "1.5 48 36 0.05 half.txt",
                     accepted_run(kEnglishQuestions, "   1.563", "   4.712", kEnglishClosing),
                     kNoConsoleStatus, "half.txt"},
        // V² > A·D: T1 = 2π·1/1 = 6.283 > T2 = 2π·0.1/1 = 0.628.
        DialogueCase{"InputError", "2 1 1 100 0.05 never.txt",
                     rejected_run(kMetricQuestions, "   6.283", "   0.628"),
                     1, nullptr},
        // A stuck letter leaves every field zero: 0/0 twice.
        DialogueCase{"NonNumericAcceleration", "1 x 48 36 0.05 never.txt",
                     rejected_run(kEnglishQuestions, "     nan", "     nan"),
                     1, nullptr},
        // V = 0: T1 = 0 and T2 = 2π·0.005/0 = inf.
        DialogueCase{"ZeroVelocity", "2 1 0 5 0.05 never.txt",
                     rejected_run(kMetricQuestions, "   0.000", "     inf"),
                     1, nullptr},
        // T2 = 2π·300/48 = 39.27 > 33.
        DialogueCase{"SecondPeriodAboveUpperCorner", "1 1 48 300 0.05 never.txt",
                     rejected_run(kEnglishQuestions, "   0.781", "  39.270"),
                     1, nullptr},
        DialogueCase{"EndOfInputAtOnce", "",
                     rejected_run(kMetricQuestions, "     nan", "     nan"),
                     1, nullptr},
        // The letters that stopped the damping read become the file name
        // at once.
        DialogueCase{"NonNumericDampingNamesTheFile", "1 1 48 36 zeta.txt",
                     accepted_run(kEnglishQuestions, "   0.781", "   4.712", kEnglishClosing),
                     kNoConsoleStatus, "zeta.txt"}),
    [](const testing::TestParamInfo<DialogueCase>& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace quor
