// quor's spectrum files read back for drawing.
#ifndef QUOR_PLOT_QUOR_FILE_READER_H_
#define QUOR_PLOT_QUOR_FILE_READER_H_

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "plot/spectrum_table.h"
#include "core/design.h"
#include "core/line_reader.h"

namespace quor {

// Reads a file as quor writes it: exactly kSpectrumRows lines of four
// numbers, out-of-range numbers read as strtod reads them (±inf, ±0).
// False with a message naming the file and line otherwise, the input it
// repeats made printable; reading stops at the first fault, a line too
// long or a row past kSpectrumRows included.
bool read_spectrum_table(const std::string& path, SpectrumTable& table, std::string& error);
// The same from a stream open for reading whose first line has been read
// already, by read_line_prefix with a bound of at least kLongestQuorLine
// that gave `first_status`; named `name` in the table and the messages.
// The stream is left open.
bool read_spectrum_stream(std::FILE* in, const std::string& name, const std::string& first_line,
                          LineStatus first_status, SpectrumTable& table, std::string& error);

// quor's rows are 46 bytes; this leaves room for any spacing of the same
// four numbers, and none for anything else.
constexpr std::size_t kLongestQuorLine = 300;

}  // namespace quor

#endif  // QUOR_PLOT_QUOR_FILE_READER_H_
