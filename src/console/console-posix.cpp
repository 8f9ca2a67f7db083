// The key read on a POSIX terminal. The key comes from the controlling
// terminal in raw mode and is decoded by terminal_key_code to the code a
// console key read gives.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "console/console.h"
#include "console/console_keys.h"

namespace quor {

namespace {

// The rest of an escape sequence or of a UTF-8 character follows at once;
// a plain Esc is followed by nothing within this time.
constexpr int kFollowingByteTimeoutMs = 50;

// Signals whose default action ends the process, SIGKILL aside. Their
// handlers put the terminal back before the process dies of the same
// signal; the real-time signals, whose numbers are known only at run
// time, are handled the same way.
constexpr int kEndingSignals[] = {
    SIGHUP,  SIGINT,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,    SIGFPE,  SIGUSR1, SIGSEGV,
    SIGUSR2, SIGPIPE, SIGALRM, SIGTERM, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGSYS,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGPOLL
    SIGPOLL,
#endif
};

// Signals that stop the process: the terminal is put back while it is
// stopped, and made raw again when it continues.
constexpr int kStopSignals[] = {SIGTSTP, SIGTTIN, SIGTTOU};

// The one state a signal handler must reach: the terminal, its settings as
// we found them and as we set them, the handlers we replaced, whether the
// wait is on and whether the terminal is raw now. `queued` counts the
// bytes the terminal held when it became raw, which it had translated by
// the settings it had then.
struct SavedTerminal {
  int fd = -1;
  termios settings{};
  termios raw{};
  struct sigaction previous[NSIG]{};
};
SavedTerminal saved_terminal;
volatile sig_atomic_t waiting = 0;
volatile sig_atomic_t terminal_is_raw = 0;
volatile sig_atomic_t queued = 0;

bool same_settings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

// Puts the settings back, unless someone changed them since we made them
// raw: then they are someone else's now (another program waiting on the
// same terminal restored its own, or a shell did while we were stopped),
// and putting ours back would undo theirs. Async-signal-safe.
void restore_terminal() {
  if (!terminal_is_raw) return;
  terminal_is_raw = 0;
  termios now{};
  if (tcgetattr(saved_terminal.fd, &now) == 0 && !same_settings(now, saved_terminal.raw)) return;
  (void)tcsetattr(saved_terminal.fd, TCSANOW, &saved_terminal.settings);
}

// Echo, line editing, signal keys and flow control off, and carriage
// return kept as it is, so that every key arrives as its bytes.
termios raw_settings(termios settings) {
  settings.c_iflag &= ~(BRKINT | ICRNL | INLCR | IGNCR | ISTRIP | IXON | PARMRK);
  settings.c_lflag &= ~(ECHO | ICANON | ISIG | IEXTEN);
  settings.c_cc[VMIN] = 1;
  settings.c_cc[VTIME] = 0;
  return settings;
}

// Raw mode, at the start of the wait and again whenever the process
// continues after a stop, taking the settings as they are then. In the
// background it leaves the terminal alone: the read that follows stops the
// process until it is in the foreground, and then this runs again. False
// only when the terminal's settings cannot be read. Async-signal-safe.
bool enter_raw_mode() {
  if (!waiting || terminal_is_raw) return true;
  const int fd = saved_terminal.fd;
  const pid_t foreground = tcgetpgrp(fd);
  if (foreground != -1 && foreground != getpgrp()) return true;
  termios settings{};
  if (tcgetattr(fd, &settings) != 0) return false;
  saved_terminal.settings = settings;
  saved_terminal.raw = raw_settings(settings);
  terminal_is_raw = 1;
  if (tcsetattr(fd, TCSANOW, &saved_terminal.raw) != 0) {
    terminal_is_raw = 0;
    // Stopped half-way by the terminal: continuing comes back here.
    return errno == EINTR;
  }
  int count = 0;
  queued = ioctl(fd, FIONREAD, &count) == 0 ? count : 0;
  return true;
}

// Restores, then dies of the signal, since the handler was reset to the
// default on entry and the signal is delivered once the handler returns.
void restore_and_reraise(int signal_number) {
  restore_terminal();
  (void)raise(signal_number);
}

void set_handler(int signal_number, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = flags;
  sigemptyset(&action.sa_mask);
  (void)sigaction(signal_number, &action, nullptr);
}

// Stops by the signal's default action with the terminal put back; when
// the process continues, raw mode returns. In an orphaned process group
// the system discards the stop, and the wait simply goes on.
void stop_with_terminal_restored(int signal_number) {
  const int saved_errno = errno;
  restore_terminal();
  set_handler(signal_number, SIG_DFL, 0);
  sigset_t just_this{};
  sigemptyset(&just_this);
  sigaddset(&just_this, signal_number);
  (void)sigprocmask(SIG_UNBLOCK, &just_this, nullptr);
  (void)kill(getpid(), signal_number);  // returns once continued
  set_handler(signal_number, stop_with_terminal_restored, 0);
  (void)enter_raw_mode();
  errno = saved_errno;
}

// Continuing takes the settings as they are now: ours if we were stopped
// by SIGSTOP, which cannot be caught, unless a shell has put its own back
// meanwhile.
void raw_mode_on_continue(int) {
  const int saved_errno = errno;
  restore_terminal();
  (void)enter_raw_mode();
  errno = saved_errno;
}

// A signal the caller chose to ignore stays ignored.
void replace_handler(int signal_number, void (*handler)(int), int flags) {
  struct sigaction& previous = saved_terminal.previous[signal_number];
  if (sigaction(signal_number, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN) return;
  set_handler(signal_number, handler, flags);
}

template <typename Visit>
void for_each_handled_signal(Visit visit) {
  for (const int signal_number : kEndingSignals) visit(signal_number, restore_and_reraise, SA_RESETHAND);
  for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number) {
    visit(signal_number, restore_and_reraise, SA_RESETHAND);
  }
  for (const int signal_number : kStopSignals) visit(signal_number, stop_with_terminal_restored, 0);
  visit(SIGCONT, raw_mode_on_continue, 0);
}

void install_signal_handlers() { for_each_handled_signal(replace_handler); }

void restore_signal_handlers() {
  for_each_handled_signal([](int signal_number, void (*)(int), int) {
    (void)sigaction(signal_number, &saved_terminal.previous[signal_number], nullptr);
  });
}

// The bytes the terminal queued before raw mode went through its input
// translation, which may have turned Enter into a line feed.
int untranslated(int byte) {
  if (byte < 0 || queued <= 0) return byte;
  queued = queued - 1;
  const tcflag_t iflag = saved_terminal.settings.c_iflag;
  return queued_key_byte(byte, (iflag & ICRNL) != 0 && (iflag & IGNCR) == 0);
}

// One byte, or -1 at end of file, hang-up or error.
int read_byte(int fd) {
  unsigned char byte = 0;
  for (;;) {
    const ssize_t n = read(fd, &byte, 1);
    if (n == 1) return untranslated(byte);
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

// The erase character is taken once the first byte is in: a wait begun in
// the background has seen the terminal's settings only since then.
int read_key(int fd) {
  const int first = read_byte(fd);
  if (first < 0) return -1;
  const cc_t erase = saved_terminal.settings.c_cc[VERASE];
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
  saved_terminal.fd = fd;
  waiting = 1;
  install_signal_handlers();
  const int key = enter_raw_mode() ? read_key(fd) : -1;
  waiting = 0;
  restore_terminal();
  restore_signal_handlers();
  close(fd);
  return key;
}

}  // namespace quor
