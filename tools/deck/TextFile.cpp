#include "TextFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#ifdef _WIN32
#include <windows.h>
#include <process.h>
#else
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
std::string TempNameFor(const std::string& path) {
  static unsigned counter = 0;
#ifdef _WIN32
  unsigned long pid = static_cast<unsigned long>(_getpid());
#else
  unsigned long pid = static_cast<unsigned long>(getpid());
#endif
  char suffix[48];
  std::snprintf(suffix, sizeof suffix, ".%lu.%u.tmp", pid, ++counter);
  return path + suffix;
}

bool RenameOver(const std::string& from, const std::string& to) {
#ifdef _WIN32
  return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
#else
  return std::rename(from.c_str(), to.c_str()) == 0;
#endif
}

void SetError(std::string* error, const std::string& text) {
  if (error) *error = text;
}
}  // namespace

bool WriteReplacing(const std::string& path, const std::string& bytes, std::string* error) {
  std::string temp = TempNameFor(path);
  std::FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) {
    SetError(error, "cannot create " + temp + ": " + std::strerror(errno));
    return false;
  }
  bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  ok = (std::fflush(f) == 0) && ok;
  ok = (std::fclose(f) == 0) && ok;
  if (!ok) {
    SetError(error, "cannot write " + temp);
    std::remove(temp.c_str());
    return false;
  }
  if (!RenameOver(temp, path)) {
    SetError(error, "cannot replace " + path);
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

bool WriteLines(const std::string& path, const std::vector<std::string>& lines, std::string* error) {
  return WriteReplacing(path, ToWindowsText(lines), error);
}

}  // namespace textfile
