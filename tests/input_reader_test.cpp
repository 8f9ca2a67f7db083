/*
 * Checks how read_number and read_token turn typed text into values, and which characters a read
 * leaves behind for the next one. Most cases go through read_answers, which makes all its reads on
 * one stream and joins the results with bars, so a character consumed or left by one read shows in
 * the fields after it. The rounding cases need exact decimal expansions of halfway points, which
 * the digit-string arithmetic below supplies without any floating point.
 */
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console/input_reader.h"

namespace quor {

namespace {

// Seventeen significant digits identify a double uniquely, so equal text means equal values; the
// text also tells -0 from 0, which == would not.
std::string show(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

// Reads the answers in the dialogue's order (units, four reals, file name)
// from `typed`, every field starting at zero, and shows what each became.
std::string read_answers(const std::string& typed) {
  std::FILE* in = std::tmpfile();
  std::fwrite(typed.data(), 1, typed.size(), in);
  // A stream opened for update must be repositioned between writing and reading.
  std::rewind(in);
  int units = 0;
  double values[4] = {0, 0, 0, 0};
  std::string name = "<none>";
  // Results of the reads are ignored on purpose: as in a dialogue, a failed read does not stop the
  // later ones.
  read_number(in, units);
  for (double& value : values) read_number(in, value);
  // With npos as the limit the token is kept whole, which the 100000-byte names rely on.
  read_token(in, name, std::string::npos);
  std::fclose(in);
  std::string shown = std::to_string(units);
  for (double value : values) shown += '|' + show(value);
  return shown + '|' + name;
}

// As a macro it reports the line of the failing case. It expands `typed` twice, so that argument
// must have no side effects.
#define EXPECT_ANSWERS(expected, typed) EXPECT_EQ(expected, read_answers(typed)) << typed

TEST(ReadAnswers, OneAnswerEach) {
  EXPECT_ANSWERS("1|1|48|36|0.050000000000000003|out.txt", "1\n1\n48\n36\n0.05\nout.txt\n");
  EXPECT_ANSWERS("1|1|48|36|0.050000000000000003|out.txt", "1 1 48 36 0.05 out.txt");
  EXPECT_ANSWERS("2|0.5|5|-5|0.01|n", " \t\v\f\r\n2\n\n.5 5. -.5e1 1E-2\tn extra");
  EXPECT_ANSWERS("1|1|2|3|4|a", "+1 +1 2e0 30e-1 0.4e+1 a");
}

TEST(ReadAnswers, UnitAnswerLeavesTheRestOfItsNumber) {
  EXPECT_ANSWERS("1|0.5|48|36|0.050000000000000003|x", "1.5 48 36 0.05 x");
  // The unit read takes 1 and stops at e; no real can start there, so all four fail and e5 is left
  // as the name.
  EXPECT_ANSWERS("1|0|0|0|0|e5", "1e5 48 36 0.05 x");
  EXPECT_ANSWERS("0|0.5|2|3|4|f", ".5 2 3 4 f");
  EXPECT_ANSWERS("1|1|2|3|4|f", "00001 1 2 3 4 f");
}

TEST(ReadAnswers, IntegerBeyondTheRangeOfIntSaturates) {
  // 4294967297 is 2^32 + 1, which would come out as 1 if the value wrapped instead of saturating.
  EXPECT_ANSWERS("2147483647|1|2|3|4|f", "4294967297 1 2 3 4 f");
  EXPECT_ANSWERS("2147483647|1|2|3|4|f", std::string(1000, '9') + " 1 2 3 4 f");
  EXPECT_ANSWERS("-2147483648|1|2|3|4|f", "-2147483648 1 2 3 4 f");
  EXPECT_ANSWERS("-2147483648|1|2|3|4|f", "-99999999999999999999 1 2 3 4 f");
}

TEST(ReadAnswers, ExponentWithoutDigitsIsConsumed) {
  EXPECT_ANSWERS("2|5|3|4|0.050000000000000003|f", "2 5e 3 4 0.05 f");
  EXPECT_ANSWERS("2|5|3|4|0.050000000000000003|f", "2 5E+ 3 4 .05 f");
  // The e and the minus sign are consumed with the 5, then x blocks the remaining reals and
  // becomes the name.
  EXPECT_ANSWERS("2|5|0|0|0|x", "2 5e-x 3 4");
}

TEST(ReadAnswers, LostSignOrPoint) {
  // The second minus sign begins the next answer.
  EXPECT_ANSWERS("1|0|-1|48|36|0.05", "1\n--1 48 36 0.05 f");
  EXPECT_ANSWERS("2|0|3|4|5|f", "2 . 3 4 5 f");
  EXPECT_ANSWERS("2|0|3|4|5|f", "2 - 3 4 5 f");
  EXPECT_ANSWERS("2|0|3|4|5|f", "2 -. 3 4 5 f");
  EXPECT_ANSWERS("0|0.5|2|3|4|f", "-.5 2 3 4 f");
  // The plus sign is consumed by a failed read, -.5 is then read whole, and every later answer
  // moves one field on, leaving 4 as the name.
  EXPECT_ANSWERS("2|0|-0.5|2|3|4", "2 +-.5 2 3 4 f");
}

TEST(ReadAnswers, StuckCharacterFailsEveryLaterNumber) {
  EXPECT_ANSWERS("0|0|0|0|0|abc", "abc 1 2 3 4");
  EXPECT_ANSWERS("1|0|0|0|0|inf", "1 inf 48 36 0.05");
  EXPECT_ANSWERS("1|0|0|0|0|nan", "1 nan 48 36 0.05");
  EXPECT_ANSWERS("2|0|0|0|0|x10", "2 0x10 3 4 0.05 f");
  EXPECT_ANSWERS("2|1|0|0|0|,5", "2 1,5 3 4 0.05");
  // Without a digit before it, e does not start an exponent: the point is consumed and e3 stays.
  EXPECT_ANSWERS("2|0|0|0|0|e3", "2 .e3 3 4 5");
  EXPECT_ANSWERS("1|1|48|36|0|zeta", "1 1 48 36 zeta");
}

TEST(ReadAnswers, EndOfInput) {
  EXPECT_ANSWERS("0|0|0|0|0|<none>", "");
  EXPECT_ANSWERS("0|0|0|0|0|<none>", " \n\t\n");
  EXPECT_ANSWERS("1|1|48|0|0|<none>", "1 1 48");
  EXPECT_ANSWERS("1|1|48|36|5|<none>", "1 1 48 36 5\n\n");
  EXPECT_ANSWERS("1|1|48|36|5|<none>", "1 1 48 36 5e");
}

TEST(ReadAnswers, ValueIsTheCorrectlyRoundedDouble) {
  EXPECT_ANSWERS("2|inf|-inf|0|-0|f", "2 1e400 -1e400 1e-400 -0 f");
  // Exponents too large for any built-in integer still give infinity or zero, and a zero
  // significand stays zero. In the last number the 400 zeros offset the exponent: 1e-401 × 1e500
  // is 1e99.
  EXPECT_ANSWERS("2|inf|0|0|9.9999999999999997e+98|f",
                 "2 1e99999999999999999999 1e-99999999999999999999 0e99999999999999999999 0." +
                     std::string(400, '0') + "1e500 f");
  EXPECT_ANSWERS("2|inf|0|4.9406564584124654e-324|0|f",
                 "2 1" + std::string(400, '0') + " 0." + std::string(400, '0') +
                     "1 2.4703282292062328e-324 2.4703282292062327e-324 f");
  // Halfway between two doubles: to the even one.
  EXPECT_ANSWERS("2|0.10000000000000001|0.30000000000000004|9007199254740992|9007199254740996|f",
                 "2 0.1 0.30000000000000004 9007199254740993 9007199254740995 f");
  EXPECT_ANSWERS("2|1|1|1|1|f",
                 "2 1.000000000000000000000000000001 0.99999999999999999999999 "
                 "100000000000000000000000e-23 .0000000000000000000001e22 f");
}

// The decimal digits of value × factor, for exact halfway points between
// doubles built independently of the reader.
std::string times(const std::string& digits, unsigned long long factor) {
  std::string product;
  unsigned long long carry = 0;
  for (auto d = digits.rbegin(); d != digits.rend(); ++d) {
    // The carry stays below `factor`, so this sum stays below ten times it. For "25" × 5: 25
    // writes 5 and carries 2, then 12 writes 2 and carries 1, which the last loop puts in front:
    // "125".
    carry += (*d - '0') * factor;
    product.insert(product.begin(), static_cast<char>('0' + carry % 10));
    carry /= 10;
  }
  for (; carry != 0; carry /= 10) product.insert(product.begin(), static_cast<char>('0' + carry % 10));
  return product;
}

// n × 2^-1075 written out exactly: n × 5^1075 / 10^1075.
std::string times_half_of_smallest_subnormal(const std::vector<unsigned long long>& factors_of_n) {
  std::string digits = "1";
  for (int i = 0; i < 1075; ++i) digits = times(digits, 5);
  // An empty list leaves n at 1; 6361 × 69431 × 20394401 is 2^53 - 1.
  for (unsigned long long f : factors_of_n) digits = times(digits, f);
  // The padding places the point 1075 digits from the end. The product must not be longer than
  // that, or the unsigned subtraction wraps; 5^1075 has 752 digits, so it gets 323 zeros.
  return "0." + std::string(1075 - digits.size(), '0') + digits;
}

TEST(ReadAnswers, DigitsPastTheKeptOnesCountOnlyAsNonZero) {
  // 2^-1075, halfway between 0 and the smallest subnormal: to even (0),
  // and any non-zero digit however far on rounds it up.
  const std::string smallest_half = times_half_of_smallest_subnormal({});
  const std::string far = std::string(100000, '0') + "1";
  EXPECT_ANSWERS("2|0|4.9406564584124654e-324|0|0|f", "2 " + smallest_half + " " + smallest_half + far + " 0 0 f");
  // (2^53 - 1) × 2^-1075, halfway between the largest subnormal and the
  // smallest normal, has 768 significant digits, the most of any halfway
  // point: exactly on it, to even (up); just below it, down.
  const std::string widest_half = times_half_of_smallest_subnormal({6361, 69431, 20394401});
  std::string just_below = widest_half;
  // An odd multiple of a power of five ends in 5, so a 4 followed by nines lies just below the
  // halfway point.
  just_below.back() = '4';
  just_below += std::string(100000, '9');
  EXPECT_ANSWERS("2|2.2250738585072014e-308|2.2250738585072009e-308|2.2250738585072014e-308|0|f",
                 "2 " + widest_half + " " + just_below + " " + widest_half + far + " 0 f");
  // 2^53 + 1 lies halfway between 2^53 and 2^53 + 2.
  const std::string zeros(100000, '0');
  EXPECT_ANSWERS("2|9007199254740992|9007199254740994|9007199254740992|1|f",
                 "2 9007199254740993" + zeros + "e-100000 9007199254740993." + zeros + "1 0." + zeros +
                     "9007199254740993e100016 1" + zeros + "e-100000 f");
}

TEST(ReadAnswers, LongNameIsKeptOnlyToOneBytePastTheLongest) {
  std::FILE* in = std::tmpfile();
  const std::string typed = "  " + std::string(5000, 'n') + " next\n";
  std::fwrite(typed.data(), 1, typed.size(), in);
  std::rewind(in);
  std::string name, next;
  ASSERT_TRUE(read_token(in, name, 4096));
  // Gets "next" only if the 903 bytes beyond the 4097 kept were consumed too; its own length
  // equals the limit, so it is kept whole.
  ASSERT_TRUE(read_token(in, next, 4));
  std::fclose(in);
  EXPECT_EQ(std::string(4097, 'n'), name);
  EXPECT_EQ("next", next);
}

TEST(ReadAnswers, TokensOfAnyLength) {
  const std::string name(100000, 'n');
  EXPECT_ANSWERS("1|1|48|36|0.050000000000000003|" + name, "1 1 48 36 0.05 " + name + " rest");
  EXPECT_ANSWERS("2|inf|0|0|0|" + name, "2 " + std::string(100000, '7') + " " + name);
}

}  // namespace

}  // namespace quor
