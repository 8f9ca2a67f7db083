/*
 * Reads errno, which later calls may overwrite, and turns error numbers into text.
 */
#include "core/system_error.h"

#include <cerrno>
#include <cstring>

namespace quor {

int last_error() { return errno != 0 ? errno : EIO; }

std::string error_reason(int error_number) { return std::strerror(error_number); }

}  // namespace quor
