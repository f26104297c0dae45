#include "TextFile.h"

#include <cerrno>
#include <cstdio>
#include <algorithm>
#include <cstring>

#ifdef _WIN32
#include <windows.h>
#include <io.h>
#include <process.h>
#else
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace textfile {

std::string FromWindowsText(const std::string& bytes) {
  std::string text;
  text.reserve(bytes.size());
  for (size_t i = 0; i < bytes.size(); ++i) {
    char c = bytes[i];
    if (c == '\x1a') break;
    if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
    text += c;
  }
  return text;
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

bool ReadBytes(const std::string& path, std::string& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  std::string read;
  char buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) read.append(buffer, n);
  bool ok = !std::ferror(f);
  std::fclose(f);
  if (!ok) return false;
  bytes.swap(read);
  return true;
}

bool ReadText(const std::string& path, std::string& text) {
  std::string bytes;
  if (!ReadBytes(path, bytes)) return false;
  text = FromWindowsText(bytes);
  return true;
}

bool ReadLines(const std::string& path, std::vector<std::string>& lines) {
  std::string text;
  if (!ReadText(path, text)) return false;
  lines = SplitLines(text);
  return true;
}

std::string ToWindowsText(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& line : lines) {
    out += line;
    out += "\r\n";
  }
  return out;
}

namespace {
void SetError(std::string* error, const std::string& text) {
  if (error) *error = text;
}

#ifdef _WIN32
unsigned long CurrentProcessId() { return static_cast<unsigned long>(_getpid()); }
#else
unsigned long CurrentProcessId() { return static_cast<unsigned long>(getpid()); }
#endif

std::string TempNameFor(const std::string& path) {
  static unsigned counter = 0;
  char suffix[48];
  std::snprintf(suffix, sizeof suffix, ".%lu.%u.tmp", CurrentProcessId(), ++counter);
  return path + suffix;
}

constexpr const char* kDiskFull = "the disk is full";


// The system's reason for the last failed call, as one line.
std::string SystemReason(int savedErrno) {
#ifdef _WIN32
  DWORD code = GetLastError();
  if (code != 0) return Win32ErrorReason(code);
#endif
  return WriteErrorReason(savedErrno);
}

void ClearReasons() {
  errno = 0;
#ifdef _WIN32
  SetLastError(0);
#endif
}

size_t FolderEnd(const std::string& path) {
  size_t slash = path.find_last_of("/\\");
#ifdef _WIN32
  if (slash == std::string::npos && path.size() >= 2 && path[1] == ':') return 2;
#endif
  return slash == std::string::npos ? 0 : slash + 1;
}

bool ProcessAlive(unsigned long pid) {
  if (pid == CurrentProcessId()) return true;
#ifdef _WIN32
  HANDLE h = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
  if (!h) return GetLastError() != ERROR_INVALID_PARAMETER;
  DWORD code = 0;
  bool running = GetExitCodeProcess(h, &code) && code == STILL_ACTIVE;
  CloseHandle(h);
  return running;
#else
  return pid <= 0x7fffffffUL && (kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH);
#endif
}

// "<target>.<pid>.<n>.tmp" of a writer whose process has ended (or, with
// ownToo, of any writer with this process's id: one that ended before this
// process got its id, as Wine hands ids out again at once).
bool IsLeftover(const std::string& name, const std::string& base, bool ownToo) {
  if (name.size() <= base.size() + 5) return false;
#ifdef _WIN32
  if (_strnicmp(name.c_str(), base.c_str(), base.size()) != 0) return false;  // names ignore case
#else
  if (name.compare(0, base.size(), base) != 0) return false;
#endif
  // The rest is ".<pid>.<n>.tmp", digits only between the dots.
  std::string rest = name.substr(base.size());
  size_t at = 0;
  auto digits = [&](unsigned long* value) {
    if (at >= rest.size() || rest[at] != '.') return false;
    size_t first = ++at;
    unsigned long v = 0;
    while (at < rest.size() && rest[at] >= '0' && rest[at] <= '9' && at - first < 9)
      v = v * 10 + static_cast<unsigned long>(rest[at++] - '0');
    if (value) *value = v;
    return at > first;
  };
  unsigned long pid = 0;
  if (!digits(&pid) || !digits(nullptr) || rest.compare(at, std::string::npos, ".tmp") != 0) return false;
  if (ownToo && pid == CurrentProcessId()) return true;
  return !ProcessAlive(pid);
}

}  // namespace

