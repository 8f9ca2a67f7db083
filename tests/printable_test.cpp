#include <string>

#include <gtest/gtest.h>

#include "core/printable.h"

namespace quor {

namespace {

TEST(Printable, QuotesEveryByteThatIsNotPrintableAscii) {
  const struct {
    std::string text, expected;
  } cases[] = {
      {"plain text ~!", "plain text ~!"},
      {"", ""},
      {"\x1b]0;owned\x07\x1b[2J", "\\x1b]0;owned\\x07\\x1b[2J"},
      {"tab\there\n", "tab\\x09here\\x0a"},
      {std::string("nul\0byte", 8), "nul\\x00byte"},
      {"\x7f\x80\xff", "\\x7f\\x80\\xff"},
      {"caf\xc3\xa9", "caf\\xc3\\xa9"},
      // The backslash doubled, so that "\x41" typed is not taken for "A".
      {"a\\x41", "a\\\\x41"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.expected, printable(c.text)) << c.expected;
}

}  // namespace

}  // namespace quor
