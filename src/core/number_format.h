// Numbers as printf's "%W.Pf" and "%W.Pg" would write them, except that the
// value is first rounded to 17 significant digits and that string is then
// rounded by its first dropped digit alone (5 or more: away from zero).
// Exponents always have a sign and three digits. Zero of either sign has no
// minus; infinities are "inf" and "-inf", and not-a-number is "nan".
#ifndef QUOR_CORE_NUMBER_FORMAT_H_
#define QUOR_CORE_NUMBER_FORMAT_H_

#include <string>

namespace quor {

std::string format_fixed(double value, int width, int precision);
std::string format_general(double value, int width, int precision);

}  // namespace quor

#endif  // QUOR_CORE_NUMBER_FORMAT_H_
