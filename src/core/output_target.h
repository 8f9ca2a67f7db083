// Where a program's output goes: its standard output, or a file written so
// that a failure loses nothing (core/safe_output.h); and the check that the
// output is none of the program's inputs. Each step returns the stage that
// failed with the reason of that stage's own call; what to tell the user
// is the program's business, with the name `shown`.
#ifndef QUOR_CORE_OUTPUT_TARGET_H_
#define QUOR_CORE_OUTPUT_TARGET_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "core/safe_output.h"

namespace quor {

// "-" names standard input where a program reads a file and standard
// output where it writes one.
constexpr const char* kStandardStream = "-";

struct OutputStatus {
  OutputStage stage = OutputStage::None;
  int error = 0;  // 0: no failure
};

// Small writes are gathered into blocks of this size before they are
// passed on: a write costs the kernel about as much as copying tens of
// kilobytes (a table of 10,000 spectra written 30 KB at a time took 15 %
// longer than in blocks of a megabyte). Writes of kLargeWrite or more are
// passed on at once.
constexpr std::size_t kOutputBlock = std::size_t{1} << 20;
constexpr std::size_t kLargeWrite = std::size_t{1} << 16;

struct OutputTarget {
  bool standard_output = false;
  std::string shown;  // "standard output", or the path as printable() shows it
  SafeOutput file;
  OutputStatus status;  // the first failure
  std::string pending;  // written, not yet passed on: less than kOutputBlock
};

// `path` empty: standard output.
OutputStatus open_output_target(OutputTarget& out, const std::string& path);
// A staged file of a folder written all at once (core/output_folder.h),
// shown as `path`, its place in the folder.
OutputStatus open_staged_target(OutputTarget& out, const std::string& folder, const std::string& path);
// After a failure writes nothing and returns that failure, so that a
// program can stop at the first one. Bytes may be held until the target
// has a block of them, or until it is finished or abandoned: a failure of
// the write is then reported by a later call.
OutputStatus write_output_target(OutputTarget& out, std::string_view bytes);
// Flushes standard output, or commits the file; returns the first failure
// of the whole output, the open's included. Called once, whatever happened
// before: a file that failed is then removed, an old one kept.
OutputStatus finish_output_target(OutputTarget& out);

// A whole output made before it is written: opened, written and finished,
// the first failure of the three returned as finish_output_target returns
// it.
OutputStatus write_whole_output(OutputTarget& out, const std::string& path, std::string_view bytes);

// Ends an output that must not be kept: a file's temporary is removed and
// an old file kept as it was; what went to standard output stays written.
void abandon_output_target(OutputTarget& out);

// True when writing `output` would replace or write into the input
// `input` ("-": standard input): the same existing file, by device and
// inode, through any link.
bool output_is_input(const std::string& output, const std::string& input);

// A failed step of an output as the programs say it, with the reason of
// that step's own call: "cannot replace out.csv: Read-only file system".
std::string output_failure(const std::string& shown, const OutputStatus& status);

}  // namespace quor

#endif  // QUOR_CORE_OUTPUT_TARGET_H_
