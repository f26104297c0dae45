// The main dialog under Wine: start, display, load and save with the two
// backups, driven from inside its modal loop.
#include "MainEditorDialog.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <string>

#include "BarTooltips.h"
#include "Fixtures.h"
#include "GuiDriver.h"
#include "InputFileLines.h"
#include "TextFile.h"
#include "Window.h"
#include "res/EditorIds.h"

using guitest::GuiDriver;

namespace {

// Every test writes its decks here and passes this folder to the editor as its command line; the
// trailing backslash lets a file name be appended directly.
const char kDir[] = "edtest\\";

std::string Read(const std::string& path) {
  std::string text;
  return textfile::ReadText(path, text) ? text : "<none>";
}

// The text of the box's static item that holds the part.
std::string StaticTextOf(HWND box, const std::string& part) {
  // The callback is a captureless lambda turned into a function pointer, so the searched part goes
  // in and the found text comes out through this struct, passed as the LPARAM.
  struct Search {
    std::string part, text;
  } search{part, ""};
  // EnumChildWindows walks all descendants of the box. If no static holds the part, the text stays
  // empty.
  EnumChildWindows(
      box,
      [](HWND child, LPARAM p) -> BOOL {
        auto* s = reinterpret_cast<Search*>(p);
        const std::string text = guitest::TextOf(child);
        // Returning TRUE keeps the walk going past non-static children and statics without the
        // part; the first match returns FALSE and stops it.
        if (guitest::ClassOf(child) != "Static" || text.find(s->part) == std::string::npos) return TRUE;
        s->text = text;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.text;
}

// Held or released as the keyboard state that the Read and Save commands ask.
void HoldKey(int key, bool held) {
  // Get and SetKeyboardState act on the calling thread's key state, so code on this thread that
  // asks for the key state sees the key as held without a real key press. The high bit 0x80 marks
  // a key as down.
  BYTE keys[256];
  GetKeyboardState(keys);
  keys[key] = held ? 0x80 : 0;
  SetKeyboardState(keys);
}

const std::string kKalvionDeck =
    " /Test beam line/\r\n 0\r\n 1. .1 10. .1 10. 0. 0. 1. /BEAM/ ;\r\n"
    " 3. 1.0 ; (drift into the hall)\r\n 5. 0.5 5.0 100.0 /QUAD/ ;\r\n SENTINEL\r\n SENTINEL\r\n";

struct EditorFixture : ::testing::Test {
  EditorFixture() {
    CreateDirectoryA("edtest", nullptr);
    // A read-only file an earlier run left goes too.
    for (const char* name : {"FOR001.DAT", "FOR001.bak", "FOR001.bk2", "OTHER.DAT"}) {
      SetFileAttributesA((std::string(kDir) + name).c_str(), FILE_ATTRIBUTE_NORMAL);
      DeleteFileA((std::string(kDir) + name).c_str());
    }
    // A hidden top-level window that owns the dialog. It is deleted only in the destructor, after
    // Run has seen the dialog end.
    owner = new Window(SW_HIDE, "Ostrel", 0, 0, 328, 286, nullptr, nullptr, WS_OVERLAPPEDWINDOW);
  }
  ~EditorFixture() override { delete owner; }
  void Write(const char* name, const std::string& text) {
    fixtures::WriteFile(std::string(kDir) + name, text);
  }
  std::string File(const char* name) { return Read(std::string(kDir) + name); }
  // This is whichever window the driver last found with WaitDialog, so these helpers also reach a
  // message box's items, as the reads of item 201 after WaitDialog("Ostrel Info") do.
  HWND Editor() { return driver.Current(); }
  int32_t ListCount() {
    return static_cast<int32_t>(SendDlgItemMessageA(Editor(), IDC_LIST, LB_GETCOUNT, 0, 0));
  }
  std::string ListItem(int index) {
    // Zero-filled, so if LB_GETTEXT writes nothing the result is an empty string.
    char text[300] = {0};
    SendDlgItemMessageA(Editor(), IDC_LIST, LB_GETTEXT, index, reinterpret_cast<LPARAM>(text));
    return text;
  }
  // FOR001.DAT and a three-line backup; the backup read with Ctrl and the
  // question answered Yes (it runs a nested loop: post the command, then
  // answer).
  void ReadBackupWithCtrl() {
    Write("FOR001.DAT", kKalvionDeck);
    Write("FOR001.bak", " /Backup/\r\n 0\r\n SENTINEL\r\n");
    // The command is posted, not sent, so this step returns and the driver can wait for the
    // question the command opens in its own nested loop. A sent message would block here until the
    // question was answered.
    driver.WaitDialog("Kalvion GUI Input Editor").Do("Ctrl held while the command runs", [&] {
      HoldKey(VK_CONTROL, true);
      PostMessageA(Editor(), WM_COMMAND, IDC_READ, 0);
    });
    // Ctrl is released while the question is open, before the answer, so no later command sees it
    // held.
    driver.WaitDialog("GUI Input Editor")
        .ExpectText(201, "Overwrite current Data ?")
        .Do("release Ctrl", [] { HoldKey(VK_CONTROL, false); })
        .Click(6)
        .WaitDialog("Kalvion GUI Input Editor")
        .ExpectText(IDC_STATUS, "Loaded input file is current FOR001.BAK");
  }
  // The driver starts before the dialog is built, so its queued steps run inside the dialog's
  // modal loop. The constructor returns only when the dialog has ended, and Finish then tells
  // whether every step passed.
  void Run(const char* commandLine) {
    driver.Start();
    MainEditorDialog dialog(IDD_MAIN_EDITOR, owner, commandLine);
    EXPECT_TRUE(driver.Finish()) << driver.Report();
  }

  Window* owner = nullptr;
  GuiDriver driver{30000};
};

TEST_F(EditorFixture, LoadsTheDeckAndSavesWithTwoBackups) {
  Write("FOR001.DAT", kKalvionDeck);
  Write("FOR001.bak", "old backup\r\n");
  Write("FOR001.bk2", "older backup\r\n");
  driver.WaitDialog("Kalvion GUI Input Editor")
      .ExpectText(IDC_STATUS, "Loaded input file is current FOR001.DAT")
      .Expect("one item per slot", [&] { return ListCount() == 8; })
      .Expect("full lines in the long view",
              [&] { return ListItem(3) == " 3. 1.0 ; " && ListItem(4) == "_(drift into the hall)"; })
      .Until("type buttons set", [&] { return guitest::ItemText(Editor(), IDC_TYPE_LIMITS) == "Limits"; })
      .ExpectText(IDC_TYPE_SLIT, "Update")
      .Expect("Kalvion buttons enabled, Zembra ones not", [&] {
        return IsWindowEnabled(GetDlgItem(Editor(), 5008)) && !IsWindowEnabled(GetDlgItem(Editor(), 5026));
      })
      .Expect("Long and After set", [&] {
        return IsDlgButtonChecked(Editor(), IDC_LONG) && IsDlgButtonChecked(Editor(), IDC_AFTER) &&
               !IsDlgButtonChecked(Editor(), IDC_SHORT);
      })
      .Expect("the dialog's tooltips are current",
              [&] { return TooltipDialogCount() == 1 && BarTooltips.dialog == Editor(); })
      .Click(IDC_SAVE)
      .ExpectText(IDC_STATUS, "Saved/loaded input file is current FOR001.DAT")
      .Click(IDC_EXIT)
      .WaitGone();
  Run(kDir);
  // The tooltip registration that was checked while the dialog was open must be gone once it has
  // ended.
  EXPECT_EQ(TooltipDialogCount(), 0u);
  EXPECT_EQ(File("FOR001.DAT"), textfile::FromWindowsText(kKalvionDeck));
  EXPECT_EQ(File("FOR001.bak"), textfile::FromWindowsText(kKalvionDeck));
  EXPECT_EQ(File("FOR001.bk2"), "old backup\n");
}

// An empty list is never saved: the deck and both backups stay, however
// often Save is pressed.
TEST_F(EditorFixture, SaveOfAnEmptyListIsRefused) {
  Write("FOR001.DAT", kKalvionDeck);
  Write("FOR001.bk2", "older backup\r\n");
  // No command deletes the title and indicator: a read of a missing backup
  // empties the list.
  driver.WaitDialog("Kalvion GUI Input Editor").Do("Read with Ctrl", [&] {
    HoldKey(VK_CONTROL, true);
    PostMessageA(Editor(), WM_COMMAND, IDC_READ, 0);
  });
  driver.WaitDialog("GUI Input Editor")
      .Do("release Ctrl", [] { HoldKey(VK_CONTROL, false); })
      .Click(6)
      .WaitDialog("Ostrel Info")
      .Click(999)
      .WaitDialog("Kalvion GUI Input Editor")
      .Expect("the list is empty", [&] { return ListCount() == 0; });
  // Three presses show that the refusal repeats and leaves the files alone every time, not only
  // the first.
  for (int save = 0; save < 3; ++save) {
    driver.Do("Save", [&] { PostMessageA(Editor(), WM_COMMAND, IDC_SAVE, 0); })
        .WaitDialog("Ostrel Info")
        .ExpectText(201, "The list holds no lines: there is nothing to save. No file was changed.")
        .Click(999)
        .WaitDialog("Kalvion GUI Input Editor");
  }
  // The failed read left no file current, so the status still names none.
  driver.ExpectText(IDC_STATUS, "Loaded input file is NONE").Click(IDC_EXIT).WaitGone();
  Run(kDir);
  EXPECT_EQ(File("FOR001.DAT"), textfile::FromWindowsText(kKalvionDeck));
  // The refused saves do not create the backup whose missing read emptied the list.
  EXPECT_EQ(File("FOR001.bak"), "<none>");
  EXPECT_EQ(File("FOR001.bk2"), "older backup\n");
}

// A read-only deck is refused with the system's reason and left as it was,
// read-only, its backups unmoved.
TEST_F(EditorFixture, ReadOnlyDeckIsRefusedAndKept) {
  Write("FOR001.DAT", kKalvionDeck);
  Write("FOR001.bak", "old backup\r\n");
  const std::string deck = std::string(kDir) + "FOR001.DAT";
  // The attribute is set before the dialog starts, so the save meets it on its first attempt.
  SetFileAttributesA(deck.c_str(), FILE_ATTRIBUTE_READONLY);
  driver.WaitDialog("Kalvion GUI Input Editor")
      .Do("Save", [&] { PostMessageA(Editor(), WM_COMMAND, IDC_SAVE, 0); })
      .WaitFor("the error box", [] { return guitest::FindDialog("OSTREL: Save error"); })
      .Expect("says why", [&] {
        return guitest::FindDialogWithText("Static", deck + " is read-only") != nullptr;
      })
      .Key(VK_RETURN)
      .WaitDialog("Kalvion GUI Input Editor")
      .ExpectText(IDC_STATUS, "Loaded input file is current FOR001.DAT")
      .Click(IDC_EXIT)
      .WaitGone();
  Run(kDir);
  // Saving over the deck failed without clearing the read-only attribute. It is reset only after
  // this check.
  EXPECT_NE(GetFileAttributesA(deck.c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
  SetFileAttributesA(deck.c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(File("FOR001.DAT"), textfile::FromWindowsText(kKalvionDeck));
  EXPECT_EQ(File("FOR001.bak"), "old backup\n");
  // No .bk2 exists, so the rotation never began.
  EXPECT_EQ(File("FOR001.bk2"), "<none>");
}

// A backup that cannot be replaced (read-only, as chmod a-w leaves it)
// stops the save before anything rotates: the deck and both backups as
// they were, and the message says so, naming the backup and the reason.
TEST_F(EditorFixture, SaveWithAReadOnlyBackupRotatesNothing) {
  Write("FOR001.DAT", kKalvionDeck);
  Write("FOR001.bak", "old backup\r\n");
  Write("FOR001.bk2", "older backup\r\n");
  const std::string bak = std::string(kDir) + "FOR001.bak";
  SetFileAttributesA(bak.c_str(), FILE_ATTRIBUTE_READONLY);
  std::string said;
  driver.WaitDialog("Kalvion GUI Input Editor")
      .Do("select the drift", [&] { SendDlgItemMessageA(Editor(), IDC_LIST, LB_SETSEL, TRUE, 3); })
      .Click(IDC_DOWN)
      .Do("Save", [&] { PostMessageA(Editor(), WM_COMMAND, IDC_SAVE, 0); })
      .WaitFor("the error box", [] { return guitest::FindDialog("OSTREL: Save error"); })
      .Do("its text", [&] { said = StaticTextOf(guitest::FindDialog("OSTREL: Save error"), "was not saved"); })
      .Key(VK_RETURN)
      .WaitDialog("Kalvion GUI Input Editor")
      .ExpectText(IDC_STATUS, "Loaded input file is current FOR001.DAT")
      .Click(IDC_EXIT)
      .WaitGone();
  Run(kDir);
  SetFileAttributesA(bak.c_str(), FILE_ATTRIBUTE_NORMAL);
  // The backup path appears twice, once as the file that could not be made and again in the
  // system's reason.
  EXPECT_NE(said.find("the backup " + bak + " could not be made: " + bak + " is read-only"), std::string::npos) << said;
  EXPECT_NE(said.find("Nothing was written"), std::string::npos) << said;
  EXPECT_EQ(said.find("unchanged"), std::string::npos) << said;
  EXPECT_EQ(File("FOR001.DAT"), textfile::FromWindowsText(kKalvionDeck));
  EXPECT_EQ(File("FOR001.bak"), "old backup\n");
  // Both backups keep their earlier text, .bk2 included, so no rotation step ran before the
  // failure.
  EXPECT_EQ(File("FOR001.bk2"), "older backup\n");
}

// A save that writes nothing names the files it left as they were: only
// those there are (no second backup yet).
TEST_F(EditorFixture, NothingWrittenNamesOnlyTheFilesThereAre) {
  Write("FOR001.DAT", kKalvionDeck);
  Write("FOR001.bak", "old backup\r\n");
  const std::string bak = std::string(kDir) + "FOR001.bak";
  SetFileAttributesA(bak.c_str(), FILE_ATTRIBUTE_READONLY);
  std::string said;
  driver.WaitDialog("Kalvion GUI Input Editor")
      .Do("select the drift", [&] { SendDlgItemMessageA(Editor(), IDC_LIST, LB_SETSEL, TRUE, 3); })
      .Click(IDC_DOWN)
      .Do("Save", [&] { PostMessageA(Editor(), WM_COMMAND, IDC_SAVE, 0); })
      .WaitFor("the error box", [] { return guitest::FindDialog("OSTREL: Save error"); })
      .Do("its text", [&] { said = StaticTextOf(guitest::FindDialog("OSTREL: Save error"), "was not saved"); })
      .Key(VK_RETURN)
      .WaitDialog("Kalvion GUI Input Editor")
      .Click(IDC_EXIT)
      .WaitGone();
  Run(kDir);
  SetFileAttributesA(bak.c_str(), FILE_ATTRIBUTE_NORMAL);
  // With no .bk2 present, the sentence joins just two names with "and".
  EXPECT_NE(said.find("Nothing was written: " + std::string(kDir) + "FOR001.DAT and " + bak + " are as they were"),
            std::string::npos)
      << said;
  EXPECT_EQ(said.find("bk2"), std::string::npos) << said;
  EXPECT_EQ(File("FOR001.bk2"), "<none>");
}

// Another program saves the deck while the editor holds it: Save asks, No
// (also a plain Enter, No being the default) keeps that program's deck (and
// the backups), Yes overwrites it; after the editor's own save a further
// Save asks nothing.
TEST_F(EditorFixture, SaveAsksBeforeOverwritingAnotherProgramsDeck) {
  Write("FOR001.DAT", kKalvionDeck);
  Write("FOR001.bak", "old backup\r\n");
  const std::string other = " /A new title/\r\n 0\r\n SENTINEL\r\n SENTINEL\r\n";
  auto save = [&] { PostMessageA(Editor(), WM_COMMAND, IDC_SAVE, 0); };
  driver.WaitDialog("Kalvion GUI Input Editor")
      .Do("another program saves", [&] { Write("FOR001.DAT", other); })
      .Do("Save", save)
      .WaitDialog("GUI Input Editor")
      .ExpectText(201, "FOR001.DAT was changed by another program since it was read. Overwrite it ?")
      .Expect("No has the focus", [&] { return GetFocus() == GetDlgItem(Editor(), 7); })
      .Key(VK_RETURN)
      .WaitGone()
      .WaitDialog("Kalvion GUI Input Editor")
      .ExpectText(IDC_STATUS, "Loaded input file is current FOR001.DAT")
      .Expect("No kept the other deck", [&] {
        // The other program's text stays in the deck and .bak is untouched, so No wrote nothing at
        // all.
        return File("FOR001.DAT") == textfile::FromWindowsText(other) && File("FOR001.bak") == "old backup\n";
      })
      .Do("Save again", save)
      .WaitDialog("GUI Input Editor")
      .Click(6)
      .WaitDialog("Kalvion GUI Input Editor")
      .ExpectText(IDC_STATUS, "Saved/loaded input file is current FOR001.DAT")
      .Expect("Yes overwrote it, the other deck is the backup", [&] {
        // After Yes, the normal rotation moves the other program's deck into .bak.
        return File("FOR001.DAT") == textfile::FromWindowsText(kKalvionDeck) &&
               File("FOR001.bak") == textfile::FromWindowsText(other);
      })
      .Do("Save once more", save)
      .Pause(300)
      .Expect("no question after its own save", [&] { return guitest::FindDialog("GUI Input Editor") == nullptr; })
      .Click(IDC_EXIT)
      .WaitGone();
  Run(kDir);
  EXPECT_EQ(File("FOR001.DAT"), textfile::FromWindowsText(kKalvionDeck));
  // The third save rotated once more: .bak held the other deck and moved to .bk2, leaving .bak and
  // the deck both holding the editor's text.
  EXPECT_EQ(File("FOR001.bk2"), textfile::FromWindowsText(other));
}

TEST_F(EditorFixture, ZembraDeckSetsCaptionAndButtons) {
  // A second line of 10000 opens the deck as Zembra, which the caption and the type buttons
  // reflect.
  Write("FOR001.DAT", " /Z/\r\n 10000\r\n 1. 1. 1. 1. 1. 1. 1. 1. 1. /BEAM/ ;\r\n SENTINEL\r\n SENTINEL\r\n");
  driver.WaitDialog("Zembra GUI Input Editor")
      .Until("type buttons set", [&] { return guitest::ItemText(Editor(), IDC_TYPE_LIMITS) == "Histo-1"; })
      .ExpectText(IDC_TYPE_SLIT, "Slit")
      .Expect("Zembra buttons enabled, Kalvion ones not", [&] {
        return !IsWindowEnabled(GetDlgItem(Editor(), 5008)) && IsWindowEnabled(GetDlgItem(Editor(), 5060)) &&
               IsWindowEnabled(GetDlgItem(Editor(), 5028));
      })
      .Expect("tooltip texts of the mode", [&] {
        // This is the notification a tooltip control sends for a tool named by its window handle:
        // idFrom carries the button's HWND, and the dialog fills lpszText.
        NMTTDISPINFOA info = {};
        info.hdr.hwndFrom = nullptr;
        info.hdr.idFrom = reinterpret_cast<UINT_PTR>(GetDlgItem(Editor(), IDC_TYPE_LIMITS));
        info.hdr.code = TTN_NEEDTEXTA;
        SendMessageA(Editor(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&info));
        std::string limits = info.lpszText ? info.lpszText : "";
        // The same struct is reused. The first answer has already been copied into limits, so
        // overwriting lpszText loses nothing.
        info.hdr.idFrom = reinterpret_cast<UINT_PTR>(GetDlgItem(Editor(), IDC_TYPE_SLIT));
        SendMessageA(Editor(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&info));
        std::string slit = info.lpszText ? info.lpszText : "";
        return limits == "50. -- 1-dim Histogram" && slit == "6. -- 1-dim or 2-dim Slit";
      })
      .Post(WM_SYSCOMMAND, SC_CLOSE, 0)
      .WaitGone();
  Run(kDir);
}

TEST_F(EditorFixture, ReadBackupWithCtrlThenSaveAsks) {
  ReadBackupWithCtrl();
  driver.Expect("backup lines shown", [&] { return ListCount() == 3 && ListItem(0) == " /Backup/"; })
      .Do("Save", [&] { PostMessageA(Editor(), WM_COMMAND, IDC_SAVE, 0); })
      .WaitDialog("GUI Input Editor")
      .ExpectText(201, "Save Input to FOR001.DAT ?")
      .Click(6)
      .WaitDialog("Kalvion GUI Input Editor")
      .ExpectText(IDC_STATUS, "Saved/loaded input file is current FOR001.DAT")
      .Click(IDC_EXIT)
      .WaitGone();
  Run(kDir);
  // The loaded backup's lines become the deck with "\n" ends.
  EXPECT_EQ(File("FOR001.DAT"), " /Backup/\n 0\n SENTINEL\n");
  // The replaced deck rotates into .bak.
  EXPECT_EQ(File("FOR001.bak"), textfile::FromWindowsText(kKalvionDeck));
  // The old .bak held the backup text and rotates to .bk2, so that text now appears twice.
  EXPECT_EQ(File("FOR001.bk2"), " /Backup/\n 0\n SENTINEL\n");
}

// Tab to No, then Enter: "Save Input to FOR001.DAT ?" is answered No and
// nothing is written. A WM_CLOSE ends the editor as its Exit does.
TEST_F(EditorFixture, EnterOnNoSavesNothing) {
  ReadBackupWithCtrl();
  driver.Do("Save", [&] { PostMessageA(Editor(), WM_COMMAND, IDC_SAVE, 0); })
      .WaitDialog("GUI Input Editor")
      .ExpectText(201, "Save Input to FOR001.DAT ?")
      .Key(VK_TAB)
      .Key(VK_RETURN)
      .WaitGone()
      .WaitDialog("Kalvion GUI Input Editor")
      .ExpectText(IDC_STATUS, "Loaded input file is current FOR001.BAK")
      .Close()
      .WaitGone();
  Run(kDir);
  EXPECT_EQ(File("FOR001.DAT"), textfile::FromWindowsText(kKalvionDeck)) << "the deck is not replaced";
  EXPECT_EQ(File("FOR001.bk2"), "<none>") << "no backup rotated";
  EXPECT_EQ(TooltipDialogCount(), 0u) << "the tooltips went with the editor";
}

// A deck that cannot be read is named with its folder and the reason; the
// list is then empty.
TEST_F(EditorFixture, ReadOfAMissingBackupGivesAnEmptyList) {
  Write("FOR001.DAT", kKalvionDeck);
  // The message names the absolute folder, so the expected text is built from the full path of
  // edtest.
  char folder[MAX_PATH];
  GetFullPathNameA(kDir, sizeof folder, folder, nullptr);
  driver.WaitDialog("Kalvion GUI Input Editor").Do("Read with Ctrl", [&] {
    HoldKey(VK_CONTROL, true);
    PostMessageA(Editor(), WM_COMMAND, IDC_READ, 0);
  });
  driver.WaitDialog("GUI Input Editor")
      .Do("release Ctrl", [] { HoldKey(VK_CONTROL, false); })
      .Click(6)
      .WaitDialog("Ostrel Info")
      .ExpectText(201, "FOR001.bak could not be read from the folder " + std::string(folder) +
                           ": No such file or directory.\nThe list is empty.")
      .Click(999)
      .WaitDialog("Kalvion GUI Input Editor")
      .ExpectText(IDC_STATUS, "Loaded input file is NONE")
      .Expect("empty list", [&] { return ListCount() == 0; })
      .Click(IDC_EXIT)
      .WaitGone();
  Run(kDir);
  EXPECT_EQ(File("FOR001.DAT"), textfile::FromWindowsText(kKalvionDeck));
}

TEST_F(EditorFixture, PlainReadReloadsWithoutQuestionAndKeepsTheView) {
  std::string deck = " /Long deck/\r\n 0\r\n";
  // 200 cards plus the title, the second line and two SENTINELs make the 204 items checked below.
  for (int i = 0; i < 200; ++i) deck += " 3. 1.0 ;\r\n";
  deck += " SENTINEL\r\n SENTINEL\r\n";
  Write("FOR001.DAT", deck);
  driver.WaitDialog("Kalvion GUI Input Editor")
      .Do("scroll", [&] { SendDlgItemMessageA(Editor(), IDC_LIST, LB_SETTOPINDEX, 120, 0); })
      .Do("Read", [&] { SendMessageA(Editor(), WM_COMMAND, IDC_READ, 0); })
      .Expect("same top line", [&] {
        // The check allows for the list box adjusting the top line: it need only stay at 100 or
        // more, not exactly at 120.
        return SendDlgItemMessageA(Editor(), IDC_LIST, LB_GETTOPINDEX, 0, 0) >= 100 && ListCount() == 204;
      })
      .Click(IDC_EXIT)
      .WaitGone();
  Run(kDir);
}

// A deck longer than the list holds is said so at the load, its lines
// counted as the editor counts them; Save writes the lines the list does not
// show after it, the deck's end with its SENTINELs among them.
TEST_F(EditorFixture, LongDeckIsSavedWhole) {
  std::string deck = " /Long/\r\n 0\r\n";
  // 1100 cards plus 4 other lines give the 1104 in the message. The list takes 995 of them, and
  // 995 + 109 = 1104.
  for (int i = 0; i < 1100; ++i) deck += " 3. 1.0 ;\r\n";
  deck += " SENTINEL\r\n SENTINEL\r\n";
  Write("FOR001.DAT", deck);
  driver.WaitDialog("Ostrel Info")
      .Expect("says what the list holds", [&] {
        const std::string text = guitest::ItemText(Editor(), 201);
        return text.find("FOR001.DAT has 1104 lines; the editor holds 1000") == 0 &&
               text.find("the first 995; the other 109, down to the deck's end, are kept") != std::string::npos;
      })
      .Click(999)
      .WaitDialog("Kalvion GUI Input Editor")
      .Expect("995 lines in the list", [&] { return ListCount() == 995; })
      .Do("select the first card", [&] { SendDlgItemMessageA(Editor(), IDC_LIST, LB_SETSEL, TRUE, 2); })
      .Click(IDC_DELETE)
      .Do("Save", [&] { PostMessageA(Editor(), WM_COMMAND, IDC_SAVE, 0); })
      .Until("saved without a question", [&] {
        // The save still asks no question, though the list shows only part of the deck.
        return guitest::ItemText(Editor(), IDC_STATUS) == "Saved/loaded input file is current FOR001.DAT";
      })
      .Click(IDC_EXIT)
      .WaitGone();
  Run(kDir);
  std::string saved = deck;
  // The deleted card was the first drift. Its line plus "\r\n" is 11 characters, all erased; the
  // 109 lines outside the list are kept.
  saved.erase(saved.find(" 3. 1.0 ;\r\n"), 11);
  EXPECT_EQ(File("FOR001.DAT"), textfile::FromWindowsText(saved));
  EXPECT_EQ(File("FOR001.bak"), textfile::FromWindowsText(deck));
}

// A deck line the reading had to cut is said so, and Save over the deck it
// came from asks first; No (a plain Enter, No being the default) writes
// nothing.
TEST_F(EditorFixture, CutLinesAreReportedAndNotSavedOverWithoutConsent) {
  // The bracketed remark of 200 characters pushes the card well past the 132-character limit the
  // message names.
  const std::string deck = " /Cut/\r\n 0\r\n 3. 1.0 ; (" + std::string(200, 'c') + ")\r\n SENTINEL\r\n SENTINEL\r\n";
  Write("FOR001.DAT", deck);
  driver.WaitDialog("Ostrel Info")
      .Expect("says what was cut", [&] {
        return guitest::ItemText(Editor(), 201).find("1 line(s) of FOR001.DAT were longer than 132 characters") == 0;
      })
      .Click(999)
      .WaitDialog("Kalvion GUI Input Editor")
      .Do("Save", [&] { PostMessageA(Editor(), WM_COMMAND, IDC_SAVE, 0); })
      .WaitDialog("GUI Input Editor")
      .Expect("asks first", [&] { return guitest::ItemText(Editor(), 201).find("with them cut ?") != std::string::npos; })
      .Key(VK_RETURN)
      .WaitDialog("Kalvion GUI Input Editor")
      .ExpectText(IDC_STATUS, "Loaded input file is current FOR001.DAT")
      .Click(IDC_EXIT)
      .WaitGone();
  Run(kDir);
  // Enter answered No, so the deck keeps its uncut line and no backup was made.
  EXPECT_EQ(File("FOR001.DAT"), textfile::FromWindowsText(deck));
  EXPECT_EQ(File("FOR001.bak"), "<none>");
}

TEST_F(EditorFixture, MissingDeckEndsWithTheFatalMessage) {
  char folder[MAX_PATH];
  GetFullPathNameA(kDir, sizeof folder, folder, nullptr);
  driver.WaitDialog("Fatal message issued by OSTREL")
      .Expect("names the path", [&] {
        // The path is given as the editor built it, relative and with the folder prefix.
        return guitest::FindDialogWithText("Static", "Non-existing path 'edtest\\FOR001.DAT'") != nullptr;
      })
      .Expect("and the folder and the reason", [&] {
        // The folder is named in full, unlike the relative path above.
        return guitest::FindDialogWithText("Static", "FOR001.DAT could not be read from the folder " +
                                                         std::string(folder) + ": No such file or directory.") !=
               nullptr;
      })
      .Key(VK_RETURN)
      .Pause(200);
  Run(kDir);
  EXPECT_EQ(File("FOR001.DAT"), "<none>");
}

// Info opens the help text from the current directory; without it the
// window names the file, the folder and the reason.
TEST_F(EditorFixture, InfoShowsTheHelpTextOrWhyNot) {
  Write("FOR001.DAT", kKalvionDeck);
  char folder[MAX_PATH];
  // The help file is looked for in the current directory, not in edtest, and the message adds a
  // backslash after that folder.
  GetCurrentDirectoryA(sizeof folder, folder);
  const std::string missing =
      "OSTREL.TXT could not be read from the folder " + std::string(folder) + "\\: No such file or directory.";
  // Deleted first, so the first round finds no help file.
  DeleteFileA("OSTREL.TXT");
  std::string shown[2];
  auto help = [] { return guitest::FindTopWindow(nullptr, "Help Information"); };
  for (int round = 0; round < 2; ++round) {
    if (round == 0) driver.WaitDialog("Kalvion GUI Input Editor");
    driver.Do("Info", [&] { PostMessageA(Editor(), WM_COMMAND, IDC_INFO, 0); })
        .WaitFor("the help window", help)
        .Until("its text", [&, round] {
          shown[round] = guitest::TextOf(guitest::FindChild(help(), "Edit"));
          return !shown[round].empty();
        })
        .Close()
        .WaitGone()
        .WaitDialog("Kalvion GUI Input Editor")
        .Do("the help text written", [&] { fixtures::WriteFile("OSTREL.TXT", "How to edit\r\n"); });
  }
  driver.Click(IDC_EXIT).WaitGone();
  Run(kDir);
  DeleteFileA("OSTREL.TXT");
  // The help window's edit text ends with "\r\n" after the message.
  EXPECT_EQ(shown[0], missing + "\r\n");
  EXPECT_EQ(shown[1], "How to edit\r\n");
}

TEST_F(EditorFixture, EnterSavesAndEscapeDoesNothing) {
  Write("FOR001.DAT", kKalvionDeck);
  driver.WaitDialog("Kalvion GUI Input Editor")
      .Do("focus on the list", [&] { SetFocus(GetDlgItem(Editor(), IDC_LIST)); })
      .Key(VK_ESCAPE)
      .Pause(300)
      .Expect("Escape neither ends nor changes anything", [&] {
        return IsWindowVisible(Editor()) &&
               guitest::ItemText(Editor(), IDC_STATUS) == "Loaded input file is current FOR001.DAT";
      })
      .Key(VK_RETURN)
      .Until("Enter saved without a question", [&] {
        return guitest::ItemText(Editor(), IDC_STATUS) == "Saved/loaded input file is current FOR001.DAT";
      })
      .Click(IDC_EXIT)
      .WaitGone();
  Run(kDir);
  EXPECT_EQ(File("FOR001.bak"), textfile::FromWindowsText(kKalvionDeck));
}

TEST_F(EditorFixture, ReadInTheShortViewShowsTheShortTexts) {
  // Three cards whose short texts are known: a bend-angle setting, an electrostatic quad named E
  // and a drift named D1.
  Write("FOR001.DAT", " /T/\r\n 0\r\n 13. 48. ;\r\n 16. 96. /E/ ;\r\n 3. 1. /D1/ ;\r\n SENTINEL\r\n");
  driver.WaitDialog("Kalvion GUI Input Editor")
      .Click(IDC_SHORT)
      .Expect("short texts", [&] { return ListItem(2) == "I/O : Bend 2nd parameter means angle"; })
      .Do("Read", [&] { SendMessageA(Editor(), WM_COMMAND, IDC_READ, 0); })
      .Expect("the same texts after the load", [&] {
        // Reloading in the short view keeps it, so the same card texts come back rather than the
        // deck's raw lines.
        return ListCount() == 6 && ListItem(2) == "I/O : Bend 2nd parameter means angle" &&
               ListItem(3) == "Param : Elect.static quad on : E" && ListItem(4) == "Drift : D1";
      })
      .Click(IDC_EXIT)
      .WaitGone();
  Run(kDir);
}

TEST_F(EditorFixture, NewInTheShortViewShowsTheShortTexts) {
  Write("FOR001.DAT", kKalvionDeck);
  std::vector<std::string> afterNew, afterViewChange;
  auto items = [&](std::vector<std::string>* out) {
    out->clear();
    for (int32_t i = 0; i < ListCount(); ++i) out->push_back(ListItem(i));
  };
  driver.WaitDialog("Kalvion GUI Input Editor")
      .Click(IDC_SHORT)
      .Post(WM_COMMAND, IDC_NEW, 0)
      .WaitDialog("GUI Input Editor")
      .Click(6)
      .WaitDialog("Kalvion GUI Input Editor")
      .Expect("the new deck listed", [&] { return ListCount() == 9; })
      .Do("list after New", [&] { items(&afterNew); })
      .Click(IDC_LONG)
      .Click(IDC_SHORT)
      .Do("list after Long and Short", [&] { items(&afterViewChange); })
      .Click(IDC_EXIT)
      .WaitGone();
  Run(kDir);
  // Switching to Long and back to Short rebuilds exactly the texts New listed.
  EXPECT_EQ(afterNew, afterViewChange);
  EXPECT_NE(afterNew.at(2), " 0") << "short texts, not the deck's lines";
}

TEST_F(EditorFixture, AboutBoxFromTheSystemMenu) {
  Write("FOR001.DAT", kKalvionDeck);
  driver.WaitDialog("Kalvion GUI Input Editor")
      .Post(WM_SYSCOMMAND, IDS_ABOUT_ENTRY, 0)
      .WaitDialog("About this GUI Input Editor")
      .Expect("the version lines", [] {
        // Each line must be a static somewhere in the About box, so a missing one fails the check.
        for (const char* line : {"Version 1.25h of", "GUI Input Editor ", "for Kalvion/Zembra",
                                 "and MS Windows 9x/NT"})
          if (!guitest::FindDialogWithText("Static", line)) return false;
        return true;
      })
      .Click(999)
      .WaitDialog("Kalvion GUI Input Editor")
      .Click(IDC_EXIT)
      .WaitGone();
  Run(kDir);
}

TEST(EditorLargeDialog, WidthRule) {
  // 766 is the narrowest width that counts as large; one less, 765, does not.
  Window* wide = new Window(SW_HIDE, "w", 0, 0, 766, 100, nullptr, nullptr, WS_POPUP);
  Window* narrow = new Window(SW_HIDE, "n", 0, 0, 765, 100, nullptr, nullptr, WS_POPUP);
  EXPECT_TRUE(IsLargeDialog(wide->GetHwnd()));
  EXPECT_FALSE(IsLargeDialog(narrow->GetHwnd()));
  delete wide;
  delete narrow;
}

}  // namespace
