// Any bytes as XML text: the result must be well-formed UTF-8 holding only
// characters XML allows, with no markup character bare, and text that
// needed no change must come back unchanged.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/xml_text.h"

using namespace quor;  // the fuzzer's entry point is C's, outside the namespace

namespace {

void require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "violated: %s\n", what);
  std::abort();
}

// The code point at `at` of well-formed UTF-8, moving past it; -1 when
// the bytes there are not a well-formed, shortest encoding.
long decode(const std::string& s, std::size_t& at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char lead = byte(at);
  const int length = lead < 0x80 ? 1 : lead >= 0xf8 ? 0 : lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc0 ? 2 : 0;
  if (length == 0 || at + length > s.size()) return -1;
  long code = length == 1 ? lead : lead & (0x7f >> length);
  for (int i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xc0) != 0x80) return -1;
    code = (code << 6) | (byte(at + i) & 0x3f);
  }
  static const long kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < kSmallest[length] || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) return -1;
  at += length;
  return code;
}

bool xml_character(long code) {
  return code == 0x9 || code == 0xa || code == 0xd || (code >= 0x20 && code <= 0xd7ff) ||
         (code >= 0xe000 && code <= 0xfffd) || code >= 0x10000;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string out = xml_text(text);
  for (std::size_t at = 0; at < out.size();) {
    const long code = decode(out, at);
    require(code >= 0, "the result is not well-formed UTF-8");
    require(xml_character(code) && code >= 0x20, "a character XML forbids, or a bare control character");
    require(code != '<' && code != '>' && code != '"', "a bare markup character");
  }
  for (std::size_t amp = out.find('&'); amp != std::string::npos; amp = out.find('&', amp + 1)) {
    const char* const kEntities[] = {"&amp;", "&lt;", "&gt;", "&quot;", "&#9;", "&#10;", "&#13;"};
    bool known = false;
    for (const char* entity : kEntities) known = known || out.compare(amp, std::strlen(entity), entity) == 0;
    require(known, "an ampersand that starts no known reference");
  }
  // Text with nothing to change: every byte a well-formed character from
  // the space up, none of them markup.
  bool plain = true;
  for (std::size_t at = 0; at < text.size() && plain;) {
    const long code = decode(text, at);
    plain = code >= 0x20 && xml_character(code) && code != '<' && code != '>' && code != '"' && code != '&';
  }
  if (plain) require(out == text, "text that needed no change was changed");
  return 0;
}
