// What a program says about the build it came from.
#ifndef QUOR_CORE_BUILD_INFO_H_
#define QUOR_CORE_BUILD_INFO_H_

#include <string>

namespace quor {

// "PROGRAM VERSION (commit COMMIT)": the project's version, and the git
// commit the build was configured from ("unknown" for a tree outside git).
std::string version_line(const std::string& program);
// The project's version alone ("1.0"), the same in every build of it, for
// files that say which program wrote them.
std::string program_version();

}  // namespace quor

#endif  // QUOR_CORE_BUILD_INFO_H_
