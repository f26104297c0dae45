#include "EditorPaths.h"

#include <gtest/gtest.h>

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
    for (const TempFile* file : {&deck, &bak, &bk2}) SetReadOnly(file->path(), false);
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

// The backups are kept only once the new deck is complete in its temporary
// file, and the deck is whole at every step: a writer killed or failing
// before that moment leaves all three files as they were.
TEST_F(BackupFiles, BackupsAreKeptOnlyOnceTheNewDeckIsComplete) {
  deck.Write("deck\n");
  bak.Write("backup\n");
  bk2.Write("second\n");
  std::string error = "";
  DeckReplacer failsBeforeItsCopyIsComplete = [](const std::string&, const std::string&,
                                                   const std::function<bool(std::string*)>&, std::string* why) {
    *why = "cannot write the temporary file";
    return false;
  };
  EXPECT_FALSE(SaveWithBackups(paths, "new deck\r\n", &error, failsBeforeItsCopyIsComplete));
  EXPECT_EQ(error, "cannot write the temporary file");
  EXPECT_EQ(Files(), "deck\n|backup\n|second\n");

  // When the backups are made, the deck is still the old one, whole; a
  // rename that then fails leaves it so.
  std::string seen;
  DeckReplacer failsAtTheRename = [&](const std::string& path, const std::string&,
                                      const std::function<bool(std::string*)>& beforeRename, std::string* why) {
    if (!beforeRename(why)) return false;
    seen = Files();
    *why = "cannot replace " + path;
    return false;
  };
  EXPECT_FALSE(SaveWithBackups(paths, "new deck\r\n", &error, failsAtTheRename));
  EXPECT_EQ(seen, "deck\n|deck\n|backup\n");
  EXPECT_EQ(Files(), "deck\n|deck\n|backup\n");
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
  EXPECT_EQ(error, deck.path() + " is read-only");
  EXPECT_EQ(Files(), "deck\n|backup\n|<none>");
  EXPECT_TRUE(textfile::IsReadOnly(deck.path()));
}

TEST_F(BackupFiles, BackupThatCannotBeMadeStopsTheSave) {
  deck.Write("deck\n");
  bak.Write("backup\n");
  bk2.Write("second\n");
  SetReadOnly(bk2.path(), true);
  std::string error;
  EXPECT_FALSE(SaveWithBackups(paths, "new deck\r\n", &error));
  EXPECT_NE(error.find(bk2.path()), std::string::npos) << error;
  EXPECT_NE(error.find("read-only"), std::string::npos) << error;
  EXPECT_EQ(Files(), "deck\n|backup\n|second\n");
}

}  // namespace
