// The code a console key read gives for a key press, decided from plain
// data: a Windows console key event, or the bytes a POSIX terminal sends.
// Free of the platforms' headers, so that both are tested everywhere.
#ifndef QUOR_CONSOLE_CONSOLE_KEYS_H_
#define QUOR_CONSOLE_CONSOLE_KEYS_H_

#include <cstddef>
#include <functional>
#include <string_view>

namespace quor {

// The first code of the two-code sequence of a key without a character:
// 224 for the grey navigation keys and F11/F12, 0 for F1 to F10.
constexpr int kExtendedKey = 224;
constexpr int kFunctionKey = 0;

// Returned for events that give no code and are skipped.
constexpr int kSkippedKey = -2;

// One key event as the Windows console reports it.
struct ConsoleKeyEvent {
  bool key_down = false;
  unsigned virtual_key = 0;
  unsigned char character = 0;  // in the console's code page; 0 for none
  bool enhanced = false;        // a grey key, not one of the numeric keypad
};

// The code for one key event, or kSkippedKey.
int console_key_code(const ConsoleKeyEvent& event);

// A key on a terminal in raw mode: `first` is its first byte, `erase` the
// terminal's erase character (-1 for none), and `following` gives each
// further byte of the key as it arrives, or -1 when none follows at once.
// Escape sequences and UTF-8 characters are read through to their end, so
// that nothing of the key is left unread.
int terminal_key_code(int first, int erase, const std::function<int()>& following);

// A byte the terminal queued before raw mode began went through the input
// translation it had then; when that turned carriage returns into line
// feeds, a line feed there was the Enter key.
int queued_key_byte(int byte, bool enter_became_line_feed);

struct DecodedKey {
  int code = -1;
  std::size_t consumed = 0;
};

// The same decision over bytes at hand; the end of `bytes` stands for a
// pause after them. An empty `bytes` gives -1.
DecodedKey decode_terminal_key(std::string_view bytes, int erase);

}  // namespace quor

#endif  // QUOR_CONSOLE_CONSOLE_KEYS_H_
