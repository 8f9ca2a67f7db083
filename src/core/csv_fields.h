// The fields of one CSV line, for every reader of CSV in the family: the
// sites file and the plot's reading of quor-spectrum's csv.
#ifndef QUOR_CORE_CSV_FIELDS_H_
#define QUOR_CORE_CSV_FIELDS_H_

#include <string>
#include <string_view>
#include <vector>

namespace quor {

// Kept: every byte between the commas is the field's, as RFC 4180 has it
// and Python's csv module reads it (strict). Trimmed: blanks (space, tab)
// before and after a field are not part of it, so that a field may be
// typed as ` "A" , 1 `; blanks inside quotes are kept.
enum class CsvBlanks { Kept, Trimmed };

// The fields of `line` (no line end in it), quotes removed. A quote opens
// a quoted section only at a field's start (after its leading blanks when
// they are trimmed); inside one a comma is text and "" is one quote; a
// quote anywhere else is text. False, with the reason and its column
// (counted from 1), for a quote never closed or text after a closing
// quote. An empty line is one empty field.
bool split_csv_fields(std::string_view line, CsvBlanks blanks, std::vector<std::string>& fields, std::string& error);

}  // namespace quor

#endif  // QUOR_CORE_CSV_FIELDS_H_
