/*
 * Tests the fit-sequence editor's parts and its console dialogue: the command parser against a
 * table of forms, the update-card builder's fixed 15-column output, and whole SequenceEditor runs
 * on a deck file fed with scripted answers. The runs check what reaches the disk and the console
 * in several cases: a write fails, input ends, the deck is read-only, another program saved the
 * deck meanwhile, or lines pass column 132. The editors in these runs write through
 * textfile::WriteLines, so the lines read back are exactly what the table held.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "../../deck/tests/ToolTestKit.h"
#include "MakeUpdateCard.h"
#include "ParseCode.h"
#include "SequenceEditor.h"
#include "TextFile.h"

namespace seqed {
namespace {

TEST(ParseCode, ReadsTheCommandForms) {
  // Each case gives the text, the three numbers expected from it, whether a comma was seen and
  // whether the form is refused.
  struct Case {
    const char* text;
    int nr, mr, lr;
    bool comma, error;
  } cases[] = {
      {"2", 2, 0, 0, false, false},
      {"-2", -2, 0, 0, false, false},
      {"2,0", 2, 0, 0, true, false},
      {"2,-3:5", 2, -3, 5, true, false},
      {"2,-3:-5", 2, -3, -5, true, false},
      {" 3,12", 3, 12, 0, true, false},   // a command letter replaced by a blank
      {"  3", 0, 0, 0, false, false},     // scanning stops at the second blank
      {"", 0, 0, 0, false, false},
      {"2, junk", 2, 0, 0, true, false},  // only the text before the first blank counts
      {"+4", 4, 0, 0, false, false},
      {"2:5", 0, 0, 0, false, true},      // a colon without a comma
      {"2:3,4", 0, 0, 0, true, true},     // colon before the comma
      {"2,3,4", 0, 0, 0, true, true},
      {"x", 0, 0, 0, false, true},
      {"-", 0, 0, 0, false, true},
      {"12345", 0, 0, 0, false, true},    // more than 4 characters
      {"9999,-999", 9999, -999, 0, true, false},
      {"s   x", 0, 0, 0, false, true},
  };
  for (const auto& c : cases) {
    CommandCode code = ParseCode(c.text);
    EXPECT_EQ(code.error, c.error) << c.text;
    EXPECT_EQ(code.comma, c.comma) << c.text;
    // A refused form's numbers are not compared, since only the error flag and the comma flag are
    // its result.
    if (!c.error) {
      EXPECT_EQ(code.nr, c.nr) << c.text;
      EXPECT_EQ(code.mr, c.mr) << c.text;
      EXPECT_EQ(code.lr, c.lr) << c.text;
    }
  }
}

TEST(MakeUpdateCard, FifteenColumnsPerList) {
  // Each card is 15 columns: the list's value field, the label between slashes, " ;", then blanks.
  // Trailing blanks of the label go, so "F1  " becomes "/F1/" with two blanks at the card's end.
  EXPECT_EQ(MakeUpdateCard(1, "F1  "), "  10.0 /F1/ ;  ");
  EXPECT_EQ(MakeUpdateCard(2, "FIT9"), " -10.0 /FIT9/ ;");
  // List 3 writes "5.01" and list 4 writes "5.0" plus a blank, so the value field stays six
  // columns wide in both.
  EXPECT_EQ(MakeUpdateCard(3, "Q"), "  5.01 /Q/ ;   ");
  EXPECT_EQ(MakeUpdateCard(4, "Q12 "), "  5.0  /Q12/ ; ");
  EXPECT_EQ(MakeUpdateCard(1, " Q1 "), "  10.0 / Q1/ ; ");  // leading blanks are part of the label
}

// Before each test a two-section deck with CRLF endings is written, and it is removed after; its
// fit sequence has an indicator but no title line.
class EditorWrite : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = "seqed_test_FOR001.DAT";
    std::ofstream(path_, std::ios::binary) << kDeck;
  }
  void TearDown() override { std::remove(path_.c_str()); }

  // Reads the file back byte for byte, line endings included, so a test can compare it with kDeck
  // exactly.
  std::string Deck() const {
    std::ifstream in(path_, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  static constexpr const char* kDeck =
      "/T/\r\n 0\r\n3. 1. ;\r\nSENTINEL\r\n -1\r\n  10.0 /F1/ ;\r\n SENTINEL\r\nSENTINEL\r\n";
  std::string path_;
};

TEST_F(EditorWrite, FailedWriteKeepsDeckAndReturnsToPrompt) {
  int attempts = 0;
  std::vector<std::string> second;
  // The first write fails with a reason and the second goes through, keeping the lines it was
  // handed.
  auto writer = [&](const std::string& path, const std::vector<std::string>& lines, std::string* error) {
    if (++attempts == 1) {
      *error = "disk full";
      return false;
    }
    second = lines;
    return textfile::WriteLines(path, lines, error);
  };
  // Two Enter presses: the first write fails and the prompt returns, the second saves, and Run
  // returns 0.
  std::istringstream in("\n\n");
  std::ostringstream out;
  SequenceEditor editor(in, out, writer);
  EXPECT_EQ(editor.Run(path_), 0);
  std::string text = out.str();
  size_t failed = text.find(" FOR001.DAT not modified: disk full\n");
  size_t modified = text.find(" FOR001.DAT modified.\n");
  ASSERT_NE(failed, std::string::npos) << text;
  ASSERT_NE(modified, std::string::npos) << text;
  EXPECT_LT(failed, modified);
  EXPECT_EQ(attempts, 2);
  // The retry writes the same deck: the failed attempt left the table alone
  // (the plot mark is placed once, not twice).
  std::vector<std::string> want{"/T/", " 0", "3. 1. ;", "SENTINEL", " /*PLOT*/", " -1", "  10.0 /F1/ ;",
                                " SENTINEL", "SENTINEL"};
  // The fit sequence had no title, so a title line carrying the mark is put in front of its
  // indicator.
  EXPECT_EQ(second, want);
}

