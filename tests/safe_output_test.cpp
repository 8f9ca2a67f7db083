// The safe writer on real files: regular targets are replaced whole or not
// at all; anything else is written in place and never removed.
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include "core/safe_output.h"
#include "scratch_folder.h"

namespace quor {

namespace {

using Names = std::vector<std::string>;

// Returns 0 or an error number. A failed open is returned at once; a failed write is not looked at
// in the loop but comes out of the commit. 2500 bytes go out as pieces of 1000, 1000 and 500; an
// empty text is committed without one write.
int write_whole(const std::string& path, const std::string& text) {
  SafeOutput out;
  if (const int error = open_safe_output(out, path); error != 0) return error;
  // In pieces, as a document is streamed.
  for (std::size_t at = 0; at < text.size(); at += 1000) write_safe_output(out, std::string_view(text).substr(at, 1000));
  return commit_safe_output(out);
}

TEST(SafeOutput, NewFileAppearsOnlyWhenCommitted) {
  ScratchFolder folder;
  const std::string target = folder.file("plot.svg");
  SafeOutput out;
  ASSERT_EQ(0, open_safe_output(out, target));
  write_safe_output(out, "<svg/>\n");
  EXPECT_FALSE(std::filesystem::exists(target));
  ASSERT_FALSE(out.temp_path.empty());
  // A rename replaces a file in one step only within one file system, so the temporary file has to
  // lie beside its target.
  EXPECT_EQ(std::filesystem::path(target).parent_path(), std::filesystem::path(out.temp_path).parent_path());
  EXPECT_EQ(0, commit_safe_output(out));
  EXPECT_EQ("<svg/>\n", file_text(target));
  // The folder's whole list also shows that no temporary file is left behind.
  EXPECT_EQ(Names{"plot.svg"}, folder.names());
}

TEST(SafeOutput, ReplacesAnExistingFileWhole) {
  ScratchFolder folder;
  const std::string target = folder.write("plot.svg", "old");
  // Longer than the few kilobytes a stream usually buffers, so that bytes are on their way to a
  // file before the commit; the old text must still be there.
  const std::string text(100000, 'n');
  SafeOutput out;
  ASSERT_EQ(0, open_safe_output(out, target));
  write_safe_output(out, text);
  EXPECT_EQ("old", file_text(target));
  EXPECT_EQ(0, commit_safe_output(out));
  EXPECT_EQ(text, file_text(target));
  EXPECT_EQ(Names{"plot.svg"}, folder.names());
}

TEST(SafeOutput, AbandonedOutputLeavesEverythingAsItWas) {
  ScratchFolder folder;
  const std::string existing = folder.write("old.svg", "old");
  // One target that exists and one that does not: the first must keep its bytes, the second must
  // not come into being.
  for (const std::string& target : {existing, folder.file("new.svg")}) {
    SafeOutput out;
    ASSERT_EQ(0, open_safe_output(out, target));
    write_safe_output(out, "partial");
    abandon_safe_output(out);
    EXPECT_EQ(nullptr, out.stream);
  }
  EXPECT_EQ("old", file_text(existing));
  EXPECT_EQ(Names{"old.svg"}, folder.names());
}

TEST(SafeOutput, TargetThatCannotBeCreated) {
  ScratchFolder folder;
  SafeOutput out;
  EXPECT_EQ(ENOENT, open_safe_output(out, folder.file("no/such/folder/plot.svg")));
  // A commit after a failed open gives the open's error again, so a caller can check the commit
  // alone.
  EXPECT_EQ(ENOENT, commit_safe_output(out));
  std::filesystem::create_directory(folder.file("folder"));
  // Where a folder is the target, the test holds only that some step fails, not which one or with
  // what number.
  EXPECT_NE(0, write_whole(folder.file("folder"), "x"));
  EXPECT_TRUE(std::filesystem::is_directory(folder.file("folder")));
  EXPECT_EQ(Names{"folder"}, folder.names());
}

TEST(SafeOutput, SameFile) {
  ScratchFolder folder;
  const std::string a = folder.write("a.txt", "a");
  const std::string b = folder.write("b.txt", "b");
  EXPECT_TRUE(same_file(a, a));
  EXPECT_TRUE(same_file(a, folder.path + "/./a.txt"));
  EXPECT_FALSE(same_file(a, b));
  EXPECT_FALSE(same_file(a, folder.file("missing")));
  // Equal paths are not enough: with no file behind them there is nothing to be the same.
  EXPECT_FALSE(same_file(folder.file("missing"), folder.file("missing")));
#ifndef _WIN32
  // A hard link is a second name of the same file, a symbolic link a file of its own that leads to
  // it; both must count as the same file.
  ASSERT_EQ(0, link(a.c_str(), folder.file("hard").c_str()));
  ASSERT_EQ(0, symlink(a.c_str(), folder.file("soft").c_str()));
  EXPECT_TRUE(same_file(folder.file("hard"), a));
  EXPECT_TRUE(same_file(a, folder.file("soft")));
#endif
}

#ifndef _WIN32
// The file's type as lstat sees it: S_IFREG, S_IFLNK, ...; 0 when absent.
mode_t type_of(const std::string& path) {
  struct stat info {};
  // The mask drops the permission bits, so the result can be compared with one constant. Were stat
  // called, a link would give the type of what it leads to.
  return lstat(path.c_str(), &info) == 0 ? (info.st_mode & S_IFMT) : 0;
}

TEST(SafeOutput, KeepsTheModeOfAReplacedFile) {
  ScratchFolder folder;
  const std::string target = folder.write("plot.svg", "old");
  // 0640 is neither the 0600 that mkstemp gives nor the 0644 usual for a new file, so finding it
  // later points to the old file's mode.
  ASSERT_EQ(0, chmod(target.c_str(), 0640));
  EXPECT_EQ(0, write_whole(target, "new"));
  struct stat info {};
  ASSERT_EQ(0, stat(target.c_str(), &info));
  EXPECT_EQ(0640u, info.st_mode & 07777);
}

TEST(SafeOutput, SymlinkAndCharacterDeviceAreWrittenInPlaceAndKept) {
  ScratchFolder folder;
  const std::string link = folder.file("full-link");
  // /dev/full can be opened but refuses each write with ENOSPC, so the failure has to come after
  // the open.
  ASSERT_EQ(0, symlink("/dev/full", link.c_str()));
  std::vector<std::string> targets = {link};
  const std::string node = folder.file("full-node");
  // Device 1, 7 is /dev/full on Linux. Making a node takes root, and a container may refuse even
  // root, so its absence is no failure.
  const bool made_node = geteuid() == 0 && mknod(node.c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0;
  if (made_node) targets.push_back(node);
  for (const std::string& target : targets) {
    SafeOutput out;
    ASSERT_EQ(0, open_safe_output(out, target)) << target;
    EXPECT_EQ("", out.temp_path);
    write_safe_output(out, std::string(10000, 'x'));
    EXPECT_EQ(ENOSPC, commit_safe_output(out)) << target;
  }
  EXPECT_EQ(S_IFLNK, type_of(link));
  EXPECT_EQ(S_IFCHR, type_of("/dev/full"));
  // The skip ends the test here, so the checks of the link stand above it and only those that need
  // the node below.
  if (!made_node) GTEST_SKIP() << "not root, or mknod refused here: the device node case was not run";
  EXPECT_EQ(S_IFCHR, type_of(node));
  EXPECT_EQ(targets.size(), folder.names().size());
}

TEST(SafeOutput, FifoWhoseReaderLeaves) {
  ScratchFolder folder;
  const std::string fifo = folder.file("fifo");
  ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
  // Opened first and without blocking: a FIFO opened for writing waits for a reader, and a
  // blocking open for reading would wait for a writer, in this same thread.
  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  SafeOutput out;
  ASSERT_EQ(0, open_safe_output(out, fifo));
  EXPECT_EQ("", out.temp_path);
  close(reader);
  // Under the signal's default action, a write to a FIFO without a reader would kill the whole
  // test program; ignored, the write fails with EPIPE. The old action is put back for the tests
  // that follow.
  void (*previous)(int) = signal(SIGPIPE, SIG_IGN);
  write_safe_output(out, std::string(100000, 'x'));
  EXPECT_EQ(EPIPE, commit_safe_output(out));
  signal(SIGPIPE, previous);
  EXPECT_EQ(S_IFIFO, type_of(fifo));
}

// A link to a regular file has that file replaced, its temporary file
// beside it, in the target's folder; the link stays a link.
TEST(SafeOutput, LinkToARegularFileReplacesItsTarget) {
  ScratchFolder folder;
  std::filesystem::create_directory(folder.file("sub"));
  const std::string target = folder.write("sub/plot.svg", "old");
  const std::string link = folder.file("link.svg");
  // The link's text is relative to the folder the link lies in, not to the working folder.
  ASSERT_EQ(0, symlink("sub/plot.svg", link.c_str()));
  SafeOutput out;
  ASSERT_EQ(0, open_safe_output(out, link));
  EXPECT_EQ(folder.file("sub"), std::filesystem::path(out.temp_path).parent_path().string());
  write_safe_output(out, "new");
  EXPECT_EQ("old", file_text(target));
  EXPECT_EQ(0, commit_safe_output(out));
  EXPECT_EQ("new", file_text(target));
  EXPECT_EQ(S_IFLNK, type_of(link));
  EXPECT_EQ((Names{"link.svg", "sub"}), folder.names());
  EXPECT_EQ(1u, std::distance(std::filesystem::directory_iterator(folder.file("sub")), {}));
}

// The stage that failed and the reason of that stage's own call: here the
// rename, refused because a folder has taken the target's place.
TEST(SafeOutput, RenameThatFailsIsReportedAsTheReplaceStage) {
  ScratchFolder folder;
  const std::string target = folder.write("plot.svg", "old");
  SafeOutput out;
  ASSERT_EQ(0, open_safe_output(out, target));
  write_safe_output(out, "new");
  // The target changes only now, after the open and the write, so that the rename alone can fail:
  // a file cannot be renamed onto a folder.
  std::filesystem::remove(target);
  std::filesystem::create_directories(folder.file("plot.svg/inside"));
  EXPECT_EQ(EISDIR, commit_safe_output(out));
  EXPECT_EQ(OutputStage::Replace, out.stage);
  EXPECT_EQ(Names{"plot.svg"}, folder.names());
  EXPECT_TRUE(std::filesystem::is_directory(folder.file("plot.svg/inside")));
}

// A staged file is left for its folder to rename or remove, whatever
// happened.
TEST(SafeOutput, StagedFileIsKeptCommittedOrNot) {
  ScratchFolder folder;
  for (const bool committed : {true, false}) {
    SafeOutput out;
    // A staged output is given a folder, not a target; the final name comes with
    // rename_staged_file, here "a" for the committed one and "b" for the abandoned one.
    ASSERT_EQ(0, open_staged_output(out, folder.path));
    EXPECT_EQ(folder.path, std::filesystem::path(out.temp_path).parent_path().string());
    write_safe_output(out, "staged");
    if (committed) {
      EXPECT_EQ(0, commit_safe_output(out));
    } else {
      abandon_safe_output(out);
    }
    EXPECT_EQ(nullptr, out.stream);
    EXPECT_EQ("staged", file_text(out.temp_path));
    EXPECT_EQ(0, rename_staged_file(out.temp_path, folder.file(committed ? "a" : "b")));
  }
  EXPECT_EQ(0, flush_staged_files(folder.path));
  EXPECT_EQ((Names{"a", "b"}), folder.names());
}

// Standard input is compared by its open file, in a child whose standard
// input is the file.
TEST(SafeOutput, SameFileAsStandardInput) {
  ScratchFolder folder;
  const std::string input = folder.write("sites.csv", "a");
  const std::string other = folder.write("other.csv", "b");
  ASSERT_EQ(0, symlink("sites.csv", folder.file("link.csv").c_str()));
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const int fd = open(input.c_str(), O_RDONLY);
    const bool answers = fd >= 0 && dup2(fd, 0) == 0 && same_file_as_standard_input(input) &&
                         same_file_as_standard_input(folder.file("link.csv")) &&
                         !same_file_as_standard_input(other) && !same_file_as_standard_input(folder.file("missing"));
    // The child answers by its exit status, since a failed expectation here would not be counted
    // in the parent. _exit leaves out the exit handlers and stream buffers copied from the parent.
    _exit(answers ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(child, waitpid(child, &status, 0));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// The creation of the temporary file, refused for want of a descriptor:
// the Create stage with that call's reason.
TEST(SafeOutput, CreationThatFailsIsReportedAsTheCreateStage) {
  ScratchFolder folder;
  const std::string target = folder.write("plot.svg", "old");
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    for (int fd = 3; fd < 1024; ++fd) close(fd);
    // Descriptors 0, 1 and 2 stay in use and a limit of 3 allows no number above 2, so the next
    // open fails with EMFILE.
    const rlimit limit{3, 3};
    setrlimit(RLIMIT_NOFILE, &limit);
    SafeOutput out;
    const bool reported = open_safe_output(out, target) == EMFILE && out.stage == OutputStage::Create &&
                          commit_safe_output(out) == EMFILE;
    _exit(reported ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(child, waitpid(child, &status, 0));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the open did not report EMFILE";
  EXPECT_EQ("old", file_text(target));
  EXPECT_EQ(Names{"plot.svg"}, folder.names());
}

// In a child process, so that the file size limit binds only there.
TEST(SafeOutput, FailedWriteKeepsTheOldFileAndLeavesNoTemporaryFile) {
  ScratchFolder folder;
  const std::string target = folder.write("plot.svg", "old");
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Passing the limit raises SIGXFSZ, which ends the process by default; ignored, the write
    // fails with EFBIG.
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{4096, 4096};
    setrlimit(RLIMIT_FSIZE, &limit);
    SafeOutput out;
    if (open_safe_output(out, target) != 0) _exit(1);
    write_safe_output(out, std::string(100000, 'x'));
    // The error and its stage are read before the commit, which must then give the same error
    // again; the parent checks what is left in the folder.
    _exit(out.error == EFBIG && out.stage == OutputStage::Write && commit_safe_output(out) == EFBIG ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(child, waitpid(child, &status, 0));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the commit did not report EFBIG";
  EXPECT_EQ("old", file_text(target));
  EXPECT_EQ(Names{"plot.svg"}, folder.names());
}
#endif

}  // namespace

}  // namespace quor
