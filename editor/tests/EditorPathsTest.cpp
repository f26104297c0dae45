#include "EditorPaths.h"

#include <gtest/gtest.h>

#include "Fixtures.h"
#include "TextFile.h"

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

struct BackupFiles : ::testing::Test {
  BackupFiles() : deck("BK_FOR001.DAT"), bak("BK_FOR001.bak"), bk2("BK_FOR001.bk2") {
    paths.deckPath = deck.path();
    paths.backupPath = bak.path();
    paths.secondBackupPath = bk2.path();
  }
  static std::string Read(const TempFile& file) {
    std::string text;
    return textfile::ReadText(file.path(), text) ? text : "<none>";
  }
  static bool WriteNew(const std::string& path) {
    return textfile::WriteLines(path, {"new deck"});
  }
  TempFile deck, bak, bk2;
  EditorPaths paths;
};

TEST_F(BackupFiles, SaveRotatesBothBackups) {
  deck.Write("deck\n");
  bak.Write("backup\n");
  bk2.Write("second\n");
  EXPECT_TRUE(SaveWithBackups(paths, 1, WriteNew));
  EXPECT_EQ(Read(deck), "new deck\n");
  EXPECT_EQ(Read(bak), "deck\n");
  EXPECT_EQ(Read(bk2), "backup\n");
}

TEST_F(BackupFiles, FirstSaveWithoutBackups) {
  deck.Write("deck\n");
  EXPECT_TRUE(SaveWithBackups(paths, 3, WriteNew));
  EXPECT_EQ(Read(deck), "new deck\n");
  EXPECT_EQ(Read(bak), "deck\n");
  EXPECT_EQ(Read(bk2), "<none>");
}

TEST_F(BackupFiles, NoLinesMovesTheDeckAwayAndWritesNone) {
  deck.Write("deck\n");
  bool called = false;
  EXPECT_TRUE(SaveWithBackups(paths, 0, [&](const std::string&) { return called = true; }));
  EXPECT_FALSE(called);
  EXPECT_EQ(Read(deck), "<none>");
  EXPECT_EQ(Read(bak), "deck\n");
}

TEST_F(BackupFiles, FailedWriteBringsTheDeckBack) {
  deck.Write("deck\n");
  bak.Write("backup\n");
  EXPECT_FALSE(SaveWithBackups(paths, 2, [](const std::string&) { return false; }));
  EXPECT_EQ(Read(deck), "deck\n");
  EXPECT_EQ(Read(bk2), "backup\n");
}

}  // namespace
