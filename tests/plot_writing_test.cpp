// quor-plot when its output cannot be written, or would destroy one of its
// inputs: a message with the system's reason, exit status 1, and nothing
// lost: an old plot kept whole, no partial or temporary file left, and a
// target that is not a regular file (a device, a FIFO, a symlink) never
// removed or replaced.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "plot_run.h"
#include "svg_check.h"

namespace quor {

namespace {

// Longer than a pipe holds, so that a reader that leaves is noticed while
// the document is still being written.
const std::string kLongTitle(100000, 't');

std::vector<std::string> names_in(const TempDir& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

mode_t type_of(const std::string& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0 ? (info.st_mode & S_IFMT) : 0;
}

TEST(QuorPlotWriting, FailedWriteToAFileKeepsTheOldPlotAndLeavesNoOtherFile) {
  for (const bool had_plot : {true, false}) {
    SCOPED_TRACE(had_plot ? "an old plot" : "no plot before");
    TempDir dir;
    quor_spectrum(dir, "good.txt");
    if (had_plot) std::ofstream(dir.file("plot.svg")) << "old plot";
    // 4 blocks of 512 bytes: far less than the document.
    const ProcessResult run = run_plot_script(dir, "ulimit -f 4 && exec $PLOT --output plot.svg good.txt");
    EXPECT_TRUE(run.exited) << "signal " << run.signal;
    EXPECT_EQ(1, run.exit_status);
    EXPECT_EQ("quor-plot: cannot write plot.svg: File too large\n", run.errors);
    const std::vector<std::string> expected =
        had_plot ? std::vector<std::string>{"good.txt", "plot.svg"} : std::vector<std::string>{"good.txt"};
    EXPECT_EQ(expected, names_in(dir));
    if (had_plot) {
      EXPECT_EQ("old plot", read_file(dir.file("plot.svg")));
    }
  }
}

// Opens the FIFO for reading before quor-plot starts, so that its open
// does not wait; closes it once quor-plot has filled part of the pipe.
// Not inherited, so that the program is not a reader itself.
struct LeavingReader {
  explicit LeavingReader(const std::string& fifo) : fd(open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)) {
    reader = std::thread([this] {
      int queued = 0;
      while (!done && (ioctl(fd, FIONREAD, &queued) != 0 || queued == 0)) std::this_thread::yield();
      close(fd);
    });
  }
  ~LeavingReader() {
    done = true;
    reader.join();
  }
  int fd;
  std::atomic<bool> done{false};
  std::thread reader;
};

TEST(QuorPlotWriting, TargetsThatAreNotFilesAreWrittenInPlaceAndKept) {
  TempDir dir;
  quor_spectrum(dir, "good.txt");
  ASSERT_EQ(0, symlink("/dev/full", dir.file("full-link").c_str()));
  ASSERT_EQ(0, mkfifo(dir.file("fifo").c_str(), 0600));
  struct Case {
    std::string target, reason;
    mode_t type;
  };
  std::vector<Case> cases = {{"full-link", "No space left on device", S_IFLNK}, {"fifo", "Broken pipe", S_IFIFO}};
  const bool node = geteuid() == 0 && mknod(dir.file("full-node").c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0;
  if (node) cases.push_back({"full-node", "No space left on device", S_IFCHR});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    ProcessResult run;
    if (c.type == S_IFIFO) {
      const LeavingReader reader(dir.file(c.target));
      run = run_plot_script(dir, "exec $PLOT --title \"$1\" --output fifo good.txt", {kLongTitle});
    } else {
      run = run_plot_script(dir, "exec $PLOT --output \"$1\" good.txt", {c.target});
    }
    EXPECT_TRUE(run.exited) << "signal " << run.signal;
    EXPECT_EQ(1, run.exit_status);
    EXPECT_EQ("quor-plot: cannot write " + c.target + ": " + c.reason + "\n", run.errors);
    EXPECT_EQ(c.type, type_of(dir.file(c.target)));
  }
  EXPECT_EQ(S_IFCHR, type_of("/dev/full"));
  EXPECT_EQ(node ? 4u : 3u, names_in(dir).size());
  if (!node) GTEST_SKIP() << "not root, or mknod refused: the device node case was not run";
}

TEST(QuorPlotWriting, StandardOutputThatCannotBeWrittenIsReported) {
  TempDir dir;
  quor_spectrum(dir, "good.txt");
  const struct {
    const char* what;
    std::string script;
    std::string errors;
  } cases[] = {
      {"a full device", "$PLOT good.txt > /dev/full; echo \"status $?\" >&2",
       "quor-plot: cannot write standard output: No space left on device\nstatus 1\n"},
      {"a reader that leaves", "{ $PLOT --title \"$1\" good.txt; echo \"status $?\" >&2; } | head -c 1 > /dev/null",
       "quor-plot: cannot write standard output: Broken pipe\nstatus 1\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ProcessResult run = run_plot_script(dir, c.script, {kLongTitle});
    EXPECT_EQ(c.errors, run.errors);
  }
}

TEST(QuorPlotWriting, AnOutputThatIsAnInputIsRefused) {
  TempDir dir;
  // The output's name has no extension or an image's, as quor-plot takes
  // it; the input it names is a quor file all the same.
  const std::string good = quor_spectrum(dir, "good");
  const std::string other = quor_spectrum(dir, "other.txt", "0.02");
  ASSERT_EQ(0, link(dir.file("good").c_str(), dir.file("hard.svg").c_str()));
  ASSERT_EQ(0, symlink("good", dir.file("soft.svg").c_str()));
  const char* const outputs[] = {"good", "./good", "hard.svg", "soft.svg"};
  for (const char* output : outputs) {
    SCOPED_TRACE(output);
    const ProcessResult run = run_plot(dir, {"--output", output, "other.txt", "good"});
    EXPECT_EQ(1, run.exit_status);
    EXPECT_EQ(std::string("quor-plot: --output ") + output + " is the input file good; nothing written\n",
              run.errors);
    EXPECT_EQ(good, read_file(dir.file("good")));
    EXPECT_EQ(other, read_file(dir.file("other.txt")));
    EXPECT_EQ(S_IFLNK, type_of(dir.file("soft.svg")));
  }
}

TEST(QuorPlotWriting, AWrittenPlotReplacesTheOldOneWhole) {
  TempDir dir;
  quor_spectrum(dir, "good.txt");
  std::ofstream(dir.file("plot.svg")) << "old plot";
  ASSERT_EQ(0, chmod(dir.file("plot.svg").c_str(), 0640));
  const ProcessResult run = run_plot(dir, {"--output", "plot.svg", "good.txt"});
  EXPECT_EQ(0, run.exit_status);
  EXPECT_EQ("", run.errors);
  const SvgReading svg = read_svg(read_file(dir.file("plot.svg")));
  EXPECT_EQ("", svg.problem);
  EXPECT_EQ(3, svg.curves);
  EXPECT_EQ((std::vector<std::string>{"good.txt", "plot.svg"}), names_in(dir));
  struct stat info {};
  ASSERT_EQ(0, stat(dir.file("plot.svg").c_str(), &info));
  EXPECT_EQ(0640u, info.st_mode & 07777);
}

}  // namespace

}  // namespace quor
