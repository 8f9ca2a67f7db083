// Writing a file so that a failure loses nothing.
#ifndef QUOR_CORE_SAFE_OUTPUT_H_
#define QUOR_CORE_SAFE_OUTPUT_H_

#include <cstdio>
#include <string>
#include <string_view>

namespace quor {

// The step of writing a file that failed, so that a message can name it
// with the reason of that step's own call.
enum class OutputStage {
  None,
  Create,   // opening the target, or creating the temporary file beside it
  Write,    // writing, flushing to disk or closing
  Replace,  // renaming the temporary file over the target
};

// A target that is absent or a regular file is written to a temporary file
// in the same folder and renamed over the target only when everything is
// written, flushed and closed; a failure leaves the old file as it was and
// no partial file. A symbolic link is followed to its end first, so that a
// link to a regular file (or to nothing yet) has that file replaced whole,
// the temporary file beside it, and the link kept. A target that exists and
// is anything else (a device, a FIFO) is written directly and never removed
// or replaced. Output is streamed: nothing is held in memory.
struct SafeOutput {
  std::string path;       // the target as given
  std::string replaced;   // what the rename replaces: `path`, or where its links end
  std::string temp_path;  // empty when writing directly
  std::FILE* stream = nullptr;
  // A file of a folder written all at once (core/output_folder.h): its
  // commit flushes and closes the temporary file and keeps it, for the
  // folder to rename or remove; an abandoned one is kept too.
  bool staged = false;
  int error = 0;  // the first failure's error number, 0 if none
  OutputStage stage = OutputStage::None;  // the step of that failure
};

// 0 or an error number (stage Create). A replaced file keeps its
// permission bits; a new one gets those the process's umask allows.
int open_safe_output(SafeOutput& out, const std::string& path);
// A staged file: a new temporary file in `folder` ("" for the current one).
int open_staged_output(SafeOutput& out, const std::string& folder);
// A failure is kept in out.error; later writes then do nothing.
void write_safe_output(SafeOutput& out, std::string_view bytes);
// 0, or the error number (the temporary file then removed, unless staged).
// Always closes.
int commit_safe_output(SafeOutput& out);
// Closes; removes the temporary file (unless staged), never the target.
void abandon_safe_output(SafeOutput& out);

// Renames a staged file to `to`, replacing what is there: a link or a
// node is replaced itself, never followed or written into. 0 or an error
// number.
int rename_staged_file(const std::string& from, const std::string& to);
// Flushes the staged files written in `folder` to disk: one call for the
// whole file system where the system has one (Linux's syncfs); elsewhere
// each staged file was flushed as it was committed. 0 or an error number.
int flush_staged_files(const std::string& folder);

// True when both paths name the same existing file (device and inode).
bool same_file(const std::string& a, const std::string& b);
// True when `path` names the file open as standard input.
bool same_file_as_standard_input(const std::string& path);

}  // namespace quor

#endif  // QUOR_CORE_SAFE_OUTPUT_H_
