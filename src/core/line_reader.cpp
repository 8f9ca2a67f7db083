// At most max_length + 1 bytes are held: one more than a line may have,
// so that a "\r" can wait to see whether "\n" follows it.
#include "core/line_reader.h"

#include <cerrno>

namespace quor {

namespace {

// A stream is read by one thread at a time (each reader has its own), so
// its bytes are taken without its lock where the C library allows it: per
// byte, the lock was most of the cost of reading a file of many lines.
int next_byte(std::FILE* in) {
#ifdef _WIN32
  return std::getc(in);
#else
  return getc_unlocked(in);
#endif
}

// The rest of a line that is already too long.
LineStatus skip_line(std::FILE* in) {
  for (;;) {
    const int c = next_byte(in);
    if (c == '\n') return LineStatus::TooLong;
    if (c == EOF) return std::ferror(in) ? LineStatus::Error : LineStatus::TooLong;
  }
}

LineStatus ended(std::size_t max_length, std::string& line) {
  if (line.size() <= max_length) return LineStatus::Line;
  line.resize(max_length);
  return LineStatus::TooLong;
}

LineStatus read_one_line(std::FILE* in, std::size_t max_length, std::string& line, bool skip_rest) {
  line.clear();
  errno = 0;
  for (;;) {
    const int c = next_byte(in);
    if (c == EOF) {
      if (std::ferror(in)) return LineStatus::Error;
      return line.empty() ? LineStatus::End : ended(max_length, line);
    }
    if (c == '\n') {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      return ended(max_length, line);
    }
    if (line.size() > max_length) {
      line.resize(max_length);
      return skip_rest ? skip_line(in) : LineStatus::TooLong;
    }
    line += static_cast<char>(c);
  }
}

}  // namespace

LineStatus read_line(std::FILE* in, std::size_t max_length, std::string& line) {
  return read_one_line(in, max_length, line, true);
}

LineStatus read_line_prefix(std::FILE* in, std::size_t max_length, std::string& line) {
  return read_one_line(in, max_length, line, false);
}

}  // namespace quor
