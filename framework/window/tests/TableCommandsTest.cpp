// The output tables and the listing command from the main window, on record
// files written byte by byte into the scratch directory.
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "FrameworkFixture.h"
#include "GraphicDataReader.h"
#include "ListingWindow.h"
#include "res/FrameworkIds.h"

namespace {

using fixture::InfoBox;
using guitest::GuiDriver;

// One record of the graphic run file: type goes to bytes 0-3, the label to bytes 4-7, and each
// word n to byte 4·n of the record.
struct Rec {
  int32_t type;
  std::string label;
  std::map<int, float> words;  // word index -> value
};

// Writes the low byte first: 0x01020304 becomes the bytes 04 03 02 01. The caller keeps at + 3
// inside the string.
void PutInt32(std::string& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xff);
}

// Header at 0-43, unused 44-47, trailer 48-49; record n at 50 + 170 n.
std::string GraphicFile(const std::vector<Rec>& records) {
  // 50 header bytes plus 170 per record, all zero, so a word that is not set reads as 0.0f; four
  // records give 730 bytes.
  std::string b(50 + 170 * records.size(), '\0');
  // Eleven four-character unit fields. The refused-units test overwrites the first of them.
  b.replace(0, 44, "MM  MR  MM  MR  MM  PC  DEG M   KG  XX  GEV ");
  for (size_t n = 0; n < records.size(); ++n) {
    const size_t at = 50 + 170 * n;
    PutInt32(b, at, static_cast<uint32_t>(records[n].type));
    // Pads the label with blanks and cuts it to four characters: "Q1" becomes "Q1  ", and ""
    // becomes four blanks.
    b.replace(at + 4, 4, (records[n].label + "    ").substr(0, 4));
    for (const auto& w : records[n].words) {
      uint32_t bits;
      // Copies the float's bit pattern unchanged: 1.0f is 0x3F800000, stored as 00 00 80 3F.
      std::memcpy(&bits, &w.second, sizeof bits);
      // Word 1 would overwrite the label, so every record here starts at word 2.
      PutInt32(b, at + 4 * static_cast<size_t>(w.first), bits);
    }
  }
  return b;
}

// Only the two type-5 records appear in the quadrupole table; words 2, 3 and 4 become its m, kG
// and mm columns, as kQuadRows shows.
const std::vector<Rec> kQuads = {
    {1, "BM", {{2, 0.59f}, {13, 2.0f}, {14, 1.5f}, {15, 2.0f}, {16, 1.5f}}},
    {5, "Q1", {{2, 0.3f}, {3, 4.1f}, {4, 50.0f}, {6, 0.3f}}},
    {3, "D1", {{2, 1.0f}, {6, 1.3f}}},
    {5, "Q2", {{2, 0.4f}, {3, -5.2f}, {4, 50.0f}, {6, 1.7f}}},
};
const char kQuadRows[] =
    "*QUAD*     Q1    0.3000 m   4.1000 kG   50.00 mm\r\n"
    "*QUAD*     Q2    0.4000 m  -5.2000 kG   50.00 mm\r\n";
// Written to FOR001 in SetUp. Its title "Two quadrupoles" heads every copy appended to OUTPUT.DAT.
const char kDeck[] = "/*PLOT* Two quadrupoles/\r\n 0\r\nSENTINEL\r\nSENTINEL\r\n";
const char kQuadTitle[] = "Quadrupoles, Sextupoles and Solenoids";

// Above 800 pixels of screen width sizes grow by 5/4, with integer division: 45 gives 56 and 420
// gives 525. Otherwise they stay as given.
int32_t Scaled(int32_t size) { return size * (GetSystemMetrics(SM_CXSCREEN) > 800 ? 5 : 4) / 4; }

class TableCommandsTest : public fixture::FrameworkTest {
protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    // Open comes first, because the paths of the window are used right after it.
    Open();
    fixture::WriteAll(window->for001Path, kDeck);
    output = start + "\\OUTPUT.DAT";
  }
  void TearDown() override {
    // Closes listings and removes QUADS.CAL, which several tests write into the scratch directory.
    fixture::CloseListings();
    DeleteFileA((start + "\\QUADS.CAL").c_str());
    FrameworkTest::TearDown();
  }
  void Run(const std::vector<Rec>& records) { fixture::WriteAll(window->for002Path, GraphicFile(records)); }

  // Waits for the table's console, reads it, then types the answer into it.
  GuiDriver& AnswerTable(GuiDriver& d, const char* title, std::string* text, char answer, RECT* rect = nullptr) {
    // The console is filled after its window shows, so the rows are read only once the edit holds
    // text. The window rectangle is taken at the same moment.
    d.WaitWindow("My Window", title).Until("the rows", [&d, text, rect] {
      HWND edit = guitest::FindChild(d.Current(), "Edit");
      if (!edit || guitest::TextOf(edit).empty()) return false;
      *text = guitest::TextOf(edit);
      if (rect) GetWindowRect(d.Current(), rect);
      return true;
    });
    // The answer is posted to the edit. WaitGone then waits for the table to close, and the driver
    // is returned so callers can chain further steps.
    return d.Do("answer", [&d, answer] { PostMessageA(guitest::FindChild(d.Current(), "Edit"), WM_CHAR, answer, 1); })
        .WaitGone();
  }
  std::string output;
};

