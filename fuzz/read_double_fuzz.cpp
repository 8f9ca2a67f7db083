// Any byte string as one field: what read_double accepts, strtod must read
// whole to the same double (bit for bit; any NaN for a NaN), and what it
// refuses must not be a plain decimal number, which from_chars always
// reads.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/read_double.h"

using namespace quor;  // the fuzzer's entry point is C's, outside the namespace

namespace {

void require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "violated: %s\n", what);
  std::abort();
}

// -?digits[.digits][e[+-]digits], at least one mantissa digit.
bool plain_decimal(const std::string& text) {
  std::size_t i = text.size() > 0 && text[0] == '-' ? 1 : 0;
  const auto digits = [&] {
    const std::size_t start = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    return i - start;
  };
  std::size_t mantissa = digits();
  if (i < text.size() && text[i] == '.') ++i, mantissa += digits();
  if (mantissa == 0) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (digits() == 0) return false;
  }
  return i == text.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  double value = 42;
  if (!read_double(text, value)) {
    require(value == 42, "a refused field changed the value");
    require(!plain_decimal(text), "a plain decimal number was refused");
    return 0;
  }
  require(std::strlen(text.c_str()) == text.size(), "a field with a NUL byte was accepted");
  char* end = nullptr;
  const double expected = std::strtod(text.c_str(), &end);
  require(end == text.c_str() + text.size(), "strtod does not read the whole field");
  if (std::isnan(expected)) {
    require(std::isnan(value), "strtod reads NaN, read_double not");
  } else {
    require(std::memcmp(&expected, &value, sizeof value) == 0, "the value differs from strtod");
  }
  return 0;
}
