#include "core/program_start.h"

#include <csignal>

namespace quor {

void ignore_write_signals() {
#ifdef SIGPIPE
  (void)std::signal(SIGPIPE, SIG_IGN);
#endif
#ifdef SIGXFSZ
  (void)std::signal(SIGXFSZ, SIG_IGN);
#endif
}

}  // namespace quor
