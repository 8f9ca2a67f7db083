// A folder of many files written as one run: all of them or none. Each
// file goes to a temporary name in the folder; only once all are written
// are they flushed to disk, with one call for the whole run where the
// system has one, and renamed into place, the manifest last: the names of
// the run, one per line, so that a later run can replace exactly these
// files and nothing else. A name of the run is never opened: whatever is
// found under it (a link planted there included) is replaced itself by the
// rename, and nothing outside the folder is ever written.
#ifndef QUOR_CORE_OUTPUT_FOLDER_H_
#define QUOR_CORE_OUTPUT_FOLDER_H_

#include <cstddef>
#include <string>
#include <vector>

#include "core/output_target.h"

namespace quor {

constexpr const char* kManifestName = ".quor-manifest";

enum class FolderCheck {
  Ready,        // new (and created), empty, or an earlier run to replace
  NotAFolder,   // `path` exists and is no folder
  OtherFiles,   // not empty and without a manifest: files of no run, never touched
  EarlierRun,   // holds an earlier run (its manifest is `path`), and replacing it was not asked
  NotListed,    // `path`, a file of the run, is there but not of the earlier run
  BadManifest,  // the manifest `path` is no regular file, or its line `line` is no plain
                // file name (one without a folder, not hidden) or names a folder
  Unreadable,   // `path` could not be read: `error`
  Uncreatable,  // the folder could not be created: `error`
};

struct FolderStatus {
  FolderCheck check = FolderCheck::Ready;
  int error = 0;
  std::string path;      // the folder or the file concerned
  std::size_t line = 0;  // the manifest's line, from 1
};

// A call of the commit that failed, and the file or folder it was for.
struct FolderFailure {
  OutputStage stage = OutputStage::None;
  int error = 0;  // 0: no failure
  std::string path;
};

struct OutputFolder {
  std::string path;  // as given
  bool created = false;  // by this run, so removed again when it fails
  std::vector<std::string> names;        // the run's files, in the order written
  std::vector<std::string> temporaries;  // the staged file of each name opened so far
  std::vector<std::string> earlier;      // the earlier run's files, removed by the commit
  std::string manifest_temp;
  std::size_t renamed = 0;  // the files already in place
};

// `name` in the folder, as messages show it.
std::string folder_file_path(const OutputFolder& folder, const std::string& name);

// Makes the folder ready for a run of the files `names` (plain file names),
// creating it when absent. A folder that exists must be empty or hold a
// manifest; one with a manifest is Ready only with `replace`, when every
// name of the run found there is listed in it: the files it lists are then
// removed by the commit, any others kept.
FolderStatus open_output_folder(OutputFolder& folder, const std::string& path, std::vector<std::string> names,
                                bool replace);
// The staged file of the next name, for the caller to write and finish
// (core/output_target.h). No more than names.size() of them.
OutputStatus open_folder_file(OutputFolder& folder, OutputTarget& out);
// Once every name's file is written and finished: the manifest, one flush
// to disk, the earlier run's files removed, every file renamed into place,
// the manifest last. A failure abandons the run.
FolderFailure commit_output_folder(OutputFolder& folder);
// Removes every file of this run, staged or in place, and the folder when
// this run created it.
void abandon_output_folder(OutputFolder& folder);

}  // namespace quor

#endif  // QUOR_CORE_OUTPUT_FOLDER_H_
