// The key read on the Windows console: key events from the console's own
// input ("CONIN$"), so that a redirected standard input does not matter,
// with processed input, line input and echo off while waiting.
#include <windows.h>
#include <io.h>

#include <cstdio>

#include "console/console.h"
#include "console/console_keys.h"

namespace quor {

namespace {

// The one state the console control handler, which runs on a thread of
// its own, must reach: the input and its mode as we found them.
HANDLE saved_input = INVALID_HANDLE_VALUE;
DWORD saved_mode = 0;
volatile LONG mode_is_changed = 0;

void restore_console_mode() {
  if (InterlockedExchange(&mode_is_changed, 0) != 0) (void)SetConsoleMode(saved_input, saved_mode);
}

// Closing the window, logging off or a break: restore, then let the
// default handler end the process.
BOOL WINAPI restore_on_control_event(DWORD) {
  restore_console_mode();
  return FALSE;
}

ConsoleKeyEvent to_key_event(const KEY_EVENT_RECORD& key) {
  ConsoleKeyEvent event;
  event.key_down = key.bKeyDown != FALSE;
  event.virtual_key = key.wVirtualKeyCode;
  event.character = static_cast<unsigned char>(key.uChar.AsciiChar);
  event.enhanced = (key.dwControlKeyState & ENHANCED_KEY) != 0;
  return event;
}

// Reads events until a key press gives a code; -1 when reading fails.
int read_key(HANDLE input) {
  for (;;) {
    INPUT_RECORD record;
    DWORD count = 0;
    if (!ReadConsoleInputA(input, &record, 1, &count) || count != 1) return -1;
    if (record.EventType != KEY_EVENT) continue;  // mouse, focus, size, menu
    const int code = console_key_code(to_key_event(record.Event.KeyEvent));
    if (code != kSkippedKey) return code;
  }
}

}  // namespace

bool is_terminal(std::FILE* stream) { return _isatty(_fileno(stream)) != 0; }

int wait_for_key() {
  // The prompt is out before we block; a console that cannot show it
  // cannot be helped here.
  (void)std::fflush(stdout);
  const HANDLE input = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                   nullptr, OPEN_EXISTING, 0, nullptr);
  if (input == INVALID_HANDLE_VALUE) return -1;
  int key = -1;
  DWORD mode = 0;
  if (GetConsoleMode(input, &mode)) {
    saved_input = input;
    saved_mode = mode;
    (void)SetConsoleCtrlHandler(restore_on_control_event, TRUE);
    // Processed input off makes Ctrl+C the key 3 rather than an interrupt.
    InterlockedExchange(&mode_is_changed, 1);
    if (SetConsoleMode(input, mode & ~(ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT))) {
      key = read_key(input);
    }
    restore_console_mode();
    (void)SetConsoleCtrlHandler(restore_on_control_event, FALSE);
  }
  (void)CloseHandle(input);
  return key;
}

}  // namespace quor
