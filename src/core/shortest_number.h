// Numbers for files that other programs read back: the shortest decimal
// that reads back as the same double, so that no digit is lost and none is
// invented.
#ifndef QUOR_CORE_SHORTEST_NUMBER_H_
#define QUOR_CORE_SHORTEST_NUMBER_H_

#include <string>

// std::to_chars' shortest form ("0.05", "1e-05", "386"); infinities are
// "inf" and "-inf", and every not-a-number is "nan" whatever its sign.
void append_shortest(std::string& out, double value);
std::string shortest(double value);

#endif  // QUOR_CORE_SHORTEST_NUMBER_H_
