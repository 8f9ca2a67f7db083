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
int process_id() { return static_cast<int>(GetCurrentProcessId()); }
bool writable(const std::string& path) { return _access(path.c_str(), 2) == 0; }
int status_of(const std::string& path, struct stat& info) { return stat(path.c_str(), &info); }
bool is_regular(const struct stat& info) { return (info.st_mode & S_IFMT) == S_IFREG; }
int flush_to_disk(std::FILE* stream) { return _commit(_fileno(stream)); }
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
bool writable(const std::string& path) { return access(path.c_str(), W_OK) == 0; }
int status_of(const std::string& path, struct stat& info) { return lstat(path.c_str(), &info); }
bool is_regular(const struct stat& info) { return S_ISREG(info.st_mode); }
int flush_to_disk(std::FILE* stream) { return fsync(fileno(stream)); }
// Best effort: a file of another owner keeps the mode the umask gives.
void copy_mode(int fd, const struct stat& info) { (void)fchmod(fd, info.st_mode & 07777); }
int replace_file(const std::string& from, const std::string& to) {
  return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : last_error();
}
#endif

constexpr int kNameAttempts = 100;
constexpr int kNewFileMode = 0666;

std::string folder_of(const std::string& path) {
  const std::size_t slash = path.find_last_of(kFolderSeparators);
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// A hidden name beside the target, unlikely to be taken; a taken one is
// passed over.
std::string temp_name(const std::string& path, int attempt) {
  const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
  return folder_of(path) + ".quor-" + std::to_string(process_id()) + "-" + std::to_string(ticks % 1000000) + "-" +
         std::to_string(attempt) + ".tmp";
}

int open_temp(SafeOutput& out, const struct stat* replaced) {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    std::string name = temp_name(out.path, attempt);
    errno = 0;
    const int fd = open(name.c_str(), kCreateFlags, kNewFileMode);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return last_error();
    if (replaced != nullptr) copy_mode(fd, *replaced);
    errno = 0;
    out.stream = fdopen(fd, "wb");
    if (out.stream == nullptr) {
      const int error = last_error();
      (void)close(fd);
      (void)std::remove(name.c_str());
      return error;
    }
    out.temp_path = std::move(name);
    return 0;
  }
  return EEXIST;
}

int remember(SafeOutput& out, int error) {
  if (out.error == 0) out.error = error;
  return out.error;
}

// Closes the stream, keeping the first failure.
void close_stream(SafeOutput& out) {
  if (out.stream == nullptr) return;
  errno = 0;
  if (std::fclose(out.stream) != 0) remember(out, last_error());
  out.stream = nullptr;
}

}  // namespace

int open_safe_output(SafeOutput& out, const std::string& path) {
  out = SafeOutput{};
  out.path = path;
  struct stat info {};
  errno = 0;
  if (status_of(path, info) != 0) {
    if (errno != ENOENT) return remember(out, last_error());
    return remember(out, open_temp(out, nullptr));
  }
  // A file the user may not write is not replaced either, though the
  // folder would allow the rename.
  if (is_regular(info)) return remember(out, writable(path) ? open_temp(out, &info) : EACCES);
  errno = 0;
  out.stream = std::fopen(path.c_str(), "wb");
  return out.stream == nullptr ? remember(out, last_error()) : 0;
}

void write_safe_output(SafeOutput& out, std::string_view bytes) {
  if (out.error != 0 || out.stream == nullptr || bytes.empty()) return;
  errno = 0;
  if (std::fwrite(bytes.data(), 1, bytes.size(), out.stream) != bytes.size()) remember(out, last_error());
}

int commit_safe_output(SafeOutput& out) {
  if (out.stream != nullptr && out.error == 0) {
    errno = 0;
    if (std::fflush(out.stream) != 0) remember(out, last_error());
  }
  if (out.stream != nullptr && out.error == 0 && !out.temp_path.empty()) {
    errno = 0;
    if (flush_to_disk(out.stream) != 0) remember(out, last_error());
  }
  close_stream(out);
  if (out.error == 0 && !out.temp_path.empty()) remember(out, replace_file(out.temp_path, out.path));
  if (out.error != 0) {
    abandon_safe_output(out);
    return out.error;
  }
  out.temp_path.clear();
  return 0;
}

void abandon_safe_output(SafeOutput& out) {
  close_stream(out);
  if (out.temp_path.empty()) return;
  (void)std::remove(out.temp_path.c_str());
  out.temp_path.clear();
}

bool same_file(const std::string& a, const std::string& b) {
#ifdef _WIN32
  // Windows has no inode in stat: ask the file system whether the two
  // open handles are one file.
  const auto identity = [](const std::string& path, BY_HANDLE_FILE_INFORMATION& info) {
    const HANDLE file = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    const bool known = GetFileInformationByHandle(file, &info) != 0;
    CloseHandle(file);
    return known;
  };
  BY_HANDLE_FILE_INFORMATION x{}, y{};
  return identity(a, x) && identity(b, y) && x.dwVolumeSerialNumber == y.dwVolumeSerialNumber &&
         x.nFileIndexHigh == y.nFileIndexHigh && x.nFileIndexLow == y.nFileIndexLow;
#else
  struct stat x {}, y {};
  return stat(a.c_str(), &x) == 0 && stat(b.c_str(), &y) == 0 && x.st_dev == y.st_dev && x.st_ino == y.st_ino;
#endif
}

}  // namespace quor
