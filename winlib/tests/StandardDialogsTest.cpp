/*
 * Drives the library's standard dialogs through a scripted GuiDriver and checks what they return
 * and how they look: the message box, the input dialog, window centring, and the file open and
 * save dialogs. Each test first queues the driver's steps (wait for a caption, read or check
 * controls, click, type, press keys, wait until the dialog is gone), then calls Start, and only
 * then constructs the dialog. Finish tells whether every queued step ran, and Report says what
 * went wrong. The dialog's result and text are read from the object after Finish. The file dialog
 * tests share a fixture that makes a temporary folder with two files and removes it afterwards.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "CenterWindow.h"
#include "DialogRules.h"
#include "FileDialogs.h"
#include "GuiDriver.h"
#include "InputDialog.h"
#include "MessageDialog.h"
#include "Window.h"

namespace {

using guitest::GuiDriver;

// Owner window at 100,80, 600 by 400, over whose centre the dialogs are expected to appear.
class Parent : public Window {
public:
  Parent() : Window(SW_SHOWNORMAL, "Parent", 100, 80, 600, 400, nullptr, nullptr, WS_OVERLAPPEDWINDOW) {}
};

// Midpoint of the window rectangle in screen coordinates, with integer halving: left 100 and right
// 701 give x 400. The tests therefore compare centres within one pixel.
POINT CentreOf(HWND h) {
  RECT r;
  GetWindowRect(h, &r);
  return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// The ways a test ends a message dialog; Act turns each into driver input.
enum class Action { Yes, No, Ok, Enter, Escape, CloseBox, Www };

// Label for SCOPED_TRACE; "?" only for a value outside the enum.
const char* Name(Action a) {
  switch (a) {
    case Action::Yes: return "Yes";
    case Action::No: return "No";
    case Action::Ok: return "OK";
    case Action::Enter: return "Enter";
    case Action::Escape: return "Esc";
    case Action::CloseBox: return "close box";
    case Action::Www: return "second button 997";
  }
  return "?";
}

// Yes and No click items 6 and 7, OK clicks 999, CloseBox posts SC_CLOSE as the system menu would,
// and Www sends command 997 without a click.
void Act(GuiDriver& d, Action a) {
  switch (a) {
    case Action::Yes: d.Click(6); break;
    case Action::No: d.Click(7); break;
    case Action::Ok: d.Click(999); break;
    case Action::Enter: d.Key(VK_RETURN); break;
    case Action::Escape: d.Key(VK_ESCAPE); break;
    case Action::CloseBox: d.Post(WM_SYSCOMMAND, SC_CLOSE, 0); break;
    case Action::Www: d.Command(997); break;
  }
}

// Each case names a template, the caption to wait for, the item expected to hold the focus on
// opening, the action and the expected result. Template 5002 gets no text, so its text field is
// not checked.
TEST(MessageDialog, EachTemplateAndActionGivesItsResult) {
  Parent parent;
  struct Case {
    int id;
    const char* caption;
    int focus;  // the item that has the focus at the start
    Action action;
    int result;
  } cases[] = {
      {5001, "Kalvion", 6, Action::Yes, 1},   {5001, "Kalvion", 6, Action::No, 0},
      {5001, "Kalvion", 6, Action::Enter, 1}, {5001, "Kalvion", 6, Action::Escape, 0},
      {5001, "Kalvion", 6, Action::CloseBox, 0},
      {5002, "About Kalvion", 999, Action::Ok, 1}, {5002, "About Kalvion", 999, Action::Enter, 1},
      {5002, "About Kalvion", 999, Action::Escape, 0}, {5002, "About Kalvion", 999, Action::CloseBox, 0},
      {5002, "About Kalvion", 999, Action::Www, 0},
      {5003, "Info", 999, Action::Ok, 1},     {5003, "Info", 999, Action::Enter, 1},
      {5003, "Info", 999, Action::Escape, 0}, {5003, "Info", 999, Action::CloseBox, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.id) + " with " + Name(c.action));
    GuiDriver d(10000);
    int focus = 0;
    POINT centre{};
    // Focus and position are read while the dialog is up, before the action; the asserts on them
    // run only after Finish.
    d.WaitDialog(c.caption).Do("read the focus and the place", [&] {
      focus = GetDlgCtrlID(GetFocus());
      centre = CentreOf(d.Current());
    });
    if (c.id != 5002) d.ExpectText(MessageDialog::kTextItem, "Line one\nline two");
    Act(d, c.action);
    d.WaitGone();
    // Start must come before the constructor, which shows the dialog and returns once it is gone.
    d.Start();
    MessageDialog box(c.id, &parent, c.id == 5002 ? nullptr : "Line one\nline two");
    EXPECT_TRUE(d.Finish()) << d.Report();
    EXPECT_EQ(box.GetResult(), c.result);
    EXPECT_EQ(focus, c.focus);
    POINT want = CentreOf(parent.GetHwnd());
    EXPECT_NEAR(centre.x, want.x, 1);
    EXPECT_NEAR(centre.y, want.y, 1);
  }
}

// Whether an owner-drawn button is drawn with the frame of the button that
// Enter presses (the black line just inside its one-pixel margin).
bool Framed(HWND button) {
  RECT r;
  GetClientRect(button, &r);
  guitest::MemoryBitmap picture(r.right, r.bottom);
  picture.CopyFromWindow(button);
  return picture.Pixel(1, r.bottom / 2) == RGB(0, 0, 0);
}

// Enter presses the button that has the focus, and only that button shows
// the frame: Tab to No and Enter answers No (the dialog manager sends its
// default command, which the owner-drawn buttons never take over).
TEST(MessageDialog, EnterPressesTheFocusedButtonWhichAloneIsFramed) {
  // Tabs move the focus Yes, No, Yes again: no Tab answers Yes (1), one answers No (0), two wrap
  // back to Yes.
  Parent parent;
  struct Case {
    const char* keys;  // Tabs before Enter
    int result;
  } cases[] = {{"", 1}, {"\t", 0}, {"\t\t", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(std::string(c.keys).size()) + " Tab");
    GuiDriver d(10000);
    d.WaitDialog("Kalvion");
    for (const char* k = c.keys; *k; ++k) d.Key(VK_TAB);
    bool yesFramed = false, noFramed = false;
    int focus = 0;
    // The pause and UpdateWindow let pending painting finish, so the copied pixels show the
    // buttons as drawn after the Tabs.
    d.Pause(100).Do("look at the buttons", [&] {
      focus = GetDlgCtrlID(GetFocus());
      UpdateWindow(d.Current());
      yesFramed = Framed(GetDlgItem(d.Current(), 6));
      noFramed = Framed(GetDlgItem(d.Current(), 7));
    });
    d.Key(VK_RETURN).WaitGone();
    d.Start();
    MessageDialog box(5001, &parent, "Do You really want to quit ?");
    EXPECT_TRUE(d.Finish()) << d.Report();
    EXPECT_EQ(box.GetResult(), c.result);
    // Whichever button Enter pressed must also be the one that had the focus: item 6 for a result
    // of 1, item 7 for 0.
    EXPECT_EQ(focus, c.result ? 6 : 7);
    EXPECT_EQ(yesFramed, c.result == 1) << "Yes";
    EXPECT_EQ(noFramed, c.result == 0) << "No";
  }
}

// With no owner and a null text, item 201 keeps the template's own sentence; clicking No (7) gives
// 0.
TEST(MessageDialog, WithoutATextTheTemplatesTextStays) {
  GuiDriver d;
  d.WaitDialog("Kalvion").ExpectText(201, "Do You really want to quit ?").Click(7);
  d.Start();
  MessageDialog box(5001, static_cast<Window*>(nullptr), nullptr);
  EXPECT_TRUE(d.Finish()) << d.Report();
  EXPECT_EQ(box.GetResult(), 0);
}

// A second driver runs inside the outer driver's step. The question, owned by the Info dialog, is
// answered and checked before the outer script goes on to click OK on Info. Both centres are
// compared within one pixel.
TEST(MessageDialog, AQuestionFromADialogCentresOverThatDialog) {
  Parent parent;
  GuiDriver outer;
  POINT inner{}, info{};
  // Info over the window, then the question over Info.
  outer.WaitDialog("Info")
      .Do("ask from the Info dialog", [&] {
        info = CentreOf(outer.Current());
        Dialog* infoDialog = Dialog::FromHandle(outer.Current());
        GuiDriver answer;
        answer.WaitDialog("Kalvion").Do("where", [&] { inner = CentreOf(answer.Current()); }).Click(6);
        answer.Start();
        MessageDialog question(5001, infoDialog, "Sure ?");
        EXPECT_TRUE(answer.Finish()) << answer.Report();
        EXPECT_EQ(question.GetResult(), 1);
      })
      .Click(999);
  outer.Start();
  MessageDialog box(5003, &parent, "Info text");
  EXPECT_TRUE(outer.Finish()) << outer.Report();
  EXPECT_EQ(box.GetResult(), 1);
  EXPECT_NEAR(inner.x, info.x, 1);
  EXPECT_NEAR(inner.y, info.y, 1);
}

// A text longer than the box's field grows the box: no line is cut off,
// the button stays below the text. A short one leaves the template as it is.
TEST(MessageDialog, ALongTextGrowsTheBoxSoThatNoLineIsCut) {
  Parent parent;
  // One long opening sentence plus six more lines, each with its own newline.
  std::string longText = "The results of this run could not be written. The engine said:";
  for (int i = 0; i < 6; ++i) longText += "\nline " + std::to_string(i) + " of what the engine wrote to its console";
  struct Seen {
    int fieldHeight = 0, needed = 0, buttonTop = 0, fieldBottom = 0, boxHeight = 0;
  };
  // Measures the height the field's text needs: the field's font is selected into its context,
  // DrawTextA with DT_CALCRECT wraps the text at the field's width and grows need.bottom from 0.
  // The old object is selected back before the context is released.
  auto look = [](HWND box, Seen* seen) {
    HWND field = GetDlgItem(box, MessageDialog::kTextItem);
    RECT f{}, b{}, w{};
    GetWindowRect(field, &f);
    GetWindowRect(GetDlgItem(box, 999), &b);
    GetWindowRect(box, &w);
    char text[2048] = "";
    GetWindowTextA(field, text, sizeof text);
    HDC dc = GetDC(field);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(field, WM_GETFONT, 0, 0)));
    RECT need{0, 0, f.right - f.left, 0};
    DrawTextA(dc, text, -1, &need, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS);
    SelectObject(dc, old);
    ReleaseDC(field, dc);
    *seen = {f.bottom - f.top, need.bottom, b.top, f.bottom, w.bottom - w.top};
  };
  Seen shortText, longOne;
  // The same look runs once for the short text and once for the long one, each in its own dialog.
  for (auto* c : {&shortText, &longOne}) {
    GuiDriver d;
    d.WaitDialog("Info").Do("look", [&] { look(d.Current(), c); }).Click(999);
    d.Start();
    MessageDialog box(MessageDialog::kInformation, &parent, c == &shortText ? "Info text" : longText.c_str());
    EXPECT_TRUE(d.Finish()) << d.Report();
  }
  EXPECT_GE(longOne.fieldHeight, longOne.needed) << "a line of the text is cut off";
  EXPECT_GE(longOne.buttonTop, longOne.fieldBottom) << "the button covers the text";
  EXPECT_GT(longOne.boxHeight, shortText.boxHeight);
  EXPECT_GE(shortText.fieldHeight, shortText.needed);
  // The short text needs under half of the field's height, which shows the template's field was
  // left at its size.
  EXPECT_LT(shortText.needed, shortText.fieldHeight / 2) << "a short text keeps the template's box";
}

// The caret may also open with the whole text selected: what is typed
// replaces it.
TEST(InputDialog, OpensWithTheTextSelectedWhenAsked) {
  // Initial text "6", maximum 39, opened with everything selected: the selection is 0 to 1, so
  // typing "12" replaces it and gives "12".
  Parent parent;
  GuiDriver d;
  DWORD start = 1, end = 1;
  d.WaitDialog("Input")
      .Do("look at the edit field", [&] {
        HWND edit = GetDlgItem(d.Current(), InputDialog::kEditItem);
        SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
      })
      .Type("12")
      .Key(VK_RETURN)
      .WaitGone();
  d.Start();
  InputDialog input(InputDialog::kResource, &parent, "6", 39, InputDialog::Opening::TextSelected);
  EXPECT_TRUE(d.Finish()) << d.Report();
  EXPECT_EQ(start, 0u);
  EXPECT_EQ(end, 1u) << "the whole text selected";
  EXPECT_STREQ(input.GetText(), "12");
}

// Initial text "T": the caret sits after it with nothing selected (start and end both 1), so the
// typed "AB 1" is appended to make "TAB 1". The edit limit equals the maximum passed (40), and the
// font is not the system fixed font.
TEST(InputDialog, OpensWithTheCaretAfterTheTextAndEnterConfirms) {
  Parent parent;
  GuiDriver d;
  DWORD start = 1, end = 1;
  HFONT font = nullptr;
  LRESULT limit = 0;
  d.WaitDialog("Input")
      .Do("look at the edit field", [&] {
        HWND edit = GetDlgItem(d.Current(), InputDialog::kEditItem);
        SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        font = reinterpret_cast<HFONT>(SendMessageA(edit, WM_GETFONT, 0, 0));
        limit = SendMessageA(edit, EM_GETLIMITTEXT, 0, 0);
      })
      .Expect("the edit field has the focus", [&] { return GetDlgCtrlID(GetFocus()) == InputDialog::kEditItem; })
      .Type("AB 1")
      .Key(VK_RETURN)
      .WaitGone();
  d.Start();
  InputDialog input(InputDialog::kResource, &parent, "T", 40);
  EXPECT_TRUE(d.Finish()) << d.Report();
  EXPECT_EQ(start, 1u);
  EXPECT_EQ(end, 1u) << "nothing selected";
  EXPECT_NE(font, GetStockObject(SYSTEM_FIXED_FONT));
  EXPECT_EQ(limit, 40);
  EXPECT_EQ(input.GetResult(), 1);
  EXPECT_STREQ(input.GetText(), "TAB 1");
}

// Way 0 clicks Cancel (item 2), way 1 presses Escape, way 2 posts the close box command. In each
// case the typed "xyz" is dropped and the text stays "old".
TEST(InputDialog, CancelEscapeAndTheCloseBoxGiveZero) {
  for (int way = 0; way < 3; ++way) {
    GuiDriver d;
    d.WaitDialog("Input").Type("xyz");
    if (way == 0) d.Click(2);
    if (way == 1) d.Key(VK_ESCAPE);
    if (way == 2) d.Post(WM_SYSCOMMAND, SC_CLOSE, 0);
    d.WaitGone();
    d.Start();
    InputDialog input(InputDialog::kResource, static_cast<Window*>(nullptr), "old", 20);
    EXPECT_TRUE(d.Finish()) << d.Report();
    EXPECT_EQ(input.GetResult(), 0) << way;
    EXPECT_STREQ(input.GetText(), "old") << way;
  }
}

TEST(InputDialog, TheMaximumLengthLimitsTypingAndCutsTheAnswer) {
  {
    GuiDriver d;
    d.WaitDialog("Input").Type("12345678").Click(1).WaitGone();
    d.Start();
    InputDialog input(InputDialog::kResource, static_cast<Window*>(nullptr), "", 5);
    EXPECT_TRUE(d.Finish()) << d.Report();
    EXPECT_STREQ(input.GetText(), "12345") << "the edit field refuses more";
  }
  {
    // An initial text longer than the maximum is cut on OK.
    GuiDriver d;
    // The field shows all eight characters at first; only the answer on OK is cut to the maximum
    // of 3.
    d.WaitDialog("Input").ExpectText(InputDialog::kEditItem, "ABCDEFGH").Click(1).WaitGone();
    d.Start();
    InputDialog input(InputDialog::kResource, static_cast<Window*>(nullptr), "ABCDEFGH", 3);
    EXPECT_TRUE(d.Finish()) << d.Report();
    EXPECT_EQ(input.GetResult(), 1);
    EXPECT_STREQ(input.GetText(), "ABC");
  }
  {
    // Past the buffer: the initial text is bounded, the maximum clamped,
    // and a full-length answer comes back whole.
    std::string longText(300, 'q');
    // With 300 characters and a maximum of 1000, the test pins the edit limit, the length shown
    // and the answer to the values checked below.
    LRESULT limit = 0;
    size_t shown = 0;
    GuiDriver d;
    d.WaitDialog("Input")
        .Do("look", [&] {
          HWND edit = GetDlgItem(d.Current(), InputDialog::kEditItem);
          limit = SendMessageA(edit, EM_GETLIMITTEXT, 0, 0);
          shown = guitest::TextOf(edit).size();
        })
        .Click(1)
        .WaitGone();
    d.Start();
    InputDialog input(InputDialog::kResource, static_cast<Window*>(nullptr), longText.c_str(), 1000);
    EXPECT_TRUE(d.Finish()) << d.Report();
    EXPECT_EQ(limit, 232);
    EXPECT_EQ(shown, 235u);
    EXPECT_EQ(std::string(input.GetText()), std::string(232, 'q'));
  }
}

TEST(InputDialog, TheFixedFontFlagGivesTheEditFieldTheSystemFixedFont) {
  // The fixed font flag (last argument 1) is tried from a host dialog's OnInitDialog, with the
  // host as owner. The host closes itself once the input dialog returns, so the driver only has to
  // answer the Input dialog.
  class Host : public ModalDialog {
  public:
    Host() : ModalDialog(5003, static_cast<Window*>(nullptr)) {}
    LRESULT OnInitDialog() override {
      InputDialog input(InputDialog::kResource, this, "fixed", 20, 1);
      text = input.GetText();
      Close();
      return 0;
    }
    std::string text;
  };
  GuiDriver d;
  HFONT font = nullptr;
  d.WaitDialog("Input")
      .Do("font", [&] {
        font = reinterpret_cast<HFONT>(SendDlgItemMessageA(d.Current(), InputDialog::kEditItem, WM_GETFONT, 0, 0));
      })
      .Click(1)
      .WaitGone();
  d.Start();
  Host host;
  host.Run();
  EXPECT_TRUE(d.Finish()) << d.Report();
  EXPECT_EQ(font, GetStockObject(SYSTEM_FIXED_FONT));
  EXPECT_EQ(host.text, "fixed");
}

TEST(CenterWindow, OverTheReferenceAndNeverNegative) {
  // The reference spans 300..700 by 200..500, centre 500,350; the 200 by 100 window goes to
  // 400,300.
  Window ref(SW_SHOWNORMAL, "Reference", 300, 200, 400, 300, nullptr, nullptr, WS_OVERLAPPEDWINDOW);
  Window win(SW_SHOWNORMAL, "Window", 0, 0, 200, 100, nullptr, nullptr, WS_OVERLAPPEDWINDOW);
  EXPECT_TRUE(CenterWindow(ref.GetHwnd(), win.GetHwnd()));
  RECT r;
  GetWindowRect(win.GetHwnd(), &r);
  EXPECT_EQ(r.left, 400);
  EXPECT_EQ(r.top, 300);
  EXPECT_EQ(r.right - r.left, 200) << "the size stays";
  // Reference now 10..110 by 5..65, centre 60,35: the window would start at -40,-15 and is moved
  // to 0,0 instead.
  MoveWindow(ref.GetHwnd(), 10, 5, 100, 60, TRUE);
  CenterWindow(ref.GetHwnd(), win.GetHwnd());
  GetWindowRect(win.GetHwnd(), &r);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 0);
  // No reference: over the screen.
  CenterWindow(nullptr, win.GetHwnd());
  GetWindowRect(win.GetHwnd(), &r);
  // With no reference, the window is centred on the screen's width.
  EXPECT_EQ(r.left, (GetSystemMetrics(SM_CXSCREEN) - 200) / 2);
}

// --- File dialogs ---------------------------------------------------------------

class FileDialogTest : public ::testing::Test {
protected:
  // The folder name carries the process id. The current directory is set to the temporary folder,
  // not the test folder, so the dialogs find the files only through the folder they are given.
  void SetUp() override {
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    dir = std::string(temp) + "kv_filedialog_" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(dir.c_str(), nullptr);
    Write("FOR001.DAT", "deck\r\n");
    Write("OTHER.LIS", "listing\r\n");
    SetCurrentDirectoryA(temp);
  }
  void TearDown() override {
    // Deletes every name the tests may create, including the save dialog's results, before
    // removing the folder; a file left outside this list keeps the folder.
    for (const char* name : {"FOR001.DAT", "OTHER.LIS", "OUT.LIS", "new.lis"}) DeleteFileA((dir + "\\" + name).c_str());
    RemoveDirectoryA(dir.c_str());
  }
  void Write(const char* name, const char* text) {
    // Binary mode writes the bytes exactly as given.
    FILE* f = std::fopen((dir + "\\" + name).c_str(), "wb");
    std::fputs(text, f);
    std::fclose(f);
  }
  // The file name field of the explorer dialog.
  static HWND NameField(HWND dialog) {
    HWND combo = GetDlgItem(dialog, 0x47C);  // cmb13
    HWND edit = combo ? guitest::FindChild(combo, "Edit") : nullptr;
    if (!edit) edit = GetDlgItem(dialog, 0x480);  // edt1
    return edit ? edit : combo;
  }
  static void Choose(GuiDriver& d, const char* caption, const std::string& name) {
    // name is captured by copy because the step runs after Start, when the caller's string may be
    // gone. The name is set directly into the field rather than typed, and a missing field fails
    // the script with a list of the dialog's children.
    d.WaitDialog(caption).Do("type the name", [&d, name] {
      HWND field = NameField(d.Current());
      if (!field) d.Fail("no file name field:\n" + guitest::DescribeChildren(d.Current()));
      SetWindowTextA(field, name.c_str());
    });
    d.Click(IDOK);
  }
  std::string dir;
};

TEST_F(FileDialogTest, AFileChosenInTheOpenDialogAndACancel) {
  // With no title, the caption is "Open file"; the chosen name comes back joined to the folder.
  Parent owner;
  {
    GuiDriver d;
    POINT centre{};
    d.WaitDialog("Open file").Do("where", [&] { centre = CentreOf(d.Current()); });
    Choose(d, "Open file", "FOR001.DAT");
    d.WaitGone();
    d.Start();
    FileOpenDialog open(owner.GetHwnd(), dir.c_str(), "(*.dat)|*.dat|(*.*)|*.*|", "*.dat", nullptr);
    EXPECT_TRUE(d.Finish()) << d.Report();
    EXPECT_EQ(open.GetResult() != 0, true);
    EXPECT_STREQ(open.GetFileName(), (dir + "\\FOR001.DAT").c_str());
    POINT want = CentreOf(owner.GetHwnd());
    EXPECT_NEAR(centre.x, want.x, 1) << "centred over the owner";
    EXPECT_NEAR(centre.y, want.y, 1);
  }
  {
    GuiDriver d;
    // A cancel gives 0 and leaves the initial name "*.dat" in place.
    d.WaitDialog("File to print").Click(IDCANCEL).WaitGone();
    d.Start();
    FileOpenDialog open(owner.GetHwnd(), dir.c_str(), "(*.dat)|*.dat", "*.dat", "File to print");
    EXPECT_TRUE(d.Finish()) << d.Report();
    EXPECT_EQ(open.GetResult(), 0);
    EXPECT_STREQ(open.GetFileName(), "*.dat") << "a cancel leaves the initial name";
  }
}

TEST_F(FileDialogTest, TheOpenDialogWantsAnExistingFile) {
  GuiDriver d;
  Choose(d, "Open file", "MISSING.DAT");
  // Wine tells the user and keeps the dialog open.
  d.WaitFor("the missing-file notice", [] { return guitest::FindDialogWithText("Static", "does not exist"); })
      .Key(VK_RETURN)
      .WaitGone()
      .WaitDialog("Open file")
      .Click(IDCANCEL)
      .WaitGone();
  d.Start();
  FileOpenDialog open(nullptr, dir.c_str(), "(*.*)|*.*|", "", nullptr);
  EXPECT_TRUE(d.Finish()) << d.Report();
  EXPECT_EQ(open.GetResult(), 0);
}

TEST_F(FileDialogTest, APathLongerThanTheCallersFieldIsRefusedNotCut) {
  // The full path needs the folder's length plus 11 characters; the buffer allows only 5 more.
  const int field = static_cast<int>(dir.size()) + 5;  // "\FOR001.DAT" does not fit
  GuiDriver d;
  std::string notice;
  Choose(d, "Open file", "FOR001.DAT");
  // The notice has to name the file. The answer is refused, so the result is 0 and the initial
  // "*.dat" stays.
  d.WaitFor("the too-long notice", [] { return guitest::FindDialogWithText("Static", "too long"); })
      .Do("read it", [&] { notice = guitest::DescribeChildren(d.Current()); })
      .Key(VK_RETURN)
      .WaitGone();
  d.Start();
  FileOpenDialog open(nullptr, dir.c_str(), "(*.*)|*.*|", "*.dat", nullptr, field);
  EXPECT_TRUE(d.Finish()) << d.Report();
  EXPECT_EQ(open.GetResult(), 0);
  EXPECT_STREQ(open.GetFileName(), "*.dat");
  EXPECT_NE(notice.find("FOR001.DAT"), std::string::npos) << notice;
}

TEST_F(FileDialogTest, TheSaveDialogAddsTheDefaultExtensionAndAsksBeforeReplacing) {
  {
    GuiDriver d;
    // Typed "new" with default extension "*.lis" comes back as new.lis in the folder.
    Choose(d, "Save file", "new");
    d.WaitGone();
    d.Start();
    FileSaveDialog save(nullptr, dir.c_str(), "(*.lis)|*.lis|(*.*)|*.*|", "", nullptr, "*.lis");
    EXPECT_TRUE(d.Finish()) << d.Report();
    EXPECT_NE(save.GetResult(), 0);
    EXPECT_STREQ(save.GetFileName(), (dir + "\\new.lis").c_str());
  }
  {
    // An existing file: No keeps the dialog open, then cancel.
    GuiDriver d;
    // OTHER.LIS exists from SetUp. Answering No to the replace question keeps the save dialog
    // open, and the following cancel gives 0.
    Choose(d, "Destination File", "OTHER.LIS");
    d.WaitFor("the replace question", [] { return guitest::FindDialogWithText("Static", "exists"); })
        .Click(IDNO)
        .WaitGone()
        .WaitDialog("Destination File")
        .Click(IDCANCEL)
        .WaitGone();
    d.Start();
    FileSaveDialog save(nullptr, dir.c_str(), "(*.lis)|*.lis|", "", "Destination File", "*.lis");
    EXPECT_TRUE(d.Finish()) << d.Report();
    EXPECT_EQ(save.GetResult(), 0);
  }
  {
    GuiDriver d;
    // Answering Yes accepts the existing file, and its path is returned as typed.
    Choose(d, "Save file", "OTHER.LIS");
    d.WaitFor("the replace question", [] { return guitest::FindDialogWithText("Static", "exists"); })
        .Click(IDYES)
        .WaitGone();
    d.Start();
    FileSaveDialog save(nullptr, dir.c_str(), "(*.lis)|*.lis|", "", nullptr, "*.lis");
    EXPECT_TRUE(d.Finish()) << d.Report();
    EXPECT_NE(save.GetResult(), 0);
    EXPECT_STREQ(save.GetFileName(), (dir + "\\OTHER.LIS").c_str());
  }
}

TEST_F(FileDialogTest, AFilterWithoutTheFinalBarStillListsItsPattern) {
  GuiDriver d;
  std::string types;
  d.WaitDialog("Open file")
      .Do("read the type list", [&] {
        // Reads each entry of the type list and joins them with ";"; the single pattern from a
        // filter without a trailing bar gives exactly one entry.
        HWND combo = GetDlgItem(d.Current(), 0x470);  // cmb1, the file types
        int n = static_cast<int>(SendMessageA(combo, CB_GETCOUNT, 0, 0));
        for (int i = 0; i < n; ++i) {
          char text[128] = "";
          SendMessageA(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
          types += std::string(text) + ";";
        }
      })
      .Click(IDCANCEL)
      .WaitGone();
  d.Start();
  FileOpenDialog open(nullptr, dir.c_str(), "(*.lis)|*.lis", "", nullptr);
  EXPECT_TRUE(d.Finish()) << d.Report();
  EXPECT_EQ(types, "(*.lis);");
}

}  // namespace
