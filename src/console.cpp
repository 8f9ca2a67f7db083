/*
 * Writes to standard output, whose buffering must be set before the first write, and exits after a
 * key.
 */
#include <cstdio>
#include <cstdlib>

#include "console.h"

void prepare_console_output() {
  if (is_terminal(stdout)) std::setvbuf(stdout, nullptr, _IONBF, 0);
}

void write_text(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); }

void exit_after_key(int status) {
  write_text("\n Press any key to exit. \n");
  wait_for_key();
  std::exit(status);
}
