// The key read on a POSIX terminal. The key comes from the controlling
// terminal in raw mode and is decoded to the code a console key read gives:
// a character's code, 224 for the grey navigation keys and F11/F12, 0 for
// the other function keys. Keys without a character reach us as escape
// sequences, which are read through to their final byte so that nothing of
// them is left for the shell.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "console.h"

namespace {

constexpr int kEsc = 27;
constexpr int kBackspace = 8;
constexpr int kExtendedKey = 224;
constexpr int kFunctionKey = 0;
constexpr int kUnknownKey = kFunctionKey;
// A character the console's code page lacks.
constexpr int kUnmappableCharacter = '?';
constexpr int kHighestCharacterCode = 255;
// The rest of an escape sequence or of a UTF-8 character follows at once;
// a plain Esc is followed by nothing within this time.
constexpr int kFollowingByteTimeoutMs = 50;

// Signals that end the process while we wait; their handlers put the
// terminal back before the process dies of the same signal.
constexpr int kFatalSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGABRT,
                                 SIGSEGV, SIGBUS, SIGFPE, SIGILL};
constexpr int kFatalSignalCount = sizeof kFatalSignals / sizeof kFatalSignals[0];

// The one state a signal handler must reach: the terminal and its settings
// as we found them, the handlers we replaced, and whether the settings are
// changed now.
struct SavedTerminal {
  int fd = -1;
  termios settings{};
  struct sigaction previous[kFatalSignalCount]{};
};
SavedTerminal saved_terminal;
volatile sig_atomic_t terminal_is_raw = 0;

void restore_terminal() {
  if (!terminal_is_raw) return;
  tcsetattr(saved_terminal.fd, TCSANOW, &saved_terminal.settings);
  terminal_is_raw = 0;
}

// Async-signal-safe: restores, then dies of the signal, since the handler
// was reset to the default on entry.
void restore_and_reraise(int signal_number) {
  restore_terminal();
  (void)raise(signal_number);
}

void install_signal_handlers() {
  struct sigaction action {};
  action.sa_handler = restore_and_reraise;
  action.sa_flags = SA_RESETHAND;
  sigemptyset(&action.sa_mask);
  for (int i = 0; i < kFatalSignalCount; ++i) {
    sigaction(kFatalSignals[i], nullptr, &saved_terminal.previous[i]);
    // A signal the caller chose to ignore stays ignored.
    if (saved_terminal.previous[i].sa_handler == SIG_IGN) continue;
    sigaction(kFatalSignals[i], &action, nullptr);
  }
}

void restore_signal_handlers() {
  for (int i = 0; i < kFatalSignalCount; ++i) {
    sigaction(kFatalSignals[i], &saved_terminal.previous[i], nullptr);
  }
}

// Echo, line editing, signal keys and flow control off, and carriage
// return kept as it is, so that every key arrives as its bytes.
bool enter_raw_mode(int fd) {
  if (terminal_is_raw) return true;
  termios settings{};
  if (tcgetattr(fd, &settings) != 0) return false;
  saved_terminal.fd = fd;
  saved_terminal.settings = settings;
  settings.c_iflag &= ~(BRKINT | ICRNL | INLCR | IGNCR | ISTRIP | IXON | PARMRK);
  settings.c_lflag &= ~(ECHO | ICANON | ISIG | IEXTEN);
  settings.c_cc[VMIN] = 1;
  settings.c_cc[VTIME] = 0;
  terminal_is_raw = 1;
  if (tcsetattr(fd, TCSANOW, &settings) == 0) return true;
  restore_terminal();
  return false;
}

// One byte, or -1 at end of file, hang-up or error.
int read_byte(int fd) {
  unsigned char byte = 0;
  for (;;) {
    const ssize_t n = read(fd, &byte, 1);
    if (n == 1) return byte;
    if (n < 0 && errno == EINTR) continue;
    return -1;
  }
}

// One byte if it arrives within the timeout, otherwise -1.
int read_following_byte(int fd) {
  pollfd p{fd, POLLIN, 0};
  for (;;) {
    const int ready = poll(&p, 1, kFollowingByteTimeoutMs);
    if (ready > 0) return read_byte(fd);
    if (ready < 0 && errno == EINTR) continue;
    return -1;
  }
}

bool is_final_byte(int b) { return b >= 0x40 && b <= 0x7e; }

