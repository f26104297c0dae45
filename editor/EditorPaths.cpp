#include "EditorPaths.h"

#include <cstdio>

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

bool RemovePath(const std::string& path) { return std::remove(path.c_str()) == 0; }

bool RenamePath(const std::string& from, const std::string& to) {
  return std::rename(from.c_str(), to.c_str()) == 0;
}
