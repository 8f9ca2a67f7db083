// How many threads a run uses when -j does not say.
#ifndef QUOR_COMMAND_USABLE_CORES_H_
#define QUOR_COMMAND_USABLE_CORES_H_

#include <cstddef>

namespace quor {

// The processors this process may run on (its affinity mask where the
// system has one, as taskset sets it, else the machine's count), at least 1.
std::size_t usable_cores();

}  // namespace quor

#endif  // QUOR_COMMAND_USABLE_CORES_H_
