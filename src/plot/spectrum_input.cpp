/*
 * Reads one line, chooses the reader by it, and hands over the stream together with that line,
 * which cannot be read again.
 */
#include "plot/spectrum_input.h"

#include <string_view>

#include "core/line_reader.h"
#include "core/printable.h"
#include "core/system_error.h"
#include "plot/csv_reader.h"
#include "plot/spectrum_plot.h"

namespace quor {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

bool read_spectrum_input(std::FILE* in, const std::string& name, UnitSystem units, std::vector<SpectrumTable>& tables,
                         std::string& error) {
  // Bounded by the longer of the two kinds' lines.
  static_assert(kLongestCsvLine >= kLongestQuorLine, "the first line is read to the csv's bound");
  std::string first;
  const LineStatus status = read_line_prefix(in, kLongestCsvLine, first);
  if (status == LineStatus::Error) {
    error = "cannot read " + printable(name) + ": " + error_reason(last_error());
    return false;
  }
  // A first line shorter than the mark, even an empty one, simply compares unequal.
  const bool marked = first.compare(0, kByteOrderMark.size(), kByteOrderMark) == 0;
  if (marked || first.find(',') != std::string::npos) {
    if (status == LineStatus::TooLong) {
      error = printable(name) + ":1: " + csv_line_too_long();
      return false;
    }
    // The mark is cut off, or it would become part of the first column's name and hide that
    // column.
    return read_spectrum_csv(in, name, first.substr(marked ? kByteOrderMark.size() : 0), units, tables, error);
  }
  if (tables.size() >= kMostSpectraPerPlot) {
    error = printable(name) + ": " + too_many_spectra("more than " + std::to_string(kMostSpectraPerPlot)) +
            ": give fewer files";
    return false;
  }
  // Added before reading, so a false return leaves this entry in the tables. An overlong or ended
  // first line is passed on through its status.
  tables.emplace_back();
  return read_spectrum_stream(in, name, first, status, tables.back(), error);
}

}  // namespace quor
