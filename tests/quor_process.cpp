/*
 * Starts quor or another command in a child process for the tests and gathers how it ended and
 * what it wrote. Piped runs go through run_streamed, which feeds the input while draining both
 * outputs and returns a finished ProcessResult. Terminal runs are split into steps sharing one
 * TerminalRun: a start function opens a pseudo-terminal and forks, the wait and type functions
 * drive the dialogue, and finish_on_terminal reaps the child and returns the screen. Waiting is
 * bounded by a steady-clock deadline, mostly with short polls of /proc or of the terminal's
 * settings. Both ways can leave a record of the run for comparison.
 */
#include "quor_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace quor {

namespace {

using Clock = std::chrono::steady_clock;
// Far beyond any run's need; only a hang reaches it.
constexpr auto kDeadline = std::chrono::seconds(30);
// Short, because finish_on_terminal alternates between reading the screen and asking whether the
// child has ended; a silent child's exit is noticed after about one step.
constexpr int kPollStepMs = 10;
// More than any pipe holds unread (the system's largest is 1 MiB).
constexpr unsigned long long kPipeCapacityBound = 2ull << 20;

// Clamped at zero because poll takes a negative timeout as "wait forever", which would defeat the
// deadline.
int milliseconds_left(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

// The exit code and the signal number exclude each other, so only the one that applies is written
// and the other keeps the value it had in the result.
void record_status(ProcessResult& result, int status) {
  result.exited = WIFEXITED(status);
  if (result.exited) result.exit_status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
}

// Ends the process if the deadline passed, then reaps it.
void reap(pid_t pid, ProcessResult& result, Clock::time_point deadline) {
  int status = 0;
  // With WNOHANG, 0 means the child is still running; its id or an error ends the loop.
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (Clock::now() >= deadline) {
      result.timed_out = true;
      kill(pid, SIGKILL);
      // This wait may block: SIGKILL cannot be caught or ignored, and the child has to be
      // collected or it would stay a zombie.
      waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  record_status(result, status);
}

// The largest resident set of the program's own image so far; the
// system's figure at the end would count the forked test's image too.
long peak_resident_kib(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    // The line reads like "VmHWM:    5120 kB"; strtol skips the blanks after the six-character
    // label and stops at the unit, giving 5120.
    if (line.compare(0, 6, "VmHWM:") == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  // No such line, as for a process that has already ended: 0 leaves the caller's running maximum
  // unchanged.
  return 0;
}

// The bytes of `input` from `offset`, as many as fit in `size`.
std::size_t input_chunk(const StreamedInput& input, unsigned long long offset, char* buffer, std::size_t size) {
  // Head, fill and tail are treated as one long text that is never built whole, so a huge fill
  // costs no memory. With head "ab", five fill bytes and tail "c", offset 1 and size 4 give "b"
  // and three fill bytes; offset 5 then gives two fill bytes and "c", a return of 3.
  std::size_t n = 0;
  const unsigned long long fill_end = input.head.size() + input.fill_count;
  for (; n < size; ++n, ++offset) {
    if (offset < input.head.size()) {
      buffer[n] = input.head[offset];
    } else if (offset < fill_end) {
      const std::size_t run = static_cast<std::size_t>(std::min<unsigned long long>(fill_end - offset, size - n));
      std::memset(buffer + n, input.fill, run);
      // One less than the run, as the loop's own increments count its last byte.
      n += run - 1;
      offset += run - 1;
    } else if (offset - fill_end < input.tail.size()) {
      buffer[n] = input.tail[offset - fill_end];
    } else {
      break;
    }
  }
  return n;
}

// Declared ahead because the public run functions stand before the definition, which is in this
// same unnamed namespace reopened further down.
ProcessResult run_streamed(const std::string& directory, const std::vector<std::string>& command,
                           const StreamedInput& input, bool recorded);

// Does one read of at most 4096 bytes and tells whether the descriptor is worth reading again:
// false at end of file or on an error, true after an interrupted read that added nothing. On a
// blocking descriptor it waits, so callers poll first.
bool append_available(int fd, std::string& to) {
  char buffer[4096];
  const ssize_t n = read(fd, buffer, sizeof buffer);
  if (n > 0) to.append(buffer, n);
  return n > 0 || (n < 0 && errno == EINTR);
}

// When QUOR_RECORD_DIR names a folder, every run's status, output and
// files are written there, one file per run, named by the test, so that
// builds by other compilers or with sanitizers can be compared with diff.
void record_run(const ProcessResult& result, const std::string& directory) {
  const char* record_dir = std::getenv("QUOR_RECORD_DIR");
  const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
  if (record_dir == nullptr || test == nullptr) return;
  // These outlive the call to number the runs of one test: its first run is written with the
  // suffix ".0", the next with ".1", and a different test name starts again at 0.
  static std::string last_test;
  static int run_in_test = 0;
  std::string name = std::string(test->test_suite_name()) + "." + test->name();
  run_in_test = name == last_test ? run_in_test + 1 : 0;
  last_test = name;
  // Names of parameterized tests contain slashes, which would be taken for folders in the path.
  for (char& c : name) {
    if (c == '/') c = '_';
  }
  std::ofstream out(std::string(record_dir) + "/" + name + "." + std::to_string(run_in_test));
  out << "exited " << result.exited << " status " << result.exit_status << " signal " << result.signal
      << "\n--- output\n" << result.output << "\n--- errors\n" << result.errors << "\n";
  if (directory.empty()) return;
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    if (entry.is_regular_file()) files.push_back(entry.path().filename().string());
  }
  // Directory iteration has no defined order; sorted names keep two records of the same run
  // comparable.
  std::sort(files.begin(), files.end());
  for (const std::string& file : files) {
    out << "--- file " << file.substr(0, 100) << "\n" << read_file(directory + "/" + file);
  }
}

}  // namespace

// mkdtemp replaces the X's in place, hence the writable string. On failure path stays empty, which
// the destructor takes as nothing to remove.
TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "quor-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) != nullptr) path = pattern;
}

TempDir::~TempDir() {
  // The overload with an error code does not throw for a file that cannot be removed, since an
  // exception leaving a destructor would end the test program.
  std::error_code ignored;
  if (!path.empty()) std::filesystem::remove_all(path, ignored);
}

// Reads to the end of the stream instead of asking for a size, which matters for /proc files,
// whose reported size is 0. A file that cannot be opened gives an empty string, and the wait
// functions below count on that once a process is gone.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Gives the full path that run_program needs, as execv does not search PATH; empty if no folder
// has an executable of that name. For "/a:/b" the starts are 0 and 3, and the next, 6, is past the
// size of 5 and ends the loop.
std::string find_program(const std::string& program) {
  const char* path = std::getenv("PATH");
  const std::string folders = path != nullptr ? path : "";
  for (std::size_t start = 0; start <= folders.size();) {
    const std::size_t end = std::min(folders.find(':', start), folders.size());
    const std::string candidate = folders.substr(start, end - start) + "/" + program;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return "";
}

bool file_exists(const std::string& path) { return std::filesystem::exists(path); }

ProcessResult run_quor(const std::string& directory, const std::string& input) {
  return run_program(directory, {QUOR_BINARY}, input);
}

ProcessResult run_quor_streamed(const std::string& directory, const StreamedInput& input) {
  return run_streamed(directory, {QUOR_BINARY}, input, true);
}

// The whole input travels as the head. The first element of the command must be a path, not a bare
// name.
ProcessResult run_program(const std::string& directory, const std::vector<std::string>& command,
                          const std::string& input, bool recorded) {
  StreamedInput whole;
  whole.head = input;
  return run_streamed(directory, command, whole, recorded);
}

namespace {

// A single poll loop serves all three pipes, because writing all the input first could deadlock:
// the child blocks on a full output pipe while the test blocks on a full input pipe.
ProcessResult run_streamed(const std::string& directory, const std::vector<std::string>& command,
                           const StreamedInput& input, bool recorded) {
  signal(SIGPIPE, SIG_IGN);  // quor may end before reading all input
  int in_pipe[2], out_pipe[2], err_pipe[2];
  ProcessResult result;
  // Close-on-exec drops the child's extra pipe ends at execv, while the copies dup2 makes stay
  // open. Otherwise the child would itself hold the writing end of its input and never see it end.
  // A pipe that cannot be made is reported through timed_out.
  if (pipe2(in_pipe, O_CLOEXEC) != 0 || pipe2(out_pipe, O_CLOEXEC) != 0 || pipe2(err_pipe, O_CLOEXEC) != 0) {
    result.timed_out = true;
    return result;
  }
  const pid_t pid = fork();
  if (pid == 0) {
    setsid();  // no controlling terminal: the key read must find none
    signal(SIGPIPE, SIG_DFL);  // as a shell starts it, not as we ignore it
    if (chdir(directory.c_str()) != 0) _exit(126);
    dup2(in_pipe[0], 0);
    dup2(out_pipe[1], 1);
    dup2(err_pipe[1], 2);
    std::vector<char*> argv;
    // execv wants pointers to non-const characters for historical reasons but does not change the
    // strings.
    for (const std::string& arg : command) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    // Reached only when execv failed. _exit, not exit, so that the forked copy of the test program
    // runs no exit handlers and flushes no inherited buffers.
    _exit(127);
  }
  // The parent must give up the child's ends, or its own copies of the writing ends would keep the
  // output pipes from ever reaching end of file.
  close(in_pipe[0]);
  close(out_pipe[1]);
  close(err_pipe[1]);
  // poll promises room for some bytes, not for a whole chunk; a blocking write could hang here
  // while the child waits for its output to be read.
  fcntl(in_pipe[1], F_SETFL, O_NONBLOCK);
  const auto deadline = Clock::now() + kDeadline;
  const unsigned long long size = input.head.size() + input.fill_count + input.tail.size();
  unsigned long long written = 0;
  std::vector<char> chunk(1 << 16);
  // The part of the chunk still to be sent lies between these two; equal means a new chunk is due.
  std::size_t chunk_start = 0, chunk_end = 0;
  int to_child = in_pipe[1];
  if (size == 0) close(to_child), to_child = -1;
  bool out_open = true, err_open = true;
  while ((out_open || err_open) && Clock::now() < deadline) {
    // A closed pipe is left out by a negative descriptor.
    pollfd fds[3] = {{out_open ? out_pipe[0] : -1, POLLIN, 0},
                     {err_open ? err_pipe[0] : -1, POLLIN, 0},
                     {to_child, POLLOUT, 0}};
    // A timeout or an interrupted poll goes back to the loop condition, which checks the deadline.
    if (poll(fds, to_child >= 0 ? 3 : 2, milliseconds_left(deadline)) <= 0) continue;
    // Tests for any event, not just POLLIN: a closed pipe may report only POLLHUP, and the read
    // that then returns 0 is what marks it closed.
    if (fds[0].revents != 0) out_open = append_available(out_pipe[0], result.output);
    if (fds[1].revents != 0) err_open = append_available(err_pipe[0], result.errors);
    if (to_child >= 0 && fds[2].revents != 0) {
      // Past what a pipe can hold, the program has read some: the figure is
      // its own, not that of the test forked before it started.
      if (chunk_start == chunk_end && written > kPipeCapacityBound) {
        // Sampled once per 64 KiB chunk. The bound of 2 MiB is 32 full chunks, so the first sample
        // comes when 33 have been written.
        result.peak_kib = std::max(result.peak_kib, peak_resident_kib(pid));
      }
      if (chunk_start == chunk_end) {
        chunk_start = 0;
        chunk_end = input_chunk(input, written, chunk.data(), chunk.size());
      }
      const ssize_t n = write(to_child, chunk.data() + chunk_start, chunk_end - chunk_start);
      if (n > 0) written += n, chunk_start += n;
      // A real error, such as EPIPE once the child has closed its input, counts as all written, so
      // that the next line closes the pipe and the loop goes on collecting output.
      if (n < 0 && errno != EAGAIN && errno != EINTR) written = size;
      if (written == size) close(to_child), to_child = -1;
    }
  }
  if (to_child >= 0) close(to_child);
  close(out_pipe[0]);
  close(err_pipe[0]);
  // The outputs may close before the process ends, so it gets what remains of the same deadline to
  // exit.
  reap(pid, result, deadline);
  if (recorded) record_run(result, directory);
  return result;
}

}  // namespace

TerminalRun::~TerminalRun() {
  // The jobs are children of the session leader, not of the test, so they can be killed here but
  // not waited for. They go first; the leader is then ended and reaped.
  if (job > 0) kill(job, SIGKILL);
  if (second_job > 0) kill(second_job, SIGKILL);
  if (pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  if (master >= 0) close(master);
  if (slave >= 0) close(slave);
}

namespace {

// A new pseudo-terminal; returns the name of its slave, empty on failure.
std::string open_terminal(TerminalRun& run) {
  run.master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (run.master < 0 || grantpt(run.master) != 0 || unlockpt(run.master) != 0) return "";
  const std::string slave_name = ptsname(run.master);
  // The test keeps this handle for the whole run: it lets the settings and unread input be
  // examined after quor has ended, and keeps the terminal from hanging up when quor closes its own
  // handles.
  run.slave = open(slave_name.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (run.slave < 0 || tcgetattr(run.slave, &run.settings_before) != 0) return "";
  return slave_name;
}

// In a forked child whose controlling terminal is `terminal`. No core
// files: some cases end quor by signals that would leave one.
[[noreturn]] void exec_quor(const TerminalRun& run, const std::string& directory, const std::string& stdin_path,
                            int terminal) {
  if (chdir(directory.c_str()) != 0) _exit(126);
  const rlimit no_core{0, 0};
  setrlimit(RLIMIT_CORE, &no_core);
  // An ignored signal stays ignored across exec, so quor starts with these already ignored.
  for (const int signal_number : run.ignored_signals) signal(signal_number, SIG_IGN);
  const int in = stdin_path.empty() ? terminal : open(stdin_path.c_str(), O_RDONLY);
  dup2(in, 0);
  dup2(terminal, 1);
  dup2(terminal, 2);
  // Only the three standard handles go on to quor.
  if (in > 2) close(in);
  if (terminal > 2 && terminal != in) close(terminal);
  execl(QUOR_BINARY, "quor", static_cast<char*>(nullptr));
  _exit(127);
}

// Ends the way `status` says the job ended.
[[noreturn]] void end_as(int status) {
  // Raising the same signal in the session leader makes the test's waitpid report the job's own
  // ending, as if the job were the test's direct child. The default action is restored first, or
  // the signal might not end the process.
  if (WIFSIGNALED(status)) {
    signal(WTERMSIG(status), SIG_DFL);
    const rlimit no_core{0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    raise(WTERMSIG(status));
  }
  _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 126);
}

}  // namespace

// Here quor itself is the session leader, so run.pid is its own process id. False means no
// terminal or no fork; the destructor of the run closes whatever was opened.
bool start_on_terminal(TerminalRun& run, const std::string& directory, const std::string& stdin_path) {
  const std::string slave_name = open_terminal(run);
  if (slave_name.empty()) return false;
  run.pid = fork();
  if (run.pid == 0) {
    setsid();
    // Opened without O_NOCTTY by a session leader: it becomes the
    // controlling terminal.
    const int terminal = open(slave_name.c_str(), O_RDWR);
    if (terminal < 0) _exit(126);
    exec_quor(run, directory, stdin_path, terminal);
  }
  return run.pid > 0;
}

namespace {

// Raw is judged by canonical mode alone: ICANON off means input arrives by the byte instead of by
// the line.
bool terminal_is_raw(int terminal) {
  termios settings{};
  return tcgetattr(terminal, &settings) == 0 && (settings.c_lflag & ICANON) == 0;
}

// In the session leader: the second job starts once the first has made
// the terminal raw, in the first one's process group.
pid_t start_second_job(const TerminalRun& run, const std::string& directory, const std::string& stdin_path,
                       int terminal, pid_t first) {
  const auto deadline = Clock::now() + kDeadline;
  while (!terminal_is_raw(terminal) && Clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  const pid_t second = fork();
  if (second == 0) {
    // Sharing the first job's group puts this one in the terminal's foreground too, so it can read
    // keys and gets the signals typed there.
    setpgid(0, first);
    exec_quor(run, directory, stdin_path, terminal);
  }
  return second;
}

}  // namespace

// Puts a session leader between the test and quor, in the role of a shell: run.pid is the leader,
// run.job and run.second_job are the quor processes. The leader sends their ids through a pipe, as
// the test cannot learn its grandchildren's ids from fork.
bool start_as_job_on_terminal(TerminalRun& run, const std::string& directory, const std::string& stdin_path,
                              bool with_second_job) {
  const std::string slave_name = open_terminal(run);
  int job_pipe[2];
  if (slave_name.empty() || pipe2(job_pipe, O_CLOEXEC) != 0) return false;
  run.pid = fork();
  if (run.pid == 0) {
    setsid();
    const int terminal = open(slave_name.c_str(), O_RDWR);
    if (terminal < 0) _exit(126);
    const pid_t job = fork();
    if (job == 0) {
      // A process group of its own made the terminal's foreground, which
      // from the background needs SIGTTOU ignored for a moment.
      setpgid(0, 0);
      signal(SIGTTOU, SIG_IGN);
      tcsetpgrp(terminal, getpid());
      signal(SIGTTOU, SIG_DFL);
      exec_quor(run, directory, stdin_path, terminal);
    }
    const pid_t jobs[2] = {job, with_second_job ? start_second_job(run, directory, stdin_path, terminal, job) : -1};
    (void)!write(job_pipe[1], jobs, sizeof jobs);
    int status = 0;
    // Without WUNTRACED a job that is merely stopped does not count as ended. With two jobs, the
    // status passed on is that of the last to end.
    for (int left = with_second_job ? 2 : 1; left > 0;) {
      if (waitpid(-1, &status, 0) > 0) --left;
      else if (errno != EINTR) break;
    }
    end_as(status);
  }
  // Without this close the read below could never see end of file, and a leader that died before
  // writing would hang the test.
  close(job_pipe[1]);
  pid_t jobs[2] = {-1, -1};
  const bool told = run.pid > 0 && read(job_pipe[0], jobs, sizeof jobs) == sizeof jobs;
  close(job_pipe[0]);
  run.job = jobs[0];
  run.second_job = jobs[1];
  return told && run.job > 0 && (!with_second_job || run.second_job > 0);
}

namespace {

// The key read opens the terminal by the name /dev/tty, which no other
// handle of the run has.
bool has_key_read_handle(const std::string& process) {
  // With an error code, a process that has gone gives an empty iteration instead of an exception.
  std::error_code ignored;
  for (const auto& fd : std::filesystem::directory_iterator(process + "/fd", ignored)) {
    if (std::filesystem::read_symlink(fd.path(), ignored) == "/dev/tty") return true;
  }
  return false;
}

}  // namespace

bool wait_for_key_read(pid_t pid) {
  const auto deadline = Clock::now() + kDeadline;
  const std::string process = "/proc/" + std::to_string(pid);
  while (Clock::now() < deadline) {
    const std::string stat = read_file(process + "/stat");
    // The state letter follows the name in parentheses, as in "123 (quor) S"; the search is from
    // the end because a name may itself contain a parenthesis. S is an interruptible sleep, so
    // together with the open handle the process is taken to be waiting for a key.
    const auto name_end = stat.rfind(')');
    if (name_end != std::string::npos && stat.compare(name_end, 3, ") S") == 0 && has_key_read_handle(process)) {
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

// T is the state of a process stopped by a signal. Needs run.job, which start_as_job_on_terminal
// sets.
bool wait_for_job_stopped(const TerminalRun& run) {
  const auto deadline = Clock::now() + kDeadline;
  const std::string stat_path = "/proc/" + std::to_string(run.job) + "/stat";
  while (Clock::now() < deadline) {
    const std::string stat = read_file(stat_path);
    const auto name_end = stat.rfind(')');
    if (name_end != std::string::npos && stat.compare(name_end, 3, ") T") == 0) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

bool wait_for_exit(pid_t pid) {
  const auto deadline = Clock::now() + kDeadline;
  const std::string stat_path = "/proc/" + std::to_string(pid) + "/stat";
  while (Clock::now() < deadline) {
    const std::string stat = read_file(stat_path);
    const auto name_end = stat.rfind(')');
    // A zombie (Z) has ended but is not yet reaped, and an empty stat means it is gone altogether.
    // Nothing is reaped here, so finish_on_terminal can still collect the status.
    if (name_end == std::string::npos || stat.compare(name_end, 3, ") Z") == 0) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

// Each match moves run.seen past itself, so successive calls find texts in order: on the screen
// "ok ok", waiting twice for "ok" leaves seen at 2, then 5. Text already received is searched
// before any new read.
bool wait_for_text(TerminalRun& run, const std::string& text) {
  const auto deadline = Clock::now() + kDeadline;
  for (;;) {
    const auto found = run.screen.find(text, run.seen);
    if (found != std::string::npos) {
      run.seen = found + text.size();
      return true;
    }
    pollfd p{run.master, POLLIN, 0};
    if (poll(&p, 1, milliseconds_left(deadline)) <= 0) return false;
    std::string bytes;
    if (!append_available(run.master, bytes)) return false;
    for (char c : bytes) {
      if (c != '\r') run.screen += c;
    }
  }
}

termios terminal_settings(const TerminalRun& run) {
  termios settings{};
  tcgetattr(run.slave, &settings);
  return settings;
}

// Bytes typed before this point would go through line editing and echo instead of reaching quor as
// single keys.
bool wait_for_raw_mode(TerminalRun& run) {
  const auto deadline = Clock::now() + kDeadline;
  while (Clock::now() < deadline) {
    if ((terminal_settings(run).c_lflag & ICANON) == 0) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

// Bytes written to the master arrive as if typed, so a control character can raise a signal when
// the terminal's settings say so. The loop carries on after a partial write.
void type_on_terminal(TerminalRun& run, const std::string& bytes) {
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = write(run.master, bytes.data() + written, bytes.size() - written);
    if (n <= 0) return;
    written += n;
  }
}

ProcessResult finish_on_terminal(TerminalRun& run) {
  ProcessResult result;
  const auto deadline = Clock::now() + kDeadline;
  int status = 0;
  pid_t ended = 0;
  // The screen is read while waiting, since a process blocked on a full terminal would never exit.
  while ((ended = waitpid(run.pid, &status, WNOHANG)) == 0 && Clock::now() < deadline) {
    pollfd p{run.master, POLLIN, 0};
    if (poll(&p, 1, kPollStepMs) > 0) append_available(run.master, run.screen);
  }
  if (ended == run.pid) {
    record_status(result, status);
  } else {
    reap(run.pid, result, deadline);
  }
  // The ids are free for reuse once reaped; -1 keeps the destructor from signalling an unrelated
  // process.
  run.pid = -1;
  run.job = -1;
  run.second_job = -1;
  // Whatever the terminal still holds for the screen.
  pollfd p{run.master, POLLIN, 0};
  while (poll(&p, 1, 0) > 0 && append_available(run.master, run.screen)) {
  }
  // The loops above add bytes with their carriage returns, unlike wait_for_text. Removing them
  // leaves run.seen valid, as the text before it had none.
  std::string shown;
  for (char c : run.screen) {
    if (c != '\r') shown += c;
  }
  run.screen = shown;
  result.output = shown;
  record_run(result, "");
  return result;
}

std::string unread_terminal_input(TerminalRun& run) {
  // In canonical mode an unfinished line cannot be read, so the terminal is made raw first;
  // TCSANOW keeps the pending input, which a flushing change would discard. The settings stay
  // changed, so any comparison of them must come before this call.
  termios raw = terminal_settings(run);
  cfmakeraw(&raw);
  tcsetattr(run.slave, TCSANOW, &raw);
  std::string bytes;
  pollfd p{run.slave, POLLIN, 0};
  while (poll(&p, 1, 0) > 0 && append_available(run.slave, bytes)) {
  }
  return bytes;
}

// Compared member by member, because a memcmp of the whole structure would also take in any
// padding.
bool same_settings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0 &&
         cfgetispeed(&a) == cfgetispeed(&b) && cfgetospeed(&a) == cfgetospeed(&b);
}

}  // namespace quor
