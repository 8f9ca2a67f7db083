// Runs the real quor binary, either with no controlling terminal at all or
// as the session leader of a pseudo-terminal, with a deadline on every wait
// so that no test can hang.
#ifndef QUOR_TESTS_QUOR_PROCESS_H_
#define QUOR_TESTS_QUOR_PROCESS_H_

#include <sys/types.h>
#include <termios.h>

#include <string>
#include <vector>

namespace quor {

struct ProcessResult {
  std::string output;  // standard output, or what the terminal showed
  std::string errors;  // standard error (runs without a terminal)
  bool timed_out = false;
  bool exited = false;
  int exit_status = -1;
  int signal = 0;  // the signal that ended it, when it did not exit
  long peak_kib = 0;  // its largest resident set while a large input was written
};

// Standard input too large to build in memory: `head`, then `fill_count`
// copies of `fill`, then `tail`, made as the pipe takes them.
struct StreamedInput {
  std::string head;
  char fill = ' ';
  unsigned long long fill_count = 0;
  std::string tail;
};

// A fresh directory under the system's temporary folder, removed at the end.
struct TempDir {
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::string path;
  std::string file(const std::string& name) const { return path + "/" + name; }
};

std::string read_file(const std::string& path);
// The program's path from PATH, or "" when it is not there.
std::string find_program(const std::string& program);
bool file_exists(const std::string& path);

// A program in `directory`, in a new session without a controlling
// terminal, with `input` on a pipe as standard input. `recorded` is false
// for programs not of this project, whose output varies from run to run.
ProcessResult run_program(const std::string& directory, const std::vector<std::string>& command,
                          const std::string& input = "", bool recorded = true);
ProcessResult run_quor(const std::string& directory, const std::string& input);
ProcessResult run_quor_streamed(const std::string& directory, const StreamedInput& input);

// quor as the session leader of a new pseudo-terminal. Standard input and
// output are the terminal, unless `stdin_path` names a file to read from.
struct TerminalRun {
  TerminalRun() = default;
  ~TerminalRun();  // ends a process still running and closes the terminal
  TerminalRun(const TerminalRun&) = delete;
  TerminalRun& operator=(const TerminalRun&) = delete;
  int master = -1;
  int slave = -1;  // the test's own handle, for reading the settings
  pid_t pid = -1;
  std::string screen;  // what the terminal showed, carriage returns dropped
  std::size_t seen = 0;
  termios settings_before{};
  std::vector<int> ignored_signals;  // set to be ignored before quor starts
  pid_t job = -1;  // quor itself, when started as a job
  pid_t second_job = -1;
};

bool start_on_terminal(TerminalRun& run, const std::string& directory, const std::string& stdin_path = "");
// quor as the foreground job of a session whose leader waits for it as a
// shell does, so that a stop signal stops it (the session leader's own
// process group is orphaned, and the system discards its stops). `pid` is
// the leader, which ends as quor ends; `job` is quor. With a second job,
// a second quor starts in the same process group, as `quor & quor` does in
// a shell without job control, once the first has made the terminal raw;
// the leader then ends as the last of the two ends.
bool start_as_job_on_terminal(TerminalRun& run, const std::string& directory, const std::string& stdin_path,
                              bool with_second_job = false);
// Waits until quor `pid` has opened its terminal for the key and sleeps.
bool wait_for_key_read(pid_t pid);
// Waits until the job is stopped.
bool wait_for_job_stopped(const TerminalRun& run);
// Waits until quor `pid` has ended (gone, or a zombie its parent has not
// yet reaped): its terminal settings are then final.
bool wait_for_exit(pid_t pid);
// Waits until `text` has appeared after what was already waited for.
bool wait_for_text(TerminalRun& run, const std::string& text);
// Waits until the program has put the terminal in raw mode.
bool wait_for_raw_mode(TerminalRun& run);
void type_on_terminal(TerminalRun& run, const std::string& bytes);
termios terminal_settings(const TerminalRun& run);
// Waits for the process to end, collecting what the terminal shows.
ProcessResult finish_on_terminal(TerminalRun& run);
// Bytes still waiting in the terminal's input, read in raw mode.
std::string unread_terminal_input(TerminalRun& run);
bool same_settings(const termios& a, const termios& b);

}  // namespace quor

#endif  // QUOR_TESTS_QUOR_PROCESS_H_
