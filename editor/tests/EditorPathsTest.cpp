#include "EditorPaths.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>

#include "Fixtures.h"
#include "TextFile.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#endif

using fixtures::TempFile;

namespace {

TEST(EditorPaths, FromTheCommandLine) {
  struct Case {
    const char* line;
    const char* prefix;
    const char* deck;
    const char* backup;
    const char* second;
  } cases[] = {
      {"FOR001.DAT", "", "FOR001.DAT", "FOR001.bak", "FOR001.bk2"},
      {"K:\\", "K:\\", "K:\\FOR001.DAT", "K:\\FOR001.bak", "K:\\FOR001.bk2"},
      {"C:\\My Beam\\", "C:\\My Beam\\", "C:\\My Beam\\FOR001.DAT", "C:\\My Beam\\FOR001.bak",
       "C:\\My Beam\\FOR001.bk2"},
      {"", "", "FOR001.DAT", "FOR001.bak", "FOR001.bk2"},
      {"for001.dat", "for001.dat", "for001.datFOR001.DAT", "for001.datFOR001.bak",
       "for001.datFOR001.bk2"},
  };
  for (const Case& c : cases) {
    EditorPaths paths;
    ASSERT_TRUE(paths.Build(c.line)) << c.line;
    EXPECT_EQ(paths.prefix, c.prefix);
    EXPECT_EQ(paths.deckPath, c.deck);
    EXPECT_EQ(paths.backupPath, c.backup);
    EXPECT_EQ(paths.secondBackupPath, c.second);
  }
  EditorPaths paths;
  EXPECT_TRUE(paths.Build(std::string(79, 'a')));
  EXPECT_EQ(paths.deckPath.size(), 89u);
  EXPECT_FALSE(paths.Build(std::string(80, 'a')));
  EXPECT_TRUE(paths.deckPath.empty());
}

TEST(EditorPaths, BareFileName) {
  EXPECT_EQ(BareFileName("C:\\a\\b\\DECK.DAT"), "DECK.DAT");
  EXPECT_EQ(BareFileName("DECK.DAT"), "DECK.DAT");
  EXPECT_EQ(BareFileName("/tmp/x/y.dat"), "y.dat");
  EXPECT_EQ(BareFileName("C:\\dir\\"), "");
}

void SetReadOnly(const std::string& path, bool readOnly) {
#ifdef _WIN32
  SetFileAttributesA(path.c_str(), readOnly ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL);
#else
  chmod(path.c_str(), readOnly ? 0444 : 0644);
#endif
}

struct BackupFiles : ::testing::Test {
  BackupFiles() : deck("BK_FOR001.DAT"), bak("BK_FOR001.bak"), bk2("BK_FOR001.bk2") {
    paths.deckPath = deck.path();
    paths.backupPath = bak.path();
    paths.secondBackupPath = bk2.path();
  }
  ~BackupFiles() override {
    for (const TempFile* file : {&deck, &bak, &bk2}) {
      SetReadOnly(file->path(), false);
      // The copies a failed put-back keeps.
      for (const char* end : {".old", ".old2", ".old3"}) std::remove((file->path() + end).c_str());
    }
  }
  static std::string Read(const TempFile& file) {
    std::string text;
    return textfile::ReadText(file.path(), text) ? text : "<none>";
  }
  // What the three files hold, one text.
  std::string Files() const { return Read(deck) + "|" + Read(bak) + "|" + Read(bk2); }
  TempFile deck, bak, bk2;
  EditorPaths paths;
};

TEST_F(BackupFiles, SaveKeepsBothBackups) {
  deck.Write("deck\n");
  bak.Write("backup\n");
  bk2.Write("second\n");
  std::string error;
  EXPECT_TRUE(SaveWithBackups(paths, "new deck\r\n", &error)) << error;
  EXPECT_EQ(Files(), "new deck\n|deck\n|backup\n");
  // The deck keeps its bytes whole; a second save rotates again.
  EXPECT_TRUE(SaveWithBackups(paths, "newer\r\n", &error)) << error;
  EXPECT_EQ(Files(), "newer\n|new deck\n|deck\n");
}

TEST_F(BackupFiles, FirstSaveWithoutBackups) {
  deck.Write("deck\n");
  EXPECT_TRUE(SaveWithBackups(paths, "new deck\r\n", nullptr));
  EXPECT_EQ(Files(), "new deck\n|deck\n|<none>");
}

// One step of the save fails in turn: the temporary file of one of the
// three files, or its rename (the step before it has run, the file stays).
// Nothing rotates unless the whole save completes: every new file is
// complete before any is renamed, and a backup renamed before the failure
// gets its old contents back. The message says what each file holds.
TEST_F(BackupFiles, NothingRotatesUnlessTheWholeSaveCompletes) {
  enum Step { kTemporary, kRename };
  // The step of a file's write (0 its first, 1 a put-back) that fails;
  // files 0 deck, 1 backup, 2 second backup.
  struct Fault {
    int file, write;
    Step step;
  };
  const std::string kKept = "Nothing was written: ";
  const struct {
    const char* what;
    const char* second;  // the second backup before the save, null for none
    std::vector<Fault> faults;
    std::string files;   // after the save
    std::string message;  // in the error
  } cases[] = {
      {"the deck's temporary file", "second\n", {{0, 0, kTemporary}}, "deck\n|backup\n|second\n", kKept},
      {"the backup's temporary file", "second\n", {{1, 0, kTemporary}}, "deck\n|backup\n|second\n", kKept},
      {"the second backup's temporary file", "second\n", {{2, 0, kTemporary}}, "deck\n|backup\n|second\n", kKept},
      {"the second backup's rename", "second\n", {{2, 0, kRename}}, "deck\n|backup\n|second\n", kKept},
      {"the backup's rename", "second\n", {{1, 0, kRename}}, "deck\n|backup\n|second\n", kKept},
      {"the backup's rename, no second backup before", nullptr, {{1, 0, kRename}}, "deck\n|backup\n|<none>", kKept},
      {"the deck's rename", "second\n", {{0, 0, kRename}}, "deck\n|backup\n|second\n", kKept},
      {"the deck's rename, and the second backup cannot be put back", "second\n", {{0, 0, kRename}, {2, 1, kTemporary}},
       "deck\n|backup\n|backup\n", "now holds the old "},
  };
  // (file 3 is a put-back's kept copy)
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    deck.Write("deck\n");
    bak.Write("backup\n");
    if (c.second) bk2.Write(c.second);
    else std::remove(bk2.path().c_str());
    const std::string names[] = {deck.path(), bak.path(), bk2.path()};
    int writes[4] = {0, 0, 0, 0};
    std::vector<std::string> begun, done;  // temporary files begun, renames done
    DeckReplacer faulty = [&](const std::string& path, const std::string& bytes,
                              const std::function<bool(std::string*)>& beforeRename, std::string* why) {
      const int file = path == names[0] ? 0 : path == names[1] ? 1 : path == names[2] ? 2 : 3;
      const int write = writes[file]++;
      begun.push_back(path);
      auto fault = [&](Step step) {
        for (const Fault& f : c.faults)
          if (f.file == file && f.write == write && f.step == step) return true;
        return false;
      };
      if (fault(kTemporary)) {
        *why = "no room left on the disk for " + path;
        return false;
      }
      const bool failRename = fault(kRename);
      const bool ok = textfile::WriteReplacing(
          path, bytes,
          [&](std::string* reason) {
            if (beforeRename && !beforeRename(reason)) return false;
            if (!failRename) return true;
            *reason = "cannot replace " + path;
            return false;
          },
          why);
      if (ok) done.push_back(path);
      return ok;
    };
    std::string error;
    EXPECT_FALSE(SaveWithBackups(paths, "new deck\r\n", &error, faulty));
    EXPECT_EQ(Files(), c.files);
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    EXPECT_EQ(error.find("unchanged"), std::string::npos) << error;
    // The temporary files begin deck, backup, second backup, before any
    // rename; the renames go the other way.
    ASSERT_GE(begun.size(), 1u);
    EXPECT_EQ(begun[0], names[0]);
    if (begun.size() >= 3 && done.empty()) {
      EXPECT_EQ(begun[1], names[1]);
      EXPECT_EQ(begun[2], names[2]);
    }
  }
}

