/*
 * Sends a program's bytes to standard output or to a SafeOutput file through one OutputTarget,
 * which is opened, written to any number of times, then ended once by finishing or abandoning it.
 * Small writes gather in `pending` and leave through pass_pending and write_through. A failure is
 * kept in `status` and later writes then do nothing, so a caller may look at the last result
 * alone.
 */
#include "core/output_target.h"

#include <cerrno>
#include <cstdio>

#include "core/printable.h"
#include "core/system_error.h"

namespace quor {

namespace {

constexpr const char* kStandardOutputName = "standard output";

OutputStatus remember(OutputTarget& out, OutputStage stage, int error) {
  if (out.status.error == 0 && error != 0) out.status = OutputStatus{stage, error};
  return out.status;
}

OutputStatus file_status(const SafeOutput& file) { return OutputStatus{file.stage, file.error}; }

}  // namespace

// Only an empty path selects standard output; "-" is passed on as a file name.
OutputStatus open_output_target(OutputTarget& out, const std::string& path) {
  out = OutputTarget{};
  out.standard_output = path.empty();
  out.shown = out.standard_output ? kStandardOutputName : printable(path);
  if (out.standard_output) return out.status;
  (void)open_safe_output(out.file, path);
  return out.status = file_status(out.file);
}

OutputStatus open_staged_target(OutputTarget& out, const std::string& folder, const std::string& path) {
  out = OutputTarget{};
  out.shown = printable(path);
  (void)open_staged_output(out.file, folder);
  return out.status = file_status(out.file);
}

namespace {

// Passes bytes on to the file or to standard output's stream.
OutputStatus write_through(OutputTarget& out, std::string_view bytes) {
  if (out.status.error != 0 || bytes.empty()) return out.status;
  if (!out.standard_output) {
    write_safe_output(out.file, bytes);
    return out.status = file_status(out.file);
  }
  // Cleared because C does not require fwrite to set errno, and an old value could then pass for
  // the reason.
  errno = 0;
  if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size()) {
    return remember(out, OutputStage::Write, last_error());
  }
  return out.status;
}

OutputStatus pass_pending(OutputTarget& out) {
  const OutputStatus status = write_through(out, out.pending);
  out.pending.clear();
  return status;
}

}  // namespace

OutputStatus write_output_target(OutputTarget& out, std::string_view bytes) {
  if (out.status.error != 0 || bytes.empty()) return out.status;
  // Large bytes are passed on as they are, not copied first.
  if (bytes.size() >= kLargeWrite) {
    (void)pass_pending(out);
    // What was gathered has gone out just above, which keeps the bytes in order; if that failed,
    // this writes nothing.
    return write_through(out, bytes);
  }
  // `pending` is below 1,048,576 bytes before this and gains at most 65,535, so it never holds
  // more than 1,114,110.
  out.pending.append(bytes);
  return out.pending.size() >= kOutputBlock ? pass_pending(out) : out.status;
}

void abandon_output_target(OutputTarget& out) {
  if (out.standard_output) {
    (void)pass_pending(out);
    (void)std::fflush(stdout);
  } else {
    out.pending.clear();
    abandon_safe_output(out.file);
  }
}

OutputStatus finish_output_target(OutputTarget& out) {
  (void)pass_pending(out);
  if (!out.standard_output) {
    (void)commit_safe_output(out.file);
    return out.status = file_status(out.file);
  }
  if (out.status.error != 0) return out.status;
  errno = 0;
  // Bytes may still sit in the stream's buffer, so a full disk can show up only here.
  if (std::fflush(stdout) != 0) return remember(out, OutputStage::Write, last_error());
  return out.status;
}

OutputStatus write_whole_output(OutputTarget& out, const std::string& path, std::string_view bytes) {
  (void)open_output_target(out, path);
  (void)write_output_target(out, bytes);
  // Needed even when the open or the write failed, as it ends the target and returns their
  // failure.
  return finish_output_target(out);
}

bool output_is_input(const std::string& output, const std::string& input) {
  if (output.empty()) return false;
  return input == kStandardStream ? same_file_as_standard_input(output) : same_file(output, input);
}

std::string output_failure(const std::string& shown, const OutputStatus& status) {
  // Any other stage, None included, reads as a failed write.
  const char* const verb = status.stage == OutputStage::Create    ? "cannot create "
                           : status.stage == OutputStage::Replace ? "cannot replace "
                                                                  : "cannot write ";
  return verb + shown + ": " + error_reason(status.error);
}

}  // namespace quor