// "~" sequences: the parameter names the key.
int tilde_key_code(int key) {
  switch (key) {
    // Home, Insert, Delete, End, Page Up, Page Down, and rxvt's Home, End
    case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 8:
    case 23: case 24:  // F11, F12
      return kExtendedKey;
    default:  // F1 to F10 and their shifted forms
      return kFunctionKey;
  }
}

int final_byte_code(int final_byte) {
  switch (final_byte) {
    case 'A': case 'B': case 'C': case 'D':  // arrows
    case 'H': case 'F':                      // Home, End
      return kExtendedKey;
    default:  // F1 to F4 (P to S), Shift+Tab (Z) and whatever is unknown
      return kFunctionKey;
  }
}

// After "ESC [": parameters, intermediates and one final byte. The Linux
// console's F1 to F5 are "ESC [ [" and one letter.
int read_csi_key(int fd) {
  int b = read_following_byte(fd);
  if (b == '[') {
    read_following_byte(fd);  // the letter that names the key
    return kFunctionKey;
  }
  int first_parameter = 0;
  bool in_first_parameter = true;
  for (; b >= 0 && !is_final_byte(b); b = read_following_byte(fd)) {
    if (b >= '0' && b <= '9' && in_first_parameter && first_parameter < 1000) {
      first_parameter = first_parameter * 10 + (b - '0');
    } else {
      in_first_parameter = false;
    }
  }
  if (b < 0) return kUnknownKey;
  return b == '~' ? tilde_key_code(first_parameter) : final_byte_code(b);
}

// After "ESC O": optional modifier digits, then the key's letter. The
// keypad's application keys stand for the characters they carry.
int read_ss3_key(int fd) {
  int b = read_following_byte(fd);
  while ((b >= '0' && b <= '9') || b == ';') b = read_following_byte(fd);
  if (b < 0) return kUnknownKey;
  if (b == 'M') return '\r';
  static const char kKeypad[] = "*+,-./0123456789";  // "ESC O j" to "ESC O y"
  if (b >= 'j' && b <= 'y') return kKeypad[b - 'j'];
  return final_byte_code(b);
}

int read_key_from(int fd, int first, int erase);

int read_escaped_key(int fd, int erase) {
  const int b = read_following_byte(fd);
  if (b < 0) return kEsc;
  if (b == '[') return read_csi_key(fd);
  if (b == 'O') return read_ss3_key(fd);
  // Alt held: the key's own bytes follow, perhaps another sequence.
  return read_key_from(fd, b, erase);
}

// The rest of a UTF-8 character whose first byte is `lead`. A lead byte
// that nothing follows is taken as a one-byte character of its own code.
int read_utf8_key(int fd, int lead) {
  int length = lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : 2;
  int code = lead & (0x7f >> length);
  const int lowest[] = {0, 0, 0x80, 0x800, 0x10000};
  for (int i = 1; i < length; ++i) {
    const int b = read_following_byte(fd);
    if (b < 0) return i == 1 ? lead : kUnmappableCharacter;
    if ((b & 0xc0) != 0x80) return kUnmappableCharacter;
    code = (code << 6) | (b & 0x3f);
  }
  if (code < lowest[length] || code > kHighestCharacterCode) return kUnmappableCharacter;
  return code;
}

bool is_utf8_lead(int b) { return b >= 0xc2 && b <= 0xf4; }

int read_key_from(int fd, int first, int erase) {
  if (first == kEsc) return read_escaped_key(fd, erase);
  if (is_utf8_lead(first)) return read_utf8_key(fd, first);
  // The erase key is Backspace, whose code is 8 whatever byte it sends.
  if (first == erase) return kBackspace;
  return first;
}

int read_key(int fd) {
  const cc_t erase = saved_terminal.settings.c_cc[VERASE];
  const int first = read_byte(fd);
  if (first < 0) return -1;
  return read_key_from(fd, first, erase == _POSIX_VDISABLE ? -1 : erase);
}

}  // namespace

bool is_terminal(std::FILE* stream) { return isatty(fileno(stream)) == 1; }

int wait_for_key() {
  // The prompt is out before we block; a console that cannot show it
  // cannot be helped here.
  (void)std::fflush(stdout);
  const int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return -1;
  install_signal_handlers();
  int key = -1;
  if (enter_raw_mode(fd)) {
    key = read_key(fd);
    restore_terminal();
  }
  restore_signal_handlers();
  close(fd);
  return key;
}
