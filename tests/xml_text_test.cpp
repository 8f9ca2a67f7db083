#include <string>

#include <gtest/gtest.h>

#include "core/xml_text.h"

namespace quor {

namespace {

const std::string R = "\xef\xbf\xbd";  // U+FFFD

TEST(XmlText, EscapesMarkupAndRepairsEncoding) {
  const struct {
    std::string text, expected;
  } cases[] = {
      {"A & B <c> \"d\" 'e'", "A &amp; B &lt;c&gt; &quot;d&quot; 'e'"},
      {"tab\tnl\ncr\r", "tab&#9;nl&#10;cr&#13;"},
      {"\x07" "bell", R + "bell"},
      {std::string("nul\0", 4), "nul" + R},
      {"\x1b[2J\x7f", R + "[2J\x7f"},
      // Well-formed sequences of every length pass unchanged.
      {"caf\xc3\xa9 \xe2\x9c\x93 \xf0\x9d\x84\x9e \xef\xbf\xbd", "caf\xc3\xa9 \xe2\x9c\x93 \xf0\x9d\x84\x9e " + R},
      {"caf\xe9", "caf" + R},
      {"\x80\xff", R + R},
      // A truncated sequence is one maximal subpart.
      {"\xe2\x82", R},
      {"\xe2\x82x", R + "x"},
      {"\xf0\x9d\x84", R},
      // Overlong forms, surrogates and code points past U+10FFFF: the lead
      // byte cannot start them, so every byte is its own subpart.
      {"\xc0\xaf", R + R},
      {"\xe0\x80\x80", R + R + R},
      {"\xed\xa0\x80", R + R + R},
      {"\xf4\x90\x80\x80", R + R + R + R},
      {"\xf5\x80", R + R},
      // Characters XML forbids although the encoding is well-formed.
      {"\xef\xbf\xbe\xef\xbf\xbf", R + R},
  };
  for (const auto& c : cases) EXPECT_EQ(c.expected, xml_text(c.text)) << c.expected;
}

}  // namespace

}  // namespace quor
