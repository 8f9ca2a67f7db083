// What a program says about the build it came from.
#ifndef QUOR_CORE_BUILD_INFO_H_
#define QUOR_CORE_BUILD_INFO_H_

#include <string>

namespace quor {

// "PROGRAM VERSION (commit COMMIT)": the project's version, and the git
// commit the build was configured from ("unknown" for a tree outside git).
std::string version_line(const std::string& program);

}  // namespace quor

#endif  // QUOR_CORE_BUILD_INFO_H_
