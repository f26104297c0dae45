// The deck-changing commands in the main window of this process: the B-rho
// scaling with its dialog, the carry-over of a graphic run, the console's
// question and what reaches the deck on disk.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "Application.h"
#include "DeckChangeDialogue.h"
#include "FrameworkGlobals.h"
#include "FrameworkWindow.h"
#include "GuiDriver.h"
#include "GuiObject.h"
#include "GraphicDataReader.h"
#include "InputDeck.h"
#include "StringTable.h"
#include "ToolLaunch.h"
#include "res/FrameworkIds.h"
#include "../../../winlib/tests/TestFiles.h"

namespace {

// Returns the placeholder "<missing>" for a file that cannot be read; the sample-run tests assert
// against it to stop early when the ctest setup did not provide the run.
std::string ReadBytes(const std::string& path) { return testfiles::ReadAll(path, "<missing>"); }

void WriteBytes(const std::string& path, const std::string& bytes) { testfiles::WriteAll(path, bytes); }

// Passed to SetErrorSink: it answers every error the framework reports with IDOK and keeps
// nothing, so the tests learn of errors only through the windows they drive.
int32_t CollectError(const std::string&, const std::string&) { return IDOK; }

// Worked numbers for the tests below: the beam card's last value, 0.5, is the momentum, shown as a
// B-rho of 16.6782 (33.3564 × 0.5). Entering 33.3564 doubles it, so the momentum becomes 1. and
// Q1's field goes from 10.0 to 20. The comment after Q1's semicolon and the D1 card must survive
// the rewrite.
const char kBrhoDeck[] =
    "/B-rho test/\r\n 0\r\n15. 11. /GEV/ 1. ;\r\n1. 0.1 0.2 0.3 0.4 0.5 0.6 0.5 /BM/ ;\r\n"
    "5.01 0.2 10.0 5.0 /Q1/ ; (focusing)\r\n  3.  1.0 /D1/ ;\r\nSENTINEL\r\nSENTINEL\r\n";

// Each test gets a fresh main window whose FOR001.DAT and FOR002.DAT sit in a scratch folder of
// its own under the temp path, and the error sink is set for the test's length.
class DeckCommands : public ::testing::Test {
protected:
  void SetUp() override {
    // Computed once, at the first SetUp, while the current directory is still where the test
    // binary started. SetUp then moves into base and TearDown into the temp path, so a later test
    // would otherwise look for engine_graphic in the wrong place.
    static const std::string testDir = [] {
      char dir[MAX_PATH] = {};
      GetCurrentDirectoryA(sizeof dir, dir);
      return std::string(dir);
    }();
    // Holds the sample beam line's deck and run, which the carry-over tests copy into scratch.
    runDir = testDir + "\\engine_graphic\\";
    char temp[MAX_PATH] = {};
    GetTempPathA(sizeof temp, temp);
    // The process id in the name keeps test processes run side by side from sharing one folder.
    base = std::string(temp) + "kvdc" + std::to_string(GetCurrentProcessId());
    scratch = base + "\\scr\\";
    CreateDirectoryA(base.c_str(), nullptr);
    CreateDirectoryA(scratch.c_str(), nullptr);
    SetCurrentDirectoryA(base.c_str());
    SetErrorSink(CollectError);
    // The command line starts with the scratch folder, so the window's for001Path, read back
    // below, points into scratch. TearDown deletes both result files from there.
    SetStartupCommandLine((scratch + " COM1: C nC").c_str());
    window = new FrameworkWindow(SW_SHOWNORMAL, "Kalvion Framework", 30, 30, 455, 350);
    SetMainWindow(window);
    deck = std::string(window->for001Path);
  }
  // The window goes first, then the result files, then the folders. The current directory leaves
  // base before base is removed, because Windows cannot remove a folder that is a process's
  // current directory.
  void TearDown() override {
    SetMainWindow(nullptr);
    delete window;
    SetErrorSink(nullptr);
    for (const char* name : {"FOR001.DAT", "FOR002.DAT"}) DeleteFileA((scratch + name).c_str());
    RemoveDirectoryA(scratch.c_str());
    char temp[MAX_PATH] = {};
    GetTempPathA(sizeof temp, temp);
    SetCurrentDirectoryA(temp);
    RemoveDirectoryA(base.c_str());
  }
  // Runs the command while the driver answers it.
  bool Run(int32_t command, guitest::GuiDriver& d) {
    // SendMessageA returns only after the command has finished, including its modal dialogs and
    // console waits. The driver must therefore be running before the send to answer them. Finish
    // tells whether every queued step ran.
    d.Start();
    SendMessageA(window->GetHwnd(), WM_COMMAND, static_cast<WPARAM>(command), 0);
    return d.Finish();
  }
  // Finds the console by its title among the top-level windows. It returns null once the window is
  // gone, which the "console gone" waits rely on.
  static HWND Console(const char* title) { return guitest::FindTopWindow("My Window", title); }
  // The console's text once it asks.
  static guitest::GuiDriver& AnswerConsole(guitest::GuiDriver& d, const char* title, const char* answer,
                                           std::string* text) {
    // Waits for the console, polls its Edit control until the Y/N question appears, and then types
    // the answer. *text keeps the text as it stood when the question was seen, so output written
    // after the answer is not in it.
    return d.WaitFor(title, [title] { return Console(title); })
        .Until("the question", [title, text] {
          HWND edit = FindWindowExA(Console(title), nullptr, "Edit", nullptr);
          *text = guitest::TextOf(edit);
          return text->find("Updating FOR001.DAT [Y/N] ?") != std::string::npos;
        })
        .Do("answer", [title, answer] {
          HWND edit = FindWindowExA(Console(title), nullptr, "Edit", nullptr);
          // Posted rather than sent, so the driver does not block on the console's wait loop. Only
          // the first character of answer is typed, and lParam 1 is a repeat count of one.
          PostMessageA(edit, WM_CHAR, static_cast<WPARAM>(answer[0]), 1);
        });
  }

