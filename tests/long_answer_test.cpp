// Answers of a few hundred megabytes, streamed into quor as it reads them:
// each gives what its short form gives, in memory far smaller than itself.
#include <filesystem>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "quor_process.h"
#include "transcript.h"

namespace quor {

namespace {

constexpr unsigned long long kLongBytes = 256ull << 20;
// Generous for any build, sanitizers included, and half of one answer,
// which a reader that kept it would need whole.
constexpr long kMemoryBoundKib = 128 * 1024;

struct LongAnswer {
  const char* name;
  StreamedInput input;
  std::string short_form;
};

void PrintTo(const LongAnswer& c, std::ostream* os) { *os << c.name; }

StreamedInput streamed(const std::string& head, char fill, const std::string& tail) {
  StreamedInput input;
  input.head = head;
  input.fill = fill;
  input.fill_count = kLongBytes;
  input.tail = tail;
  return input;
}

const std::string kLongExponent = std::to_string(kLongBytes + 2);
const std::string kRest = " 0.01 20 0.02 out.txt\n";

class LongAnswers : public testing::TestWithParam<LongAnswer> {};

TEST_P(LongAnswers, SameRunAsTheShortForm) {
  const LongAnswer& c = GetParam();
  TempDir long_dir, short_dir;
  const ProcessResult long_run = run_quor_streamed(long_dir.path, c.input);
  const ProcessResult short_run = run_quor(short_dir.path, c.short_form);
  ASSERT_FALSE(long_run.timed_out);
  EXPECT_EQ(short_run.output, long_run.output);
  EXPECT_TRUE(long_run.exited);
  EXPECT_EQ(kNoConsoleStatus, long_run.exit_status);
  const std::string file = read_file(long_dir.file("out.txt"));
  EXPECT_EQ(read_file(short_dir.file("out.txt")), file);
  // A = 0.05 m/sec²: the first row's ground value is 0.05·0.01/2π.
  EXPECT_EQ("       0.01  7.958e-005  7.958e-005  7.958e-005\n", file.substr(0, 48));
  EXPECT_LT(long_run.peak_kib, kMemoryBoundKib);
}

// Every case reads as "2 0.05 0.01 20 0.02 out.txt".
INSTANTIATE_TEST_SUITE_P(
    Runs, LongAnswers,
    testing::Values(
        LongAnswer{"IntegerDigits", streamed("2 5", '0', "e-" + kLongExponent + kRest), "2 0.05" + kRest},
        LongAnswer{"LeadingZeros", streamed("2 0.", '0', "5e" + std::to_string(kLongBytes - 1) + kRest),
                   "2 0.05" + kRest},
        LongAnswer{"FractionDigits", streamed("2 0.05 0.01 20 0.02", '0', "1 out.txt\n"), "2 0.05" + kRest},
        LongAnswer{"ExponentDigits", streamed("2 5e-", '0', "2" + kRest), "2 0.05" + kRest},
        LongAnswer{"WhiteSpace", streamed("2 0.05 0.01 20 0.02", '\n', "out.txt\n"), "2 0.05" + kRest}),
    [](const testing::TestParamInfo<LongAnswer>& info) { return std::string(info.param.name); });

TEST(LongAnswers, LongFileNameIsRefusedUnopenedAndShownCut) {
  TempDir dir;
  const ProcessResult run = run_quor_streamed(dir.path, streamed("1 1 48 36 0.05 ", 'n', "\n"));
  ASSERT_FALSE(run.timed_out);
  EXPECT_EQ(questions_and_periods(kEnglishQuestions, "   0.781", "   4.712") + kFileQuestion +
                "\n Cannot create the output file " + std::string(100, 'n') + "... (File name too long). \n" +
                kPressAnyKey,
            run.output);
  EXPECT_TRUE(run.exited);
  EXPECT_EQ(1, run.exit_status);
  EXPECT_TRUE(std::filesystem::is_empty(dir.path));
  EXPECT_LT(run.peak_kib, kMemoryBoundKib);
}

}  // namespace

}  // namespace quor
