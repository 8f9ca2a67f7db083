// Failures of the operating system, reported as values: an error number is
// errno's value at the failure, and 0 means success.
#ifndef QUOR_CORE_SYSTEM_ERROR_H_
#define QUOR_CORE_SYSTEM_ERROR_H_

#include <string>

namespace quor {

// errno as it stands after a failed call, never 0: a call that failed
// without saying why is an input/output error.
int last_error();

// The system's reason for an error number, as strerror gives it.
std::string error_reason(int error_number);

}  // namespace quor

#endif  // QUOR_CORE_SYSTEM_ERROR_H_
