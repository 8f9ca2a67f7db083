// The one CSV field splitter, on the lines that tell its rules apart. The
// plain (Kept) rule is also compared with Python's csv module, case by
// case and on random lines, by csv_fields_check.py.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/csv_fields.h"

namespace quor {

namespace {

using Fields = std::vector<std::string>;

struct SplitCase {
  const char* line;
  Fields fields;  // empty: refused
  const char* error = "";
};

void expect_split(const SplitCase& c, CsvBlanks blanks) {
  Fields fields;
  std::string error;
  const bool split = split_csv_fields(c.line, blanks, fields, error);
  EXPECT_EQ(!c.fields.empty(), split) << '[' << c.line << ']';
  if (split) {
    EXPECT_EQ(c.fields, fields) << '[' << c.line << ']';
  } else {
    EXPECT_EQ(c.error, error) << '[' << c.line << ']';
  }
}

// Where blanks do not matter, both rules agree.
TEST(CsvFields, CommasAndQuotes) {
  const SplitCase cases[] = {
      {"a,b,c", {"a", "b", "c"}},
      {"", {""}},
      {"a,", {"a", ""}},
      {",", {"", ""}},
      {"\"a,b\",c", {"a,b", "c"}},
      {"\"say \"\"x\"\"\"", {"say \"x\""}},
      {"\"\"", {""}},
      {",\"\"\"\"", {"", "\""}},
      {"\" kept \"", {" kept "}},
      // A quote inside an unquoted field is text, "" included.
      {"a\"b", {"a\"b"}},
      {"a\"\"b,c", {"a\"\"b", "c"}},
      {"\"A,1,48,36", {}, "the quote at column 1 is never closed"},
      {"x,\"a\"\"", {}, "the quote at column 3 is never closed"},
      {"\"B\"x,1", {}, "text after the closing quote, at column 4"},
  };
  for (const SplitCase& c : cases) {
    expect_split(c, CsvBlanks::Kept);
    expect_split(c, CsvBlanks::Trimmed);
  }
}

TEST(CsvFields, BlanksKeptOrTrimmed) {
  const SplitCase kept[] = {
      {" a , b ", {" a ", " b "}},
      // Not at the field's start, so the quotes are text.
      {" \"a\",b", {" \"a\"", "b"}},
      {"\"a\" ,b", {}, "text after the closing quote, at column 4"},
      {"\t", {"\t"}},
  };
  for (const SplitCase& c : kept) expect_split(c, CsvBlanks::Kept);
  const SplitCase trimmed[] = {
      {" a , b ", {"a", "b"}},
      {"\ta b\t,\t", {"a b", ""}},
      {" \"a\" , \" b \" ", {"a", " b "}},
      {"\"site\", \"acceleration\" ,velocity", {"site", "acceleration", "velocity"}},
      {" \"a\" x", {}, "text after the closing quote, at column 6"},
      {"  \"a", {}, "the quote at column 3 is never closed"},
  };
  for (const SplitCase& c : trimmed) expect_split(c, CsvBlanks::Trimmed);
}

}  // namespace

}  // namespace quor
