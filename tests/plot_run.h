// quor-plot run as a command, directly or under /bin/sh for redirections
// and limits, on files that quor itself wrote.
#ifndef QUOR_TESTS_PLOT_RUN_H_
#define QUOR_TESTS_PLOT_RUN_H_

#include <string>
#include <vector>

#include "quor_process.h"

namespace quor {

// Writes a spectrum file with quor (1 g, 48 in/sec, 36 in and the damping
// given); the file's text.
inline std::string quor_spectrum(const TempDir& dir, const std::string& name, const std::string& damping = "0.05") {
  run_quor(dir.path, "1 1 48 36 " + damping + " " + name + "\n");
  return read_file(dir.file(name));
}

inline ProcessResult run_plot(const TempDir& dir, std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), QUOR_PLOT_BINARY);
  return run_program(dir.path, arguments);
}

// A shell script in which "$PLOT" is quor-plot with the signals that
// make a write fail (SIGPIPE, SIGXFSZ) at their default action, as a
// shell normally starts it, and "$1"... are the further arguments.
inline ProcessResult run_plot_script(const TempDir& dir, const std::string& script,
                                     const std::vector<std::string>& arguments = {}) {
  std::vector<std::string> command = {"/bin/sh", "-c",
                                      "PLOT='env --default-signal=PIPE,XFSZ " QUOR_PLOT_BINARY "'; " + script,
                                      "sh"};
  command.insert(command.end(), arguments.begin(), arguments.end());
  return run_program(dir.path, command);
}

}  // namespace quor

#endif  // QUOR_TESTS_PLOT_RUN_H_
