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
}  // namespace

bool StoreProfileValue(const char* section, const char* key, const char* value, std::string* message) {
  char stored[256] = "";
  GetPrivateProfileStringA(section, key, "\x01", stored, sizeof stored, kProfileFile);
  if (value && std::string(stored) == value) return true;
  // Refused as every writer of the user's files refuses one (under Wine a
  // program run as root would write it).
  const std::string path = ProfilePath();
  std::string reason;
  if (textfile::IsReadOnly(path)) reason = "it is read-only";
  else if (WritePrivateProfileStringA(section, key, value, kProfileFile)) return true;
  else reason = textfile::Win32ErrorReason(GetLastError());
  if (message) *message = FormatResText(kNotStoredText, key, value ? value : "", path.c_str(), reason.c_str());
  return false;
}

void StoreProfileValueOrSay(const char* section, const char* key, const char* value) {
  std::string message;
  if (!StoreProfileValue(section, key, value, &message)) ShowInfoText(message.c_str());
}
