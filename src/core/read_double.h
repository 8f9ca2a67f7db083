// One whole field read as a double.
#ifndef QUOR_CORE_READ_DOUBLE_H_
#define QUOR_CORE_READ_DOUBLE_H_

#include <string_view>

namespace quor {

// Accepts what std::from_chars (general format) accepts, the whole text
// and nothing else: decimal with optional exponent, "inf", "nan" (any
// case). Out-of-range values give what strtod gives: ±inf on overflow,
// 0 or a subnormal on underflow. Correctly rounded.
bool read_double(std::string_view text, double& value);

// As read_double, with a leading '+' taken as the sign too, as people type
// numbers ("+1", "+2.5e-3"); a sign after it ("+-1", "++1") is refused.
// For what people type; files that programs write are read by read_double.
bool read_signed_double(std::string_view text, double& value);

}  // namespace quor

#endif  // QUOR_CORE_READ_DOUBLE_H_
