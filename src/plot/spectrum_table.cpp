// Reading quor's spectrum files back for the plot: strictly the format
// quor writes (one blank-separated row of four numbers a line, 149 lines),
// with a carriage return before the line feed allowed, as Windows writes it.
#include "plot/spectrum_table.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>

#include "core/double_from_chars.h"
#include "core/spectrum_model.h"

namespace {

// One number, all of the field; "inf", "-inf" and "nan" included.
bool parse_number(const std::string& field, double& value) {
  const char* begin = field.data();
  const char* end = begin + field.size();
  const auto result = double_from_chars(begin, end, value);
  return result.ptr == end && (result.ec == std::errc() || result.ec == std::errc::result_out_of_range);
}

bool parse_row(const std::string& line, SpectrumRow& row) {
  double values[4];
  std::size_t position = 0;
  int count = 0;
  for (;;) {
    position = line.find_first_not_of(" \t", position);
    if (position == std::string::npos) break;
    const std::size_t end = std::min(line.find_first_of(" \t", position), line.size());
    if (count == 4 || !parse_number(line.substr(position, end - position), values[count])) return false;
    ++count;
    position = end;
  }
  if (count != 4) return false;
  row = SpectrumRow{values[0], values[1], values[2], values[3]};
  return true;
}

}  // namespace

bool read_spectrum_table(const std::string& path, SpectrumTable& table, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open " + path + ": " + std::strerror(errno);
    return false;
  }
  table.name = path;
  table.rows.clear();
  int line_number = 0;
  for (std::string line; std::getline(in, line);) {
    ++line_number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    SpectrumRow row;
    if (!parse_row(line, row)) {
      error = path + ":" + std::to_string(line_number) + ": expected four numbers, found \"" + line.substr(0, 80) +
              "\"";
      return false;
    }
    table.rows.push_back(row);
  }
  if (static_cast<int>(table.rows.size()) != kSpectrumRows) {
    error = path + ": " + std::to_string(table.rows.size()) + " rows, expected " + std::to_string(kSpectrumRows) +
            " as quor writes them";
    return false;
  }
  return true;
}
