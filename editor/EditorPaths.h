// The paths of the graphical editor, built once from its command line: the
// directory prefix (the whole command line, or empty when it is exactly
// "FOR001.DAT"), the deck, and its two backups (the deck path with its last
// three characters replaced by "bak" and "bk2").
#pragma once
#include <cstddef>
#include <string>

struct EditorPaths {
  static constexpr size_t kPrefixLength = 79;
  static constexpr size_t kDeckPathLength = 99;

  // False (and the paths empty) when the prefix would not fit its field.
  bool Build(const std::string& commandLine);

  std::string prefix;
  std::string deckPath;
  std::string backupPath;
  std::string secondBackupPath;
};

// The file name after the last backslash (or slash) of a path.
std::string BareFileName(const std::string& path);

// The save of the deck with its two backups: the second backup is removed,
// the backup becomes the second backup, the deck becomes the backup, and
// write() makes the new deck (nothing is written for no lines, so the deck
// is then only moved away). The removals and moves may fail unnoticed, as
// on a first save; when write() fails, the deck is moved back from the
// backup so the file the framework reads is never lost. Returns write()'s
// result (true without lines).
template <class Writer>
bool SaveWithBackups(const EditorPaths& paths, int lineCount, Writer write);

bool RemovePath(const std::string& path);
bool RenamePath(const std::string& from, const std::string& to);

template <class Writer>
bool SaveWithBackups(const EditorPaths& paths, int lineCount, Writer write) {
  RemovePath(paths.secondBackupPath);
  RenamePath(paths.backupPath, paths.secondBackupPath);
  RemovePath(paths.backupPath);  // still there only when that move failed
  bool moved = RenamePath(paths.deckPath, paths.backupPath);
  if (lineCount <= 0) return true;
  if (write(paths.deckPath)) return true;
  if (moved) RenamePath(paths.backupPath, paths.deckPath);
  return false;
}