void RemoveLeftovers(const std::string& path, bool ownProcessToo) {
  size_t end = FolderEnd(path);
  std::string folder = path.substr(0, end);
  std::string base = path.substr(end);
  if (base.empty()) return;
  std::vector<std::string> names;
#ifdef _WIN32
  WIN32_FIND_DATAA found;
  HANDLE h = FindFirstFileA((folder + base + ".*.tmp").c_str(), &found);
  if (h == INVALID_HANDLE_VALUE) return;
  do names.push_back(found.cFileName);
  while (FindNextFileA(h, &found));
  FindClose(h);
#else
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return;
  while (dirent* entry = readdir(dir)) names.push_back(entry->d_name);
  closedir(dir);
#endif
  for (const auto& name : names)
    if (IsLeftover(name, base, ownProcessToo)) std::remove((folder + name).c_str());
}

namespace {

// The folder part of a path as the user reads it ("the current folder" for none).
std::string FolderText(const std::string& path) {
  size_t end = FolderEnd(path);
  return end == 0 ? std::string("the current folder") : path.substr(0, end);
}

// What an existing target keeps across the replace: its permission bits and
// owners natively, its attributes on Windows.
struct Keep {
  bool exists = false;
#ifdef _WIN32
  DWORD attributes = 0;
#else
  mode_t mode = 0;
  uid_t uid = 0;
  gid_t gid = 0;
#endif
};

Keep KeepOf(const std::string& target) {
  Keep keep;
#ifdef _WIN32
  DWORD attributes = GetFileAttributesA(target.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    keep.exists = true;
    keep.attributes = attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                                    FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
  }
#else
  struct stat st;
  if (stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
    keep.exists = true;
    keep.mode = st.st_mode & 07777;
    keep.uid = st.st_uid;
    keep.gid = st.st_gid;
  }
#endif
  return keep;
}

// Why the temporary file could not be made, in the words of the user's file
// and folder (the temporary name means nothing to the user).
std::string CreateFailure(const std::string& target, bool missingFolder, const std::string& reason) {
  if (missingFolder) return "the folder " + FolderText(target) + " does not exist";
  return "cannot create a file in " + FolderText(target) + " (" + reason + ")";
}

#ifdef _WIN32
// Writes every byte, going on after a write the disk took in part, so the
// failure is the call's own: 0 or the Win32 error.
DWORD WriteAll(HANDLE h, const std::string& bytes) {
  for (size_t at = 0; at < bytes.size();) {
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - at, 1u << 20));
    DWORD written = 0;
    if (!WriteFile(h, bytes.data() + at, chunk, &written, nullptr)) return GetLastError();
    if (written == 0) return ERROR_WRITE_FAULT;
    at += written;
  }
  return 0;
}
#else
// The same natively: 0 or the errno.
int WriteAll(int fd, const std::string& bytes) {
  for (size_t at = 0; at < bytes.size();) {
    const ssize_t n = write(fd, bytes.data() + at, bytes.size() - at);
    if (n < 0) {
      if (errno != EINTR) return errno;
    } else if (n == 0) {
      return EIO;
    } else {
      at += static_cast<size_t>(n);
    }
  }
  return 0;
}
#endif

