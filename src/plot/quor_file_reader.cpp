// Reading quor's spectrum files back for the plot: strictly the format
// quor writes (one blank-separated row of four numbers a line, 149 lines),
// with a carriage return before the line feed allowed, as Windows writes it.
// Reading stops at the first fault, so that memory and time stay bounded
// whatever the file holds: an endless stream included.
#include "plot/quor_file_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "core/line_reader.h"
#include "core/printable.h"
#include "core/read_double.h"
#include "core/spectrum_model.h"
#include "core/system_error.h"

namespace quor {

namespace {

// The part of a bad line its message repeats.
constexpr std::size_t kQuotedLength = 80;

bool parse_row(const std::string& line, SpectrumRow& row) {
  double values[4];
  std::size_t position = 0;
  int count = 0;
  for (;;) {
    position = line.find_first_not_of(" \t", position);
    if (position == std::string::npos) break;
    const std::size_t end = std::min(line.find_first_of(" \t", position), line.size());
    if (count == 4 || !read_double(std::string_view(line).substr(position, end - position), values[count])) {
      return false;
    }
    ++count;
    position = end;
  }
  if (count != 4) return false;
  row = SpectrumRow{values[0], values[1], values[2], values[3]};
  return true;
}

std::string row_count_error(const std::string& name, const std::string& count) {
  return name + ": " + count + " rows, expected " + std::to_string(kSpectrumRows) + " as quor writes them";
}

// A first line read ahead, if any.
struct FirstLine {
  const std::string* text = nullptr;
  LineStatus status = LineStatus::End;
};

LineStatus next_line(std::FILE* in, const FirstLine& first, int line_number, std::string& line) {
  if (line_number > 1 || first.text == nullptr) return read_line_prefix(in, kLongestQuorLine, line);
  line = *first.text;
  return first.status == LineStatus::Line && line.size() > kLongestQuorLine ? LineStatus::TooLong : first.status;
}

// The rows of an open file, up to the first one past kSpectrumRows; the
// line after that is only looked for, to tell a file of one row too many
// from a longer one.
bool read_rows(std::FILE* in, const std::string& name, const FirstLine& first, SpectrumTable& table,
               std::string& error) {
  std::string line;
  for (int line_number = 1;; ++line_number) {
    const LineStatus status = next_line(in, first, line_number, line);
    if (status == LineStatus::End) break;
    if (status == LineStatus::Error) {
      error = "cannot read " + name + ": " + error_reason(last_error());
      return false;
    }
    if (line_number > kSpectrumRows + 1) {
      error = row_count_error(name, "more than " + std::to_string(kSpectrumRows));
      return false;
    }
    const std::string where = name + ":" + std::to_string(line_number);
    if (status == LineStatus::TooLong) {
      error = where + ": line longer than " + std::to_string(kLongestQuorLine) + " bytes, longer than any quor writes";
      return false;
    }
    SpectrumRow row;
    if (!parse_row(line, row)) {
      error = where + ": expected four numbers, found \"" + printable(line.substr(0, kQuotedLength)) + "\"";
      return false;
    }
    add_design_row(table, row);
  }
  if (static_cast<int>(table.periods.size()) == kSpectrumRows) return true;
  error = row_count_error(name, std::to_string(table.periods.size()));
  return false;
}

}  // namespace

bool read_spectrum_table(const std::string& path, SpectrumTable& table, std::string& error) {
  const std::string name = printable(path);
  errno = 0;
  std::FILE* in = std::fopen(path.c_str(), "rb");
  if (in == nullptr) {
    error = "cannot open " + name + ": " + error_reason(last_error());
    return false;
  }
  table.name = path;
  table.periods.clear();
  table.curves.clear();
  const bool read = read_rows(in, name, FirstLine{}, table, error);
  (void)std::fclose(in);
  return read;
}

bool read_spectrum_stream(std::FILE* in, const std::string& name, const std::string& first_line,
                          LineStatus first_status, SpectrumTable& table, std::string& error) {
  table.name = name;
  table.periods.clear();
  table.curves.clear();
  return read_rows(in, printable(name), FirstLine{&first_line, first_status}, table, error);
}

}  // namespace quor
