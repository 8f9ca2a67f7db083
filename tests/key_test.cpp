// The final key read, driven through a pseudo-terminal whose session
// leader is the real binary.
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "quor_process.h"
#include "transcript.h"

namespace quor {

namespace {

const std::string kAcceptedAnswers = "1 1 48 36 0.05 out.txt\n";
const std::string kRejectedAnswers = "2 1 1 100 0.05 never.txt\n";

// Starts quor with its answers in a file, so that only the key comes from
// the terminal, and waits until it is reading that key.
bool start_waiting_for_key(TerminalRun& run, const TempDir& dir, const std::string& answers) {
  const std::string answers_path = dir.file("answers");
  std::ofstream(answers_path) << answers;
  return start_on_terminal(run, dir.path, answers_path) && wait_for_text(run, kPressAnyKey) &&
         wait_for_raw_mode(run);
}

struct KeyCase {
  const char* name;
  std::string bytes;
  int code;
};

// Cases show by name in failure messages.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class KeyRead : public testing::TestWithParam<KeyCase> {};

TEST_P(KeyRead, ExitStatusIsTheKeyCode) {
  const KeyCase& c = GetParam();
  TempDir dir;
  TerminalRun run;
  ASSERT_TRUE(start_waiting_for_key(run, dir, kAcceptedAnswers)) << run.screen;
  type_on_terminal(run, c.bytes);
  const ProcessResult result = finish_on_terminal(run);
  ASSERT_FALSE(result.timed_out);
  EXPECT_TRUE(result.exited);
  EXPECT_EQ(c.code, result.exit_status);
  EXPECT_TRUE(same_settings(run.settings_before, terminal_settings(run)));
  // The whole sequence was read: nothing is left for the shell.
  EXPECT_EQ("", unread_terminal_input(run));
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyRead,
    testing::Values(KeyCase{"Enter", "\r", 13}, KeyCase{"Space", " ", 32}, KeyCase{"Letter", "a", 97},
                    KeyCase{"Tab", "\t", 9}, KeyCase{"CtrlC", "\x03", 3}, KeyCase{"CtrlS", "\x13", 19},
                    KeyCase{"CtrlZ", "\x1a", 26}, KeyCase{"CtrlBackslash", "\x1c", 28},
                    KeyCase{"Erase", "\x7f", 8}, KeyCase{"Escape", "\x1b", 27},
                    KeyCase{"Up", "\x1b[A", 224}, KeyCase{"LeftApplicationMode", "\x1bOD", 224},
                    KeyCase{"Home", "\x1b[H", 224}, KeyCase{"HomeTilde", "\x1b[1~", 224},
                    KeyCase{"End", "\x1b[F", 224}, KeyCase{"Insert", "\x1b[2~", 224},
                    KeyCase{"Delete", "\x1b[3~", 224}, KeyCase{"PageDown", "\x1b[6~", 224},
                    KeyCase{"F1", "\x1bOP", 0}, KeyCase{"F1LinuxConsole", "\x1b[[A", 0},
                    KeyCase{"F5", "\x1b[15~", 0}, KeyCase{"F10", "\x1b[21~", 0},
                    KeyCase{"F11", "\x1b[23~", 224}, KeyCase{"F12", "\x1b[24~", 224},
                    KeyCase{"CtrlRight", "\x1b[1;5C", 224}, KeyCase{"ShiftF1", "\x1b[1;2P", 0},
                    KeyCase{"CtrlF5", "\x1b[15;5~", 0}, KeyCase{"AltShiftDelete", "\x1b[3;4~", 224},
                    KeyCase{"ShiftTab", "\x1b[Z", 0}, KeyCase{"Unknown", "\x1b[99;99y", 0},
                    KeyCase{"AltLetter", "\x1b" "a", 97}, KeyCase{"AltUp", "\x1b\x1b[A", 224},
                    KeyCase{"EAcute", "\xc3\xa9", 233}, KeyCase{"Euro", "\xe2\x82\xac", 63},
                    KeyCase{"Emoji", "\xf0\x9f\x98\x80", 63}),
    [](const testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

TEST(KeyWait, InputErrorReadsItsKeyFromTheTerminal) {
  for (const std::string key : {"\r", "x", "\x1b[A"}) {
    TempDir dir;
    TerminalRun run;
    ASSERT_TRUE(start_waiting_for_key(run, dir, kRejectedAnswers)) << run.screen;
    type_on_terminal(run, key);
    const ProcessResult result = finish_on_terminal(run);
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(1, result.exit_status);
    EXPECT_NE(std::string::npos, result.output.find(kInputError + kPressAnyKey));
    EXPECT_TRUE(same_settings(run.settings_before, terminal_settings(run)));
  }
}

TEST(KeyWait, SignalWhileWaitingRestoresTheTerminal) {
  for (int signal_number : {SIGTERM, SIGHUP, SIGINT}) {
    TempDir dir;
    TerminalRun run;
    ASSERT_TRUE(start_waiting_for_key(run, dir, kAcceptedAnswers)) << run.screen;
    kill(run.pid, signal_number);
    const ProcessResult result = finish_on_terminal(run);
    EXPECT_FALSE(result.exited);
    EXPECT_EQ(signal_number, result.signal);
    EXPECT_TRUE(same_settings(run.settings_before, terminal_settings(run))) << signal_number;
  }
}

TEST(KeyWait, EveryPromptIsVisibleBeforeItsAnswer) {
  TempDir dir;
  TerminalRun run;
  ASSERT_TRUE(start_on_terminal(run, dir.path));
  const struct {
    std::string prompt, answer;
  } steps[] = {
      {kBanner, "1\n"},
      {"\n\n Enter the peak ground acceleration (G) \n", "1\n"},
      {"\n\n Enter the peak ground velocity (in/sec) \n", "48\n"},
      {"\n\n Enter the peak ground displacement (in) \n", "36\n"},
      {"\n\n Enter the damping ratio \n", "0.05\n"},
      {crossover("   0.781", "   4.712") + kFileQuestion, "typed.txt\n"},
      {kEnglishClosing, ""},
  };
  for (const auto& step : steps) {
    ASSERT_TRUE(wait_for_text(run, step.prompt)) << "waiting for" << step.prompt << "\nscreen:" << run.screen;
    type_on_terminal(run, step.answer);
  }
  ASSERT_TRUE(wait_for_raw_mode(run));
  type_on_terminal(run, " ");
  const ProcessResult result = finish_on_terminal(run);
  EXPECT_TRUE(result.exited);
  EXPECT_EQ(32, result.exit_status);
  EXPECT_TRUE(file_exists(dir.file("typed.txt")));
  EXPECT_TRUE(same_settings(run.settings_before, terminal_settings(run)));
}

}  // namespace

namespace {

// Answers typed at the terminal, with an end of input (Ctrl+D at the start
// of a line) where the script has "\x04"; returns the finished run.
ProcessResult answer_on_terminal(TerminalRun& run, const TempDir& dir, const std::string& before_name,
                                 const std::string& at_name) {
  if (!start_on_terminal(run, dir.path) || !wait_for_text(run, kBanner)) return {};
  type_on_terminal(run, before_name);
  if (!wait_for_text(run, kFileQuestion)) return {};
  type_on_terminal(run, at_name);
  if (!wait_for_text(run, kPressAnyKey) || !wait_for_raw_mode(run)) return {};
  type_on_terminal(run, "\r");
  return finish_on_terminal(run);
}

TEST(ConsoleInput, EndOfInputAtTheNameQuestionWaitsForOneMoreLine) {
  TempDir dir;
  TerminalRun run;
  const ProcessResult result = answer_on_terminal(run, dir, "1 1 48 36 0.05\n", "\x04" "later.txt\n");
  EXPECT_TRUE(result.exited) << run.screen;
  EXPECT_EQ(13, result.exit_status);
  EXPECT_TRUE(file_exists(dir.file("later.txt")));
}

TEST(ConsoleInput, NoNameWhenThatLineBeginsWithWhiteSpace) {
  TempDir dir;
  TerminalRun run;
  const ProcessResult result = answer_on_terminal(run, dir, "1 1 48 36 0.05\n", "\x04" " late.txt\n");
  EXPECT_TRUE(result.exited) << run.screen;
  EXPECT_EQ(1, result.exit_status);
  EXPECT_NE(std::string::npos,
            result.output.find("\n Cannot create the output file (no file name was given). \n" + kPressAnyKey));
  EXPECT_TRUE(std::filesystem::is_empty(dir.path));
}

TEST(ConsoleInput, EndOfInputEndsOnlyTheReadItMeets) {
  // The unit read meets the end of input and fails (0: metric); the next
  // reads wait for new lines, as at a console, rather than failing too.
  TempDir dir;
  TerminalRun run;
  const ProcessResult result = answer_on_terminal(run, dir, "\x04" "2 0.5 900 0\n", "zero.txt\n");
  EXPECT_TRUE(result.exited) << run.screen;
  EXPECT_EQ(13, result.exit_status);
  EXPECT_NE(std::string::npos, result.output.find("(m/sec^2)"));
  // A damping ratio of zero: infinite amplified values from band 2 on.
  const std::string file = read_file(dir.file("zero.txt"));
  EXPECT_NE(std::string::npos, file.find("    0.03175     0.01011         inf         inf\n")) << file.substr(0, 1200);
}

}  // namespace

namespace {

bool is_raw(const termios& settings) { return (settings.c_lflag & (ICANON | ECHO | ISIG)) == 0; }

TEST(KeyWait, EverySignalThatEndsTheProcessRestoresTheTerminalFirst) {
  const int signals[] = {SIGQUIT, SIGABRT,   SIGUSR1, SIGUSR2, SIGALRM,  SIGXCPU,      SIGVTALRM, SIGPROF,
                         SIGTRAP, SIGSYS,    SIGPWR,  SIGIO,   SIGSTKFLT, SIGBUS,      SIGSEGV,   SIGFPE,
                         SIGILL,  SIGRTMIN, SIGRTMIN + 7, SIGRTMAX};
  for (const int signal_number : signals) {
    SCOPED_TRACE(strsignal(signal_number));
    TempDir dir;
    TerminalRun run;
    ASSERT_TRUE(start_waiting_for_key(run, dir, kAcceptedAnswers)) << run.screen;
    kill(run.pid, signal_number);
    const ProcessResult result = finish_on_terminal(run);
    EXPECT_FALSE(result.exited);
    EXPECT_EQ(signal_number, result.signal);
    EXPECT_TRUE(same_settings(run.settings_before, terminal_settings(run)));
  }
}

// Signals set to be ignored, by the caller or by quor for the writes, do
// not end the wait: the key still does.
TEST(KeyWait, IgnoredSignalsStayIgnored) {
  TempDir dir;
  TerminalRun run;
  run.ignored_signals = {SIGUSR1, SIGTERM, SIGRTMIN};
  ASSERT_TRUE(start_waiting_for_key(run, dir, kAcceptedAnswers)) << run.screen;
  for (const int signal_number : {SIGUSR1, SIGTERM, SIGRTMIN, SIGPIPE, SIGXFSZ}) kill(run.pid, signal_number);
  EXPECT_TRUE(is_raw(terminal_settings(run)));
  type_on_terminal(run, "b");
  const ProcessResult result = finish_on_terminal(run);
  EXPECT_TRUE(result.exited);
  EXPECT_EQ('b', result.exit_status);
  EXPECT_TRUE(same_settings(run.settings_before, terminal_settings(run)));
}

TEST(KeyWait, StopRestoresTheTerminalAndContinueMakesItRawAgain) {
  for (const int signal_number : {SIGTSTP, SIGTTIN, SIGTTOU, SIGSTOP}) {
    SCOPED_TRACE(strsignal(signal_number));
    TempDir dir;
    TerminalRun run;
    const std::string answers_path = dir.file("answers");
    std::ofstream(answers_path) << kAcceptedAnswers;
    ASSERT_TRUE(start_as_job_on_terminal(run, dir.path, answers_path));
    ASSERT_TRUE(wait_for_text(run, kPressAnyKey) && wait_for_raw_mode(run)) << run.screen;
    kill(run.job, signal_number);
    ASSERT_TRUE(wait_for_job_stopped(run));
    if (signal_number == SIGSTOP) {
      // Not to be caught: the terminal stays raw until a shell puts its
      // own settings back, as it does for a stopped job.
      EXPECT_TRUE(is_raw(terminal_settings(run)));
      tcsetattr(run.slave, TCSANOW, &run.settings_before);
    }
    EXPECT_TRUE(same_settings(run.settings_before, terminal_settings(run)));
    kill(run.job, SIGCONT);
    ASSERT_TRUE(wait_for_raw_mode(run));
    EXPECT_TRUE(is_raw(terminal_settings(run)));
    type_on_terminal(run, "a");
    const ProcessResult result = finish_on_terminal(run);
    EXPECT_TRUE(result.exited);
    EXPECT_EQ('a', result.exit_status);
    EXPECT_TRUE(same_settings(run.settings_before, terminal_settings(run)));
  }
}

// Keys typed during the dialogue wait in the terminal, translated by its
// line mode; only those typed after raw mode began arrive as they are.
TEST(KeyWait, KeyTypedAheadOfTheWait) {
  const struct {
    const char* what;
    std::string ahead, after;
    int code;
  } cases[] = {
      {"Enter typed ahead", "\r", "", 13},
      {"a letter typed ahead", "x", "", 'x'},
      {"Alt+Enter typed ahead", "\x1b\r", "", 13},
      {"Ctrl+J once the wait began", "", "\n", 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    TerminalRun run;
    ASSERT_TRUE(start_on_terminal(run, dir.path) && wait_for_text(run, kBanner));
    type_on_terminal(run, "1 1 48 36 0.05 out.txt\r" + c.ahead);
    // A key typed ahead may be read before raw mode could be seen.
    if (!c.after.empty()) {
      ASSERT_TRUE(wait_for_text(run, kPressAnyKey) && wait_for_raw_mode(run)) << run.screen;
      type_on_terminal(run, c.after);
    }
    const ProcessResult result = finish_on_terminal(run);
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(c.code, result.exit_status);
    EXPECT_TRUE(file_exists(dir.file("out.txt")));
    EXPECT_TRUE(same_settings(run.settings_before, terminal_settings(run)));
  }
}

}  // namespace

namespace {

// The second quor finds the first one's raw settings and takes them for
// the terminal's own; whichever ends last, the terminal must end as it
// was before either began. The second is signalled once the first has
// ended: two processes ending in the same instant each read, then set,
// the settings, and no order between them is defined.
TEST(KeyWait, TwoWaitsOnOneTerminalLeaveItAsItWas) {
  for (const bool first_ends_first : {true, false}) {
    SCOPED_TRACE(first_ends_first ? "first ends first" : "second ends first");
    TempDir dir;
    TerminalRun run;
    const std::string answers_path = dir.file("answers");
    std::ofstream(answers_path) << kAcceptedAnswers;
    ASSERT_TRUE(start_as_job_on_terminal(run, dir.path, answers_path, true));
    ASSERT_TRUE(wait_for_key_read(run.job) && wait_for_key_read(run.second_job)) << run.screen;
    const pid_t ending_first = first_ends_first ? run.job : run.second_job;
    kill(ending_first, SIGTERM);
    ASSERT_TRUE(wait_for_exit(ending_first));
    kill(first_ends_first ? run.second_job : run.job, SIGTERM);
    const ProcessResult result = finish_on_terminal(run);
    EXPECT_EQ(SIGTERM, result.signal);
    EXPECT_TRUE(same_settings(run.settings_before, terminal_settings(run)));
  }
}

}  // namespace

}  // namespace quor
