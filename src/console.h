// The console layer: answers read from standard input, numbers written by
// the program's own rules, text written to standard output, and the key
// read straight from the console device.
#ifndef QUOR_CONSOLE_H_
#define QUOR_CONSOLE_H_

#include <cstdio>
#include <string>
#include <string_view>

// Answers, read as scanf's "%d", "%lf" and "%s" read them. Each skips white
// space first and leaves the first character that cannot continue the
// answer unread. On failure the field keeps its value. A sign or point
// taken before a failure is lost.
bool read_number(std::FILE* in, int& value);
bool read_number(std::FILE* in, double& value);
bool read_token(std::FILE* in, std::string& token);

// Numbers, as printf's "%W.Pf" and "%W.Pg" would write them, except that
// the value is first rounded to 17 significant digits and that string is
// then rounded by its first dropped digit alone (5 or more: away from
// zero). Exponents always have a sign and three digits. Zero of either sign
// has no minus; infinities are "inf" and "-inf", and not-a-number is "nan".
std::string format_fixed(double value, int width, int precision);
std::string format_general(double value, int width, int precision);

// Makes standard output unbuffered when it is a terminal, so that every
// prompt is on screen before the next read waits.
void prepare_console_output();
void write_text(std::string_view text);

bool is_terminal(std::FILE* stream);

// One key press from the console device, never from standard input. Returns
// the key's character code (1 to 255), 0 or 224 for a key without one, or
// -1 at once when there is no console to read.
int wait_for_key();

// One key event as the Windows console reports it, free of the platform's
// headers so that the decision below is tested on every platform.
struct ConsoleKeyEvent {
  bool key_down = false;
  unsigned virtual_key = 0;
  unsigned char character = 0;  // in the console's code page; 0 for none
  bool enhanced = false;        // a grey key, not one of the numeric keypad
};

// Returned for events that give no code and are skipped.
constexpr int kSkippedKey = -2;

// The code a console key read gives for one key event, or kSkippedKey.
int console_key_code(const ConsoleKeyEvent& event);

// Prints the exit prompt, waits for a key and ends the process with status.
[[noreturn]] void exit_after_key(int status);

#endif  // QUOR_CONSOLE_H_
