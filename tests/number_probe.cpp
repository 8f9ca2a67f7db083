// The core's number forms of one double, built twice: natively, where they
// are std::to_chars, as a program that answers lines of "FORM PRECISION
// BITS" (form f, e, g or s for the shortest; the bits in hexadecimal) with
// one text a line; and for wasm32-wasi, linked as the page's module is, as
// a module that exports the same answer. web/tests/module.test.js gives
// both the same seeded doubles, so that the module's digits are checked
// inside WebAssembly against the native build's.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/precision_chars.h"
#include "core/shortest_number.h"

namespace {

// Fixed notation of the largest double at precision 17, with its sign.
constexpr std::size_t kProbeRoom = 400;

std::size_t probe_text(char form, int precision, std::uint64_t bits, char* out) {
  double value = 0;
  std::memcpy(&value, &bits, sizeof value);
  char* const last = out + kProbeRoom;
  std::to_chars_result r{out, std::errc()};
  switch (form) {
    case 'f': r = quor::to_chars_fixed(out, last, value, precision); break;
    case 'e': r = quor::to_chars_scientific(out, last, value, precision); break;
    case 'g': r = quor::to_chars_general(out, last, value, precision); break;
    case 's': r.ptr = quor::write_shortest(out, value); break;
    default: break;
  }
  return r.ec == std::errc() ? static_cast<std::size_t>(r.ptr - out) : 0;
}

}  // namespace

#ifdef __wasi__

extern "C" {

// The room for one text, in the module's memory.
__attribute__((export_name("quor_probe_room"))) char* quor_probe_room() {
  return static_cast<char*>(std::malloc(kProbeRoom));
}

// The text's length at `out`, 0 for an unknown form or one that does not fit.
__attribute__((export_name("quor_probe"))) std::uint32_t quor_probe(std::int32_t form, std::int32_t precision,
                                                                   std::uint64_t bits, char* out) {
  return static_cast<std::uint32_t>(probe_text(static_cast<char>(form), precision, bits, out));
}
}

#else

#include <cinttypes>
#include <cstdio>
#include <string>

int main() {
  char form = 0;
  int precision = 0;
  std::uint64_t bits = 0;
  char text[kProbeRoom];
  std::string answers;
  while (std::scanf(" %c %d %" SCNx64, &form, &precision, &bits) == 3) {
    answers.append(text, probe_text(form, precision, bits, text));
    answers += '\n';
  }
  const bool written = std::fwrite(answers.data(), 1, answers.size(), stdout) == answers.size();
  return written && std::fflush(stdout) == 0 ? 0 : 1;
}

#endif
