#include "command/command_answer.h"

#include <cstdio>

#include "core/build_info.h"

namespace quor {

int answer_command(CommandStep step, const char* program, std::string (*usage)(), const std::string& error) {
  switch (step) {
    case CommandStep::Help:
      (void)std::fputs(usage().c_str(), stdout);
      return 0;
    case CommandStep::Version:
      (void)std::printf("%s\n", version_line(program).c_str());
      return 0;
    default:
      (void)std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", program, error.c_str(), program);
      return kUsageError;
  }
}

}  // namespace quor
