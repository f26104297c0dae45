#include "ProfileStore.h"

#include <windows.h>

#include <string>

#include "LoadResText.h"
#include "ProfileSettings.h"
#include "ResFormat.h"
#include "TextFile.h"

namespace {
constexpr int32_t kNotStoredText = 17319;

// Where Windows keeps a profile named without a folder.
std::string ProfilePath() {
  char folder[MAX_PATH] = "";
  const UINT n = GetWindowsDirectoryA(folder, sizeof folder);
  std::string path = n > 0 && n < sizeof folder ? folder : "";
  if (!path.empty() && path.back() != '\\') path += '\\';
  return path + kProfileFile;
}

// Less room than one cluster: the disk is full.
bool DiskIsFull(const std::string& path) {
  const size_t slash = path.find_last_of("\\/");
  const std::string folder = slash == std::string::npos ? std::string(".\\") : path.substr(0, slash + 1);
  ULARGE_INTEGER available{};
  return GetDiskFreeSpaceExA(folder.c_str(), &available, nullptr, nullptr) && available.QuadPart < 4096;
}

// The file's bytes put back after a write that cut it, and why the write
// did not hold. A file that was not there before is removed. The bytes go
// to a temporary file first (through a link to where it leads); on a full
// disk, which has no room for that, in place: the file's own blocks take
// them again.
std::string PutBack(const std::string& path, bool existed, const std::string& bytes) {
  const std::string full = "the disk is full";
  if (!existed) {
    DeleteFileA(path.c_str());
    return DiskIsFull(path) ? full : "it did not read back as written";
  }
  std::string error;
  if (textfile::WriteReplacing(path, bytes, &error))
    return DiskIsFull(path) ? full : "it did not read back as written";
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    DWORD written = 0;
    if (bytes.empty() || WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr))
      SetEndOfFile(file);
    CloseHandle(file);
  }
  return error.find(full) != std::string::npos || DiskIsFull(path) ? full : "it did not read back as written";
}
}  // namespace

bool StoreProfileValue(const char* section, const char* key, const char* value, std::string* message) {
  return StoreProfileValueAt(ProfilePath(), section, key, value, message);
}

bool StoreProfileValueAt(const std::string& path, const char* section, const char* key, const char* value,
                         std::string* message) {
  char stored[256] = "";
  GetPrivateProfileStringA(section, key, "\x01", stored, sizeof stored, path.c_str());
  if (value && std::string(stored) == value) return true;
  // Refused as every writer of the user's files refuses one (under Wine a
  // program run as root would write it).
  std::string reason;
  std::string before;
  const bool existed = textfile::ReadBytes(path, before);
  if (textfile::IsReadOnly(path)) {
    reason = "it is read-only";
  } else if (!WritePrivateProfileStringA(section, key, value, path.c_str())) {
    reason = textfile::Win32ErrorReason(GetLastError());
  } else {
    // The writer says nothing of a write the disk took only in part (a full
    // disk cut the file's end, font_size=12 read as 1): read back, and a
    // file that does not hold the write is put back as it was.
    std::string after;
    if (textfile::ReadBytes(path, after) && ProfileHoldsWrite(existed ? before : std::string(), after, section, key, value))
      return true;
    reason = PutBack(path, existed, before);
  }
  if (message) *message = FormatResText(kNotStoredText, key, value ? value : "", path.c_str(), reason.c_str());
  return false;
}

void StoreProfileValueOrSay(const char* section, const char* key, const char* value) {
  std::string message;
  if (!StoreProfileValue(section, key, value, &message)) ShowInfoText(message.c_str());
}
