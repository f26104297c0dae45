// The paths of the graphical editor, built once from its command line: the
// directory prefix (the whole command line, or empty when it is exactly
// "FOR001.DAT"), the deck, and its two backups (the deck path with its last
// three characters replaced by "bak" and "bk2").
#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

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

// Why the file cannot be read, in the system's words; empty when it can.
std::string ReadProblem(const std::string& path);

// "NAME could not be read from the folder FOLDER: REASON."
std::string CannotReadText(const std::string& path, const std::string& folder, const std::string& reason);

// Replaces a file through a complete temporary copy, running beforeRename
// once that copy is safe (textfile::WriteReplacing; tests put in their own).
using DeckReplacer = std::function<bool(const std::string& path, const std::string& bytes,
                                        const std::function<bool(std::string*)>& beforeRename,
                                        std::string* error)>;

// The save of the deck with its two backups. Every new file is complete
// under its temporary name before any is renamed: the new deck, the deck's
// copy as the backup, the backup's copy as the second backup; then the
// second backup, the backup and the deck are renamed into place. So a
// complete file of each name exists at every moment, and nothing rotates
// unless the whole save completes: a failure after a backup was renamed
// puts its old contents back, or, should that fail too, keeps them in a
// copy of their own (FreeCopyName) and names it. No bytes, a read-only file, a file that
// cannot be read or written: false, and *error says why and what each of
// the three files holds now.
bool SaveWithBackups(const EditorPaths& paths, const std::string& bytes, std::string* error,
                     const DeckReplacer& replace = nullptr);

// "Nothing was written: A, B and C are as they were.", naming only the
// files that exist ("Nothing was written." for none).
std::string NothingWritten(const std::vector<std::string>& paths);

// The first free name of a kept copy of the file: its path with ".old",
// ".old2", ... appended; empty when none of them is free.
std::string FreeCopyName(const std::string& path);

// What the question before overwriting a deck another program saved says.
extern const char kChangedByAnotherProgram[];