// Writes and closes the temporary file; false with the reason on any failure.
// Every step is checked on its own: a C runtime's close may not report a
// failed final flush.
bool WriteTemporary(const std::string& temp, const std::string& target, const std::string& bytes,
                    const Keep& keep, Durability durability, std::string* error) {
  ClearReasons();
#ifdef _WIN32
  HANDLE h = CreateFileA(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    DWORD code = GetLastError();
    SetError(error, CreateFailure(target, code == ERROR_PATH_NOT_FOUND, Win32ErrorReason(code)));
    return false;
  }
  DWORD failure = WriteAll(h, bytes);
  if (failure == 0 && durability == Durability::Durable && !FlushFileBuffers(h)) failure = GetLastError();
  if (!CloseHandle(h) && failure == 0) failure = GetLastError();
  if (failure == 0 && keep.exists && keep.attributes != 0) SetFileAttributesA(temp.c_str(), keep.attributes);
  if (failure != 0) {
    SetError(error, "cannot write " + target + ": " + Win32ErrorReason(failure));
    DeleteFileA(temp.c_str());
    return false;
  }
  return true;
#else
  int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    int code = errno;
    SetError(error, CreateFailure(target, code == ENOENT, WriteErrorReason(code)));
    return false;
  }
  int failure = 0;
  if (keep.exists) {
    // The owners first (a change of owner clears set-id bits), then the bits.
    // A user who may not give the file away keeps at least its group.
    if (fchown(fd, keep.uid, keep.gid) != 0) (void)!fchown(fd, static_cast<uid_t>(-1), keep.gid);
    if (fchmod(fd, keep.mode) != 0) failure = errno;
  }
  if (failure == 0) failure = WriteAll(fd, bytes);
  if (failure == 0 && durability == Durability::Durable && fsync(fd) != 0) failure = errno;
  if (close(fd) != 0 && failure == 0) failure = errno;
  if (failure != 0) {
    SetError(error, "cannot write " + target + ": " + WriteErrorReason(failure));
    unlink(temp.c_str());
    return false;
  }
  return true;
#endif
}

#ifdef _WIN32
// The path the system holds for an open file or folder, in drive form.
std::string FinalPath(HANDLE h) {
  char buffer[MAX_PATH * 4];
  DWORD n = GetFinalPathNameByHandleA(h, buffer, sizeof buffer, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  if (n == 0 || n >= sizeof buffer) return std::string();
  std::string path(buffer, n);
  if (path.compare(0, 8, "\\\\?\\UNC\\") == 0) return "\\\\" + path.substr(8);
  if (path.compare(0, 4, "\\\\?\\") == 0) return path.substr(4);
  return path;
}
#endif

// The file a replace writes: a symbolic link is followed to the file it
// names, so the link stays a link and its target takes the new contents
// (the temporary file is made beside the target, where the rename can reach).
bool ReplaceTarget(const std::string& path, std::string* target, std::string* error) {
  std::string current = path;
#ifndef _WIN32
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
      *target = current;
      return true;
    }
    std::vector<char> buffer(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 2);
    ssize_t n = readlink(current.c_str(), buffer.data(), buffer.size() - 1);
    if (n < 0) break;
    std::string link(buffer.data(), static_cast<size_t>(n));
    if (link.empty()) break;
    current = link[0] == '/' ? link : current.substr(0, FolderEnd(current)) + link;
  }
  SetError(error, "cannot follow the link " + path + " to its file");
  return false;
#else
  // Windows: the system's own view of the open file names where a link
  // leads (Wine shows a link of the host as a plain file, but resolves it
  // here). The user's own path is kept when it leads to the file directly,
  // so messages name the file as the user gave it.
  HANDLE h = CreateFileA(current.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    *target = current;  // not there yet, or not to be opened: the write says why
    return true;
  }
  std::string file = FinalPath(h);
  CloseHandle(h);
  size_t end = FolderEnd(current);
  std::string folderPath = end == 0 ? std::string(".") : current.substr(0, end);
  HANDLE d = CreateFileA(folderPath.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  std::string folder = d == INVALID_HANDLE_VALUE ? std::string() : FinalPath(d);
  if (d != INVALID_HANDLE_VALUE) CloseHandle(d);
  if (file.empty() || folder.empty()) {
    *target = current;
    return true;
  }
  if (folder.back() != '\\') folder += '\\';
  std::string direct = folder + current.substr(end);
  *target = _stricmp(direct.c_str(), file.c_str()) == 0 ? current : file;
  (void)error;
  return true;
#endif
}