TEST_F(TableCommandsTest, TableShowsItsRowsAndFAppendsThemToTheOutputFile) {
  Run(kQuads);
  // Lower-case and upper-case f must both append, so OUTPUT.DAT ends up holding the copy twice.
  for (int pass = 0; pass < 2; ++pass) {
    std::string text;
    RECT rect{};
    GuiDriver d;
    AnswerTable(d, kQuadTitle, &text, pass == 0 ? 'f' : 'F', &rect);
    d.Start();
    // The command blocks in its own wait. The driver started above acts inside that wait until
    // Finish.
    window->DispatchCommand(CMD_TABLE_QUADS, "");
    ASSERT_TRUE(d.Finish()) << d.Report();
    EXPECT_EQ(text, kQuadRows);
    // On a screen wider than 800 pixels the rectangle is left 25, top 56, width 525, height 437.
    EXPECT_EQ(rect.left, Scaled(20));
    EXPECT_EQ(rect.top, Scaled(45));
    EXPECT_EQ(rect.right - rect.left, Scaled(420));
    EXPECT_EQ(rect.bottom - rect.top, Scaled(350));
  }
  // A blank line, the deck's title, the table's title, a blank line, then the rows.
  const std::string copy = std::string("\r\n Two quadrupoles\r\n") + kQuadTitle + "\r\n\r\n" + kQuadRows;
  EXPECT_EQ(fixture::ReadAll(output), copy + copy);
  EXPECT_TRUE(fixture::gErrors.empty());
}

// F with an output file that cannot be written: said, with the reason.
TEST_F(TableCommandsTest, FIntoAReadOnlyOutputFileSaysWhy) {
  Run(kQuads);
  fixture::WriteAll(output, "kept\r\n");
  ASSERT_TRUE(SetFileAttributesA(output.c_str(), FILE_ATTRIBUTE_READONLY));
  std::string info;
  GuiDriver d;
  d.WaitWindow("My Window", kQuadTitle)
      .Until("the rows", [&d] {
        HWND edit = guitest::FindChild(d.Current(), "Edit");
        return edit && !guitest::TextOf(edit).empty();
      })
      .Do("answer", [&d] { PostMessageA(guitest::FindChild(d.Current(), "Edit"), WM_CHAR, 'F', 1); })
      .WaitDialog("Info")
      .Do("read", [&] { info = guitest::ItemText(d.Current(), 201); })
      .Click(999);
  d.Start();
  window->DispatchCommand(CMD_TABLE_QUADS, "");
  const bool finished = d.Finish();
  // The read-only attribute is cleared before the assert, so a failed run still leaves a file that
  // can be deleted.
  SetFileAttributesA(output.c_str(), FILE_ATTRIBUTE_NORMAL);
  ASSERT_TRUE(finished) << d.Report();
  EXPECT_EQ(info, "OUTPUT.DAT not written: OUTPUT.DAT is read-only");
  // The refused write leaves the earlier contents as they were.
  EXPECT_EQ(fixture::ReadAll(output), "kept\r\n");
  DeleteFileA(output.c_str());
}

TEST_F(TableCommandsTest, TableWithoutRowsSaysSoAndAnAnswerAppendsNothing) {
  Run(kQuads);
  std::string text;
  GuiDriver d;
  // The answer is typed even though there are no rows, and no OUTPUT.DAT is created.
  AnswerTable(d, "Fit Conditions", &text, 'f');
  d.Start();
  window->DispatchCommand(CMD_TABLE_FITS, "");
  ASSERT_TRUE(d.Finish()) << d.Report();
  EXPECT_EQ(text, "No data of this type found!\r\n");
  EXPECT_FALSE(fixture::Exists(output));
}

