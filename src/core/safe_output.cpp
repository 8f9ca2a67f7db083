// The temporary file is created beside the target, so that the rename
// that replaces the target stays within one file system and is atomic.
// It is opened exclusively under a fresh name, so that a link planted
// under that name is never followed.
#include "core/safe_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <utility>

#include "core/system_error.h"

namespace quor {

namespace {

#ifdef _WIN32
constexpr int kCreateFlags = O_WRONLY | O_CREAT | O_EXCL | O_BINARY;
constexpr const char* kFolderSeparators = "/\\";
constexpr bool kSyncsWholeFileSystem = false;
int process_id() { return static_cast<int>(GetCurrentProcessId()); }
int write_access(const std::string& path) { return _access(path.c_str(), 2) == 0 ? 0 : last_error(); }
int status_of(const std::string& path, struct stat& info) { return stat(path.c_str(), &info); }
// Windows' own links are left to the system, which follows them.
bool is_link(const struct stat&) { return false; }
bool is_regular(const struct stat& info) { return (info.st_mode & S_IFMT) == S_IFREG; }
int flush_to_disk(std::FILE* stream) { return _commit(_fileno(stream)); }
int sync_file_system(const std::string&) { return 0; }
void copy_mode(int, const struct stat&) {}
// MoveFileEx replaces an existing target, as rename does on POSIX.
int replace_file(const std::string& from, const std::string& to) {
  if (MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != 0) return 0;
  return GetLastError() == ERROR_ACCESS_DENIED ? EACCES : EIO;
}
#else
constexpr int kCreateFlags = O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC;
constexpr const char* kFolderSeparators = "/";
int process_id() { return static_cast<int>(getpid()); }
// The reason itself, so that a read-only file system is not reported as a
// denied permission.
int write_access(const std::string& path) {
  errno = 0;
  return access(path.c_str(), W_OK) == 0 ? 0 : last_error();
}
int status_of(const std::string& path, struct stat& info) { return lstat(path.c_str(), &info); }
bool is_link(const struct stat& info) { return S_ISLNK(info.st_mode); }
constexpr std::size_t kLongestLink = 1 << 16;
int link_text(const std::string& path, std::string& text) {
  for (std::size_t size = 256; size <= kLongestLink; size *= 2) {
    text.assign(size, '\0');
    errno = 0;
    const ssize_t length = readlink(path.c_str(), text.data(), size);
    if (length < 0) return last_error();
    if (static_cast<std::size_t>(length) < size) {
      text.resize(static_cast<std::size_t>(length));
      return 0;
    }
  }
  return ENAMETOOLONG;
}
bool is_regular(const struct stat& info) { return S_ISREG(info.st_mode); }
#ifdef __linux__
constexpr bool kSyncsWholeFileSystem = true;
int flush_to_disk(std::FILE* stream) { return fsync(fileno(stream)); }
int sync_file_system(const std::string& folder) {
  errno = 0;
  const int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return last_error();
  const int error = syncfs(fd) == 0 ? 0 : last_error();
  (void)close(fd);
  return error;
}
#else
constexpr bool kSyncsWholeFileSystem = false;
int flush_to_disk(std::FILE* stream) { return fsync(fileno(stream)); }
int sync_file_system(const std::string&) { return 0; }
#endif
// Best effort: a file of another owner keeps the mode the umask gives.
void copy_mode(int fd, const struct stat& info) { (void)fchmod(fd, info.st_mode & 07777); }
int replace_file(const std::string& from, const std::string& to) {
  errno = 0;
  return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : last_error();
}
#endif

constexpr int kNameAttempts = 100;
constexpr int kNewFileMode = 0666;
// As Linux's own limit on the links of one path.
constexpr int kMostLinks = 40;

std::string folder_of(const std::string& path) {
  const std::size_t slash = path.find_last_of(kFolderSeparators);
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// A hidden name in `folder` (empty, or ending in a separator), unlikely to
// be taken; a taken one is passed over.
std::string temp_name(const std::string& folder, int attempt) {
  const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
  return folder + ".quor-" + std::to_string(process_id()) + "-" + std::to_string(ticks % 1000000) + "-" +
         std::to_string(attempt) + ".tmp";
}

int remember(SafeOutput& out, int error, OutputStage stage) {
  if (out.error == 0 && error != 0) {
    out.error = error;
    out.stage = stage;
  }
  return out.error;
}

int open_temp(SafeOutput& out, const std::string& folder, const struct stat* replaced) {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    std::string name = temp_name(folder, attempt);
    errno = 0;
    const int fd = open(name.c_str(), kCreateFlags, kNewFileMode);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return remember(out, last_error(), OutputStage::Create);
    if (replaced != nullptr) copy_mode(fd, *replaced);
    errno = 0;
    out.stream = fdopen(fd, "wb");
    if (out.stream == nullptr) {
      const int error = last_error();
      (void)close(fd);
      (void)std::remove(name.c_str());
      return remember(out, error, OutputStage::Create);
    }
    out.temp_path = std::move(name);
    return 0;
  }
  return remember(out, EEXIST, OutputStage::Create);
}

// A file the user may not write is not replaced either, though the folder
// would allow the rename.
int open_replacement(SafeOutput& out, const struct stat& info) {
  if (const int error = write_access(out.replaced)) return remember(out, error, OutputStage::Create);
  return open_temp(out, folder_of(out.replaced), &info);
}

int open_in_place(SafeOutput& out) {
  errno = 0;
  out.stream = std::fopen(out.path.c_str(), "wb");
  return out.stream == nullptr ? remember(out, last_error(), OutputStage::Create) : 0;
}

#ifdef _WIN32
int open_through_link(SafeOutput& out) { return open_in_place(out); }
#else

// `path` with the links at its end followed, each relative to the folder
// that holds it; `found` false when the last one leads to nothing yet.
int follow_links(std::string& path, struct stat& info, bool& found) {
  for (int links = 0; links <= kMostLinks; ++links) {
    errno = 0;
    if (status_of(path, info) != 0) {
      found = false;
      return errno == ENOENT ? 0 : last_error();
    }
    found = true;
    if (!is_link(info)) return 0;
    std::string target;
    if (const int error = link_text(path, target)) return error;
    if (target.empty() || target[0] != '/') target.insert(0, folder_of(path));
    path = std::move(target);
  }
  return ELOOP;
}

bool same_identity(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// A link to a regular file, or to nothing yet, has its end replaced or
// created whole. Anything else it leads to (a device, a FIFO) is written
// through in place, and so is a link whose text does not lead where the
// system does (its own links to open files, /dev/stdout's among them,
// once the file is deleted).
int open_through_link(SafeOutput& out) {
  struct stat followed {};
  errno = 0;
  const bool exists = stat(out.path.c_str(), &followed) == 0;
  if (!exists && errno != ENOENT) return remember(out, last_error(), OutputStage::Create);
  if (exists && !is_regular(followed)) return open_in_place(out);
  std::string end = out.path;
  struct stat info {};
  bool found = false;
  if (const int error = follow_links(end, info, found)) return remember(out, error, OutputStage::Create);
  if (found != exists || (exists && !same_identity(info, followed))) return open_in_place(out);
  out.replaced = std::move(end);
  return exists ? open_replacement(out, info) : open_temp(out, folder_of(out.replaced), nullptr);
}
#endif

// Closes the stream, keeping the first failure.
void close_stream(SafeOutput& out) {
  if (out.stream == nullptr) return;
  errno = 0;
  if (std::fclose(out.stream) != 0) remember(out, last_error(), OutputStage::Write);
  out.stream = nullptr;
}

void flush_stream(SafeOutput& out) {
  if (out.stream == nullptr || out.error != 0) return;
  errno = 0;
  if (std::fflush(out.stream) != 0) remember(out, last_error(), OutputStage::Write);
  // A staged file is flushed to disk with the rest of its folder, where
  // the system can flush a whole file system at once.
  const bool to_disk = !out.temp_path.empty() && (!out.staged || !kSyncsWholeFileSystem);
  if (out.error != 0 || !to_disk) return;
  errno = 0;
  if (flush_to_disk(out.stream) != 0) remember(out, last_error(), OutputStage::Write);
}

}  // namespace

int open_safe_output(SafeOutput& out, const std::string& path) {
  out = SafeOutput{};
  out.path = path;
  out.replaced = path;
  struct stat info {};
  errno = 0;
  if (status_of(path, info) != 0) {
    if (errno != ENOENT) return remember(out, last_error(), OutputStage::Create);
    return open_temp(out, folder_of(path), nullptr);
  }
  if (is_link(info)) return open_through_link(out);
  if (is_regular(info)) return open_replacement(out, info);
  return open_in_place(out);
}

int open_staged_output(SafeOutput& out, const std::string& folder) {
  out = SafeOutput{};
  out.staged = true;
  return open_temp(out, folder.empty() ? folder : folder + "/", nullptr);
}

void write_safe_output(SafeOutput& out, std::string_view bytes) {
  if (out.error != 0 || out.stream == nullptr || bytes.empty()) return;
  errno = 0;
  if (std::fwrite(bytes.data(), 1, bytes.size(), out.stream) != bytes.size()) {
    remember(out, last_error(), OutputStage::Write);
  }
}

int commit_safe_output(SafeOutput& out) {
  flush_stream(out);
  close_stream(out);
  if (out.staged) return out.error;
  if (out.error == 0 && !out.temp_path.empty()) {
    remember(out, replace_file(out.temp_path, out.replaced), OutputStage::Replace);
  }
  if (out.error != 0) {
    abandon_safe_output(out);
    return out.error;
  }
  out.temp_path.clear();
  return 0;
}

void abandon_safe_output(SafeOutput& out) {
  close_stream(out);
  if (out.temp_path.empty() || out.staged) return;
  (void)std::remove(out.temp_path.c_str());
  out.temp_path.clear();
}

int rename_staged_file(const std::string& from, const std::string& to) { return replace_file(from, to); }

int flush_staged_files(const std::string& folder) { return sync_file_system(folder); }

#ifdef _WIN32
namespace {

// Windows has no inode in stat: the file system tells whether two open
// handles are one file.
bool handle_identity(HANDLE file, BY_HANDLE_FILE_INFORMATION& info) {
  return file != INVALID_HANDLE_VALUE && GetFileInformationByHandle(file, &info) != 0;
}

bool path_identity(const std::string& path, BY_HANDLE_FILE_INFORMATION& info) {
  const HANDLE file = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  const bool known = handle_identity(file, info);
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  return known;
}

bool same_identity(const BY_HANDLE_FILE_INFORMATION& x, const BY_HANDLE_FILE_INFORMATION& y) {
  return x.dwVolumeSerialNumber == y.dwVolumeSerialNumber && x.nFileIndexHigh == y.nFileIndexHigh &&
         x.nFileIndexLow == y.nFileIndexLow;
}

}  // namespace

bool same_file(const std::string& a, const std::string& b) {
  BY_HANDLE_FILE_INFORMATION x{}, y{};
  return path_identity(a, x) && path_identity(b, y) && same_identity(x, y);
}

bool same_file_as_standard_input(const std::string& path) {
  BY_HANDLE_FILE_INFORMATION x{}, y{};
  const HANDLE input = reinterpret_cast<HANDLE>(_get_osfhandle(0));
  return handle_identity(input, x) && path_identity(path, y) && same_identity(x, y);
}
#else
bool same_file(const std::string& a, const std::string& b) {
  struct stat x {}, y {};
  return stat(a.c_str(), &x) == 0 && stat(b.c_str(), &y) == 0 && same_identity(x, y);
}

bool same_file_as_standard_input(const std::string& path) {
  struct stat x {}, y {};
  return fstat(0, &x) == 0 && stat(path.c_str(), &y) == 0 && same_identity(x, y);
}
#endif

}  // namespace quor
