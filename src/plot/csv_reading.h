// What the two csv readers of the plot (plot/csv_reader.h and
// plot/record_csv_reader.h) share while they read a file: where they are,
// for the message, and how a field is quoted in it.
#ifndef QUOR_PLOT_CSV_READING_H_
#define QUOR_PLOT_CSV_READING_H_

#include <cstddef>
#include <string>

#include "core/design.h"
#include "core/printable.h"

namespace quor {

// A field quoted in a message is cut to this many bytes: a line may be
// very long, a message should not be.
inline constexpr std::size_t kQuotedLength = 80;

// The file being read and its line; fail() sets the message
// "NAME:LINE: MESSAGE" and gives false.
struct CsvReading {
  const std::string& name;
  int line_number = 1;
  std::string& error;
  bool fail(const std::string& message) {
    error = printable(name) + ":" + std::to_string(line_number) + ": " + message;
    return false;
  }
};

// A field as a message quotes it: in double quotes, cut, made printable.
inline std::string quoted_field(const std::string& field) {
  return "\"" + printable(field.substr(0, kQuotedLength)) + "\"";
}

// Why a file's columns, in `file_units`, do not suit a run in other units.
inline std::string units_refusal(UnitSystem file_units) {
  const char* const units = file_units == UnitSystem::Metric ? "metric" : "english";
  return std::string("the values are in ") + units + " units; give --units " + units;
}

}  // namespace quor

#endif  // QUOR_PLOT_CSV_READING_H_
