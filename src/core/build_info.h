// What a program says about the build it came from.
#pragma once

#include <string>

// "PROGRAM VERSION (commit COMMIT)": the project's version, and the git
// commit the build was configured from ("unknown" for a tree outside git).
std::string version_line(const std::string& program);
