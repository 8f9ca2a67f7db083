// The CSV splitter as a filter, for csv_fields_check.py: each line of
// standard input (its "\n" removed) split by the rule named by the
// argument (kept or trimmed), written as one line: "fields" and each field
// in hexadecimal, or "refused".
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "core/csv_fields.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const quor::CsvBlanks blanks = std::string(argv[1]) == "trimmed" ? quor::CsvBlanks::Trimmed : quor::CsvBlanks::Kept;
  std::vector<std::string> fields;
  std::string error;
  for (std::string line; std::getline(std::cin, line);) {
    if (!quor::split_csv_fields(line, blanks, fields, error)) {
      std::cout << "refused\n";
      continue;
    }
    std::cout << "fields";
    for (const std::string& field : fields) {
      std::cout << ' ';
      for (const unsigned char c : field) {
        char hex[3];
        (void)std::snprintf(hex, sizeof hex, "%02x", c);
        std::cout << hex;
      }
      if (field.empty()) std::cout << '-';
    }
    std::cout << '\n';
  }
  return 0;
}
