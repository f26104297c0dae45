#include "EditorPaths.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "TextFile.h"

bool EditorPaths::Build(const std::string& commandLine) {
  prefix.clear();
  deckPath.clear();
  backupPath.clear();
  secondBackupPath.clear();
  if (commandLine == "FOR001.DAT") {
    deckPath = "FOR001.DAT";
  } else {
    if (commandLine.size() > kPrefixLength) return false;
    prefix = commandLine;
    deckPath = prefix + "FOR001.DAT";
  }
  const std::string stem = deckPath.substr(0, deckPath.size() - 3);
  backupPath = stem + "bak";
  secondBackupPath = stem + "bk2";
  return true;
}

std::string BareFileName(const std::string& path) {
  size_t cut = path.find_last_of("\\/");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

const char kChangedByAnotherProgram[] =
    "FOR001.DAT was changed by another program since it was read. Overwrite it ?";

namespace {

// The file's bytes as they are; false when it exists but cannot be read.
bool ReadBytes(const std::string& path, std::string* bytes, bool* exists) {
  *exists = textfile::StampOf(path).exists;
  if (!*exists) return true;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  bytes->clear();
  char buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes->append(buffer, n);
  const bool ok = !std::ferror(file);
  std::fclose(file);
  return ok;
}

// A copy of one file over another, itself through the replace helper: the
// target is complete at every moment too. Nothing to copy is no failure.
bool CopyOver(const std::string& from, const std::string& to, std::string* why) {
  std::string bytes;
  bool exists = false;
  if (!ReadBytes(from, &bytes, &exists)) {
    *why = "cannot read " + from + ": " + std::strerror(errno);
    return false;
  }
  if (!exists) return true;
  std::string error;
  if (textfile::WriteReplacing(to, bytes, &error)) return true;
  *why = "the backup " + to + " could not be made: " + error;
  return false;
}

}  // namespace

bool SaveWithBackups(const EditorPaths& paths, const std::string& bytes, std::string* error,
                     const DeckReplacer& replace) {
  std::string ignored;
  if (!error) error = &ignored;
  if (bytes.empty()) {
    *error = "there are no lines to save";
    return false;
  }
  auto keepBackups = [&](std::string* why) {
    return CopyOver(paths.backupPath, paths.secondBackupPath, why) &&
           CopyOver(paths.deckPath, paths.backupPath, why);
  };
  if (replace) return replace(paths.deckPath, bytes, keepBackups, error);
  return textfile::WriteReplacing(paths.deckPath, bytes, keepBackups, error);
}