TEST_F(EditorWrite, EndOfInputWritesNothing) {
  // D2 changes the table, then input runs out before any Enter; Run returns 3 and the file keeps
  // its bytes.
  std::istringstream in("D2\n");
  std::ostringstream out;
  auto writer = [](const std::string&, const std::vector<std::string>&, std::string*) {
    ADD_FAILURE() << "no write expected";
    return false;
  };
  SequenceEditor editor(in, out, writer);
  EXPECT_EQ(editor.Run(path_), 3);
  EXPECT_EQ(Deck(), kDeck);
}

// Builds a writer that hands the lines to textfile::WriteLines; the runs below use it in place of
// main's writer.
SequenceEditor::Writer Replace() {
  return [](const std::string& path, const std::vector<std::string>& lines, std::string* error) {
    return textfile::WriteLines(path, lines, error);
  };
}

TEST_F(EditorWrite, ReadOnlyDeckIsRefusedWithItsReasonAndKept) {
  tooltest::SetReadOnly(path_, true);
  tooltest::Dialogue d;
  d.On(" >Enter code or press HELP : ", {"", "q"});
  SequenceEditor editor(d.in(), d.out(), Replace());
  // Q after the failed write ends with the edits unwritten: the code of a deck not written.
  EXPECT_EQ(editor.Run(path_), 2);
  std::string shown = d.Transcript();
  // The reason names the file by the path given to Run, and the main prompt follows it at once.
  EXPECT_NE(shown.find(" FOR001.DAT not modified: seqed_test_FOR001.DAT is read-only\n >Enter code"),
            std::string::npos) << shown;
  EXPECT_EQ(Deck(), kDeck);
  // The failed write left the file's read-only flag as it was.
  EXPECT_TRUE(textfile::IsReadOnly(path_));
  // Cleared here so that TearDown can remove the file.
  tooltest::SetReadOnly(path_, false);
}

