// The key read on a POSIX terminal. The key comes from the controlling
// terminal in raw mode and is decoded by terminal_key_code to the code a
// console key read gives.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "console/console.h"
#include "console/console_keys.h"

namespace {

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

int read_key(int fd) {
  const cc_t erase = saved_terminal.settings.c_cc[VERASE];
  const int first = read_byte(fd);
  if (first < 0) return -1;
  return terminal_key_code(first, erase == _POSIX_VDISABLE ? -1 : erase, [fd]() { return read_following_byte(fd); });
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
