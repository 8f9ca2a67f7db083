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

}  // namespace quor

#endif  // QUOR_CORE_READ_DOUBLE_H_