TEST_F(TableCommandsTest, ClosingTheTableEndsTheCommandWithoutAnAnswer) {
  Run(kQuads);
  GuiDriver d;
  // SC_CLOSE ends the wait with no character typed, so nothing is written.
  d.WaitWindow("My Window", kQuadTitle).Pause(200).Do("close", [&d] {
    PostMessageA(d.Current(), WM_SYSCOMMAND, SC_CLOSE, 0);
  });
  d.WaitGone();
  d.Start();
  window->DispatchCommand(CMD_TABLE_QUADS, "");
  ASSERT_TRUE(d.Finish()) << d.Report();
  EXPECT_FALSE(fixture::Exists(output));
}

// "Another key closes it": also Escape, Enter and Backspace, which write no
// character into the text. Backspace does not join the answer line to the
// last row, whose first letter would then be taken for the answer.
TEST_F(TableCommandsTest, EscapeEnterOrBackspaceCloseTheTable) {
  Run(kQuads);
  for (UINT key : {VK_ESCAPE, VK_RETURN, VK_BACK}) {
    SCOPED_TRACE(key);
    GuiDriver d(10000);
    d.WaitWindow("My Window", kQuadTitle)
        .Until("the rows", [&d] {
          HWND edit = guitest::FindChild(d.Current(), "Edit");
          return edit && !guitest::TextOf(edit).empty();
        })
        .Do("focus", [&d] { SetFocus(guitest::FindChild(d.Current(), "Edit")); })
        .Key(key)
        .WaitGone();
    d.Start();
    window->DispatchCommand(CMD_TABLE_QUADS, "");
    ASSERT_TRUE(d.Finish()) << d.Report();
    EXPECT_FALSE(fixture::Exists(output));
  }
}

TEST_F(TableCommandsTest, WithoutAGraphicRunTheTablesAskForOne) {
  // The same box both with no FOR002.DAT and with a text listing in it.
  for (bool listing : {false, true}) {
    if (listing)
      fixture::WriteAll(window->for002Path, "1 A listing of a standard run\r\n");
    else
      DeleteFileA(window->for002Path);
    std::vector<InfoBox> boxes = fixture::RunAnsweringInfo(window, CMD_TABLE_BEAMLINE);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Run Graphic Kalvion first.");
  }
}

// A run whose x unit the readers refuse (metres) is no run to ask for again:
// every command that reads it says why it shows nothing. A listing in
// FOR002.DAT (a standard run since) still asks for a graphic run.
TEST_F(TableCommandsTest, ARunInRefusedUnitsIsSaidSoByEveryCommandThatReadsIt) {
  std::string refused = GraphicFile(kQuads);
  // The first unit field becomes "M   "; the rest of the file is the same as kQuads.
  refused.replace(0, 4, "M   ");
  const std::string listing = "1 Kalvion stand-in listing\r\n\r\n   Two quadrupoles\r\n";
  struct Case {
    const std::string* file;
    const char* message;
  } cases[] = {{&refused, "Wrong unit(s) for Graphic Kalvion"}, {&listing, "Run Graphic Kalvion first."}};
  for (const Case& c : cases) {
    for (int32_t command : {CMD_TABLE_QUADS, CMD_TABLE_BEAMLINE, CMD_TABLE_BEAM, CMD_BEAM_INFO, CMD_QUADS_OUT_IN,
                            CMD_ELLIPSES_XXP, CMD_REDRAW, CMD_TIJK, CMD_SECOND_ORDER}) {
      SCOPED_TRACE(std::to_string(command) + " " + c.message);
      fixture::WriteAll(window->for002Path, *c.file);
      // The run's second-order file, in the same units.
      std::string second = c.file->substr(0, 44) + "\r\n" + std::string(438, '\0');
      fixture::WriteAll(window->for000Path, second);
      // Each command must stop at exactly one Info box.
      std::vector<InfoBox> boxes = fixture::RunAnsweringInfo(window, command);
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].text, c.message);
    }
  }
}

TEST_F(TableCommandsTest, SettingsTablesWithoutCalibrationFileReportItAndShowNoRows) {
  Run(kQuads);
  std::string text;
  GuiDriver d;
  // The missing-calibration box comes before the table, so the driver waits for it first.
  d.WaitDialog("Info").ExpectText(201, "QUADS.CAL not found.").Click(999).WaitGone();
  AnswerTable(d, "Quad DACs", &text, 's');
  d.Start();
  window->DispatchCommand(CMD_TABLE_QUAD_DACS, "");
  ASSERT_TRUE(d.Finish()) << d.Report();
  EXPECT_EQ(text, "No data of this type found!\r\n");
}

