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
  // "Nothing was written", naming the files there are.
  auto untouched = [&] { return NothingWritten({deckPath, bakPath, bk2Path}); };
  if (bytes.empty()) {
    *error = "there are no lines to save.\n" + untouched();
    return false;
  }
  // What the three files hold now: the new backups, and what is put back
  // should the save fail after a backup was replaced.
  Held deck, bak, bk2;
  std::string why;
  if (!ReadHeld(deckPath, &deck, &why) || !ReadHeld(bakPath, &bak, &why) || !ReadHeld(bk2Path, &bk2, &why)) {
    *error = why + "\n" + untouched();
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
  // (or goes again, when there was none). The old bytes go first into a
  // copy of their own: should they not go back, that copy keeps them, and
  // the message names it.
  std::string changed;
  auto putBack = [&](const std::string& path, const Held& held, const std::string& holds) {
    std::string failure;
    if (!held.exists) {
      if (std::remove(path.c_str()) == 0) return;
      failure = std::strerror(errno);
      changed += "\n" + path + " now holds " + holds + " (it could not be removed again: " + failure + ").";
      return;
    }
    const std::string copy = FreeCopyName(path);
    std::string copyFailure;
    const bool copied = !copy.empty() && replace(copy, held.bytes, nullptr, &copyFailure);
    if (replace(path, held.bytes, nullptr, &failure)) {
      if (copied) std::remove(copy.c_str());
      return;
    }
    changed += "\n" + path + " now holds " + holds + " (its own contents could not be put back: " + failure + "; " +
               (copied ? "they are kept in " + copy : "nor could they be kept in a copy of their own") + ").";
  };
  if (bakReplaced) putBack(bakPath, bak, "what " + deckPath + " holds");
  if (bk2Replaced) putBack(bk2Path, bk2, "the old " + bakPath);
  *error = why + "\n" + (changed.empty() ? untouched() : "Nothing new was written: " + deckPath + " is as it was." + changed);
  return false;
}

std::string NothingWritten(const std::vector<std::string>& paths) {
  std::vector<std::string> there;
  for (const std::string& path : paths)
    if (textfile::StampOf(path).exists) there.push_back(path);
  if (there.empty()) return "Nothing was written.";
  std::string names = there[0];
  for (size_t i = 1; i < there.size(); ++i) names += (i + 1 == there.size() ? " and " : ", ") + there[i];
  return "Nothing was written: " + names + (there.size() == 1 ? " is as it was." : " are as they were.");
}

std::string FreeCopyName(const std::string& path) {
  // "FOR001.bak.old", then "FOR001.bak.old2" ...: a name no writer's
  // leftovers are swept under, so the copy stays until the user takes it.
  for (int n = 1; n <= 99; ++n) {
    const std::string name = path + ".old" + (n == 1 ? std::string() : std::to_string(n));
    if (!textfile::StampOf(name).exists) return name;
  }
  return std::string();
}
