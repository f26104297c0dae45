// KEYED32 in-process: a deck that cannot be replaced, and a deck that
// another program saved while the user was editing it.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "../../deck/tests/ToolTestKit.h"
#include "KeywordEditor.h"
#include "TextFile.h"

namespace keyed {
namespace {

const char kDeck[] = "/T/\r\n 0\r\n3. 1. /D1/ ;\r\nSENTINEL\r\nSENTINEL\r\n";
const char kSaved[] = "/New title/\r\n 0\r\n3. 1.0 /D1/ ;\r\nSENTINEL\r\nSENTINEL\r\n";
const char kOther[] = "/Saved by another program/\r\n 0\r\n3. 2.0 ;\r\nSENTINEL\r\nSENTINEL\r\n";
const char kChanged[] = " FOR001.DAT was changed by another program since it was read.\n Overwrite it [Y/N] ? ";

// A new title, then the save prompt answered "Y"; atSave runs just before
// that answer.
void TitleAndSave(tooltest::Dialogue* d, std::function<void()> atSave = {}) {
  d->On(" Keyword or HELP<CR>  ", {"TITLE", ""});
  d->On(" Enter new title (D = as is) :\n", {"New title"});
  d->On(" Updating FOR001.DAT [Y/N] ? ", {"Y"}, std::move(atSave));
}

int RunEditor(tooltest::Dialogue* d) {
  KeywordEditor editor(d->in(), d->out());
  // The argument is the prefix of the deck's name, as the scratch folder is.
  char name[] = "KEYED32";
  char prefix[] = "keyed_editor_test_";
  char* argv[] = {name, prefix, nullptr};
  return editor.Run(2, argv);
}

class KeywordEditorSave : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override {
    tooltest::SetReadOnly(kPath, false);
    std::remove(kPath);
  }
  static void Reset() {
    tooltest::SetReadOnly(kPath, false);
    ASSERT_TRUE(testfiles::WriteAll(kPath, kDeck));
  }
  static constexpr const char* kPath = "keyed_editor_test_FOR001.DAT";
};

TEST_F(KeywordEditorSave, ReadOnlyDeckIsRefusedWithItsReasonAndKept) {
  tooltest::SetReadOnly(kPath, true);
  tooltest::Dialogue d;
  TitleAndSave(&d);
  EXPECT_EQ(RunEditor(&d), 1);
  std::string shown = d.Transcript();
  EXPECT_NE(shown.find(" FOR001.DAT not written: keyed_editor_test_FOR001.DAT is read-only\n"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("new FOR001.DAT written"), std::string::npos) << shown;
  EXPECT_EQ(testfiles::ReadAll(kPath), kDeck);
  EXPECT_TRUE(textfile::IsReadOnly(kPath));
}

// Another program saves the deck while KEYED32 waits at its save prompt:
// only Y or y replaces that save; anything else keeps it, as after a No.
TEST_F(KeywordEditorSave, AnotherProgramsSaveIsKeptUnlessTheUserSaysYes) {
  struct Case {
    std::vector<std::string> answers;  // to " Overwrite it [Y/N] ? "; none: the input ends
    const char* deck;
  } cases[] = {
      {{"N"}, kOther}, {{"n"}, kOther}, {{""}, kOther}, {{"x"}, kOther}, {{}, kOther},
      {{"Y"}, kSaved}, {{"y"}, kSaved},
  };
  for (const auto& c : cases) {
    Reset();
    std::string answer = c.answers.empty() ? "<end of input>" : c.answers[0];
    tooltest::Dialogue d;
    TitleAndSave(&d, [] { ASSERT_TRUE(testfiles::WriteAll(kPath, kOther)); });
    d.On(" Overwrite it [Y/N] ? ", c.answers);
    EXPECT_EQ(RunEditor(&d), 0) << answer;
    std::string shown = d.Transcript();
    EXPECT_NE(shown.find(kChanged), std::string::npos) << answer << "\n" << shown;
    EXPECT_EQ(shown.find("new FOR001.DAT written") != std::string::npos, c.deck == kSaved) << answer;
    EXPECT_EQ(testfiles::ReadAll(kPath), c.deck) << answer;
  }
}

TEST_F(KeywordEditorSave, UnchangedDeckIsSavedWithoutAQuestion) {
  tooltest::Dialogue d;
  TitleAndSave(&d);
  EXPECT_EQ(RunEditor(&d), 0);
  std::string shown = d.Transcript();
  EXPECT_EQ(shown.find("Overwrite"), std::string::npos) << shown;
  EXPECT_EQ(testfiles::ReadAll(kPath), kSaved);
}

}  // namespace
}  // namespace keyed
