// Writing a file so that a failure loses nothing.
#ifndef QUOR_CORE_SAFE_OUTPUT_H_
#define QUOR_CORE_SAFE_OUTPUT_H_

#include <cstdio>
#include <string>
#include <string_view>

namespace quor {

// A target that is absent or a regular file is written to a temporary file
// in the same folder and renamed over the target only when everything is
// written, flushed and closed; a failure leaves the old file as it was and
// no partial file. A target that exists and is anything else (a device, a
// FIFO, a symlink) is written directly and never removed or replaced.
// Output is streamed: nothing is held in memory.
struct SafeOutput {
  std::string path;       // the target as given
  std::string temp_path;  // empty when writing directly
  std::FILE* stream = nullptr;
  int error = 0;          // the first failure's error number, 0 if none
};

// 0 or an error number. A replaced file keeps its permission bits; a new
// one gets those the process's umask allows.
int open_safe_output(SafeOutput& out, const std::string& path);
// A failure is kept in out.error; later writes then do nothing.
void write_safe_output(SafeOutput& out, std::string_view bytes);
// 0, or the error number (the temporary file then removed). Always closes.
int commit_safe_output(SafeOutput& out);
// Closes; removes the temporary file, never the target.
void abandon_safe_output(SafeOutput& out);

// True when both paths name the same existing file (device and inode).
bool same_file(const std::string& a, const std::string& b);

}  // namespace quor

#endif  // QUOR_CORE_SAFE_OUTPUT_H_