// The renames of a save fail in turn (EACCES, as a file another program
// holds open gives it): the deck's, then a backup's put-back. The old
// contents of a backup that cannot go back stay in a copy of their own,
// which the message names; one that went back leaves no copy behind. And
// "Nothing was written" names only the files there are.
TEST_F(BackupFiles, ABackupThatCannotGoBackIsKeptInACopy) {
  const std::string kept = bak.path() + ".old";
  const struct {
    const char* what;
    std::vector<int> failing;  // renames that fail, from 1
    std::string files;          // deck, backup, second backup after the save
    std::string copy;           // the kept copy, "<none>" for none
    std::string message;        // a part of the error
  } cases[] = {
      {"the deck's, then the first put-back's copy", {3, 4}, "deck\n|backup\n|second\n", "<none>",
       "Nothing was written: " + deck.path() + ", " + bak.path() + " and " + bk2.path() + " are as they were."},
      {"the deck's, then the backup's put-back", {3, 5}, "deck\n|deck\n|second\n", "backup\n",
       bak.path() + " now holds what " + deck.path() + " holds (its own contents could not be put back: "},
      {"the deck's, the backup's copy and its put-back", {3, 4, 5}, "deck\n|deck\n|second\n", "<none>",
       "nor could they be kept in a copy of their own"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    deck.Write("deck\n");
    bak.Write("backup\n");
    bk2.Write("second\n");
    std::remove(kept.c_str());
    int renames = 0;
    DeckReplacer faulty = [&](const std::string& path, const std::string& bytes,
                              const std::function<bool(std::string*)>& beforeRename, std::string* why) {
      return textfile::WriteReplacing(
          path, bytes,
          [&](std::string* reason) {
            if (beforeRename && !beforeRename(reason)) return false;
            const int rename = ++renames;
            for (int failing : c.failing)
              if (failing == rename) {
                *reason = "cannot replace " + path + ": " + std::strerror(EACCES);
                return false;
              }
            return true;
          },
          why);
    };
    std::string error;
    EXPECT_FALSE(SaveWithBackups(paths, "new deck\r\n", &error, faulty));
    EXPECT_EQ(Files(), c.files);
    std::string copy;
    EXPECT_EQ(textfile::ReadText(kept, copy) ? copy : "<none>", c.copy);
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    if (c.copy != "<none>") {
      EXPECT_NE(error.find("they are kept in " + kept), std::string::npos) << error;
    }
  }
  std::remove(kept.c_str());

  // Without backups the message names the deck alone.
  std::remove(bak.path().c_str());
  std::remove(bk2.path().c_str());
  deck.Write("deck\n");
  std::string error;
  DeckReplacer failing = [](const std::string& path, const std::string&, const std::function<bool(std::string*)>&,
                            std::string* why) {
    *why = "cannot replace " + path;
    return false;
  };
  EXPECT_FALSE(SaveWithBackups(paths, "new deck\r\n", &error, failing));
  EXPECT_NE(error.find("Nothing was written: " + deck.path() + " is as it was."), std::string::npos) << error;
  EXPECT_EQ(NothingWritten({bak.path(), bk2.path()}), "Nothing was written.");
}

// The save as the user meets it: the backup or the second backup may not
// be written (read-only, as chmod a-w leaves it). Refused, all three files
// as they were.
TEST_F(BackupFiles, BackupThatCannotBeMadeStopsTheSave) {
  for (const TempFile* locked : {&bak, &bk2}) {
    SCOPED_TRACE(locked->path());
    deck.Write("deck\n");
    bak.Write("backup\n");
    bk2.Write("second\n");
    SetReadOnly(locked->path(), true);
    std::string error;
    EXPECT_FALSE(SaveWithBackups(paths, "new deck\r\n", &error));
    EXPECT_NE(error.find("the backup " + locked->path() + " could not be made"), std::string::npos) << error;
    EXPECT_NE(error.find("read-only"), std::string::npos) << error;
    EXPECT_NE(error.find("Nothing was written"), std::string::npos) << error;
    SetReadOnly(locked->path(), false);
    EXPECT_EQ(Files(), "deck\n|backup\n|second\n");
  }
}

TEST_F(BackupFiles, NothingToSaveMovesNothing) {
  deck.Write("deck\n");
  bak.Write("backup\n");
  bk2.Write("second\n");
  std::string error;
  for (int save = 0; save < 3; ++save) EXPECT_FALSE(SaveWithBackups(paths, "", &error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(Files(), "deck\n|backup\n|second\n");
}

TEST_F(BackupFiles, ReadOnlyDeckIsRefusedAndKept) {
  deck.Write("deck\n");
  bak.Write("backup\n");
  SetReadOnly(deck.path(), true);
  std::string error;
  EXPECT_FALSE(SaveWithBackups(paths, "new deck\r\n", &error));
  EXPECT_EQ(error.compare(0, deck.path().size() + 13, deck.path() + " is read-only"), 0) << error;
  EXPECT_NE(error.find("Nothing was written"), std::string::npos) << error;
  EXPECT_EQ(Files(), "deck\n|backup\n|<none>");
  EXPECT_TRUE(textfile::IsReadOnly(deck.path()));
}

}  // namespace

namespace {

// A file the editor reads and cannot: the reason in the system's words,
// with the file's name and folder.
TEST(EditorPaths, WhyAFileCannotBeRead) {
  TempFile readable("RP_HELP.TXT", "help\n");
  TempFile empty("RP_EMPTY.TXT", "");
  EXPECT_EQ(ReadProblem(readable.path()), "");
  EXPECT_EQ(ReadProblem(empty.path()), "") << "an empty file reads";
  EXPECT_EQ(ReadProblem("RP_NO_SUCH_FILE.TXT"), std::strerror(ENOENT));
  EXPECT_EQ(CannotReadText("C:\\Beam\\OSTREL.TXT", "C:\\Beam\\", "No such file or directory"),
            "OSTREL.TXT could not be read from the folder C:\\Beam\\: No such file or directory.");
}

}  // namespace
