// The paths of the graphical editor, built once from its command line: the
// directory prefix (the whole command line, or empty when it is exactly
// "FOR001.DAT"), the deck, and its two backups (the deck path with its last
// three characters replaced by "bak" and "bk2").
#pragma once
#include <cstddef>
#include <functional>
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

// Replaces a file through a complete temporary copy, running beforeRename
// once that copy is safe (textfile::WriteReplacing; tests put in their own).
using DeckReplacer = std::function<bool(const std::string& path, const std::string& bytes,
                                        const std::function<bool(std::string*)>& beforeRename,
                                        std::string* error)>;

// The save of the deck with its two backups. The new deck goes to its
// temporary file first; only when that is complete are the backups kept,
// by copies (the backup as the second backup, the deck as the backup), and
// only then is the new deck renamed into place. So a complete deck exists at
// every moment, and the backups never move without a new deck. No bytes, a
// read-only deck, or a backup that cannot be made: false with the reason in
// *error, the deck and its backups as they were (a second backup already
// copied holds what the backup holds).
bool SaveWithBackups(const EditorPaths& paths, const std::string& bytes, std::string* error,
                     const DeckReplacer& replace = nullptr);

// What the question before overwriting a deck another program saved says.
extern const char kChangedByAnotherProgram[];