bool RenameOver(const std::string& from, const std::string& to) {
#ifdef _WIN32
  return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
#else
  return std::rename(from.c_str(), to.c_str()) == 0;
#endif
}

// After the rename, the folder's new entry: without it a power cut can bring
// back the old name or none.
void SyncFolder(const std::string& path) {
#ifndef _WIN32
  size_t end = FolderEnd(path);
  std::string folder = end == 0 ? "." : path.substr(0, end);
  int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  fsync(fd);  // best effort: some file systems cannot sync a folder
  close(fd);
#else
  (void)path;
#endif
}

}  // namespace

FileStamp StampOf(const std::string& path) {
  FileStamp stamp;
#ifdef _WIN32
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return stamp;
  stamp.exists = true;
  stamp.size = (static_cast<int64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  stamp.modified = (static_cast<int64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
                   data.ftLastWriteTime.dwLowDateTime;
#else
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return stamp;
  stamp.exists = true;
  stamp.size = static_cast<int64_t>(st.st_size);
  stamp.modified = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
#endif
  return stamp;
}

bool IsReadOnly(const std::string& path) {
#ifdef _WIN32
  DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY) &&
         (attributes & FILE_ATTRIBUTE_READONLY);
#else
  struct stat st;
  if (stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
  return (st.st_mode & S_IWUSR) == 0 || access(path.c_str(), W_OK) != 0;
#endif
}

bool WriteReplacing(const std::string& path, const std::string& bytes, std::string* error,
                    Durability durability) {
  return WriteReplacing(path, bytes, nullptr, error, durability);
}

bool WriteReplacing(const std::string& path, const std::string& bytes,
                    const std::function<bool(std::string* why)>& beforeRename, std::string* error,
                    Durability durability) {
  std::string target;
  if (!ReplaceTarget(path, &target, error)) return false;
  if (IsReadOnly(target)) {
    SetError(error, path + " is read-only");
    return false;
  }
  RemoveLeftovers(target);
  std::string temp = TempNameFor(target);
  if (!WriteTemporary(temp, target, bytes, KeepOf(target), durability, error)) return false;
  if (beforeRename) {
    std::string why;
    if (!beforeRename(&why)) {
      SetError(error, why);
      std::remove(temp.c_str());
      return false;
    }
  }
  ClearReasons();
  if (!RenameOver(temp, target)) {
    SetError(error, "cannot replace " + target + ": " + SystemReason(errno));
    std::remove(temp.c_str());
    return false;
  }
  if (durability == Durability::Durable) SyncFolder(target);
  return true;
}

std::string WriteErrorReason(int errnoValue) {
  if (errnoValue == ENOSPC) return kDiskFull;
#ifdef EDQUOT
  if (errnoValue == EDQUOT) return "the disk quota is used up";
#endif
  if (errnoValue != 0) return std::strerror(errnoValue);
  return "unknown error";
}

void BeginRuntimeWrite() {
  errno = 0;
#ifdef _WIN32
  SetLastError(0);
#endif
}

int RuntimeWriteFailure() {
#ifdef _WIN32
  // A write the disk takes in part is no failure of WriteFile: the runtime
  // then takes its errno from a stale or cleared last error ("File exists",
  // "Invalid argument"). A short write to a file is a full disk.
  const DWORD code = GetLastError();
  if (code == 0 || code == ERROR_ALREADY_EXISTS || code == ERROR_DISK_FULL || code == ERROR_HANDLE_DISK_FULL)
    return ENOSPC;
  if (code == ERROR_ACCESS_DENIED) return EACCES;
#endif
  return errno != 0 ? errno : EIO;
}

int FlushWrittenFile(std::FILE* file, int failure) {
  const bool failedBefore = std::ferror(file) != 0;
  BeginRuntimeWrite();
  if (std::fflush(file) != 0 && failure == 0) failure = RuntimeWriteFailure();
  if (std::ferror(file) && failure == 0) failure = failedBefore ? (errno != 0 ? errno : EIO) : RuntimeWriteFailure();
  return failure;
}

int CloseWrittenFile(std::FILE* file, int failure) {
  // A close that fails its final flush may still report success (the C
  // runtime under Wine does): flush and ask first.
  failure = FlushWrittenFile(file, failure);
  BeginRuntimeWrite();
  if (std::fclose(file) != 0 && failure == 0) failure = RuntimeWriteFailure();
  return failure;
}

std::string TailAfterText(const std::string& bytes) {
  size_t mark = bytes.find('\x1a');
  return mark == std::string::npos ? std::string() : bytes.substr(mark);
}

bool WriteLinesKeepingTail(const std::string& path, const std::vector<std::string>& lines, std::string* error,
                           Durability durability) {
  std::string bytes;
  if (StampOf(path).exists && !ReadBytes(path, bytes)) {
    SetError(error, "cannot read " + path + " again to keep what stands behind its end-of-file mark");
    return false;
  }
  const std::string tail = TailAfterText(bytes);
  return WriteReplacing(path, ToWindowsText(lines) + tail, error, durability);
}

bool WriteLines(const std::string& path, const std::vector<std::string>& lines, std::string* error,
                Durability durability) {
  return WriteReplacing(path, ToWindowsText(lines), error, durability);
}

namespace {
// Cuts a file back to its first size bytes; what a failed append wrote goes.
void CutBackTo(const std::string& path, int64_t size) {
#ifdef _WIN32
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  LARGE_INTEGER at;
  at.QuadPart = size;
  if (GetFileType(file) == FILE_TYPE_DISK && SetFilePointerEx(file, at, nullptr, FILE_BEGIN)) SetEndOfFile(file);
  CloseHandle(file);
#else
  struct stat st;
  if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > size) {
    const int cut = truncate(path.c_str(), static_cast<off_t>(size));
    (void)cut;  // nothing more to be done
  }
#endif
}
}  // namespace

bool AppendWhole(const std::string& path, const std::string& bytes, std::string* error) {
  // Refused as a replace would be (a program run as root may open it all the same).
  if (IsReadOnly(path)) {
    if (error) *error = path + " is read-only";
    return false;
  }
  const FileStamp before = StampOf(path);
  // The system's calls, not the C runtime's: a write the disk takes in part
  // is followed by one that says why (Wine's runtime gives a stale reason).
#ifdef _WIN32
  HANDLE h = CreateFileA(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    if (error) *error = "cannot open " + path + ": " + Win32ErrorReason(GetLastError());
    return false;
  }
  DWORD failure = WriteAll(h, bytes);
  if (!CloseHandle(h) && failure == 0) failure = GetLastError();
  const std::string reason = failure != 0 ? Win32ErrorReason(failure) : std::string();
#else
  const int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) {
    if (error) *error = "cannot open " + path + ": " + WriteErrorReason(errno);
    return false;
  }
  int failure = WriteAll(fd, bytes);
  if (close(fd) != 0 && failure == 0) failure = errno;
  const std::string reason = failure != 0 ? WriteErrorReason(failure) : std::string();
#endif
  if (failure == 0) return true;
  if (!before.exists) std::remove(path.c_str());
  else CutBackTo(path, before.size);
  if (error) *error = "cannot write " + path + ": " + reason;
  return false;
}

#ifdef _WIN32
std::string Win32ErrorReason(unsigned long code) {
  if (code == ERROR_DISK_FULL || code == ERROR_HANDLE_DISK_FULL) return kDiskFull;
  char buffer[256] = "";
  DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                           buffer, sizeof buffer, nullptr);
  while (n > 0 && (buffer[n - 1] == '\r' || buffer[n - 1] == '\n' || buffer[n - 1] == ' ' ||
                   buffer[n - 1] == '.'))
    buffer[--n] = '\0';
  if (n > 0) return buffer;
  return "system error " + std::to_string(code);
}
#endif

}  // namespace textfile