  std::string base, scratch, deck, runDir;
  FrameworkWindow* window = nullptr;
};

TEST_F(DeckCommands, BrhoScalingAsksTheNewBrhoAndWritesOnYes) {
  WriteBytes(deck, kBrhoDeck);
  std::string shown, text;
  RECT place{};
  guitest::GuiDriver d(30000);
  d.WaitDialog("Enter new B*Rho")
      .Do("read", [&] { shown = guitest::ItemText(d.Current(), 202); })
      .SetItemText(202, "33.3564")
      .Click(IDOK);
  AnswerConsole(d, "Bero Scaling", "Y", &text)
      .Do("place", [&] { GetWindowRect(Console("Bero Scaling"), &place); })
      .Until("written", [&] { return ReadBytes(deck).find("20.") != std::string::npos; });
  EXPECT_TRUE(Run(CMD_BRHO_SCALING, d)) << d.Report();
  EXPECT_EQ("  16.6782", shown);
  EXPECT_NE(text.find("1. 0.1 0.2 0.3 0.4 0.5 0.6 1. /BM/ ;\r\n"
                      "Changing field of *QUAD*  /Q1  / from  10.0000 to  20.0000 kG\r\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(
      "/B-rho test/\r\n 0\r\n15. 11. /GEV/ 1. ;\r\n1. 0.1 0.2 0.3 0.4 0.5 0.6 1. /BM/ ;\r\n"
      "5.01 0.2 20. 5. /Q1/ ; (focusing)\r\n  3.  1.0 /D1/ ;\r\nSENTINEL\r\nSENTINEL\r\n",
      ReadBytes(deck))
      << "what stood behind the card stays";
  // Expects the console's place and size, 10 from the left and 530 × 450, scaled by the factor
  // over 4, as Scaled does in TableCommands. With a factor of 4, for example, the width stays 530.
  const int32_t f = toollaunch::SizeFactor(GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(10 * f / 4, place.left);
  EXPECT_EQ(530 * f / 4, place.right - place.left);
  EXPECT_EQ(450 * f / 4, place.bottom - place.top);
  EXPECT_FALSE(Console("Bero Scaling")) << "the command deletes its console";
}

// "fast" is no number, so an Info box appears (the test presses its button 999). The B-rho dialog
// then opens again still holding "fast". Cancel must leave the deck byte-for-byte as written and
// open no console.
TEST_F(DeckCommands, BrhoThatIsNoNumberIsAskedAgainAndCancelWritesNothing) {
  WriteBytes(deck, kBrhoDeck);
  std::string info, again;
  guitest::GuiDriver d(30000);
  d.WaitDialog("Enter new B*Rho")
      .SetItemText(202, "fast")
      .Click(IDOK)
      .WaitDialog("Info")
      .Do("read", [&] { info = guitest::ItemText(d.Current(), 201); })
      .Click(999)
      .WaitDialog("Enter new B*Rho")
      .Do("read", [&] { again = guitest::ItemText(d.Current(), 202); })
      .Click(IDCANCEL);
  EXPECT_TRUE(Run(CMD_BRHO_SCALING, d)) << d.Report();
  EXPECT_EQ(ResText(6323), info);
  EXPECT_EQ("fast", again);
  EXPECT_EQ(kBrhoDeck, ReadBytes(deck));
  EXPECT_FALSE(Console("Bero Scaling"));
}

// A triplet whose first quadrupole shares its line with a drift, whose
// middle one holds a comment between its values and whose last one is
// written over two lines, then a bend: every magnet is scaled, each where it
// stands.
TEST_F(DeckCommands, BrhoScalesEveryMagnetOfTheDeck) {
  // The beam momentum is 0.59, a B-rho of 19.6803; 39.3606 doubles it. Every quad and bend field
  // doubles: 4.10 to 8.2, -5.20 to -10.4, 9.74 to 19.48. The neighbouring values of each quad card
  // keep their written form.
  const char triplet[] =
      "/Triplet/\r\n 0\r\n1. 2.0 1.5 2.0 1.5 5.0 0.05 0.59 /BM/ ;\r\n5.01 0.30 4.10 50.0 /QT1/ ; 3. 0.25 ;\r\n"
      "5.01 0.40 (trim) -5.20 50.0 /QT2/ ;\r\n5.01 0.30\r\n   4.10 50.0 /QT3/ ;\r\n4. 1.6 9.74 0. /B1/ ;\r\n"
      "SENTINEL\r\nSENTINEL\r\n";
  WriteBytes(deck, triplet);
  std::string text;
  guitest::GuiDriver d(30000);
  d.WaitDialog("Enter new B*Rho").SetItemText(202, "39.3606").Click(IDOK);
  // Polls until the deck differs from what was written, since the write comes after the answer.
  AnswerConsole(d, "Bero Scaling", "Y", &text).Until("written", [&] { return ReadBytes(deck) != triplet; });
  EXPECT_TRUE(Run(CMD_BRHO_SCALING, d)) << d.Report();
  EXPECT_NE(text.find("1. 2. 1.5 2. 1.5 5. 0.05 1.18 /BM/ ;\r\n"
                      "Changing field of *QUAD*  /QT1 / from   4.1000 to   8.2000 kG\r\n"
                      "Changing field of *QUAD*  /QT2 / from  -5.2000 to -10.4000 kG\r\n"
                      "Changing field of *QUAD*  /QT3 / from   4.1000 to   8.2000 kG\r\n"
                      "Changing field of *BEND*  /B1  / from   9.7400 to  19.4800 kG\r\n"
                      "Updating FOR001.DAT [Y/N] ?"),
            std::string::npos)
      << text;
  EXPECT_EQ(
      "/Triplet/\r\n 0\r\n1. 2. 1.5 2. 1.5 5. 0.05 1.18 /BM/ ;\r\n5.01 0.30 8.2 50.0 /QT1/ ; 3. 0.25 ;\r\n"
      "5.01 0.40 (trim) -10.4 50.0 /QT2/ ;\r\n5.01 0.30\r\n   8.2 50.0 /QT3/ ;\r\n4. 1.6 19.48 0. /B1/ ;\r\n"
      "SENTINEL\r\nSENTINEL\r\n",
      ReadBytes(deck));
}

// Without a momentum on a beam card there is no ratio to scale by: the
// command says so before it asks for a B-rho, and the deck stays.
TEST_F(DeckCommands, BrhoOfADeckWithoutAMomentumIsRefused) {
  // Two decks: one with no beam card at all, and one whose beam card has a momentum of 0. Both
  // must be refused in an Info box, with the same text, before any B-rho dialog is queued.
  for (const char* content : {"/No beam/\r\n 0\r\n5. 0.2 10.0 5.0 /Q1/ ;\r\nSENTINEL\r\nSENTINEL\r\n",
                              "/Zero/\r\n 0\r\n1. 0 0 0 0 0 0 0. /BM/ ;\r\n5. 0.2 10.0 5.0 /Q1/ ;\r\nSENTINEL\r\nSENTINEL\r\n"}) {
    WriteBytes(deck, content);
    std::string info;
    guitest::GuiDriver d(20000);
    d.WaitDialog("Info").Do("read", [&] { info = guitest::ItemText(d.Current(), 201); }).Click(999);
    EXPECT_TRUE(Run(CMD_BRHO_SCALING, d)) << d.Report();
    EXPECT_EQ("No beam card with a momentum in FOR001.DAT, no scaling.", info);
    EXPECT_EQ(content, ReadBytes(deck));
    EXPECT_FALSE(Console("Bero Scaling"));
  }
}

// A B-rho whose momentum the beam card cannot hold (not positive): the
// console says why and that the deck is not changed, asks nothing, and
// stays until a key is pressed.
TEST_F(DeckCommands, BrhoThatGivesNoPositiveMomentumIsRefusedInTheConsole) {
  WriteBytes(deck, kBrhoDeck);
  std::string text;
  guitest::GuiDriver d(30000);
  // -10 gives a momentum of -10 / 33.3564 = -0.29979256, which the console names as not positive.
  d.WaitDialog("Enter new B*Rho").SetItemText(202, "-10").Click(IDOK);
  d.WaitFor("Bero Scaling", [] { return Console("Bero Scaling"); })
      .Until("the refusal", [&] {
        text = guitest::TextOf(FindWindowExA(Console("Bero Scaling"), nullptr, "Edit", nullptr));
        return text.find("Press any key to close this window.") != std::string::npos;
      })
      .Do("a key", [] { PostMessageA(FindWindowExA(Console("Bero Scaling"), nullptr, "Edit", nullptr), WM_CHAR, 'Y', 1); })
      .WaitFor("console gone", [] { return Console("Bero Scaling") ? nullptr : GetDesktopWindow(); });
  EXPECT_TRUE(Run(CMD_BRHO_SCALING, d)) << d.Report();
  EXPECT_NE(text.find("New momentum not positive as written, no scaling: -0.29979256\r\n"
                      "FOR001.DAT is not changed.\r\nPress any key to close this window."),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("Updating FOR001.DAT"), std::string::npos) << text;
  EXPECT_EQ(kBrhoDeck, ReadBytes(deck));
}

// Only the deck is written; scratch has no FOR002.DAT, so the carry-over must be refused with the
// deck untouched.
TEST_F(DeckCommands, CarryOverNeedsAGraphicRun) {
  WriteBytes(deck, kBrhoDeck);
  std::string info;
  guitest::GuiDriver d(20000);
  d.WaitDialog("Info").Do("read", [&] { info = guitest::ItemText(d.Current(), 201); }).Click(999);
  EXPECT_TRUE(Run(CMD_QUADS_OUT_IN, d)) << d.Report();
  EXPECT_EQ("Run Graphic Kalvion first.", info);
  EXPECT_EQ(kBrhoDeck, ReadBytes(deck));
}

// The engine stand-in's run of the sample beam line (set up by ctest).
TEST_F(DeckCommands, QuadFieldsOfTheSampleRunOnlyOnYes) {
  // Only the run is asserted present: without FOR002.DAT from ctest the comparisons below would
  // mean nothing.
  const std::string sampleDeck = ReadBytes(runDir + "FOR001.DAT");
  const std::string sampleRun = ReadBytes(runDir + "FOR002.DAT");
  ASSERT_NE("<missing>", sampleRun);
  WriteBytes(deck, sampleDeck);
  WriteBytes(scratch + "FOR002.DAT", sampleRun);
  // "n" runs first, so the "Y" pass starts from the same unchanged sample deck. Lowercase n also
  // checks that the answer is not case-sensitive.
  for (const char* answer : {"n", "Y"}) {
    std::string text, written;
    guitest::GuiDriver d(30000);
    AnswerConsole(d, "Quadfields Output->Input", answer, &text);
    if (answer[0] == 'Y')
      d.Until("the write reported", [&] {
        HWND edit = FindWindowExA(Console("Quadfields Output->Input"), nullptr, "Edit", nullptr);
        written = guitest::TextOf(edit);
        return written.find("Writing new FOR001.DAT") != std::string::npos;
      });
    d.WaitFor("console gone", [] { return Console("Quadfields Output->Input") ? nullptr : GetDesktopWindow(); });
    EXPECT_TRUE(Run(CMD_QUADS_OUT_IN, d)) << d.Report();
    EXPECT_NE(text.find("FOR001.DAT <= QT1 = "), std::string::npos) << text;
    EXPECT_NE(text.find("FOR001.DAT <= SX1 = "), std::string::npos) << text;
    std::string onDisk = ReadBytes(deck);
    if (answer[0] == 'n') {
      EXPECT_EQ(sampleDeck, onDisk);
    } else {
      // The record's float, not the table's four decimals.
      EXPECT_NE(onDisk.find("\r\n5.01 0.3 8.752432 50. /QT1/ ;\r\n3. 0.25 ;\r\n"), std::string::npos) << onDisk;
      EXPECT_NE(written.find("Updating FOR001.DAT [Y/N] ?\r\nY \r\nWriting new FOR001.DAT"), std::string::npos)
          << written;
    }
  }
}

// A message broken over lines as the console shows it, taken back to one.
std::string Unwrapped(std::string text) {
  // Each "\r\n" followed by two spaces becomes one space, so "a\r\n  b" becomes "a b", and a
  // message can be searched for whole.
  for (size_t at; (at = text.find("\r\n  ")) != std::string::npos;) text.replace(at, 4, " ");
  return text;
}

// Counts characters between CRLFs, the last line running to the text's end. "ab\r\ncde" gives 3.
// start = end + 2 moves past the text's end and stops the loop.
size_t LongestLine(const std::string& text) {
  size_t longest = 0;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    longest = std::max(longest, end - start);
    start = end + 2;
  }
  return longest;
}

// Each deck-changing road on a read-only deck: answered Y, the console says
// why the deck was not written and stays until a key is pressed; the deck
// is left as it was, still read-only.
TEST_F(DeckCommands, EveryRoadRefusesAReadOnlyDeckAndTheReasonWaitsForAKey) {
  const std::string sampleDeck = ReadBytes(runDir + "FOR001.DAT");
  const std::string sampleRun = ReadBytes(runDir + "FOR002.DAT");
  ASSERT_NE("<missing>", sampleRun);
  // Each deck-changing command, with its console's title. B-rho scaling alone needs a dialog
  // answer and uses kBrhoDeck; the others carry the sample run over, whose FOR002.DAT is written
  // once for all of them.
  struct Road {
    int32_t command;
    const char* console;
  } roads[] = {{CMD_BRHO_SCALING, "Bero Scaling"},
               {CMD_QUADS_OUT_IN, "Quadfields Output->Input"},
               {CMD_BEAM_OUT_IN, "Beam Data Output->Input"},
               {CMD_LENGTHS_OUT_IN, "Element Length Output->Input"}};
  WriteBytes(scratch + "FOR002.DAT", sampleRun);
  for (const Road& road : roads) {
    const std::string before = road.command == CMD_BRHO_SCALING ? std::string(kBrhoDeck) : sampleDeck;
    WriteBytes(deck, before);
    // Asserted, because if the attribute did not take, the roads would write the deck and the test
    // would pass for the wrong reason.
    ASSERT_TRUE(SetFileAttributesA(deck.c_str(), FILE_ATTRIBUTE_READONLY));
    std::string text, refused;
    size_t columns = 0;
    bool openAfterAWhile = false;
    guitest::GuiDriver d(40000);
    if (road.command == CMD_BRHO_SCALING) d.WaitDialog("Enter new B*Rho").SetItemText(202, "33.3564").Click(IDOK);
    const char* title = road.console;
    AnswerConsole(d, title, "Y", &text)
        .Until("the reason", [&] {
          HWND edit = FindWindowExA(Console(title), nullptr, "Edit", nullptr);
          refused = guitest::TextOf(edit);
          columns = guitest::ColumnsShown(edit);
          return refused.find("Press any key to close this window.") != std::string::npos;
        })
        .Pause(1500)
        .Do("still open", [&] { openAfterAWhile = Console(title) != nullptr; })
        .Do("a key", [title] {
          PostMessageA(FindWindowExA(Console(title), nullptr, "Edit", nullptr), WM_CHAR, 'x', 1);
        })
        .WaitFor("console gone", [title] { return Console(title) ? nullptr : GetDesktopWindow(); });
    const bool finished = Run(road.command, d);
    // The attribute is read first and then cleared before any expectation, so a failing road still
    // leaves the next road and TearDown a writable deck.
    const DWORD attributes = GetFileAttributesA(deck.c_str());
    SetFileAttributesA(deck.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_TRUE(finished) << title << "\n" << d.Report();
    // The reason may go on over further lines, each within the window's width.
    EXPECT_NE(Unwrapped(refused).find("FOR001.DAT not written: " + deck + " is read-only\r\n"), std::string::npos)
        << title << "\n" << refused;
    // Measured only from the reason onward, so the listing lines printed before the answer do not
    // count against the width.
    EXPECT_LE(LongestLine(refused.substr(refused.find("FOR001.DAT not written"))), columns)
        << title << "\n" << refused;
    EXPECT_TRUE(openAfterAWhile) << title;
    EXPECT_EQ(before, ReadBytes(deck)) << title;
    EXPECT_NE(attributes & FILE_ATTRIBUTE_READONLY, 0u) << title;
  }
}

// A card the scaling lists is shown whole, however long: its label stands
// last, so a line cut at the window's edge would hide which magnet keeps
// its field. The list goes on over lines that fit the window.
TEST_F(DeckCommands, BrhoListsALongCardWholeWithinTheWindow) {
  // Longer than the console is wide, and a card type the scaling does not change. The beam
  // momentum 0.5 with 33.3564 again gives a ratio of 2.
  const std::string wien = "21. 1.0 0.5 (crossed fields, set by hand for the separation of the two species) /W1/ ;";
  const std::string content = "/Wien/\r\n 0\r\n1. 0 0 0 0 0 0 0.5 /BM/ ;\r\n" + wien +
                              "\r\n5. 0.2 10.0 5.0 /Q1/ ;\r\nSENTINEL\r\nSENTINEL\r\n";
  WriteBytes(deck, content);
  std::string text;
  size_t columns = 0;
  guitest::GuiDriver d(30000);
  d.WaitDialog("Enter new B*Rho").SetItemText(202, "33.3564").Click(IDOK);
  // The width is read while the console stands: the answer ends it.
  d.WaitFor("Bero Scaling", [] { return Console("Bero Scaling"); })
      .Do("columns", [&] {
        columns = guitest::ColumnsShown(FindWindowExA(Console("Bero Scaling"), nullptr, "Edit", nullptr));
      });
  // "n" is the answer here, so the deck must stay as written; the test is only about how the
  // unscaled card is listed.
  AnswerConsole(d, "Bero Scaling", "n", &text)
      .WaitFor("console gone", [] { return Console("Bero Scaling") ? nullptr : GetDesktopWindow(); });
  EXPECT_TRUE(Run(CMD_BRHO_SCALING, d)) << d.Report();
  ASSERT_LT(columns, wien.size()) << "the card must be wider than the window to show the fault";
  EXPECT_NE(Unwrapped(text).find("Not scaled, keeps its old field: " + wien + "\r\n"), std::string::npos) << text;
  EXPECT_LE(LongestLine(text), columns) << text;
  EXPECT_NE(text.find("Not scaled: 1 card(s) keep the old B*Rho.\r\nUpdating FOR001.DAT [Y/N] ?"), std::string::npos)
      << text;
  EXPECT_EQ(content, ReadBytes(deck));
}

// The keyword editor saves the deck while "Updating FOR001.DAT [Y/N] ?"
// waits: Y is followed by the question whether to overwrite that save; N
// keeps it, Y writes the scaled deck.
TEST_F(DeckCommands, AnotherProgramsSaveWhileTheQuestionWaitsIsKeptUnlessOverwritten) {
  // Another deck, written into the file while the question waits. The test runs twice: "N" must
  // keep this save, and lowercase "y" must replace it with the scaled deck.
  const std::string otherSave = "/Saved meanwhile/\r\n 0\r\n1. 0.1 0.2 0.3 0.4 0.5 0.6 0.5 /BM/ ;\r\n"
                                "SENTINEL\r\nSENTINEL\r\n";
  for (const char* overwrite : {"N", "y"}) {
    WriteBytes(deck, kBrhoDeck);
    std::string text, asked;
    guitest::GuiDriver d(40000);
    d.WaitDialog("Enter new B*Rho").SetItemText(202, "33.3564").Click(IDOK);
    d.WaitFor("Bero Scaling", [] { return Console("Bero Scaling"); })
        .Until("the question", [&] {
          text = guitest::TextOf(FindWindowExA(Console("Bero Scaling"), nullptr, "Edit", nullptr));
          return text.find("Updating FOR001.DAT [Y/N] ?") != std::string::npos;
        })
        .Do("another program saves", [&] {
          Sleep(50);  // a later time stamp, whatever the file system's resolution
          // Written from the driver while the command sits waiting at its first question, so the
          // change falls between the command's read of the deck and its write.
          WriteBytes(deck, otherSave);
        })
        .Do("answer", [] {
          PostMessageA(FindWindowExA(Console("Bero Scaling"), nullptr, "Edit", nullptr), WM_CHAR, 'Y', 1);
        })
        .Until("the second question", [&] {
          asked = guitest::TextOf(FindWindowExA(Console("Bero Scaling"), nullptr, "Edit", nullptr));
          return asked.find("Overwrite it [Y/N] ?") != std::string::npos;
        })
        .Do("answer", [overwrite] {
          PostMessageA(FindWindowExA(Console("Bero Scaling"), nullptr, "Edit", nullptr), WM_CHAR,
                       static_cast<WPARAM>(overwrite[0]), 1);
        })
        .WaitFor("console gone", [] { return Console("Bero Scaling") ? nullptr : GetDesktopWindow(); });
    EXPECT_TRUE(Run(CMD_BRHO_SCALING, d)) << overwrite << "\n" << d.Report();
    // Expects the Y echoed back, then the note that the file changed since it was read, then the
    // second question, in that order and on separate lines.
    EXPECT_NE(asked.find("Y \r\nFOR001.DAT was changed by another program since it was read.\r\n"
                         "Overwrite it [Y/N] ?\r\n"),
              std::string::npos)
        << asked;
    if (overwrite[0] == 'N')
      EXPECT_EQ(otherSave, ReadBytes(deck));
    else
      EXPECT_NE(ReadBytes(deck).find("5.01 0.2 20. 5. /Q1/ ;"), std::string::npos) << ReadBytes(deck);
  }
}

// The question waits holding no file: a run meanwhile replaces FOR002.DAT
// (under Windows an open file cannot be deleted), and Y writes the changes
// the console listed from the run the command read.
TEST_F(DeckCommands, ARunDuringTheQuestionReplacesTheResultsAndYWritesWhatWasListed) {
  const std::string sampleDeck = ReadBytes(runDir + "FOR001.DAT");
  const std::string sampleRun = ReadBytes(runDir + "FOR002.DAT");
  ASSERT_NE("<missing>", sampleRun);
  // A console that shows nothing and answers Y at once, so ListAskAndWrite can build the expected
  // deck without any window.
  struct AnswerYes : DeckChangeConsole {
    void AppendLine(const char*) override {}
    char WaitForAnswer() override { return 'Y'; }
    void Pause(int32_t) override {}
  };
  const struct {
    int32_t command, kind;
    const char* console;
  } kinds[] = {{CMD_QUADS_OUT_IN, 0, "Quadfields Output->Input"},
               {CMD_BEAM_OUT_IN, 1, "Beam Data Output->Input"},
               {CMD_LENGTHS_OUT_IN, 2, "Element Length Output->Input"}};
  // The kind passed to ListAskAndWrite goes with each command: 0 for quads, 1 for beam data, 2 for
  // lengths.
  for (const auto& k : kinds) {
    // The deck the sample run's changes make.
    const std::string reference = scratch + "REF001.DAT";
    WriteBytes(reference, sampleDeck);
    {
      InputDeck expected(reference);
      GraphicDataReader reader(runDir + "FOR002.DAT", "", reference);
      expected.SetOutputSource(&reader);
      AnswerYes yes;
      ASSERT_TRUE(ListAskAndWrite(expected, k.kind, yes, " "));
    }
    const std::string changed = ReadBytes(reference);
    DeleteFileA(reference.c_str());
    WriteBytes(deck, sampleDeck);
    WriteBytes(scratch + "FOR002.DAT", sampleRun);
    bool replaced = false;
    std::string text;
    const char* title = k.console;
    guitest::GuiDriver d(30000);
    d.WaitFor(title, [title] { return Console(title); })
        .Until("the question", [&] {
          text = guitest::TextOf(FindWindowExA(Console(title), nullptr, "Edit", nullptr));
          return text.find("Updating FOR001.DAT [Y/N] ?") != std::string::npos;
        })
        .Do("a run replaces FOR002.DAT", [&] {
          // Deleting succeeds only if the command does not hold FOR002.DAT open while it asks.
          // "replaced" is no run at all, so any later reading of it would show in the deck.
          replaced = DeleteFileA((scratch + "FOR002.DAT").c_str()) != 0;
          WriteBytes(scratch + "FOR002.DAT", "replaced\r\n");
        })
        .Do("answer", [title] {
          PostMessageA(FindWindowExA(Console(title), nullptr, "Edit", nullptr), WM_CHAR, 'Y', 1);
        })
        .WaitFor("console gone", [title] { return Console(title) ? nullptr : GetDesktopWindow(); });
    EXPECT_TRUE(Run(k.command, d)) << title << "\n" << d.Report();
    EXPECT_TRUE(replaced) << title << ": the command held FOR002.DAT while it asked";
    EXPECT_EQ(changed, ReadBytes(deck)) << title;
    // The lengths carry-over of the sample run may leave the deck as it was, so only the quad and
    // beam kinds must change it.
    if (k.kind != 2) {
      EXPECT_NE(sampleDeck, changed) << title << ": the run changes the deck";
    }
  }
}

}  // namespace
