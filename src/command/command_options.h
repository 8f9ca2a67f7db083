// The pieces of a command line that quor-spectrum and quor-record read
// alike, so that an option both take is spelt, checked and refused in the
// same words by both.
#ifndef QUOR_COMMAND_COMMAND_OPTIONS_H_
#define QUOR_COMMAND_COMMAND_OPTIONS_H_

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "core/design.h"
#include "core/printable.h"
#include "core/spectrum_model.h"

namespace quor {

// The most threads -j takes: far more than any machine's processors, few
// enough that their stacks fit any machine's memory.
inline constexpr std::size_t kMostJobs = 1024;

// An argument split into the option's name as typed ("--units", "-a") and
// the value attached to it, if any ("--units=metric", "-a1", "-a=1"; a
// value that starts with '=' is attached as "-o==x").
struct OptionSpelling {
  std::string_view name;
  std::string_view attached;
  bool has_attached = false;
  bool is_long = false;
};
OptionSpelling spell_option(std::string_view argument);

// A row of a program's table of options.
template <typename Option>
struct OptionRow {
  const char* long_name;
  char short_name;  // 0 for none
  Option option;
  bool takes_value;
};

// The row of `options` (a table of records with `long_name` and
// `short_name`, 0 for none) that an argument spells, or null.
template <typename Table>
auto find_option(const Table& options, const OptionSpelling& spelling) -> decltype(std::begin(options)) {
  const auto end = std::end(options);
  const auto found = std::find_if(std::begin(options), end, [&](const auto& option) {
    return spelling.is_long ? spelling.name == option.long_name
                            : option.short_name != 0 && spelling.name[1] == option.short_name;
  });
  return found == end ? nullptr : found;
}

// A value as messages quote it: in double quotes, its unprintable bytes
// escaped.
std::string quoted(std::string_view text);

// An option as a command line gives it: its row, its name as typed
// ("--units", "-a") and its value.
template <typename Row>
struct OptionRead {
  const Row* row = nullptr;  // null: a usage error
  std::string_view name;
  std::string_view value;
};

// The option that args[at] spells, a row of `options`, and its value:
// attached, or the next argument for an option that takes one (`at` then
// moves past it). No row, and the message, for an unknown option, a value
// attached to an option that takes none, or a value missing at the end.
template <typename Row, std::size_t N>
OptionRead<Row> read_option(const Row (&options)[N], const std::vector<std::string>& args, std::size_t& at,
                            std::string& error) {
  const std::string& arg = args[at];
  const OptionSpelling spelling = spell_option(arg);
  OptionRead<Row> read{find_option(options, spelling), spelling.name, spelling.attached};
  if (read.row == nullptr) {
    error = "unknown option " + quoted(arg);
  } else if (!read.row->takes_value && spelling.has_attached) {
    error = std::string(read.row->long_name) + " takes no value";
    read.row = nullptr;
  } else if (read.row->takes_value && !spelling.has_attached) {
    if (at + 1 < args.size()) {
      read.value = args[++at];
    } else {
      error = "option " + printable(arg) + " needs a value";
      read.row = nullptr;
    }
  }
  return read;
}

// A list's reader's message after the option's name; `ok` passed through.
bool read_list(std::string_view shown, bool ok, std::string& error);

// A file name, which must not be empty.
bool read_path(std::string_view shown, std::string_view text, std::string& path, std::string& error);

// The output's file name; "-" (kept as the empty name) is standard output.
bool read_output(std::string_view shown, std::string_view text, std::string& path, std::string& error);

// --units english|metric.
bool read_units(std::string_view shown, std::string_view text, UnitSystem& units, std::string& error);

// --construction newmark-hall|velocity-factor.
bool read_construction(std::string_view shown, std::string_view text, Construction& construction,
                       std::string& error);

// A whole number of threads from 1 to kMostJobs, in decimal digits alone.
bool read_jobs(std::string_view shown, std::string_view text, std::size_t& jobs, std::string& error);

}  // namespace quor

#endif  // QUOR_COMMAND_COMMAND_OPTIONS_H_
