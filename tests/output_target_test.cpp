// A program's output as the core gives it: the stage that failed with its
// own reason, nothing written after a failure, the output compared with
// the inputs; and a folder of files written all at once or not at all.
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#ifndef _WIN32
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include "core/output_folder.h"
#include "core/output_target.h"
#include "core/printable.h"
#include "scratch_folder.h"

namespace quor {

namespace {

using Names = std::vector<std::string>;

bool same(const OutputStatus& a, const OutputStatus& b) { return a.stage == b.stage && a.error == b.error; }

TEST(OutputTarget, EachStepReportsTheFirstFailure) {
  ScratchFolder folder;
  OutputTarget out;
  // The path as messages show it, a control byte escaped.
  EXPECT_NE(0, open_output_target(out, folder.file("no\x1b/plot.svg")).error);
  EXPECT_EQ(printable(folder.path) + "/no\\x1b/plot.svg", out.shown);
  const OutputStatus missing = open_output_target(out, folder.file("no/such/plot.svg"));
  EXPECT_TRUE(same(OutputStatus{OutputStage::Create, ENOENT}, missing));
  EXPECT_TRUE(same(missing, write_output_target(out, "x")));
  EXPECT_TRUE(same(missing, finish_output_target(out)));

  // The Replace stage: a folder has taken the target's place.
  const std::string target = folder.write("plot.svg", "old");
  ASSERT_EQ(0, open_output_target(out, target).error);
  EXPECT_EQ(0, write_output_target(out, "new").error);
  std::filesystem::remove(target);
  std::filesystem::create_directories(folder.file("plot.svg/inside"));
  const OutputStatus replaced = finish_output_target(out);
  EXPECT_EQ(OutputStage::Replace, replaced.stage);
  EXPECT_NE(0, replaced.error);
  EXPECT_EQ(Names{"plot.svg"}, folder.names());
}

TEST(OutputTarget, WrittenWholeOrToStandardOutput) {
  ScratchFolder folder;
  const std::string path = folder.file("new.svg");
  OutputTarget out;
  ASSERT_EQ(0, open_output_target(out, path).error);
  EXPECT_FALSE(out.standard_output);
  EXPECT_EQ(0, write_output_target(out, "<svg/>").error);
  EXPECT_EQ(0, finish_output_target(out).error);
  EXPECT_EQ("<svg/>", file_text(path));
  ASSERT_EQ(0, open_output_target(out, "").error);
  EXPECT_TRUE(out.standard_output);
  EXPECT_EQ("standard output", out.shown);
}

// Small writes are gathered and large ones passed on at once: whatever the
// mix, the file holds every byte in the order written.
TEST(OutputTarget, GatheredWritesKeepTheirOrder) {
  const std::size_t sizes[] = {1, kLargeWrite - 1, kLargeWrite, 7, kOutputBlock - 3, 5, kOutputBlock + 11, 2};
  ScratchFolder folder;
  const std::string path = folder.file("table.csv");
  OutputTarget out;
  ASSERT_EQ(0, open_output_target(out, path).error);
  std::string expected;
  char letter = 'a';
  for (const std::size_t size : sizes) {
    const std::string piece(size, letter++);
    expected += piece;
    ASSERT_EQ(0, write_output_target(out, piece).error);
  }
  EXPECT_EQ(0, finish_output_target(out).error);
  EXPECT_TRUE(file_text(path) == expected);  // not printed: megabytes
}

#ifndef _WIN32
// The first failed write is the last write: nothing more goes out, and the
// finish gives that same failure.
TEST(OutputTarget, NothingIsWrittenAfterAFailure) {
  OutputTarget out;
  ASSERT_EQ(0, open_output_target(out, "/dev/full").error);
  const OutputStatus full = write_output_target(out, std::string(100000, 'x'));
  EXPECT_TRUE(same(OutputStatus{OutputStage::Write, ENOSPC}, full));
  EXPECT_TRUE(same(full, write_output_target(out, "more")));
  EXPECT_TRUE(same(full, finish_output_target(out)));

  // A small write is held, so its failure is the finish's.
  ASSERT_EQ(0, open_output_target(out, "/dev/full").error);
  EXPECT_EQ(0, write_output_target(out, "a line\n").error);
  EXPECT_TRUE(same(OutputStatus{OutputStage::Write, ENOSPC}, finish_output_target(out)));
}

TEST(OutputTarget, OutputIsAnInput) {
  ScratchFolder folder;
  const std::string input = folder.write("in.txt", "a");
  const std::string other = folder.write("other.txt", "b");
  ASSERT_EQ(0, symlink("in.txt", folder.file("link.txt").c_str()));
  EXPECT_TRUE(output_is_input(input, input));
  EXPECT_TRUE(output_is_input(folder.file("link.txt"), input));
  EXPECT_TRUE(output_is_input(folder.path + "/./in.txt", folder.file("link.txt")));
  EXPECT_FALSE(output_is_input(other, input));
  EXPECT_FALSE(output_is_input(folder.file("new.txt"), input));
  EXPECT_FALSE(output_is_input("", input));  // standard output
}
#endif

// ---------------------------------------------------------------- folders

// Writes each name's text as a staged file of the folder.
void write_all(OutputFolder& folder, const Names& texts) {
  for (const std::string& text : texts) {
    OutputTarget out;
    ASSERT_EQ(0, open_folder_file(folder, out).error);
    EXPECT_EQ(0, write_output_target(out, text).error);
    EXPECT_EQ(0, finish_output_target(out).error);
  }
}

TEST(OutputFolder, NothingIsInPlaceBeforeTheCommit) {
  ScratchFolder scratch;
  const std::string path = scratch.file("out");
  OutputFolder folder;
  ASSERT_EQ(FolderCheck::Ready, open_output_folder(folder, path, {"a.txt", "b.txt"}, false).check);
  EXPECT_TRUE(folder.created);
  write_all(folder, {"A", "B"});
  for (const char* name : {"a.txt", "b.txt", kManifestName}) {
    EXPECT_FALSE(std::filesystem::exists(scratch.file(std::string("out/") + name))) << name;
  }
  EXPECT_EQ(0, commit_output_folder(folder).error);
  EXPECT_EQ("A", file_text(scratch.file("out/a.txt")));
  EXPECT_EQ("B", file_text(scratch.file("out/b.txt")));
  EXPECT_EQ("a.txt\nb.txt\n", file_text(scratch.file("out/.quor-manifest")));
  EXPECT_EQ(3, std::distance(std::filesystem::directory_iterator(path), {}));
}

// A rename that fails (a folder has taken a name of the run) takes back
// the whole run, the files already in place included, and the folder the
// run created stays only for what is not the run's.
TEST(OutputFolder, AFailedRenameTakesBackTheRun) {
  ScratchFolder scratch;
  const std::string path = scratch.file("out");
  OutputFolder folder;
  ASSERT_EQ(FolderCheck::Ready, open_output_folder(folder, path, {"a.txt", "b.txt", "c.txt"}, false).check);
  write_all(folder, {"A", "B", "C"});
  std::filesystem::create_directories(scratch.file("out/b.txt/inside"));
  const FolderFailure failure = commit_output_folder(folder);
  EXPECT_EQ(OutputStage::Replace, failure.stage);
  EXPECT_NE(0, failure.error);
  EXPECT_EQ(folder_file_path(folder, "b.txt"), failure.path);
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(path)) {
    left.push_back(entry.path().lexically_relative(path).generic_string());
  }
  EXPECT_EQ((Names{"b.txt", "b.txt/inside"}), left);
}

TEST(OutputFolder, AbandonedRunLeavesNoFileAndNoFolderOfItsOwn) {
  ScratchFolder scratch;
  std::filesystem::create_directory(scratch.file("empty"));
  for (const char* name : {"new", "empty"}) {
    SCOPED_TRACE(name);
    OutputFolder folder;
    ASSERT_EQ(FolderCheck::Ready, open_output_folder(folder, scratch.file(name), {"a.txt", "b.txt"}, false).check);
    write_all(folder, {"A"});
    abandon_output_folder(folder);
  }
  EXPECT_EQ(Names{"empty"}, scratch.names());
  EXPECT_EQ(0, std::distance(std::filesystem::directory_iterator(scratch.file("empty")), {}));
}

}  // namespace

}  // namespace quor
