// The main dialog's edit commands under Wine: the buttons, the element and
// line dialogs they open, the messages, and the deck they leave behind.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "EditorCommands.h"
#include "ElementDialogIds.h"
#include "Fixtures.h"
#include "GuiDriver.h"
#include "InputFileLines.h"
#include "MainEditorDialog.h"
#include "TextFile.h"
#include "Window.h"
#include "res/EditorIds.h"

using guitest::GuiDriver;

namespace {

const char kDir[] = "edcmds\\";
const char kKalvion[] = "Kalvion GUI Input Editor";

const std::string kDeck =
    " /Test beam line/\r\n 0\r\n 1. .1 10. .1 10. 0. 0. 1. /BEAM/ ;\r\n 3. 1.0 ;\r\n"
    " 5. 0.5 5.0 100.0 /QUAD/ ;\r\n 45. 1.0 ;\r\n SENTINEL\r\n SENTINEL\r\n";

// Whether the box's text item shows its whole text: as tall as its lines.
bool TextShownWhole(HWND box) {
  HWND field = GetDlgItem(box, 201);
  RECT f{};
  GetWindowRect(field, &f);
  const std::string text = guitest::TextOf(field);
  HDC dc = GetDC(field);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(field, WM_GETFONT, 0, 0)));
  RECT need{0, 0, f.right - f.left, 0};
  DrawTextA(dc, text.c_str(), -1, &need, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS);
  SelectObject(dc, old);
  ReleaseDC(field, dc);
  return need.bottom <= f.bottom - f.top;
}

