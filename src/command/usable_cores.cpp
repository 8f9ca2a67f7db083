/*
 * Counts processors, from the affinity mask on Linux when it can be read.
 */
#include "command/usable_cores.h"

#include <algorithm>
#include <thread>

#ifdef __linux__
#include <sched.h>
#endif

namespace quor {

std::size_t usable_cores() {
#ifdef __linux__
  cpu_set_t mask;
  CPU_ZERO(&mask);
  if (sched_getaffinity(0, sizeof mask, &mask) == 0) {
    return std::max<std::size_t>(1, static_cast<std::size_t>(CPU_COUNT(&mask)));
  }
#endif
  // hardware_concurrency may return 0 when the count is unknown.
  return std::max<std::size_t>(1, std::thread::hardware_concurrency());
}

}  // namespace quor
