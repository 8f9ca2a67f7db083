#include "console/console.h"

#include <cstdlib>

namespace quor {

// Should unbuffering fail, the text still arrives, only later.
void prepare_console_output() {
  if (is_terminal(stdout)) (void)std::setvbuf(stdout, nullptr, _IONBF, 0);
}

// The dialogue has no other channel on which to report a console that
// cannot be written, so the result is not examined.
void write_text(std::string_view text) { (void)std::fwrite(text.data(), 1, text.size(), stdout); }

void exit_after_key(int status) {
  write_text(kPressAnyKey);
  wait_for_key();
  std::exit(status);
}

}  // namespace quor