struct CommandsFixture : ::testing::Test {
  CommandsFixture() {
    CreateDirectoryA("edcmds", nullptr);
    for (const char* name : {"FOR001.DAT", "FOR001.bak", "FOR001.bk2"}) DeleteFileA((std::string(kDir) + name).c_str());
    owner = new Window(SW_HIDE, "Ostrel", 0, 0, 328, 286, nullptr, nullptr, WS_OVERLAPPEDWINDOW);
  }
  ~CommandsFixture() override { delete owner; }
  std::string Deck() {
    std::string text;
    return textfile::ReadText(std::string(kDir) + "FOR001.DAT", text) ? text : "<none>";
  }
  // The deck's bytes as they are on the disk.
  std::string DeckBytes() {
    std::string bytes;
    std::FILE* f = std::fopen((std::string(kDir) + "FOR001.DAT").c_str(), "rb");
    if (!f) return "<none>";
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
    std::fclose(f);
    return bytes;
  }
  // The newest dialog over the editor.
  HWND NestedDialog() {
    HWND top = guitest::FindTopWindow("#32770", nullptr);
    return top && top != editor ? top : nullptr;
  }
  // Each line selected alone, Edit, and its dialog closed with OK and no
  // change; the deck is then saved. Element dialogs end with item 1, the
  // line dialog of a card over several lines with its own OK.
  void EditEachUnchanged(const std::vector<int>& lines, const char* caption) {
    for (int i : lines) {
      driver.Do("select line " + std::to_string(i), [this, i] {
        SendMessageA(List(), LB_SETSEL, FALSE, -1);
        SendMessageA(List(), LB_SETSEL, TRUE, i);
      });
      Post(IDC_EDIT).WaitFor("the dialog of line " + std::to_string(i), [this] { return NestedDialog(); });
      driver.Do("OK", [this, i] {
        HWND dialog = driver.Current();
        const int ok = GetDlgItem(dialog, IDC_LINES_TEXT) && GetDlgItem(dialog, IDC_LINES_OK) ? IDC_LINES_OK : 1;
        if (!GetDlgItem(dialog, ok)) driver.Fail("line " + std::to_string(i) + ": no OK in " + guitest::TextOf(dialog));
        PostMessageA(GetDlgItem(dialog, ok), BM_CLICK, 0, 0);
      });
      driver.WaitDialog(caption);
    }
  }
  HWND List() { return GetDlgItem(editor, IDC_LIST); }
  int32_t Count() { return static_cast<int32_t>(SendMessageA(List(), LB_GETCOUNT, 0, 0)); }
  std::string Item(int i) {
    char text[300] = {0};
    SendMessageA(List(), LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
    return text;
  }
  std::vector<int> Selected() {
    std::vector<int> out;
    for (int i = 0; i < Count(); ++i)
      if (SendMessageA(List(), LB_GETSEL, i, 0) > 0) out.push_back(i);
    return out;
  }
  // The editor up, its lines selected.
  GuiDriver& Start(std::vector<int> selection) {
    driver.WaitDialog(kKalvion).Do("select", [this, selection] {
      editor = driver.Current();
      SendMessageA(List(), LB_SETSEL, FALSE, -1);
      for (int i : selection) SendMessageA(List(), LB_SETSEL, TRUE, i);
    });
    return driver;
  }
  // A command that opens a nested dialog: posted, so the steps go on in it.
  GuiDriver& Post(int id) {
    return driver.Do("command " + std::to_string(id), [this, id] { PostMessageA(editor, WM_COMMAND, id, 0); });
  }
  GuiDriver& Back() {
    return driver.WaitDialog(kKalvion);
  }
  void Run(const std::string& deck = kDeck) {
    fixtures::WriteFile(std::string(kDir) + "FOR001.DAT", deck);
    driver.Click(IDC_SAVE).Click(IDC_EXIT).WaitGone();
    driver.Start();
    MainEditorDialog dialog(IDD_MAIN_EDITOR, owner, kDir);
    EXPECT_TRUE(driver.Finish()) << driver.Report();
  }

  Window* owner = nullptr;
  HWND editor = nullptr;
  GuiDriver driver{40000};
};

TEST_F(CommandsFixture, EditOfAnElementOpensItsDialog) {
  Start({4});
  Post(IDC_EDIT)
      .WaitDialog("Quadrupole : QUAD")
      .ExpectText(IDC_ELEMENT_PARAM_LABEL + 2, "B-Field")
      .SetItemText(IDC_ELEMENT_PARAM + 2, "-4.25")
      .SetItemText(IDC_ELEMENT_VARY, "01")
      .Click(1);
  Back()
      .Expect("the line replaced and selected",
              [&] { return Item(4) == " 5.01 0.5 -4.25 100.0 /QUAD/ ;" && Selected() == std::vector<int>{4}; })
      .Do("select the unknown type", [&] {
        SendMessageA(List(), LB_SETSEL, FALSE, -1);
        SendMessageA(List(), LB_SETSEL, TRUE, 5);
      });
  Post(IDC_EDIT).WaitDialog("Typecode 45").ExpectText(201, "Not yet implemented !").Key(VK_RETURN);
  Back().Expect("unchanged", [&] { return Item(5) == " 45. 1.0 ;"; });
  Run();
  EXPECT_EQ(Deck(),
            " /Test beam line/\n 0\n 1. .1 10. .1 10. 0. 0. 1. /BEAM/ ;\n 3. 1.0 ;\n"
            " 5.01 0.5 -4.25 100.0 /QUAD/ ;\n 45. 1.0 ;\n SENTINEL\n SENTINEL\n");
}

// Every element type's dialog closed with OK and nothing changed leaves its
// card byte for byte: values the dialog has no field for (the update
// dialog's slit values, the third value of a Kalvion special card, a 28.
// card's, the fourth of a Kalvion limits card) stay, and a card over several
// lines goes to the line dialog whole.
const std::string kKalvionTable =
    " /Every type (Kalvion)/\r\n 0\r\n"
    " 1. .1 10. .1 10. 0. 0. 1. /BEAM/ ;\r\n"
    " 1. .1 10. .1 10. 0. 0. 1. .5 /ADD/ ;\r\n"
    " 2. 10.0 ;\r\n 3.  1.0   /D1/ ;\r\n 4.01 1.0 10.0 0.0 /BEND/ ;\r\n 5. 0.5 5.0 100.0 /Q1/ ;\r\n"
    " 6. 1. 8.0 3. 6.0 /SL1/ ;\r\n 7. 0. 0. 0. 0. 0. 0. ;\r\n 8. 0.1 1.0 0.1 1.0 0.1 1.0 15. ;\r\n 9. 1.0 ;\r\n"
    " -10. 1.0 1.0 10.0 0.1 /FIT/ ;\r\n 11. 0.01 0.001 ;\r\n"
    " 12. 0. 0. 0. 0. 0. 0. 0. 0. 0. 0. 0. 0. 0. 0. 0. /CORR/ ;\r\n 13. 48. ;\r\n"
    " 14. 1.0 0. 0. 0. 0. 0. 1.0 ;\r\n 15. 8.0 /MM/ 0.001 ;\r\n 16. 5. 2.5 0.5 ;\r\n 17. ;\r\n"
    " 18. 0.5 1.0 100.0 /SEXT/ ;\r\n 19. 1.0 10.0 /SOLO/ ;\r\n 20. 180.0 ;\r\n 21. 1.0 1.0 /WIEN/ ;\r\n"
    " 22. 0.05 0.2 0.0 0.0 /SPAC/ ;\r\n 23. 0.5 200.0 200.0 /CAVI/ ;\r\n 24. 1. 1. 1. ;\r\n"
    " 25. 1. 1. 4. 2. ;\r\n 26. 0.2 2.0 50.0 /OCTO/ ;\r\n 27. 0.1 0.0 0.0 /SEPA/ ;\r\n 28. 1. 2. 3. ;\r\n"
    " 29. 0.3 20.0 20.0 25.0 25.0 10.0 300.0 ;\r\n 30. 589. 1. 350. 1.27 200. 1.76 100. 2.87 10. 17.8 0. ;\r\n"
    " 50. 1.0 -10.0 10.0 1.0 ;\r\n 51. 1.0 -10.0 10.0 1.0 ;\r\n 52. 3.0 -10.0 10.0 1.0 ;\r\n 53.1 ;\r\n"
    "60.0 0.13957 0.10566 0.0 26.0 /DCAY/ ;\r\n"
    "14.000000 1.0 0.0 0.0 0.0 0.0 0.0 1.0 0.0\r\n 0.1 0.2 0.3 0.4 0.5 0.6\r\n 0.1 0.2 0.3 0.4 0.5\r\n"
    " 0.1 0.2 0.3 0.4\r\n 0.1 0.2 0.3\r\n 0.1 0.2\r\n 0.7 /ROW/ ;\r\n"
    " 3. 1.0 ; (a comment)\r\n 5.01 0.5 5.0\r\n SENTINEL\r\n SENTINEL\r\n";

const std::string kZembraTable =
    " /Every type (Zembra)/\r\n 10000\r\n 1. 1. 1. 1. 1. 1. 1. 1. 1. /BEAM/ ;\r\n"
    " 16. 165. ;\r\n 6. 1. 5.0 ;\r\n 1. 0.1 0.2 0.3 0.4 0.5 0.6 0.7 1. /MS/ ;\r\n 3. 1.0 ;\r\n"
    " 6. 1. 8.0 3. 6.0 /SL1/ ;\r\n 16. -3. 0.1 0.2 ;\r\n 17. 3. ;\r\n 26. 0.2 2.0 50.0 /OCTO/ ;\r\n"
    " 27. 0.1 0.0 0.0 /SEPA/ ;\r\n 28. 1000. 2. ;\r\n 29. 0.3 20.0 20.0 25.0 25.0 10.0 300.0 ;\r\n"
    " 30. 589. 1. 350. 1.27 200. 1.76 100. 2.87 10. 17.8 1. ;\r\n 50.1 1.0 -10.0 10.0 1.0 ;\r\n"
    "51. 1.0 -10.0 10.0 1.0 ;\r\n52. 3.0 -10.0 10.0 1.0 ;\r\n53.1 ;\r\n60.0 0.13957 0.10566 0.0 26.0 /DCAY/ ;\r\n"
    " SENTINEL\r\n SENTINEL\r\n";

// Every slot between the indicator and the last two SENTINELs edited with
// no change; the list and the saved deck are then what they were.
void ExpectUnchangedOks(CommandsFixture& f, const std::string& deck, const char* caption) {
  InputFileLines* slots = nullptr;
  std::vector<std::string> before, after;
  auto items = [&f](std::vector<std::string>* out) {
    out->clear();
    for (int32_t i = 0; i < f.Count(); ++i) out->push_back(f.Item(i));
  };
  f.driver.WaitDialog(caption).Do("the list before", [&] {
    f.editor = f.driver.Current();
    items(&before);
  });
  fixtures::WriteFile("edcmds\\TABLE.DAT", deck);
  slots = new InputFileLines("edcmds\\TABLE.DAT");
  std::vector<int> cards;
  for (int i = 2; i < slots->LineCount() - 2; ++i) cards.push_back(i);
  delete slots;
  f.EditEachUnchanged(cards, caption);
  f.driver.Do("the list after", [&] { items(&after); });
  f.Run(deck);
  EXPECT_EQ(after, before);
  EXPECT_EQ(f.DeckBytes(), deck);
}

TEST_F(CommandsFixture, OkWithoutAChangeKeepsEveryKalvionCard) { ExpectUnchangedOks(*this, kKalvionTable, kKalvion); }

TEST_F(CommandsFixture, OkWithoutAChangeKeepsEveryZembraCard) {
  ExpectUnchangedOks(*this, kZembraTable, "Zembra GUI Input Editor");
}

// Any line of a card that goes on over several lines opens the line dialog
// with the whole card, so an edit keeps it one card.
TEST_F(CommandsFixture, CardOverSeveralLinesIsEditedWhole) {
  const std::string deck =
      " /Row/\r\n 0\r\n14. 1.0 0.0 0.0 0.0 0.0 0.0 1.0 0.0\r\n 0.1 0.2 0.3 0.4 0.5 0.6\r\n"
      " 0.1 0.2 0.3 0.4 0.5\r\n 0.1 0.2 0.3 0.4\r\n 0.1 0.2 0.3\r\n 0.1 0.2\r\n 0.7 /ROW/ ;\r\n"
      " SENTINEL\r\n SENTINEL\r\n";
  Start({4});
  Post(IDC_EDIT)
      .WaitDialog("Edit multiple lines.")
      .ExpectText(IDC_LINES_TEXT,
                  "14. 1.0 0.0 0.0 0.0 0.0 0.0 1.0 0.0\r\n 0.1 0.2 0.3 0.4 0.5 0.6\r\n 0.1 0.2 0.3 0.4 0.5\r\n"
                  " 0.1 0.2 0.3 0.4\r\n 0.1 0.2 0.3\r\n 0.1 0.2\r\n 0.7 /ROW/ ;\r\n")
      .SetItemText(IDC_LINES_TEXT,
                   "14. 2.0 0.0 0.0 0.0 0.0 0.0 1.0 0.0\r\n 0.1 0.2 0.3 0.4 0.5 0.6\r\n 0.1 0.2 0.3 0.4 0.5\r\n"
                   " 0.1 0.2 0.3 0.4\r\n 0.1 0.2 0.3\r\n 0.1 0.2\r\n 0.7 /ROW/ ;\r\n")
      .Click(IDC_LINES_OK);
  Back().Expect("the card's lines selected", [&] { return Selected() == std::vector<int>{2, 3, 4, 5, 6, 7, 8}; });
  Run(deck);
  std::string edited = deck;
  edited.replace(edited.find("14. 1.0"), 7, "14. 2.0");
  EXPECT_EQ(DeckBytes(), edited);
}

// A "16. 14." card inserted with the Special button makes 6. a slit at once:
// the Slit button says so, and opens the slit's dialog on the slit template,
// whose values all reach the line.
TEST_F(CommandsFixture, TypeButtonsFollowTheCurrentUpdateFlag) {
  Start({3});
  driver.Until("buttons set", [&] { return guitest::ItemText(editor, IDC_TYPE_SLIT) == "Update"; });
  Post(5016).WaitDialog("Special Parameter").SetItemText(IDC_ELEMENT_PARAM + 1, "14.").Click(1);
  Back()
      .Expect("the switch inserted", [&] { return Item(4) == " 16. 14. 100.0 ;"; })
      .ExpectText(IDC_TYPE_SLIT, "Slit");
  Post(IDC_TYPE_SLIT)
      .WaitFor("the slit's dialog", [this] { return NestedDialog(); })
      .Expect("four fields", [&] { return GetDlgItem(driver.Current(), IDC_ELEMENT_PARAM + 4) != nullptr; })
      .ExpectText(IDC_ELEMENT_PARAM + 3, "3.0")
      .ExpectText(IDC_ELEMENT_PARAM_LABEL + 3, "[ 3 ]")
      .Click(1);
  Back().Expect("the slit whole", [&] { return Item(5) == " 6. 1.0 50.0 3.0 50.0 /SLIT/ ;"; });
  Run();
  EXPECT_EQ(Deck(),
            " /Test beam line/\n 0\n 1. .1 10. .1 10. 0. 0. 1. /BEAM/ ;\n 3. 1.0 ;\n 16. 14. 100.0 ;\n"
            " 6. 1.0 50.0 3.0 50.0 /SLIT/ ;\n 5. 0.5 5.0 100.0 /QUAD/ ;\n 45. 1.0 ;\n SENTINEL\n SENTINEL\n");
}

// The mode flags follow the lines after every change, not only an
// insertion: the slit switch cut, pasted back, edited away in its dialog;
// the indicator edited into a ray count and back.
TEST_F(CommandsFixture, ModeFlagsFollowEveryChangeOfTheLines) {
  const std::string deck =
      " /Modes/\r\n 0\r\n 3. 1.0 ;\r\n 16. 14. ;\r\n 5. 0.5 5.0 100.0 /QUAD/ ;\r\n SENTINEL\r\n SENTINEL\r\n";
  auto rawEdit = [&](int line, const char* text) {
    driver.Do("double click on line " + std::to_string(line), [this, line] {
      SendMessageA(List(), LB_SETCARETINDEX, line, FALSE);
      PostMessageA(editor, WM_COMMAND, MAKEWPARAM(IDC_LIST, LBN_DBLCLK), reinterpret_cast<LPARAM>(List()));
    });
    driver.WaitDialog("Edit line").SetItemText(202, text).Click(1);
  };
  Start({3});
  driver.Until("slit mode after the load", [&] { return guitest::ItemText(editor, IDC_TYPE_SLIT) == "Slit"; })
      .Click(IDC_DELETE)
      .ExpectText(IDC_TYPE_SLIT, "Update")
      .Click(IDC_PASTE)
      .Expect("pasted back", [&] { return Item(3) == " 16. 14. ;"; })
      .ExpectText(IDC_TYPE_SLIT, "Slit")
      .Do("select the switch", [&] {
        SendMessageA(List(), LB_SETSEL, FALSE, -1);
        SendMessageA(List(), LB_SETSEL, TRUE, 3);
      });
  Post(IDC_EDIT).WaitDialog("Special Parameter").SetItemText(IDC_ELEMENT_PARAM + 1, "5.").Click(1);
  Back().Expect("edited away", [&] { return Item(3) == " 16. 5. ;"; }).ExpectText(IDC_TYPE_SLIT, "Update");
  Post(IDC_TYPE_SLIT).WaitFor("the update's dialog", [this] { return NestedDialog(); }).Click(1);
  Back().Expect("the update template", [&] { return Item(4) == " 6. 0. 1. ;"; });
  rawEdit(1, " 10000");
  driver.WaitDialog("Zembra GUI Input Editor")
      .Expect("a ray count", [&] { return Item(1) == " 10000"; })
      .ExpectText(IDC_TYPE_LIMITS, "Histo-1")
      .ExpectText(IDC_TYPE_SLIT, "Slit")
      .Expect("Zembra's buttons", [&] { return IsWindowEnabled(GetDlgItem(editor, 5060)) && !IsWindowEnabled(GetDlgItem(editor, 5008)); });
  rawEdit(1, " 0");
  Back().Expect("Kalvion input again", [&] { return guitest::TextOf(editor) == kKalvion; })
      .ExpectText(IDC_TYPE_LIMITS, "Limits")
      .ExpectText(IDC_TYPE_SLIT, "Update");
  Run(deck);
  EXPECT_EQ(Deck(), " /Modes/\n 0\n 3. 1.0 ;\n 16. 5. ;\n 6. 0. 1. ;\n 5. 0.5 5.0 100.0 /QUAD/ ;\n SENTINEL\n SENTINEL\n");
}

// A card's comment copied and pasted after it (so after a comment) becomes
// a comment line of its own.
TEST_F(CommandsFixture, PastedCommentAfterACommentIsSavedAsACommentLine) {
  const std::string deck = " /C/\r\n 0\r\n 3. 1.0 ; (c1)\r\n SENTINEL\r\n SENTINEL\r\n";
  Start({3});
  driver.Expect("the comment's slot", [&] { return Item(3) == "_(c1)"; }).Click(IDC_COPY).Click(IDC_PASTE);
  driver.Expect("pasted after it", [&] { return Count() == 7 && Item(4) == "(c1)"; });
  Run(deck);
  EXPECT_EQ(DeckBytes(), " /C/\r\n 0\r\n 3. 1.0 ; (c1)\r\n(c1)\r\n SENTINEL\r\n SENTINEL\r\n");
}

TEST_F(CommandsFixture, TitlesAndDoubleClicksEditTheLineAsText) {
  Start({0});
  Post(IDC_EDIT).WaitDialog("Edit line").ExpectText(202, " /Test beam line/").SetItemText(202, " /New title/").Click(1);
  Back()
      .Expect("title replaced", [&] { return Item(0) == " /New title/"; })
      .Do("double click on the drift", [&] {
        SendMessageA(List(), LB_SETCARETINDEX, 3, FALSE);
        PostMessageA(editor, WM_COMMAND, MAKEWPARAM(IDC_LIST, LBN_DBLCLK), reinterpret_cast<LPARAM>(List()));
      })
      .WaitDialog("Edit line")
      .SetItemText(202, " 3. 2.0 /D2/ ;")
      .Click(1);
  Back().Expect("drift replaced and selected", [&] {
    std::vector<int> s = Selected();
    return Item(3) == " 3. 2.0 /D2/ ;" && std::find(s.begin(), s.end(), 3) != s.end();
  });
  Run();
  EXPECT_EQ(Deck(),
            " /New title/\n 0\n 1. .1 10. .1 10. 0. 0. 1. /BEAM/ ;\n 3. 2.0 /D2/ ;\n"
            " 5. 0.5 5.0 100.0 /QUAD/ ;\n 45. 1.0 ;\n SENTINEL\n SENTINEL\n");
}

// A SENTINEL is edited as text (it stays a SENTINEL); Exit then ends at
// once: no question, nothing written, no backups.
TEST_F(CommandsFixture, ExitAfterAnEditEndsWithoutSaving) {
  Start({6});
  Post(IDC_EDIT).WaitDialog("Edit line").ExpectText(202, " SENTINEL").SetItemText(202, " SENTINEL (basic)").Click(1);
  Back()
      .Expect("the sentinel replaced", [&] { return Item(6) == " SENTINEL (basic)"; })
      .Click(IDC_EXIT)
      .WaitGone();
  fixtures::WriteFile(std::string(kDir) + "FOR001.DAT", kDeck);
  driver.Start();
  MainEditorDialog dialog(IDD_MAIN_EDITOR, owner, kDir);
  EXPECT_TRUE(driver.Finish()) << driver.Report();
  EXPECT_EQ(Deck(), textfile::FromWindowsText(kDeck));
  EXPECT_EQ(GetFileAttributesA((std::string(kDir) + "FOR001.bak").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(CommandsFixture, TypeButtonInsertsTheComposedElement) {
  Start({3});
  Post(5005)
      .WaitDialog("Quadrupole : QUAD")
      .ExpectText(IDC_ELEMENT_PARAM + 1, "0.5")
      .SetItemText(IDC_ELEMENT_LABEL, "Q9")
      .Click(1);
  Back()
      .Expect("inserted after the drift, selected",
              [&] { return Item(4) == " 5. 0.5 5.0 100.0 /Q9/ ;" && Selected() == std::vector<int>{4}; })
      .Click(IDC_BEFORE);
  Post(5003).WaitDialog("Drift : D").Click(2);
  Back().Expect("Cancel inserts nothing", [&] { return Count() == 9; });
  Run();
  EXPECT_EQ(Deck(),
            " /Test beam line/\n 0\n 1. .1 10. .1 10. 0. 0. 1. /BEAM/ ;\n 3. 1.0 ;\n"
            " 5. 0.5 5.0 100.0 /Q9/ ;\n 5. 0.5 5.0 100.0 /QUAD/ ;\n 45. 1.0 ;\n SENTINEL\n SENTINEL\n");
}

TEST_F(CommandsFixture, JumpButtonInAZembraDeck) {
  const std::string zembra = " /Z/\r\n 10000\r\n 1. 1. 1. 1. 1. 1. 1. 1. 1. /BEAM/ ;\r\n SENTINEL\r\n SENTINEL\r\n";
  driver.WaitDialog("Zembra GUI Input Editor").Do("select the beam", [&] {
    editor = driver.Current();
    SendMessageA(List(), LB_SETSEL, TRUE, 2);
  });
  driver.Until("buttons set", [&] { return IsWindowEnabled(GetDlgItem(editor, 5028)) != FALSE; });
  Post(5028).WaitDialog("Jump over Collimator").ExpectText(IDC_ELEMENT_PARAM_LABEL + 1, "Dz").Click(1);
  driver.WaitDialog("Zembra GUI Input Editor").Click(IDC_SHORT).Expect("short view names the jump", [&] {
    return Item(3) == "Jump over Collimator" && Item(1) == "Number of Rays";
  });
  driver.Click(IDC_LONG).Expect("long view again", [&] { return Item(3).find(" 29. 0.3 ") == 0; });
  Run(zembra);
  EXPECT_EQ(Deck(), " /Z/\n 10000\n 1. 1. 1. 1. 1. 1. 1. 1. 1. /BEAM/ ;\n 29. 0.3 20.0 20.0 25.0 25.0 10.0 300.0 ;\n"
                    " SENTINEL\n SENTINEL\n");
}

TEST_F(CommandsFixture, MessagesOfRefusedCommands) {
  Start({7});
  Post(IDC_DOWN).WaitDialog("Ostrel Info").ExpectText(201, "Bottom reached !").Click(999);
  Back().Do("select two", [&] { SendMessageA(List(), LB_SETSEL, TRUE, 2); });
  Post(IDC_PASTE)
      .WaitFor("the error box", [] { return guitest::FindDialog("OSTREL: Paste mode error"); })
      .Expect("its text",
              [] { return guitest::FindDialogWithText("Static", "More than 1 line selected.") != nullptr; })
      .Key(VK_RETURN);
  Back().Do("select none", [&] { SendMessageA(List(), LB_SETSEL, FALSE, -1); });
  Post(5003).WaitDialog("Ostrel Info").ExpectText(201, "No Position Selected !").Click(999);
  Back();
  Post(IDC_EDIT).WaitDialog("Ostrel Info").ExpectText(201, "No Element Selected !").Click(999);
  Back().Do("select one", [&] { SendMessageA(List(), LB_SETSEL, TRUE, 1); });
  Post(IDC_PASTE).WaitDialog("Ostrel Info").ExpectText(201, "Paste buffer is empty !").Click(999);
  Back().Expect("nothing changed", [&] { return Count() == 8; });
  Run();
  EXPECT_EQ(Deck(), textfile::FromWindowsText(kDeck));
}

TEST_F(CommandsFixture, DeleteAndPasteMoveLines) {
  Start({3, 4});
  driver.Click(IDC_DELETE).Expect("two lines gone, the one before selected", [&] {
    return Count() == 6 && Item(3) == " 45. 1.0 ;" && Selected() == std::vector<int>{2};
  });
  driver.Click(IDC_PASTE).Expect("pasted after the beam", [&] {
    return Count() == 8 && Item(3) == " 3. 1.0 ;" && Item(4) == " 5. 0.5 5.0 100.0 /QUAD/ ;" &&
           Selected() == std::vector<int>{4};
  });
  driver.Click(IDC_UP).Expect("moved up", [&] { return Item(3) == " 5. 0.5 5.0 100.0 /QUAD/ ;"; });
  Run();
  EXPECT_EQ(Deck(),
            " /Test beam line/\n 0\n 1. .1 10. .1 10. 0. 0. 1. /BEAM/ ;\n 5. 0.5 5.0 100.0 /QUAD/ ;\n"
            " 3. 1.0 ;\n 45. 1.0 ;\n SENTINEL\n SENTINEL\n");
}

TEST_F(CommandsFixture, InsertAndEditSeveralLinesAsText) {
  Start({1});
  Post(IDC_INSERT)
      .WaitDialog("Input arbitrary line(s) (new line with <CTRL><ENTER>)")
      .SetItemText(IDC_LINES_TEXT, " 16. 5. 2.0 ;\r\n\r\n 13. 48. ;")
      .Click(IDC_LINES_OK);
  Back()
      .Expect("two lines inserted, the last selected",
              [&] { return Item(2) == " 16. 5. 2.0 ;" && Item(3) == " 13. 48. ;" && Selected() == std::vector<int>{3}; })
      .Do("select two lines", [&] {
        SendMessageA(List(), LB_SETSEL, FALSE, -1);
        SendMessageA(List(), LB_SETSEL, TRUE, 5);
        SendMessageA(List(), LB_SETSEL, TRUE, 7);
      });
  Post(IDC_EDIT)
      .WaitDialog("Edit multiple lines.")
      .ExpectText(IDC_LINES_TEXT, " 3. 1.0 ;\r\n 45. 1.0 ;\r\n")
      .SetItemText(IDC_LINES_TEXT, " 3. 3.0 ;\r\n 45. 2.0 ;\r\n 3. 9.9 ;")
      .Click(IDC_LINES_OK);
  Back().Expect("both replaced, the third ignored", [&] {
    return Count() == 10 && Item(5) == " 3. 3.0 ;" && Item(7) == " 45. 2.0 ;" && Selected() == std::vector<int>{5, 7};
  });
  Run();
  EXPECT_EQ(Deck(),
            " /Test beam line/\n 0\n 16. 5. 2.0 ;\n 13. 48. ;\n 1. .1 10. .1 10. 0. 0. 1. /BEAM/ ;\n 3. 3.0 ;\n"
            " 5. 0.5 5.0 100.0 /QUAD/ ;\n 45. 2.0 ;\n SENTINEL\n SENTINEL\n");
}

// A later sequence's head stays where it is, as the deck's own does: its
// indicator moved down or deleted, its title deleted, are refused with the
// reason; a block copied from a SENTINEL on (the end of one sequence and
// the start of the next) is pasted nowhere inside the basic sequence. The
// saved deck is the deck as it was.
TEST_F(CommandsFixture, EverySequencesHeadStaysInPlace) {
  const std::string deck =
      " /Two/\r\n 0\r\n 3. 1.0 /D1/ ;\r\n 3. 2.0 /D3/ ;\r\n SENTINEL\r\n /FIT1/\r\n -1\r\n"
      " 10. 1. 1. 1. 0.1 /F/ ;\r\n SENTINEL\r\n SENTINEL\r\n";
  auto select = [this](std::vector<int> lines) {
    driver.Do("select", [this, lines] {
      SendMessageA(List(), LB_SETSEL, FALSE, -1);
      for (int i : lines) SendMessageA(List(), LB_SETSEL, TRUE, i);
    });
  };
  auto refused = [this](int command, const char* text) {
    Post(command).WaitDialog("Ostrel Info").ExpectText(201, text).Click(999);
    Back();
  };
  const char kHead[] = "Title and indicator line stay in place !";
  const char kWhole[] = "A sequence's title, indicator and SENTINEL go only with the whole sequence !";
  Start({6});
  refused(IDC_DOWN, kHead);
  refused(IDC_UP, kHead);
  refused(IDC_DELETE, kWhole);
  select({5});
  refused(IDC_DELETE, kWhole);
  select({4, 5, 6, 7});
  driver.Click(IDC_COPY);
  select({2});
  refused(IDC_PASTE, "Lines that begin with a SENTINEL go only where a sequence's cards end, before its SENTINEL !");
  Back().Expect("nothing changed", [&] { return Count() == 10 && Item(6) == " -1" && Item(3) == " 3. 2.0 /D3/ ;"; });
  Run(deck);
  EXPECT_EQ(DeckBytes(), deck);
}

// A comment line longer than a slot typed into Insert is refused with the
// reason, not stored cut: its ')' would be lost. Nothing is inserted.
TEST_F(CommandsFixture, InsertOfAnOverLongCommentLineIsRefused) {
  Start({3});
  Post(IDC_INSERT)
      .WaitDialog("Input arbitrary line(s) (new line with <CTRL><ENTER>)")
      .SetItemText(IDC_LINES_TEXT, " 3. 2.0 ;\r\n(" + std::string(200, 'c') + ")")
      .Click(IDC_LINES_OK)
      .WaitDialog("Ostrel Info")
      .ExpectText(201, "This line is longer than 132 characters: not stored !")
      .Click(999);
  Back().Expect("nothing inserted", [&] { return Count() == 8; });
  Run();
  EXPECT_EQ(Deck(), textfile::FromWindowsText(kDeck));
}

// A paste past what a text field takes loses its end inside the field,
// without a sign: the editor asks before it stores such a text, and No (a
// plain Enter) stores nothing. Insert (1000 characters), several lines
// (1001) and one line as text (232).
TEST_F(CommandsFixture, TextCutAtTheFieldsLimitIsStoredOnlyWhenAskedFor) {
  std::string lines;
  for (int i = 0; i < 12; ++i) lines += " 3. 1.0 ; (" + std::string(80, 'c') + ")\r\n";
  ASSERT_GT(lines.size(), 1001u);
  std::string card = " 12.";
  for (int i = 0; i < 15; ++i) card += " 0.1234567890123456";
  card += " /CORR/ ;";
  ASSERT_GT(card.size(), 232u);
  auto paste = [&](const std::string& text) {
    driver.Do("paste", [this, text] {
      HWND edit = GetFocus();
      SendMessageA(edit, EM_SETSEL, 0, -1);
      SendMessageA(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
    });
  };
  auto refuse = [&](const char* limit) {
    driver.WaitDialog("GUI Input Editor")
        .Expect("asks", [this, limit] {
          return guitest::ItemText(driver.Current(), 201).find(std::string("The field takes ") + limit +
                                                               " characters: what was typed or pasted past them") == 0;
        })
        .Expect("the whole question shown", [this] { return TextShownWhole(driver.Current()); })
        .Key(VK_RETURN);
    Back().Expect("nothing stored", [&] { return Count() == 8 && Item(3) == " 3. 1.0 ;"; });
  };
  Start({3});
  Post(IDC_INSERT).WaitDialog("Input arbitrary line(s) (new line with <CTRL><ENTER>)");
  paste(lines);
  driver.Click(IDC_LINES_OK);
  refuse("1000");
  driver.Do("select two lines", [&] { SendMessageA(List(), LB_SETSEL, TRUE, 4); });
  Post(IDC_EDIT).WaitDialog("Edit multiple lines.");
  paste(lines);
  driver.Click(IDC_LINES_OK);
  refuse("1001");
  driver.Do("the drift's line", [this] {
    SendMessageA(List(), LB_SETCARETINDEX, 3, FALSE);
    PostMessageA(editor, WM_COMMAND, MAKEWPARAM(IDC_LIST, LBN_DBLCLK), reinterpret_cast<LPARAM>(List()));
  });
  driver.WaitDialog("Edit line");
  paste(card);
  driver.Click(1);
  refuse("232");
  // A text that fits is stored without a question.
  driver.Do("select the quadrupole", [&] {
    SendMessageA(List(), LB_SETSEL, FALSE, -1);
    SendMessageA(List(), LB_SETSEL, TRUE, 4);
  });
  Post(IDC_INSERT)
      .WaitDialog("Input arbitrary line(s) (new line with <CTRL><ENTER>)")
      .SetItemText(IDC_LINES_TEXT, " 3. 2.0 ;")
      .Click(IDC_LINES_OK);
  Back().Expect("inserted", [&] { return Count() == 9; });
  Run();
  EXPECT_EQ(Deck(),
            " /Test beam line/\n 0\n 1. .1 10. .1 10. 0. 0. 1. /BEAM/ ;\n 3. 1.0 ;\n"
            " 5. 0.5 5.0 100.0 /QUAD/ ;\n 3. 2.0 ;\n 45. 1.0 ;\n SENTINEL\n SENTINEL\n");
}

// The test deck without its card of an unknown type: one every reader
// reads, which the commands keep so.
const std::string kReadDeck =
    " /Test beam line/\r\n 0\r\n 1. .1 10. .1 10. 0. 0. 1. /BEAM/ ;\r\n 3. 1.0 ;\r\n"
    " 5. 0.5 5.0 100.0 /QUAD/ ;\r\n SENTINEL\r\n SENTINEL\r\n";

// The element dialog keeps its fields on what the deck would not take: a
// value in a form some reader of the deck does not read, and a card that
// would stand before the beam card. Its box says why; the fields stay to
// be put right or the dialog cancelled.
TEST_F(CommandsFixture, ElementDialogStaysOpenOnWhatTheDeckWouldNotTake) {
  auto refused = [this](const std::string& part) {
    driver.WaitFor("the error box", [] { return guitest::FindDialog("OSTREL: Input error"); })
        .Expect("it says why", [part] { return guitest::FindDialogWithText("Static", part.c_str()) != nullptr; })
        .Key(VK_RETURN);
  };
  Start({3});
  Post(IDC_EDIT)
      .WaitFor("the drift's dialog", [this] { return NestedDialog(); })
      .SetItemText(IDC_ELEMENT_PARAM + 1, "1.5e-3")
      .Click(1);
  refused("its exponent goes behind a capital E (1.5E-3)");
  driver.WaitFor("the dialog still open", [this] { return NestedDialog(); })
      .SetItemText(IDC_ELEMENT_PARAM + 1, "1E39")
      .Click(1);
  refused("beyond single precision");
  driver.WaitFor("the dialog still open", [this] { return NestedDialog(); })
      .SetItemText(IDC_ELEMENT_PARAM + 1, "1.5E-3")
      .Click(1);
  Back()
      .Expect("the drift with its new length", [&] { return Item(3) == " 3. 1.5E-3 ;"; })
      .Do("select the beam card", [&] {
        SendMessageA(List(), LB_SETSEL, FALSE, -1);
        SendMessageA(List(), LB_SETSEL, TRUE, 2);
      })
      .Click(IDC_BEFORE);
  Post(5003).WaitDialog("Drift : D").Click(1);
  refused("Not done: the beam line would not begin with its beam card (1.), line 3 !");
  driver.WaitDialog("Drift : D").Click(2);
  Back().Expect("nothing inserted", [&] { return Count() == 7 && Item(2).find(" 1. ") == 0; });
  Run(kReadDeck);
  EXPECT_EQ(Deck(),
            " /Test beam line/\n 0\n 1. .1 10. .1 10. 0. 0. 1. /BEAM/ ;\n 3. 1.5E-3 ;\n"
            " 5. 0.5 5.0 100.0 /QUAD/ ;\n SENTINEL\n SENTINEL\n");
}

// No road puts an element before the beam card: Up on the first card after
// it, Down on it, its delete are refused with the reason, and the deck is
// saved as it was.
TEST_F(CommandsFixture, TheBeamCardStaysFirst) {
  auto refused = [this](int command, const char* text) {
    Post(command).WaitDialog("Ostrel Info").ExpectText(201, text).Click(999);
    Back();
  };
  Start({3});
  refused(IDC_UP, "Not done: the beam line would not begin with its beam card (1.), line 3 !");
  driver.Do("select the beam card", [&] {
    SendMessageA(List(), LB_SETSEL, FALSE, -1);
    SendMessageA(List(), LB_SETSEL, TRUE, 2);
  });
  refused(IDC_DOWN, "Not done: the beam line would not begin with its beam card (1.), line 3 !");
  refused(IDC_DELETE, "Not done: the beam line would lose its beam card (1.) !");
  Back().Expect("nothing changed", [&] { return Count() == 7 && Item(2).find(" 1. ") == 0; });
  Run(kReadDeck);
  EXPECT_EQ(DeckBytes(), kReadDeck);
}

// In a fit sequence Up stops at its indicator, and says so; a card whose
// label holds a blank names its dialog by it.
TEST_F(CommandsFixture, FitSequenceTopAndALabelWithABlank) {
  const std::string deck =
      " /Fit/\r\n 0\r\n 1. .1 10. .1 10. 0. 0. 1. /BEAM/ ;\r\n 5. 0.5 5.0 100.0 /Q T1/ ;\r\n SENTINEL\r\n"
      " /FIT1/\r\n -1\r\n 5.01 /Q T1/ ;\r\n SENTINEL\r\n SENTINEL\r\n";
  Start({7});
  Post(IDC_UP)
      .WaitDialog("Ostrel Info")
      .ExpectText(201, "Top of the sequence reached: its cards stay below its indicator !")
      .Click(999);
  Back().Do("select the quadrupole", [&] {
    SendMessageA(List(), LB_SETSEL, FALSE, -1);
    SendMessageA(List(), LB_SETSEL, TRUE, 3);
  });
  Post(IDC_EDIT).WaitDialog("Quadrupole : Q T1").ExpectText(IDC_ELEMENT_LABEL, "Q T1").Click(1);
  Back().Expect("unchanged", [&] { return Item(3) == " 5. 0.5 5.0 100.0 /Q T1/ ;"; });
  Run(deck);
  EXPECT_EQ(DeckBytes(), deck);
}

// Yes to the question on a text cut at the field's limit stores the text
// without its cut last line, which the question names.
TEST_F(CommandsFixture, TextCutAtTheFieldsLimitIsStoredWithoutItsCutLine) {
  std::string lines;
  for (int i = 0; i < 12; ++i) lines += " 3. 1.0 ; (" + std::string(80, 'c') + ")\r\n";
  ASSERT_GT(lines.size(), 1000u);
  // What the field holds: whole lines, then the start of a cut one.
  const size_t whole = 1000 / 93;
  Start({3});
  Post(IDC_INSERT).WaitDialog("Input arbitrary line(s) (new line with <CTRL><ENTER>)").Do("paste", [lines] {
    HWND edit = GetFocus();
    SendMessageA(edit, EM_SETSEL, 0, -1);
    SendMessageA(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(lines.c_str()));
  });
  driver.Click(IDC_LINES_OK)
      .WaitDialog("GUI Input Editor")
      .Expect("names the cut line", [this] {
        const std::string text = guitest::ItemText(driver.Current(), 201);
        return text.find("Its last line, cut there, is left out: ' 3. 1.0 ; (ccc") != std::string::npos &&
               text.find("Insert the rest as it stands ?") != std::string::npos;
      })
      .Click(6);
  Back().Expect("the whole lines inserted, not the cut one", [&] {
    return Count() == static_cast<int32_t>(8 + whole) && Item(4 + whole) == " 5. 0.5 5.0 100.0 /QUAD/ ;";
  });
  Run();
  std::string saved = " /Test beam line/\n 0\n 1. .1 10. .1 10. 0. 0. 1. /BEAM/ ;\n 3. 1.0 ;\n";
  for (size_t i = 0; i < whole; ++i) saved += " 3. 1.0 ; (" + std::string(80, 'c') + ")\n";
  saved += " 5. 0.5 5.0 100.0 /QUAD/ ;\n 45. 1.0 ;\n SENTINEL\n SENTINEL\n";
  EXPECT_EQ(Deck(), saved);
}

TEST_F(CommandsFixture, NewDeckAsksOnceAndKeepsTheMode) {
  Start({});
  Post(IDC_NEW).WaitDialog("GUI Input Editor").ExpectText(201, "Overwrite current Data ?").Click(6);
  Back()
      .ExpectText(IDC_STATUS, "Loaded input file is new.")
      .Expect("the Kalvion deck's nine lines", [&] { return Count() == 9 && Item(6) == " -1"; })
      .Click(IDC_NEW)
      .Pause(300)
      .Expect("no question the second time", [&] { return guitest::FindDialog("GUI Input Editor") == nullptr; })
      .Do("save asks: the list is not FOR001.DAT", [&] { PostMessageA(editor, WM_COMMAND, IDC_SAVE, 0); })
      .WaitDialog("GUI Input Editor")
      .ExpectText(201, "Save Input to FOR001.DAT ?")
      .Click(6);
  Back().Click(IDC_EXIT).WaitGone();
  fixtures::WriteFile(std::string(kDir) + "FOR001.DAT", kDeck);
  driver.Start();
  MainEditorDialog dialog(IDD_MAIN_EDITOR, owner, kDir);
  EXPECT_TRUE(driver.Finish()) << driver.Report();
  EXPECT_EQ(Deck(),
            " /Test/\n 0\n 1.0 1.0 1.0 1.0 1.0 1.0 1.0 1.0 /BEAM/ ;\n 3.0 1.0 ;\n SENTINEL\n /*PLOT*/\n -1\n"
            " SENTINEL\n SENTINEL\n");
}

}  // namespace
