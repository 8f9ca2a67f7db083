// Any byte string, read as the dialogue reads it: the unit choice, four
// reals and the file name. Each real read is checked against the C
// library's strtod of exactly the characters it took, and each integer read
// against strtoll, saturated to int.
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "console/input_reader.h"

using namespace quor;  // the fuzzer's entry point is C's, outside the namespace

namespace {

void require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "violated: %s\n", what);
  std::abort();
}

bool is_space(char c) { return std::strchr(" \t\n\r\v\f", c) != nullptr && c != '\0'; }

// The characters a read took, white space skipped.
std::string taken(const std::string& input, long from, long to) {
  while (from < to && is_space(input[from])) ++from;
  return input.substr(from, to - from);
}

void check_real(const std::string& text, bool read, double value) {
  if (!read) return;
  require(!text.empty(), "a real read took nothing");
  const double expected = std::strtod(text.c_str(), nullptr);
  require(std::memcmp(&expected, &value, sizeof value) == 0, "a real differs from strtod");
}

void check_integer(const std::string& text, bool read, int value) {
  if (!read) return;
  errno = 0;
  long long expected = std::strtoll(text.c_str(), nullptr, 10);
  expected = expected > INT_MAX ? INT_MAX : expected < INT_MIN ? INT_MIN : expected;
  require(expected == value, "an integer differs from strtoll");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  std::FILE* in = std::tmpfile();
  if (in == nullptr) return 0;
  std::fwrite(data, 1, size, in);
  std::rewind(in);
  long before = std::ftell(in);
  int units = 0;
  const bool units_read = read_number(in, units);
  long after = std::ftell(in);
  check_integer(taken(input, before, after), units_read, units);
  for (int i = 0; i < 4; ++i) {
    double value = 0;
    before = after;
    const bool read = read_number(in, value);
    after = std::ftell(in);
    require(read || value == 0, "a failed read changed its field");
    check_real(taken(input, before, after), read, value);
  }
  std::string name;
  if (read_token(in, name, std::string::npos)) {
    require(!name.empty(), "an empty name");
    for (char c : name) require(!is_space(c), "white space in a name");
    require(input.find(name) != std::string::npos, "a name that was not typed");
  }
  std::fclose(in);
  return 0;
}