// Another program saves the deck while SEQED32 waits at its prompt: only
// Y or y replaces that save; anything else keeps it and the prompt comes back.
TEST_F(EditorWrite, AnotherProgramsSaveIsKeptUnlessTheUserSaysYes) {
  const std::string other = "/Other/\r\n 0\r\n3. 2. ;\r\nSENTINEL\r\nSENTINEL\r\n";
  struct Case {
    std::vector<std::string> answers;  // to " Overwrite it [Y/N] ? "; none: the input ends
    bool overwritten;
  } cases[] = {{{"N"}, false}, {{""}, false}, {{"no"}, false}, {{}, false}, {{"Y"}, true}, {{"yes"}, true}};
  for (const auto& c : cases) {
    std::string answer = c.answers.empty() ? "<end of input>" : c.answers[0];
    ASSERT_TRUE(testfiles::WriteAll(path_, kDeck));
    bool saved = false;
    tooltest::Dialogue d;
    // The other deck is saved only at the first prompt, so when Enter writes, the file differs
    // from what was read; later prompts leave it alone.
    d.On(" >Enter code or press HELP : ", {"", "q"}, [&] {
      if (!saved) {
        ASSERT_TRUE(testfiles::WriteAll(path_, other));
      }
      saved = true;
    });
    d.On(" Overwrite it [Y/N] ? ", c.answers);
    SequenceEditor editor(d.in(), d.out(), Replace());
    // Input ending at the overwrite question gives 3. For every given answer the run goes on to
    // "q", and here Run returns 0 even after a declined write.
    EXPECT_EQ(editor.Run(path_), c.answers.empty() ? 3 : 0) << answer;
    std::string shown = d.Transcript();
    EXPECT_NE(shown.find(" FOR001.DAT was changed by another program since it was read.\n"
                         " Overwrite it [Y/N] ? "),
              std::string::npos) << answer << "\n" << shown;
    EXPECT_EQ(shown.find(" FOR001.DAT modified.") != std::string::npos, c.overwritten) << answer;
    EXPECT_EQ(shown.find(" FOR001.DAT not written: the other program's deck is kept.\n") != std::string::npos,
              !c.overwritten) << answer << "\n" << shown;
    if (c.overwritten) {
      // The overwrite keeps CRLF endings and adds the marked title line to the fit sequence, as in
      // the failed-write test.
      EXPECT_EQ(Deck(), "/T/\r\n 0\r\n3. 1. ;\r\nSENTINEL\r\n /*PLOT*/\r\n -1\r\n  10.0 /F1/ ;\r\n"
                        " SENTINEL\r\nSENTINEL\r\n") << answer;
    } else {
      EXPECT_EQ(Deck(), other) << answer;
      // Declined, the prompt came back (and "q" ended the program).
      if (!c.answers.empty()) {
        EXPECT_TRUE(tooltest::EndsWith(shown, " >Enter code or press HELP : ")) << shown;
      }
    }
  }
}


