// File names and titles come from the user as bytes in no known encoding;
// the document must stay well-formed whatever they hold.
#include "core/xml_text.h"

namespace quor {

namespace {

constexpr std::string_view kReplacement = "\xef\xbf\xbd";  // U+FFFD

bool is_continuation(unsigned char byte) { return (byte & 0xc0) == 0x80; }

// The length of the well-formed UTF-8 sequence at the start of `text`, 0
// when ill-formed; `subpart` is then the length of its maximal subpart
// (the bytes to replace by one U+FFFD, at least 1).
std::size_t sequence_length(std::string_view text, std::size_t& subpart) {
  const auto lead = static_cast<unsigned char>(text[0]);
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xbf;  // the second byte's range
  if (lead >= 0xc2 && lead <= 0xdf) length = 2;
  if (lead >= 0xe0 && lead <= 0xef) length = 3;
  if (lead >= 0xf0 && lead <= 0xf4) length = 4;
  if (lead == 0xe0) low = 0xa0;  // no overlong forms
  if (lead == 0xed) high = 0x9f;  // no surrogates
  if (lead == 0xf0) low = 0x90;
  if (lead == 0xf4) high = 0x8f;  // nothing past U+10FFFF
  subpart = 1;
  if (length == 0) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if (i >= text.size()) return 0;
    const auto byte = static_cast<unsigned char>(text[i]);
    if (i == 1 ? (byte < low || byte > high) : !is_continuation(byte)) return 0;
    subpart = i + 1;
  }
  return length;
}

// U+FFFE and U+FFFF are not XML characters.
bool is_noncharacter(std::string_view sequence) {
  return sequence == "\xef\xbf\xbe" || sequence == "\xef\xbf\xbf";
}

void append_ascii(std::string& out, char c) {
  switch (c) {
    case '&': out += "&amp;"; break;
    case '<': out += "&lt;"; break;
    case '>': out += "&gt;"; break;
    case '"': out += "&quot;"; break;
    case '\t': out += "&#9;"; break;
    case '\n': out += "&#10;"; break;
    case '\r': out += "&#13;"; break;
    default:
      if (static_cast<unsigned char>(c) < 0x20) {
        out += kReplacement;
      } else {
        out += c;
      }
  }
}

}  // namespace

std::string xml_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    if (static_cast<unsigned char>(text[0]) < 0x80) {
      append_ascii(out, text[0]);
      text.remove_prefix(1);
      continue;
    }
    std::size_t subpart = 0;
    const std::size_t length = sequence_length(text, subpart);
    const std::string_view sequence = text.substr(0, length);
    if (length == 0 || is_noncharacter(sequence)) {
      out += kReplacement;
      text.remove_prefix(length == 0 ? subpart : length);
      continue;
    }
    out += sequence;
    text.remove_prefix(length);
  }
  return out;
}

}  // namespace quor
