// Input repeated in a message, made safe for a terminal.
#ifndef QUOR_CORE_PRINTABLE_H_
#define QUOR_CORE_PRINTABLE_H_

#include <string>
#include <string_view>

namespace quor {

// Bytes that are not printable ASCII (control characters, DEL, bytes of
// 0x80 and above) are written as \xNN; a backslash as \\.
std::string printable(std::string_view text);

}  // namespace quor

#endif  // QUOR_CORE_PRINTABLE_H_
