// The console: text written to standard output as the dialogue's messages,
// and the key read straight from the console device.
#ifndef QUOR_CONSOLE_CONSOLE_H_
#define QUOR_CONSOLE_CONSOLE_H_

#include <cstdio>
#include <string_view>

namespace quor {

// Makes standard output unbuffered when it is a terminal, so that every
// prompt is on screen before the next read waits.
void prepare_console_output();
void write_text(std::string_view text);

bool is_terminal(std::FILE* stream);

// One key press from the console device, never from standard input. Returns
// the key's character code (1 to 255), 0 or 224 for a key without one, or
// -1 at once when there is no console to read.
int wait_for_key();

// The prompt before every final key wait.
constexpr std::string_view kPressAnyKey = "\n Press any key to exit. \n";

// Prints the exit prompt, waits for a key and ends the process with status.
[[noreturn]] void exit_after_key(int status);

}  // namespace quor

#endif  // QUOR_CONSOLE_CONSOLE_H_
