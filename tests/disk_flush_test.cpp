// The flush to disk before a file is renamed into place, seen through a
// link-time seam: this executable is linked with -Wl,--wrap=fsync and
// -Wl,--wrap=syncfs, so that every call the core makes reaches the
// wrappers below, which count it, note what the folder held at that
// moment, and fail it with EIO when asked. (The programs are linked
// statically, so a preloaded library could not reach their calls.)
#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/output_folder.h"
#include "core/output_target.h"
#include "core/safe_output.h"
#include "scratch_folder.h"

extern "C" int __real_fsync(int fd);
extern "C" int __real_syncfs(int fd);

namespace {

// What the wrappers do and saw; the tests run one at a time.
struct FlushSeam {
  bool fail = false;
  int calls = 0;
  const quor::ScratchFolder* folder = nullptr;
  std::vector<std::string> names_at_flush;
  std::string watched;  // a folder in it whose names are noted too, when set
  std::vector<std::string> watched_at_flush;
};

// The names in a folder, sorted.
std::vector<std::string> names_in(const std::string& path) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}
FlushSeam seam;

int flushed(int fd, int (*real)(int)) {
  ++seam.calls;
  if (seam.folder != nullptr) seam.names_at_flush = seam.folder->names();
  if (!seam.watched.empty()) seam.watched_at_flush = names_in(seam.watched);
  if (!seam.fail) return real(fd);
  errno = EIO;
  return -1;
}

}  // namespace

extern "C" int __wrap_fsync(int fd) { return flushed(fd, __real_fsync); }
extern "C" int __wrap_syncfs(int fd) { return flushed(fd, __real_syncfs); }

namespace quor {

namespace {

class DiskFlush : public testing::Test {
 protected:
  void SetUp() override { seam = FlushSeam{false, 0, &folder, {}, {}, {}}; }
  void TearDown() override { seam = FlushSeam{}; }
  ScratchFolder folder;
};

// The file is flushed once, while it is still the temporary file beside
// the target: the rename comes after it.
TEST_F(DiskFlush, HappensOnceBeforeTheRename) {
  SafeOutput out;
  ASSERT_EQ(0, open_safe_output(out, folder.file("plot.svg")));
  write_safe_output(out, "<svg/>\n");
  EXPECT_EQ(0, commit_safe_output(out));
  EXPECT_EQ(1, seam.calls);
  ASSERT_EQ(1u, seam.names_at_flush.size());
  EXPECT_NE("plot.svg", seam.names_at_flush.front());
  EXPECT_EQ((std::vector<std::string>{"plot.svg"}), folder.names());
}

// A flush that fails is the write's failure: reported with its error, the
// old file kept as it was, a new one never made, no temporary file left.
TEST_F(DiskFlush, ThatFailsLeavesNothing) {
  folder.write("old.svg", "the old plot\n");
  seam.fail = true;
  for (const char* name : {"old.svg", "new.svg"}) {
    SCOPED_TRACE(name);
    SafeOutput out;
    ASSERT_EQ(0, open_safe_output(out, folder.file(name)));
    write_safe_output(out, "<svg/>\n");
    EXPECT_EQ(EIO, commit_safe_output(out));
    EXPECT_EQ(OutputStage::Write, out.stage);
    EXPECT_EQ((std::vector<std::string>{"old.svg"}), folder.names());
  }
  EXPECT_EQ("the old plot\n", file_text(folder.file("old.svg")));
}

// Through the programs' writer: the status names the write step and the
// error, and nothing is left.
TEST_F(DiskFlush, ThatFailsIsTheOutputsFailure) {
  seam.fail = true;
  OutputTarget out;
  ASSERT_EQ(0, open_output_target(out, folder.file("spectrum.csv")).error);
  ASSERT_EQ(0, write_output_target(out, "site,damping\n").error);
  const OutputStatus status = finish_output_target(out);
  EXPECT_EQ(EIO, status.error);
  EXPECT_EQ(OutputStage::Write, status.stage);
  EXPECT_TRUE(folder.names().empty());
}

// A folder of many files costs one flush for the whole run, not one per
// file, and it comes while every file is still staged: none of the run's
// names is in the folder yet, so a crash before it leaves none half
// written.
TEST_F(DiskFlush, OfAFolderIsOneForTheWholeRunBeforeAnyRename) {
  const std::vector<std::string> names = {"a.tcl", "b.tcl", "c.tcl", "d.tcl", "e.tcl"};
  OutputFolder run;
  const std::string path = folder.file("tcl");
  ASSERT_EQ(FolderCheck::Ready, open_output_folder(run, path, names, false).check);
  seam.watched = path;
  for (std::size_t i = 0; i < names.size(); ++i) {
    OutputTarget out;
    ASSERT_EQ(0, open_folder_file(run, out).error);
    ASSERT_EQ(0, write_output_target(out, "# a spectrum\n").error);
    ASSERT_EQ(0, finish_output_target(out).error);
  }
  EXPECT_EQ(0, seam.calls);
  EXPECT_EQ(0, commit_output_folder(run).error);
  EXPECT_EQ(1, seam.calls);
  // Staged files only: the five and the manifest, under hidden names.
  EXPECT_EQ(names.size() + 1, seam.watched_at_flush.size());
  for (const std::string& name : seam.watched_at_flush) EXPECT_EQ('.', name[0]) << name;
  std::vector<std::string> expected = names;
  expected.insert(expected.begin(), kManifestName);
  EXPECT_EQ(expected, names_in(path));
}

// A folder of files written all at once is flushed before any file is
// renamed into place; when that fails, none of them is there.
TEST_F(DiskFlush, OfAFolderThatFailsLeavesNoFile) {
  seam.fail = true;
  OutputFolder run;
  const std::string path = folder.file("tcl");
  ASSERT_EQ(FolderCheck::Ready, open_output_folder(run, path, {"a.tcl", "b.tcl"}, false).check);
  for (int i = 0; i < 2; ++i) {
    OutputTarget out;
    ASSERT_EQ(0, open_folder_file(run, out).error);
    ASSERT_EQ(0, write_output_target(out, "# a spectrum\n").error);
    ASSERT_EQ(0, finish_output_target(out).error);
  }
  const FolderFailure failure = commit_output_folder(run);
  EXPECT_EQ(EIO, failure.error);
  EXPECT_GE(seam.calls, 1);
  // The folder this run created goes again, or stays empty.
  if (std::filesystem::exists(path)) {
    EXPECT_TRUE(std::filesystem::is_empty(path));
  }
  EXPECT_TRUE(folder.names().empty() || folder.names() == std::vector<std::string>{"tcl"});
}

}  // namespace

}  // namespace quor
