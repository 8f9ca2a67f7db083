#include "core/csv_fields.h"

#include <algorithm>

namespace quor {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

std::size_t skip_blanks(std::string_view line, std::size_t at, CsvBlanks blanks) {
  if (blanks == CsvBlanks::Trimmed) {
    while (at < line.size() && is_blank(line[at])) ++at;
  }
  return at;
}

// A field from the quote at `at` to the comma or end of line after its
// closing quote, where `at` is left.
bool read_quoted_field(std::string_view line, CsvBlanks blanks, std::size_t& at, std::string& field,
                       std::string& error) {
  const std::size_t opened = at++;
  for (;;) {
    if (at >= line.size()) {
      error = "the quote at column " + std::to_string(opened + 1) + " is never closed";
      return false;
    }
    if (line[at] == '"') {
      if (at + 1 >= line.size() || line[at + 1] != '"') break;
      ++at;
    }
    field += line[at++];
  }
  at = skip_blanks(line, at + 1, blanks);
  if (at < line.size() && line[at] != ',') {
    error = "text after the closing quote, at column " + std::to_string(at + 1);
    return false;
  }
  return true;
}

}  // namespace

bool split_csv_fields(std::string_view line, CsvBlanks blanks, std::vector<std::string>& fields, std::string& error) {
  fields.clear();
  std::size_t at = 0;
  for (;;) {
    at = skip_blanks(line, at, blanks);
    std::string field;
    if (at < line.size() && line[at] == '"') {
      if (!read_quoted_field(line, blanks, at, field, error)) return false;
    } else {
      const std::size_t comma = std::min(line.find(',', at), line.size());
      std::size_t end = comma;
      if (blanks == CsvBlanks::Trimmed) {
        while (end > at && is_blank(line[end - 1])) --end;
      }
      field = line.substr(at, end - at);
      at = comma;
    }
    fields.push_back(std::move(field));
    if (at >= line.size()) return true;
    ++at;  // the comma
  }
}

}  // namespace quor