TEST_F(TableCommandsTest, SInACurrentTableDoesNothing) {
  Run(kQuads);
  // A calibration line for Q1 only, so the row for Q2 reads "not available".
  fixture::WriteAll(start + "\\QUADS.CAL",
                    " QD01  Q1     300   500    0.0    8.5    0.0    0.0  150.0  200.0 2000.0\r\n");
  std::string text;
  GuiDriver d;
  // After S, a 300 ms wait must show no dialog of any kind.
  AnswerTable(d, "Quad Amps", &text, 's').Pause(300).Expect("no box after S", [] {
    return guitest::FindDialog(nullptr) == nullptr;
  });
  d.Start();
  window->DispatchCommand(CMD_TABLE_QUAD_AMPS, "");
  ASSERT_TRUE(d.Finish()) << d.Report();
  ASSERT_EQ(text.substr(0, 5), "Q1   ");
  EXPECT_NE(text.find(" A\r\nQ2   not available\r\n"), std::string::npos) << text;
  EXPECT_FALSE(fixture::Exists(output));
}

// The table keeps the rows it showed: files changed while it waits change
// neither the copy nor (for the DAC tables) what S would send.
TEST_F(TableCommandsTest, TheCopyHoldsTheRowsShownWhateverChangedDuringTheWait) {
  std::vector<Rec> line = kQuads;
  // kQuads now has a type-16 record at index 4 and B1 at index 5.
  line.push_back({16, "", {{2, 5.0f}, {3, 30.0f}}});
  line.push_back({4, "B1", {{2, 1.0f}, {3, 8.0f}, {5, 30.0f}, {6, 2.7f}}});
  const char quads[] = " QD01  Q1     300   500    0.0    8.5    0.0    0.0  150.0  200.0 2000.0\r\n";
  const char bends[] = " BD01  B1    1000   300    0.0   10.0    0.0    0.0  150.0  200.0 2000.0\r\n";
  const struct {
    int32_t command;
    const char* title;
  } cases[] = {{CMD_TABLE_QUADS, kQuadTitle}, {CMD_TABLE_QUAD_DACS, "Quad DACs"}, {CMD_TABLE_BEND_DACS, "Bend DACs"},
               {CMD_TABLE_BEND_AMPS, "Bend Amps"}};
  for (const auto& c : cases) {
    Run(line);
    fixture::WriteAll(start + "\\QUADS.CAL", quads);
    fixture::WriteAll(start + "\\BENDS.CAL", bends);
    DeleteFileA(output.c_str());
    std::string text;
    GuiDriver d;
    d.WaitWindow("My Window", c.title).Until("the rows", [&d, &text] {
      HWND edit = guitest::FindChild(d.Current(), "Edit");
      if (!edit || guitest::TextOf(edit).empty()) return false;
      text = guitest::TextOf(edit);
      return true;
    });
    // The files change after the rows are read and before the answer, so the copy can only match
    // text if the table keeps what it showed.
    d.Do("change every file the rows came from", [&] {
      std::vector<Rec> other = line;
      // other[1] is Q1.
      other[1].words[3] = 1.5f;  // Q1's field
      // B1 is changed before the erase below; after the erase it moves to index 4.
      other[5].words[3] = 2.0f;  // B1's field
      other.erase(other.begin() + 3);  // Q2
      Run(other);
      fixture::WriteAll(start + "\\QUADS.CAL", " QD01  Q1     300   500    0.0    2.0    0.0    0.0  150.0  200.0 2000.0\r\n");
      fixture::WriteAll(start + "\\BENDS.CAL", " BD01  B1    1000   300    0.0    3.0    0.0    0.0  150.0  200.0 2000.0\r\n");
    });
    d.Do("answer f", [&d] { PostMessageA(guitest::FindChild(d.Current(), "Edit"), WM_CHAR, 'f', 1); }).WaitGone();
    d.Start();
    window->DispatchCommand(c.command, "");
    ASSERT_TRUE(d.Finish()) << c.title << ": " << d.Report();
    // The quadrupole table must still show Q1's first field of 4.1000, not the 1.5 written during
    // the wait.
    ASSERT_NE(text.find(c.command == CMD_TABLE_QUADS ? "4.1000" : "1   "), std::string::npos) << c.title << ": " << text;
    EXPECT_EQ(fixture::ReadAll(output), std::string("\r\n Two quadrupoles\r\n") + c.title + "\r\n\r\n" + text)
        << c.title;
  }
  // BENDS.CAL is removed here, because TearDown deletes only QUADS.CAL.
  DeleteFileA((start + "\\BENDS.CAL").c_str());
}

