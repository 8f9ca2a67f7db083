// How a command-line program answers a command line that asks for no run
// (--help, --version and a usage error) and a run that runs out of memory:
// alike in every program, with the same exit statuses.
#ifndef QUOR_COMMAND_COMMAND_ANSWER_H_
#define QUOR_COMMAND_COMMAND_ANSWER_H_

#include <string>

namespace quor {

// What a command line asks for.
enum class CommandStep { Run, Help, Version, UsageError };

// The exit statuses of a run that fails: refused input or a failed output,
// and a command line that could not be read.
inline constexpr int kBadInput = 1;
inline constexpr int kUsageError = 2;

// Answers Help (`usage()` on standard output, status 0), Version (the
// version line, status 0) or UsageError (`error`, then where help is, on
// standard error, status kUsageError) for `program`, and returns the exit
// status. Not for Run.
int answer_command(CommandStep step, const char* program, std::string (*usage)(), const std::string& error);

// Runs a program's `run`, answering a shortage of memory as every program
// does: the message, written without allocating (memory may still be
// short), and status kBadInput.
int run_program(const char* program, int (*run)(int, char**), int argc, char** argv);

}  // namespace quor

#endif  // QUOR_COMMAND_COMMAND_ANSWER_H_
