// Any bytes as text an XML document may carry.
#ifndef QUOR_CORE_XML_TEXT_H_
#define QUOR_CORE_XML_TEXT_H_

#include <string>
#include <string_view>

namespace quor {

// The text as UTF-8 for character data or a quoted attribute value: the
// markup characters escaped, tab, line feed and carriage return written as
// character references (so that an attribute keeps them), and every
// ill-formed UTF-8 sequence (each maximal subpart, as Unicode recommends)
// and every character XML forbids (the other C0 controls, U+FFFE and
// U+FFFF) replaced by U+FFFD.
std::string xml_text(std::string_view text);

}  // namespace quor

#endif  // QUOR_CORE_XML_TEXT_H_
