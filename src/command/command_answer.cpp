/*
 * Gives the programs one way to end without a normal run: the step picks the answer and its
 * status, and a wrapper turns memory shortage into a message and a status.
 */
#include "command/command_answer.h"

#include <cstdio>
#include <new>

#include "core/build_info.h"
#include "core/program_start.h"

namespace quor {

int answer_command(CommandStep step, const char* program, std::string (*usage)(), const std::string& error) {
  switch (step) {
    case CommandStep::Help:
      (void)std::fputs(usage().c_str(), stdout);
      return 0;
    case CommandStep::Version:
      (void)std::printf("%s\n", version_line(program).c_str());
      return 0;
    // UsageError is answered here; Run would be too, so the caller must deal with Run first.
    default:
      (void)std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", program, error.c_str(), program);
      return kUsageError;
  }
}

int run_program(const char* program, int (*run)(int, char**), int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const std::bad_alloc&) {
    (void)std::fprintf(stderr, "%s: %s\n", program, kOutOfMemory);
    return kBadInput;
  }
}

}  // namespace quor
