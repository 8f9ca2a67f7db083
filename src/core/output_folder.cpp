/*
 * Writes a set of files into one folder as a single run. open_output_folder decides whether the
 * folder may be used and fills an OutputFolder, the state the later calls share. open_folder_file
 * stages one temporary per name, so index i means the same file in `names` and `temporaries`.
 * commit_output_folder stages the manifest, flushes, removes the outdated files and renames the
 * new ones. abandon_output_folder deletes what the run has made, going by those lists and the
 * count `renamed`.
 */
#include "core/output_folder.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <utility>

#include "core/line_reader.h"
#include "core/system_error.h"

namespace quor {

namespace fs = std::filesystem;

namespace {

// Far beyond any file name a system takes.
constexpr std::size_t kLongestName = 4096;

FolderStatus folder_status(FolderCheck check, const std::string& path, int error = 0, std::size_t line = 0) {
  return FolderStatus{check, error, path, line};
}

// A name without a folder that no system takes for something else, and
// not hidden: the manifest and the staged files are hidden.
bool plain_file_name(const std::string& name) {
  // The length 3 is given because the literal holds a zero byte, at which a plain conversion to
  // std::string would stop, leaving that byte out of the search. The first-character test also
  // refuses "." and "..".
  return !name.empty() && name[0] != '.' && name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

bool is_empty_folder(const std::string& path, std::error_code& error) {
  const fs::directory_iterator entries(path, error);
  return !error && entries == fs::directory_iterator();
}

// The earlier run's names, each checked: listed files that are gone are
// passed over, a listed folder refused (the commit could not remove it).
FolderStatus read_manifest(OutputFolder& folder, const std::string& manifest) {
  errno = 0;
  std::FILE* in = std::fopen(manifest.c_str(), "rb");
  if (in == nullptr) return folder_status(FolderCheck::Unreadable, manifest, last_error());
  FolderStatus status;
  std::string name;
  for (std::size_t line = 1; status.check == FolderCheck::Ready; ++line) {
    const LineStatus read = read_line(in, kLongestName, name);
    if (read == LineStatus::End) break;
    std::error_code error;
    if (read == LineStatus::Error) {
      status = folder_status(FolderCheck::Unreadable, manifest, last_error());
    } else if (read == LineStatus::TooLong || !plain_file_name(name) ||
               fs::is_directory(fs::symlink_status(folder_file_path(folder, name), error))) {
      status = folder_status(FolderCheck::BadManifest, manifest, 0, line);
    } else {
      folder.earlier.push_back(name);
    }
  }
  (void)std::fclose(in);
  // check_replaced_names does a binary search in this list, so it must be sorted. A name listed
  // twice stays twice; its second removal finds nothing and passes.
  std::sort(folder.earlier.begin(), folder.earlier.end());
  return status;
}

// Every name of the run that is already there is one the earlier run
// wrote: no file of anyone else is replaced.
FolderStatus check_replaced_names(const OutputFolder& folder) {
  for (const std::string& name : folder.names) {
    const std::string path = folder_file_path(folder, name);
    std::error_code error;
    const fs::file_status status = fs::symlink_status(path, error);
    if (status.type() == fs::file_type::not_found) continue;
    if (status.type() == fs::file_type::none) return folder_status(FolderCheck::Unreadable, path, error.value());
    if (!std::binary_search(folder.earlier.begin(), folder.earlier.end(), name)) {
      return folder_status(FolderCheck::NotListed, path);
    }
  }
  return FolderStatus{};
}

// Without a manifest the folder must be empty; with one, `replace` is asked for before any line is
// read, so `earlier` stays empty under EarlierRun.
FolderStatus open_existing_folder(OutputFolder& folder, bool replace) {
  const std::string manifest = folder_file_path(folder, kManifestName);
  std::error_code error;
  const fs::file_status status = fs::symlink_status(manifest, error);
  if (status.type() == fs::file_type::none) return folder_status(FolderCheck::Unreadable, manifest, error.value());
  if (status.type() == fs::file_type::not_found) {
    if (is_empty_folder(folder.path, error)) return FolderStatus{};
    return error ? folder_status(FolderCheck::Unreadable, folder.path, error.value())
                 : folder_status(FolderCheck::OtherFiles, folder.path);
  }
  if (!fs::is_regular_file(status)) return folder_status(FolderCheck::BadManifest, manifest);
  if (!replace) return folder_status(FolderCheck::EarlierRun, manifest);
  const FolderStatus read = read_manifest(folder, manifest);
  return read.check != FolderCheck::Ready ? read : check_replaced_names(folder);
}

std::string manifest_text(const OutputFolder& folder) {
  std::string text;
  for (const std::string& name : folder.names) text += name + "\n";
  return text;
}

FolderFailure failure(OutputStage stage, int error, const std::string& path) { return FolderFailure{stage, error, path}; }

FolderFailure write_manifest(OutputFolder& folder) {
  SafeOutput out;
  const std::string shown = folder_file_path(folder, kManifestName);
  if (const int error = open_staged_output(out, folder.path)) return failure(OutputStage::Create, error, shown);
  // Noted before the write, so that abandon_output_folder has a name to remove if the write or the
  // commit fails.
  folder.manifest_temp = out.temp_path;
  write_safe_output(out, manifest_text(folder));
  if (const int error = commit_safe_output(out)) return failure(out.stage, error, shown);
  return FolderFailure{};
}

// A link among them is removed itself, never what it leads to.
FolderFailure remove_earlier_files(const OutputFolder& folder) {
  // Sorted as a copy: `names` pairs by index with `temporaries`, and sorting it in place would
  // give files each other's names.
  std::vector<std::string> new_names = folder.names;
  std::sort(new_names.begin(), new_names.end());
  for (const std::string& name : folder.earlier) {
    // One of this run's names is replaced by the rename instead.
    if (std::binary_search(new_names.begin(), new_names.end(), name)) continue;
    const std::string path = folder_file_path(folder, name);
    std::error_code error;
    // For a file that is already gone fs::remove returns false without an error, which is no
    // failure.
    if (!fs::remove(path, error) && error) return failure(OutputStage::Replace, error.value(), path);
  }
  return FolderFailure{};
}

FolderFailure rename_into_place(OutputFolder& folder) {
  // The counter lives in the folder so that a failure leaves it at the file that did not move.
  // With three names and the second rename failing, `renamed` is 1: abandon_output_folder deletes
  // the first name and the other two temporaries.
  for (; folder.renamed < folder.names.size(); ++folder.renamed) {
    const std::string path = folder_file_path(folder, folder.names[folder.renamed]);
    if (const int error = rename_staged_file(folder.temporaries[folder.renamed], path)) {
      return failure(OutputStage::Replace, error, path);
    }
  }
  const std::string manifest = folder_file_path(folder, kManifestName);
  if (const int error = rename_staged_file(folder.manifest_temp, manifest)) {
    return failure(OutputStage::Replace, error, manifest);
  }
  folder.manifest_temp.clear();
  return FolderFailure{};
}

void remove_file(const std::string& path) {
  std::error_code ignored;
  (void)fs::remove(path, ignored);
}

}  // namespace

std::string folder_file_path(const OutputFolder& folder, const std::string& name) {
  return (fs::path(folder.path) / name).string();
}

FolderStatus open_output_folder(OutputFolder& folder, const std::string& path, std::vector<std::string> names,
                                bool replace) {
  folder = OutputFolder{};
  folder.path = path;
  folder.names = std::move(names);
  std::error_code error;
  // Links are followed here, unlike in the checks inside the folder, so a link to a folder is
  // accepted as that folder.
  const fs::file_status status = fs::status(path, error);
  if (status.type() == fs::file_type::none) return folder_status(FolderCheck::Unreadable, path, error.value());
  if (status.type() != fs::file_type::not_found) {
    return fs::is_directory(status) ? open_existing_folder(folder, replace)
                                    : folder_status(FolderCheck::NotAFolder, path);
  }
  // Makes only the last folder of the path, so its parent must exist. It also returns false for a
  // folder that appeared since the check above, so `created` marks only one made by this call.
  if (!fs::create_directory(path, error)) return folder_status(FolderCheck::Uncreatable, path, error.value());
  folder.created = true;
  return FolderStatus{};
}

OutputStatus open_folder_file(OutputFolder& folder, OutputTarget& out) {
  const std::size_t index = folder.temporaries.size();
  if (index >= folder.names.size()) return OutputStatus{OutputStage::Create, EINVAL};
  const OutputStatus status = open_staged_target(out, folder.path, folder_file_path(folder, folder.names[index]));
  // Counted only once opened: after a failure the next call tries the same name again, and a
  // commit in that state is refused because the counts differ.
  if (status.error == 0) folder.temporaries.push_back(out.file.temp_path);
  return status;
}

FolderFailure commit_output_folder(OutputFolder& folder) {
  FolderFailure result = folder.temporaries.size() == folder.names.size()
                             ? write_manifest(folder)
                             : failure(OutputStage::Write, EINVAL, folder.path);
  if (result.error == 0) {
    // Comes after the manifest is staged, so that it is covered too, and before the first removal,
    // so that a failure up to here leaves the earlier run's files as they were.
    if (const int error = flush_staged_files(folder.path)) result = failure(OutputStage::Write, error, folder.path);
  }
  if (result.error == 0) result = remove_earlier_files(folder);
  if (result.error == 0) result = rename_into_place(folder);
  if (result.error != 0) abandon_output_folder(folder);
  return result;
}

// A successful commit resets neither `temporaries` nor `renamed`, so a call after one would delete
// the finished files.
void abandon_output_folder(OutputFolder& folder) {
  for (std::size_t i = 0; i < folder.temporaries.size(); ++i) {
    remove_file(i < folder.renamed ? folder_file_path(folder, folder.names[i]) : folder.temporaries[i]);
  }
  if (!folder.manifest_temp.empty()) remove_file(folder.manifest_temp);
  folder.temporaries.clear();
  folder.manifest_temp.clear();
  folder.renamed = 0;
  std::error_code ignored;
  // fs::remove takes away a folder only when it is empty, so one that holds anything else stays.
  if (folder.created) (void)fs::remove(folder.path, ignored);
}

}  // namespace quor