// Lines longer than a title or a typed line may be: every line the user did
// not touch goes back whole (a card's label and ';' past column 132 too);
// a title is cut at 132 with a caution; a typed line or command that would
// be cut is refused with a message.
TEST(LongLines, WrittenWholeOrRefusedWithAMessage) {
  // The card is 6 columns, then 130 blanks, then "/D1/ ;", which puts ';' in column 142, past the
  // table's 133 columns.
  const std::string card = "3. 1.5" + std::string(130, ' ') + "/D1/ ;";       // ';' in column 142
  const std::string fitCard = "  13. 1." + std::string(128, ' ') + "/IO/ ;";  // ditto, in a fit sequence
  // This title is 130 columns; with "*PLOT*" added it reaches 136, so the writer cuts it back to
  // 132.
  const std::string longTitle = " /" + std::string(127, 'A') + "/";           // 130 columns
  const std::string typed132 = "  3. 2." + std::string(123, ' ') + " ;";      // 132 columns
  // One blank more than typed132, so 133 columns, one past the limit.
  const std::string typed133 = "  3. 2." + std::string(124, ' ') + " ;";
  // In the marked-title road, four A's are dropped and the closing '/' stays. The 142-column title
  // is cut to 130 T's between slashes. The 14-column command "2,-3", 9 blanks, "9" is refused
  // whole rather than read as "2,-3".
  struct Case {
    const char* road;
    std::vector<std::string> deck;
    std::vector<std::string> answers;
    std::vector<std::string> written;
    std::vector<std::string> shown;  // lines the transcript holds
  } cases[] = {
      {"untouched cards",
       {"/T/", " 0", card, "SENTINEL", " /Fit A/", " -1", fitCard, "  5.01 /Q1/ ;", " SENTINEL", "SENTINEL"},
       {""},
       {"/T/", " 0", card, "SENTINEL", " /*PLOT*Fit A/", " -1", fitCard, "  5.01 /Q1/ ;", " SENTINEL", "SENTINEL"},
       {" FOR001.DAT modified."}},
      {"indicator switched, basic title marked",
       {"/T/", " 0", card, "SENTINEL", " -1", fitCard, " SENTINEL", "SENTINEL"},
       {"D2", ""},
       {"/*PLOT*T/", " 0", card, "SENTINEL", " -9", fitCard, " SENTINEL", "SENTINEL"},
       {" Sequence #  2 deactivated", " FOR001.DAT modified."}},
      {"marked title passes column 132",
       {"/T/", " 0", card, "SENTINEL", longTitle, " -1", " SENTINEL", "SENTINEL"},
       {""},
       {"/T/", " 0", card, "SENTINEL", " /*PLOT*" + std::string(123, 'A') + "/", " -1", " SENTINEL", "SENTINEL"},
       {" FOR001.DAT modified.", " Caution, title_card truncated."}},
      {"title read longer than 132",
       {"/" + std::string(140, 'T') + "/", " 0", card, "SENTINEL", " /F/", " -1", " SENTINEL", "SENTINEL"},
       {""},
       {"/" + std::string(130, 'T') + "/", " 0", card, "SENTINEL", " /*PLOT*F/", " -1", " SENTINEL", "SENTINEL"},
       {" Caution, title_card truncated."}},
      {"typed lines inserted",
       {"/T/", " 0", "3. 1. ;", "SENTINEL", " /F/", " -1", " SENTINEL", "SENTINEL"},
       {"2,2", typed133, typed132, "", ""},
       {"/T/", " 0", "3. 1. ;", "SENTINEL", " /*PLOT*F/", " -1", typed132, " SENTINEL", "SENTINEL"},
       {" A line may hold at most 132 characters, try again"}},
      {"new sequence with labels and a typed line",
       {"/T/", " 0", card, "SENTINEL", "SENTINEL"},
       {"1", "F1", "", "", "", "Q1", "", typed133, "  17. ;", "", ""},
       {"/T/", " 0", card, "SENTINEL", " /*PLOT*/", " -1", "  10.0 /F1/ ;", "  5.0  /Q1/ ;", "  17. ;",
        " SENTINEL", "SENTINEL"},
       {" A line may hold at most 132 characters, try again"}},
      {"command past its 12 columns",
       {"/T/", " 0", "3. 1. ;", "SENTINEL", " /F/", " -1", "  5.01 /Q1/ ;", " SENTINEL", "SENTINEL"},
       {"2,-3" + std::string(9, ' ') + "9", ""},
       {"/T/", " 0", "3. 1. ;", "SENTINEL", " /*PLOT*F/", " -1", "  5.01 /Q1/ ;", " SENTINEL", "SENTINEL"},
       {" Input doesn't make sense, try again or consult HELP feature."}},
  };
  const std::string path = "seqed_long_FOR001.DAT";
  for (const Case& c : cases) {
    // Each deck is written with Windows line endings and its answers are fed one per line. Every
    // road ends with Enter alone, so Run returns 0.
    ASSERT_TRUE(testfiles::WriteAll(path, textfile::ToWindowsText(c.deck))) << c.road;
    std::string answers;
    for (const auto& a : c.answers) answers += a + "\n";
    std::istringstream in(answers);
    std::ostringstream out;
    SequenceEditor editor(in, out, Replace());
    EXPECT_EQ(editor.Run(path), 0) << c.road;
    std::vector<std::string> written;
    // ReadLines gives the lines without endings, so the written deck is compared line by line.
    ASSERT_TRUE(textfile::ReadLines(path, written)) << c.road;
    EXPECT_EQ(written, c.written) << c.road;
    for (const auto& line : c.shown)
      EXPECT_NE(out.str().find(line + "\n"), std::string::npos) << c.road << ": " << line;
  }
  std::remove(path.c_str());
}

}  // namespace
}  // namespace seqed