// While a table waits, a graphic run replaces its record file: the run's
// plot follows, not "Error in FOR001.DAT.".
TEST_F(TableCommandsTest, AGraphicRunDuringTheTablesWaitShowsItsOwnResult) {
  fixture::WriteAll(window->for001Path, fixture::kShortLineDeck);
  window->DispatchCommand(CMD_ENGINE_DLL, "");
  Run(kQuads);
  std::vector<std::string> texts;
  bool ran = false;
  GuiDriver d(60000);
  // Once the table waits: its window stands before its rows are put in, and
  // a run in between would have the answer typed before them, then cleared.
  d.WaitWindow("My Window", kQuadTitle).Until("the table shows its rows", [&d] {
    // Waits for the rows themselves, not just the window.
    return guitest::TextOf(guitest::FindChild(d.Current(), "Edit")).find("*QUAD*") != std::string::npos;
  }).Do("a graphic run from the main window", [&] {
    ran = true;
    // Posted, so the run starts from inside the table's wait.
    PostMessageA(window->GetHwnd(), WM_COMMAND, CMD_GRAPHIC_RUN, 0);
  });
  // Collects the text of the Info box the run's plot raises and closes it.
  fixture::AnswerInfo(d, texts);
  // The table is still waiting after the run; any other key closes it.
  d.WaitWindow("My Window", kQuadTitle).Do("answer", [&d] {
    PostMessageA(guitest::FindChild(d.Current(), "Edit"), WM_CHAR, 'x', 1);
  }).WaitGone();
  d.Start();
  window->DispatchCommand(CMD_TABLE_QUADS, "");
  ASSERT_TRUE(d.Finish()) << d.Report();
  ASSERT_TRUE(ran);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0], "FOR004.DAT not found.") << "the run's plot, wanting its display parameters";
  GraphicDataReader reader(window->for002Path, "", window->for001Path);
  ASSERT_NE(reader.Next(), nullptr);
  const char* second = reader.Next();
  ASSERT_NE(second, nullptr);
  // The fixture's second record is Q1. Finding D1 there shows the file now holds the run's
  // records.
  EXPECT_NE(std::string(second).find("D1"), std::string::npos) << "the run's records replaced the fixture's";
}

// ---- the listing command -------------------------------------------------------------

ListingWindow* OpenListing() {
  // The listing is found by its caption in any process, then mapped back to this process's window
  // object.
  HWND h = guitest::FindTopWindow(nullptr, fixture::kListingShown);
  return h ? dynamic_cast<ListingWindow*>(Window::FromHandle(h)) : nullptr;
}

TEST_F(TableCommandsTest, ListingCommandShowsTheListingFromItsTopAndLeavesItOpen) {
  std::string text;
  for (int i = 1; i <= 400; ++i) text += "listing line " + std::to_string(i) + "\r\n";
  fixture::WriteAll(window->for002Path, text);
  window->DispatchCommand(CMD_LISTING, "");
  ListingWindow* listing = OpenListing();
  ASSERT_NE(listing, nullptr) << "the listing window did not stay open";
  HWND list = listing->GetListHwnd();
  // Expected count for the 400 lines written.
  EXPECT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), 401);
  EXPECT_EQ(SendMessageA(list, LB_GETTOPINDEX, 0, 0), 0);
  RECT rect{};
  GetWindowRect(listing->GetHwnd(), &rect);
  EXPECT_EQ(rect.left, 0);
  EXPECT_EQ(rect.top, 0);
  // left is 0, so right and bottom equal the scaled width and height.
  EXPECT_EQ(rect.right, Scaled(640));
  EXPECT_EQ(rect.bottom, Scaled(480));
  fixture::CloseListings();
  EXPECT_EQ(OpenListing(), nullptr);

  // After a graphic run that found an error, the listing opens at its end.
  ListingFromTop = 0;
  // With ListingFromTop at 0 the listing opens near its end; a top line past 300 of the 401 shows
  // that.
  window->ShowListing();
  ASSERT_NE(listing = OpenListing(), nullptr);
  EXPECT_GT(SendMessageA(listing->GetListHwnd(), LB_GETTOPINDEX, 0, 0), 300);
  ListingFromTop = 1;
}

TEST_F(TableCommandsTest, ListingCommandWantsTheListingOfAStandardRun) {
  // With no file at all the box names FOR002.DAT; with graphic records in it, the box asks for a
  // standard run and no listing opens.
  DeleteFileA(window->for002Path);
  std::vector<InfoBox> boxes = fixture::RunAnsweringInfo(window, CMD_LISTING);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "FOR002.DAT not found.");

  Run(kQuads);
  boxes = fixture::RunAnsweringInfo(window, CMD_LISTING);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Run Standard Kalvion first.");
  EXPECT_EQ(OpenListing(), nullptr);
}

}  // namespace
