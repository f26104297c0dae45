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

std::string ReadProblem(const std::string& path) {
  errno = 0;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return std::strerror(errno ? errno : ENOENT);
  char byte;
  errno = 0;
  const bool failed = std::fread(&byte, 1, 1, file) == 0 && std::ferror(file);
  const int why = errno;
  std::fclose(file);
  return failed ? std::string(std::strerror(why ? why : EIO)) : std::string();
}

std::string CannotReadText(const std::string& path, const std::string& folder, const std::string& reason) {
  return BareFileName(path) + " could not be read from the folder " + folder + ": " + reason + ".";
}

const char kChangedByAnotherProgram[] =
    "FOR001.DAT was changed by another program since it was read. Overwrite it ?";

namespace {

// A file as it is before the save: whether it exists and its bytes.
struct Held {
  bool exists = false;
  std::string bytes;
};

// False (the reason in *why) when the file exists but cannot be read.
bool ReadHeld(const std::string& path, Held* held, std::string* why) {
  held->exists = textfile::StampOf(path).exists;
  if (!held->exists) return true;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) {
    *why = "cannot read " + path + ": " + std::strerror(errno);
    return false;
  }
  char buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) held->bytes.append(buffer, n);
  const bool ok = !std::ferror(file);
  std::fclose(file);
  if (!ok) *why = "cannot read " + path;
  return ok;
}

}  // namespace

bool SaveWithBackups(const EditorPaths& paths, const std::string& bytes, std::string* error,
                     const DeckReplacer& given) {
  std::string ignored;
  if (!error) error = &ignored;
  const DeckReplacer replace =
      given ? given
            : DeckReplacer([](const std::string& path, const std::string& text,
                              const std::function<bool(std::string*)>& beforeRename, std::string* why) {
                return textfile::WriteReplacing(path, text, beforeRename, why);
              });
  const std::string& deckPath = paths.deckPath;
  const std::string& bakPath = paths.backupPath;
  const std::string& bk2Path = paths.secondBackupPath;
  const std::string untouched =
      "Nothing was written: " + deckPath + ", " + bakPath + " and " + bk2Path + " are as they were.";
  if (bytes.empty()) {
    *error = "there are no lines to save.\n" + untouched;
    return false;
  }
  // What the three files hold now: the new backups, and what is put back
  // should the save fail after a backup was replaced.
  Held deck, bak, bk2;
  std::string why;
  if (!ReadHeld(deckPath, &deck, &why) || !ReadHeld(bakPath, &bak, &why) || !ReadHeld(bk2Path, &bk2, &why)) {
    *error = why + "\n" + untouched;
    return false;
  }
  // Nested so that every new file is complete under its temporary name
  // before any is renamed: the new deck, then the deck's copy as the
  // backup, then the backup's copy as the second backup; the renames then
  // go second backup, backup, deck. A deck that never was rotates nothing.
  bool bk2Replaced = false, bakReplaced = false;
  auto keepSecond = [&](std::string* reason) {
    if (!bak.exists) return true;
    std::string failure;
    if (!replace(bk2Path, bak.bytes, nullptr, &failure)) {
      *reason = "the backup " + bk2Path + " could not be made: " + failure;
      return false;
    }
    bk2Replaced = true;
    return true;
  };
  auto keepBackups = [&](std::string* reason) {
    if (!deck.exists) return true;
    std::string failure;
    if (!replace(bakPath, deck.bytes, keepSecond, &failure)) {
      // The second backup's own failure says so already.
      *reason = failure.compare(0, 11, "the backup ") == 0 ? failure
                                                            : "the backup " + bakPath + " could not be made: " + failure;
      return false;
    }
    bakReplaced = true;
    return true;
  };
  if (replace(deckPath, bytes, keepBackups, &why)) return true;

  // The deck is as it was; a backup already replaced gets its old bytes back
  // (or goes again, when there was none).
  std::string changed;
  auto putBack = [&](const std::string& path, const Held& held, const char* holds) {
    std::string failure;
    bool ok;
    if (held.exists) {
      ok = replace(path, held.bytes, nullptr, &failure);
    } else {
      ok = std::remove(path.c_str()) == 0;
      if (!ok) failure = std::strerror(errno);
    }
    if (!ok) changed += "\n" + path + " now holds " + holds + " (its own contents could not be put back: " + failure + ").";
  };
  if (bakReplaced) putBack(bakPath, bak, ("what " + deckPath + " holds").c_str());
  if (bk2Replaced) putBack(bk2Path, bk2, ("the old " + bakPath).c_str());
  *error = why + "\n" + (changed.empty() ? untouched : "Nothing new was written: " + deckPath + " is as it was." + changed);
  return false;
}
