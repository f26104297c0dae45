#include "TextFile.h"

#include <cerrno>
#include <cstdio>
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

bool ReadText(const std::string& path, std::string& text) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  std::string bytes;
  char buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
  bool ok = !std::ferror(f);
  std::fclose(f);
  if (!ok) return false;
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

// The system's reason for the last failed call, as one line.
std::string SystemReason(int savedErrno) {
#ifdef _WIN32
  DWORD code = GetLastError();
  if (code != 0) {
    char buffer[256] = "";
    DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
                             0, buffer, sizeof buffer, nullptr);
    while (n > 0 && (buffer[n - 1] == '\r' || buffer[n - 1] == '\n' || buffer[n - 1] == ' ' ||
                     buffer[n - 1] == '.'))
      buffer[--n] = '\0';
    if (n > 0) return buffer;
    return "system error " + std::to_string(code);
  }
#endif
  if (savedErrno != 0) return std::strerror(savedErrno);
  return "unknown error";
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

// "<target>.<pid>.<n>.tmp" of a writer whose process has ended.
bool IsLeftover(const std::string& name, const std::string& base) {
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
  return !ProcessAlive(pid);
}

void RemoveLeftovers(const std::string& path) {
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
    if (IsLeftover(name, base)) std::remove((folder + name).c_str());
}

// Writes and closes the temporary file; false with the reason on any failure.
bool WriteTemporary(const std::string& temp, const std::string& bytes, Durability durability,
                    std::string* error) {
  ClearReasons();
  std::FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) {
    SetError(error, "cannot create " + temp + ": " + SystemReason(errno));
    return false;
  }
  bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  ok = ok && std::fflush(f) == 0;
  if (ok && durability == Durability::Durable) {
#ifdef _WIN32
    HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(f)));
    ok = h != INVALID_HANDLE_VALUE && FlushFileBuffers(h);
#else
    ok = fsync(fileno(f)) == 0;
#endif
  }
  int savedErrno = errno;
  bool closed = std::fclose(f) == 0;
  if (ok && !closed) savedErrno = errno;
  if (!ok || !closed) {
    SetError(error, "cannot write " + temp + ": " + SystemReason(savedErrno));
    std::remove(temp.c_str());
    return false;
  }
  return true;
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
  if (IsReadOnly(path)) {
    SetError(error, path + " is read-only");
    return false;
  }
  RemoveLeftovers(path);
  std::string temp = TempNameFor(path);
  if (!WriteTemporary(temp, bytes, durability, error)) return false;
  if (beforeRename) {
    std::string why;
    if (!beforeRename(&why)) {
      SetError(error, why);
      std::remove(temp.c_str());
      return false;
    }
  }
  ClearReasons();
  if (!RenameOver(temp, path)) {
    SetError(error, "cannot replace " + path + ": " + SystemReason(errno));
    std::remove(temp.c_str());
    return false;
  }
  if (durability == Durability::Durable) SyncFolder(path);
  return true;
}

bool WriteLines(const std::string& path, const std::vector<std::string>& lines, std::string* error,
                Durability durability) {
  return WriteReplacing(path, ToWindowsText(lines), error, durability);
}

}  // namespace textfile
