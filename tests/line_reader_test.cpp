/*
 * Writes chosen bytes to a scratch file, reads them back through a C stream, and compares the
 * status and text of each read with what is expected. One helper turns a whole input into a list
 * of results for the table of short cases. The other tests call the readers directly, to check
 * memory held, stream position and errno. Reads on one stream depend on order, since each starts
 * where the last one stopped.
 */
#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/line_reader.h"
#include "scratch_folder.h"

namespace quor {

namespace {

// The limit counts text without its line ending: "vwxyz\r\n" is seven bytes and still fits.
constexpr std::size_t kMax = 5;

// Every status and line read from `bytes` up to the end, as "Line:abc".
std::vector<std::string> read_all(const ScratchFolder& folder, const std::string& bytes) {
  // Binary mode keeps "\r\n" as written; text mode on Windows would drop the carriage return
  // before the reader saw it.
  std::FILE* in = std::fopen(folder.write("input", bytes).c_str(), "rb");
  std::vector<std::string> results;
  if (in == nullptr) return {"cannot open"};
  // Indexed by the status's numeric value, so the order must match the enumerators of LineStatus.
  static const char* const kNames[] = {"Line", "End", "TooLong", "Error"};
  // Stale text shows whether a read clears the line: empty input must give "End:", not "End:left
  // over".
  std::string line = "left over";
  // Bounds the loop should End never come; the longest expected list has three entries.
  for (int i = 0; i < 10; ++i) {
    const LineStatus status = read_line(in, kMax, line);
    results.push_back(std::string(kNames[static_cast<int>(status)]) + ":" + line);
    if (status == LineStatus::End || status == LineStatus::Error) break;
  }
  (void)std::fclose(in);
  return results;
}

TEST(ReadLine, SplitsLinesAndBoundsTheirLength) {
  ScratchFolder folder;
  const struct {
    std::string bytes;
    std::vector<std::string> expected;
  } cases[] = {
      {"", {"End:"}},
      {"abc\n", {"Line:abc", "End:"}},
      {"abc", {"Line:abc", "End:"}},
      {"a\r\nb\n", {"Line:a", "Line:b", "End:"}},
      {"\n\r\n", {"Line:", "Line:", "End:"}},
      // A carriage return is removed only before a line feed.
      {"a\rb\n", {"Line:a\rb", "End:"}},
      {std::string("a\0b\n", 4), {std::string("Line:a\0b", 8), "End:"}},
      // Exactly the longest line, with either line ending.
      {"abcde\nvwxyz\r\n", {"Line:abcde", "Line:vwxyz", "End:"}},
      {"abcde", {"Line:abcde", "End:"}},
      // One byte too many, with or without a line ending; the next line is
      // read whole.
      {"abcdef\nxy\n", {"TooLong:abcde", "Line:xy", "End:"}},
      {"abcdef\r\nxy", {"TooLong:abcde", "Line:xy", "End:"}},
      {"abcdef", {"TooLong:abcde", "End:"}},
      {std::string(1000, 'z') + "\nok\n", {"TooLong:zzzzz", "Line:ok", "End:"}},
  };
  for (const auto& c : cases) EXPECT_EQ(c.expected, read_all(folder, c.bytes)) << c.bytes;
}

TEST(ReadLine, HoldsNoMoreThanOneLineAllows) {
  ScratchFolder folder;
  std::FILE* in = std::fopen(folder.write("long", std::string(4 << 20, 'x') + "\nend\n").c_str(), "rb");
  ASSERT_NE(nullptr, in);
  std::string line;
  std::string().swap(line);
  EXPECT_EQ(LineStatus::TooLong, read_line(in, 300, line));
  // Leaves room for the string to grow in steps past 300, but far below the 4 MiB line.
  EXPECT_LE(line.capacity(), 1000u);
  // Getting "end" here shows that the previous call consumed the rest of the long line.
  EXPECT_EQ(LineStatus::Line, read_line(in, 300, line));
  EXPECT_EQ("end", line);
  (void)std::fclose(in);
}

TEST(ReadLine, PrefixLeavesTheRestOfALongLineUnread) {
  ScratchFolder folder;
  std::FILE* in = std::fopen(folder.write("long", std::string(4 << 20, 'x') + "\nend\n").c_str(), "rb");
  ASSERT_NE(nullptr, in);
  std::string line;
  EXPECT_EQ(LineStatus::TooLong, read_line_prefix(in, kMax, line));
  EXPECT_EQ("xxxxx", line);
  // ftell counts bytes taken from the stream, not those stdio has buffered ahead.
  EXPECT_LT(std::ftell(in), 100L);
  (void)std::fclose(in);
  // Otherwise the same as read_line.
  in = std::fopen(folder.write("short", "ab\r\ncd").c_str(), "rb");
  ASSERT_NE(nullptr, in);
  EXPECT_EQ(LineStatus::Line, read_line_prefix(in, kMax, line));
  EXPECT_EQ("ab", line);
  EXPECT_EQ(LineStatus::Line, read_line_prefix(in, kMax, line));
  EXPECT_EQ("cd", line);
  EXPECT_EQ(LineStatus::End, read_line_prefix(in, kMax, line));
  (void)std::fclose(in);
}

#ifndef _WIN32
TEST(ReadLine, ReportsAReadFailureWithItsErrorNumber) {
  ScratchFolder folder;
  // A folder opens as a stream on Linux; reading it fails.
  std::FILE* in = std::fopen(folder.path.c_str(), "rb");
  if (in == nullptr) GTEST_SKIP() << "this system does not open a folder as a stream";
  std::string line;
  EXPECT_EQ(LineStatus::Error, read_line(in, kMax, line));
  // Checked before fclose, which may change errno.
  EXPECT_EQ(EISDIR, errno);
  (void)std::fclose(in);
}
#endif

}  // namespace

}  // namespace quor
