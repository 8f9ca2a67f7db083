// The build system defines both names for this file alone, so that a new
// commit recompiles nothing else.
#include "core/build_info.h"

namespace quor {

#ifndef QUOR_VERSION
#define QUOR_VERSION "unknown"
#endif
#ifndef QUOR_COMMIT
#define QUOR_COMMIT "unknown"
#endif

std::string version_line(const std::string& program) {
  return program + " " + QUOR_VERSION + " (commit " + QUOR_COMMIT + ")";
}

std::string program_version() { return QUOR_VERSION; }

}  // namespace quor
