/*
 * Runs the control wrappers against real Windows controls: first wrappers bound to items of a
 * modeless test dialog, then children created on a host window, then the file and buffer paths of
 * the edit wrapper and the growable memory buffer. Bound wrappers are built from an item id and
 * the fixture's dialog, and the checks read the controls back through plain window messages. A
 * subclassed edit procedure that refuses long WM_SETTEXT texts drives the retry path of
 * SetTextFromBuffer and the notice path of LoadFile. Its globals are reset by MakeRefusing before
 * each use.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "AmpMeter.h"
#include "Brush.h"
#include "CheckBox.h"
#include "ColorButton.h"
#include "ComboBox.h"
#include "Font.h"
#include "GuiDriver.h"
#include "ListBox.h"
#include "MemoryBuffer.h"
#include "ModelessDialog.h"
#include "PushButton.h"
#include "RadioButton.h"
#include "RotKnob.h"
#include "ScrollBar.h"
#include "StaticText.h"
#include "StringEdit.h"
#include "TestKnob.h"
#include "Window.h"
#include "dialog_ids.h"
#include "huepad32.h"
#include "TestFiles.h"

namespace {

using guitest::KnobOf;
using guitest::MemoryBitmap;

class ControlsDialog : public ::testing::Test {
protected:
  // Both registrations happen before the dialog is created. The ASSERT stops the test when the
  // dialog has no window.
  void SetUp() override {
    guitest::RegisterTestKnob();
    HuePadRegister(nullptr, 0, 0, 0);
    dialog = new ModelessDialog(kControlsDialog, static_cast<HWND>(nullptr));
    dialog->Run();
    ASSERT_TRUE(dialog->GetHwnd());
  }
  // Deleting a null pointer does nothing, so this also holds when SetUp failed before the dialog
  // was made.
  void TearDown() override { delete dialog; }
  HWND Item(int id) { return GetDlgItem(dialog->GetHwnd(), id); }
  ModelessDialog* dialog = nullptr;
};

TEST_F(ControlsDialog, EveryWrapperHasItsKind) {
  Window parent(SW_SHOWNORMAL, "Parent", 0, 0, 300, 200, nullptr, nullptr, WS_OVERLAPPEDWINDOW);
  StringEdit edit(kEditItem, dialog), childEdit(1, &parent, 0, 0, 50, 50, "");
  StaticText text(kStaticItem, dialog);
  PushButton push(kPushItem, dialog);
  ListBox list(kListItem, dialog), childList(2, &parent, 0, 0, 50, 50, "");
  RadioButton radio(kRadioItem, dialog);
  CheckBox check(kCheckItem, dialog);
  ScrollBar bar(kHorzBar, dialog);
  ComboBox combo(kComboItem, dialog);
  AmpMeter meter(kMeterItem, dialog);
  RotKnob knob(kKnobItem, dialog);
  ColorButton colour(kColorItem, dialog);
  MemoryBuffer memory(10);
  const struct {
    const GuiObject& object;
    int32_t kind;
  } cases[] = {{edit, 5},  {childEdit, 5}, {text, 4},  {push, 6},  {list, 7},   {childList, 7}, {radio, 8},
               {check, 9}, {bar, 10},      {combo, 11}, {meter, 12}, {knob, 13}, {colour, 14},   {memory, 19}};
  // The bound and created forms of an edit and of a list box must report the same kind.
  // KindCaption names the kind in a failure message.
  for (const auto& c : cases) EXPECT_EQ(c.object.kind, c.kind) << KindCaption(c.kind);
}

TEST_F(ControlsDialog, ABoundEditIsOneLineAddressedThroughItsDialog) {
  StringEdit edit(kEditItem, dialog);
  EXPECT_EQ(edit.GetHwnd(), Item(kEditItem));
  edit.SetText("first\r\nsecond");
  char buffer[64];
  edit.GetText(buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "first\r\nsecond");
  // A bound edit reports one line and hands out no line text, whatever it contains.
  EXPECT_EQ(edit.GetLineCount(), 1) << "whatever its content";
  EXPECT_EQ(edit.GetLine(0, buffer, sizeof buffer), 0) << "child only";
  edit.LimitText(7);
  EXPECT_EQ(SendMessageA(Item(kEditItem), EM_GETLIMITTEXT, 0, 0), 7);
  edit.SetSelection(2, 4);
  int32_t start = -1, end = -1;
  edit.GetSelection(&start, &end);
  EXPECT_EQ(start, 2);
  EXPECT_EQ(end, 4);
  char tiny[4];
  edit.GetText(tiny, sizeof tiny);
  // A four-byte buffer holds three characters and the NUL.
  EXPECT_STREQ(tiny, "fir");
}

TEST_F(ControlsDialog, ListBoxSelectionAndItsText) {
  ListBox list(kListItem, dialog);
  list.AddString("alpha");
  list.AddString("a rather longer line");
  // Starts as "junk" to prove that GetSelectedText empties the buffer when nothing is selected.
  // With eight bytes, the long line comes back as seven characters.
  char buffer[8] = "junk";
  EXPECT_EQ(list.GetSelection(), LB_ERR);
  EXPECT_EQ(list.GetSelectedText(buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "") << "nothing selected: an empty buffer";
  SendMessageA(Item(kListItem), LB_SETCURSEL, 0, 0);
  EXPECT_EQ(list.GetSelection(), 0);
  EXPECT_EQ(list.GetSelectedText(buffer, sizeof buffer), 5);
  EXPECT_STREQ(buffer, "alpha");
  SendMessageA(Item(kListItem), LB_SETCURSEL, 1, 0);
  EXPECT_EQ(list.GetSelectedText(buffer, sizeof buffer), 7) << "cut to the buffer";
  EXPECT_STREQ(buffer, "a rathe");
}

TEST_F(ControlsDialog, ButtonsScrollBarAndComboBox) {
  RadioButton radio(kRadioItem, dialog);
  CheckBox check(kCheckItem, dialog);
  radio.SetCheck(BST_CHECKED);
  check.SetCheck(BST_CHECKED);
  EXPECT_EQ(radio.GetCheck(), BST_CHECKED);
  EXPECT_EQ(check.GetCheck(), BST_CHECKED);
  check.SetCheck(BST_UNCHECKED);
  EXPECT_EQ(check.GetCheck(), BST_UNCHECKED);

  PushButton push(kPushItem, dialog);
  push.Disable();
  EXPECT_FALSE(IsWindowEnabled(Item(kPushItem)));
  push.Enable();
  EXPECT_TRUE(IsWindowEnabled(Item(kPushItem)));
  push.SetText("Again");
  EXPECT_EQ(guitest::ItemText(dialog->GetHwnd(), kPushItem), "Again");

  ScrollBar bar(kHorzBar, dialog);
  bar.SetRange(-10, 40);
  bar.SetPos(25);
  EXPECT_EQ(bar.GetPos(), 25);
  bar.SetPos(99);
  // 99 is past the maximum of 40, so the control clamps the position.
  EXPECT_EQ(bar.GetPos(), 40) << "Windows keeps it in range";

  ComboBox combo(kComboItem, dialog);
  combo.AddString("one");
  combo.AddString("two");
  EXPECT_EQ(combo.GetCount(), 2);
  combo.SetText("abcdefgh");
  combo.SetSelection(2, 5);
  int32_t start = -1, end = -1;
  combo.GetSelection(&start, &end);
  EXPECT_EQ(start, 2);
  EXPECT_EQ(end, 5) << "start and end travel packed in lParam";
  char buffer[16];
  combo.GetText(buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "abcdefgh");
  // Only called. No check follows.
  combo.LimitText(3);
}

TEST_F(ControlsDialog, MeterAndKnobMessages) {
  AmpMeter meter(kMeterItem, dialog);
  meter.SetValue(17);
  // KnobOf returns the test knob's record of the last message it got. SetValue sends WM_USER with
  // the value in wParam.
  EXPECT_EQ(KnobOf(Item(kMeterItem))->lastMessage, static_cast<UINT>(WM_USER));
  EXPECT_EQ(KnobOf(Item(kMeterItem))->lastWParam, 17u);
  meter.SetRange(-5, 300);
  EXPECT_EQ(KnobOf(Item(kMeterItem))->lastMessage, static_cast<UINT>(WM_USER + 1));
  // SetRange packs the minimum into the low word and the maximum into the high word: -5 becomes
  // 0xFFFB and 300 becomes 0x012C.
  EXPECT_EQ(static_cast<uint32_t>(KnobOf(Item(kMeterItem))->lastLParam), 0x012CFFFBu);

  RotKnob knob(kKnobItem, dialog);
  knob.SetRange(-20, 20);
  // Packed the same way: 20 is 0x0014 in the high word, and -20 is 0xFFEC in the low word.
  EXPECT_EQ(KnobOf(Item(kKnobItem))->range, 0x0014FFECu);
  knob.SetPos(-7);
  EXPECT_EQ(knob.GetPos(), -7);
  knob.SetText("Q1");
  char text[8];
  knob.GetText(text, sizeof text);
  EXPECT_STREQ(text, "Q1");
}

COLORREF FacePixel(HWND button) {
  RECT rc;
  GetClientRect(button, &rc);
  MemoryBitmap bitmap(rc.right, rc.bottom);
  // WM_PRINTCLIENT has the button paint its client area into the memory bitmap, so its colour can
  // be read without reading the screen.
  SendMessageA(button, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(bitmap.Dc()), PRF_CLIENT);
  return bitmap.Pixel(4, 4);  // inside the edge, away from the centred caption
}

TEST_F(ControlsDialog, ColourButtonColoursAndBrushes) {
  ColorButton button(kColorItem, dialog);
  HWND h = Item(kColorItem);
  ASSERT_TRUE(h);
  EXPECT_EQ(button.GetHwnd(), h);
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  EXPECT_EQ(FacePixel(h), face);
  // Only the low byte of each part is kept: 0x1CA becomes 0xCA, 0x100 becomes 0x00 and 0x2FF
  // becomes 0xFF.
  button.SetColor(0x1CA, 0x100, 0x2FF);  // each part cut to 8 bits
  EXPECT_EQ(FacePixel(h), RGB(0xCA, 0x00, 0xFF));
  button.ClearColor();
  EXPECT_EQ(FacePixel(h), face);
  Brush green(RGB(0, 0x66, 0)), grey(RGB(90, 90, 90));
  // The checks below show the first brush painting the enabled face and the third painting the
  // disabled face.
  button.SetBrushes(&green, nullptr, &grey);
  EXPECT_EQ(FacePixel(h), RGB(0, 0x66, 0));
  button.Disable();
  EXPECT_FALSE(IsWindowEnabled(h));
  EXPECT_EQ(FacePixel(h), RGB(90, 90, 90));
  // Enabled again first, so the last face check sees the enabled look without brushes.
  button.Enable();
  button.ClearBrushes();
  EXPECT_EQ(FacePixel(h), face);
  button.SetText("Next");
  char text[16];
  button.GetText(text, sizeof text);
  EXPECT_STREQ(text, "Next");
}

// --- Created children ---------------------------------------------------------

class Host : public Window {
public:
  Host() : Window(SW_SHOWNORMAL, "Host", 0, 0, 500, 400, nullptr, nullptr, WS_OVERLAPPEDWINDOW) {}
};

TEST(CreatedChildren, TheEditIsAMultiLineChildThatInsertsAtTheCaret) {
  Host host;
  StringEdit edit(77, &host, 0, 0, 300, 200, "start\r\n");
  HWND h = edit.GetHwnd();
  ASSERT_TRUE(h);
  EXPECT_EQ(GetParent(h), host.GetHwnd());
  EXPECT_EQ(GetDlgCtrlID(h), 77);
  // The scroll bar bits come and go with the contents; the edit control
  // keeps its border to itself.
  const DWORD fixed = StringEdit::kChildStyle & ~static_cast<DWORD>(WS_VSCROLL | WS_HSCROLL | WS_BORDER);
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(h, GWL_STYLE)) & fixed, fixed);
  // The caret goes to position 7, just after "start\r\n". Each SetText then inserts at the caret
  // and moves it past the new text.
  edit.SetSelection(7, 7);
  edit.SetText("one\r\n");
  edit.SetText("two");
  EXPECT_EQ(guitest::TextOf(h), "start\r\none\r\ntwo");
  EXPECT_EQ(edit.GetLineCount(), 3);
  // "start\r\n" is 7 characters and "one\r\n" is 5 more, so the last line starts at 12.
  EXPECT_EQ(edit.LastLineStart(), 12);
  edit.SetSelection(0, 5);
  edit.SetText("S");  // replaces the selection
  EXPECT_EQ(guitest::TextOf(h), "S\r\none\r\ntwo");
  EXPECT_TRUE(edit.Resize(120, 90));
  RECT r;
  GetWindowRect(h, &r);
  EXPECT_EQ(r.right - r.left, 120);
  Font font;
  edit.SetFont(&font);
  EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageA(h, WM_GETFONT, 0, 0)), font.GetHandle());
  // Undone while font is still alive.
  edit.SetFont(nullptr);
}

TEST(CreatedChildren, GetLineCutsToTheBufferAndRefusesTinyOnes) {
  Host host;
  StringEdit edit(1, &host, 0, 0, 300, 200, "abcdefghijklmnopqrst\r\nxy");
  struct Case {
    int line, size, result;
    const char* text;
  } cases[] = {
      {0, 10, 10, "abcdefghi"},  // fills the buffer: the last character gives way to the NUL
      {0, 21, 20, "abcdefghijklmnopqrst"},
      {0, 100, 20, "abcdefghijklmnopqrst"},
      {1, 10, 2, "xy"},
      {0, 1, 0, ""},
      {0, 0, 0, ""},
  };
  for (const auto& c : cases) {
    char buffer[128];
    // Filling with 'Z' lets buffer[c.size] show any write past the size. The leading NUL leaves
    // the buffer empty for the cases of size 0 and 1, which are not checked.
    std::memset(buffer, 'Z', sizeof buffer);
    buffer[0] = '\0';
    EXPECT_EQ(edit.GetLine(c.line, buffer, c.size), c.result) << "size " << c.size;
    // For sizes below 2, only the return value of 0 is checked.
    if (c.size >= 2) {
      EXPECT_STREQ(buffer, c.text) << "size " << c.size;
      EXPECT_EQ(buffer[c.size], 'Z') << "nothing written past the size";
    }
  }
}

TEST(CreatedChildren, ButtonsStaticsAndListsLiveAsTheClassesSay) {
  Host host;
  HWND button, text, list;
  {
    PushButton push(3, &host, 10, 10, 60, 20, "Push");
    StaticText label(4, &host, 10, 40, 60, 20, "Label");
    ListBox lines(5, &host, 10, 70, 200, 100, "");
    button = push.GetHwnd();
    text = label.GetHwnd();
    list = lines.GetHwnd();
    EXPECT_EQ(guitest::TextOf(button), "Push");
    label.SetText("Other");
    char buffer[16];
    label.GetText(buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "Other");
    // The scroll bar bits come and go with the contents.
    const DWORD fixed = WS_CHILD | WS_VISIBLE | WS_BORDER | LBS_NOINTEGRALHEIGHT;
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(list, GWL_STYLE)) & fixed, fixed);
    lines.AddString("first");
    lines.AddString("second");
    EXPECT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), 2);
    SendMessageA(list, LB_SETCURSEL, 1, 0);
    // A created list box does not report its selection: the index reads 0 and no text comes back,
    // although item 1 is selected.
    EXPECT_EQ(lines.GetSelection(), 0) << "bound only";
    char selected[16] = "x";
    EXPECT_EQ(lines.GetSelectedText(selected, sizeof selected), 0);
    EXPECT_STREQ(selected, "");
    Font font;
    lines.SetFont(&font);
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageA(list, WM_GETFONT, 0, 0)), font.GetHandle());
    lines.SetFont(nullptr);
  }
  EXPECT_FALSE(IsWindow(button)) << "a push button destroys its window";
  EXPECT_TRUE(IsWindow(text)) << "a static text leaves it to the parent";
  EXPECT_TRUE(IsWindow(list)) << "so does a list box";
}

// --- Files and buffers ------------------------------------------------------------

std::string TempPath(const char* name) {
  char temp[MAX_PATH];
  // GetTempPathA returns a path ending in a backslash, so the name is appended directly.
  GetTempPathA(sizeof temp, temp);
  return std::string(temp) + name;
}

std::string ReadBytes(const std::string& path) { return testfiles::ReadAll(path, "(missing)"); }

void WriteBytes(const std::string& path, const std::string& bytes) { testfiles::WriteAll(path, bytes); }

// An edit control that refuses texts longer than a limit, as a real one
// does when memory runs out (Wine's never refuses).
size_t gRefuseAbove = 0;
// gRefuseAbove, gEditProc and gOffers are shared by RefusingEdit, so only one refusing edit works
// at a time.
WNDPROC gEditProc = nullptr;
int gOffers = 0;
LRESULT CALLBACK RefusingEdit(HWND h, UINT msg, WPARAM w, LPARAM l) {
  // Every WM_SETTEXT is counted. A text longer than the limit is refused with FALSE and never
  // reaches the real edit procedure. A null text passes through.
  if (msg == WM_SETTEXT) {
    ++gOffers;
    if (l && std::strlen(reinterpret_cast<const char*>(l)) > gRefuseAbove) return FALSE;
  }
  return CallWindowProcA(gEditProc, h, msg, w, l);
}
void MakeRefusing(HWND edit, size_t above) {
  gRefuseAbove = above;
  gOffers = 0;
  // Keeps the original procedure so that RefusingEdit can pass every other message on to it.
  gEditProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(RefusingEdit)));
}

TEST(StringEditFiles, SaveFileWritesEveryLineButTheLastWholeWithCrLf) {
  Host host;
  const std::string longLine(300, 'L');
  struct Case {
    std::string text, saved;
  } cases[] = {
      {"a\r\nbb\r\nlast", "a\r\nbb\r\n"},              // the last line is not saved
      {"a\r\nbb\r\n", "a\r\nbb\r\n"},                  // a console ends with a line break
      {longLine + "\r\nx\r\n", longLine + "\r\nx\r\n"},  // no cut at 200
      {"only", ""},
      {"", ""},
  };
  const std::string path = TempPath("kv_saved.lis");
  for (const auto& c : cases) {
    StringEdit edit(1, &host, 0, 0, 300, 200, c.text.c_str());
    // The old contents are longer than any result, so a file written without truncation would show
    // leftover bytes.
    WriteBytes(path, "old contents that are longer than any case here ..............................");
    EXPECT_TRUE(edit.SaveFile(path.c_str()));
    EXPECT_EQ(ReadBytes(path), c.saved) << c.text.substr(0, 20);
    // GetAllText returns a global block holding the same text as the file, and the caller frees
    // it.
    HGLOBAL block = edit.GetAllText();
    ASSERT_TRUE(block);
    EXPECT_EQ(std::string(static_cast<const char*>(GlobalLock(block))), c.saved);
    GlobalUnlock(block);
    GlobalFree(block);
  }
  DeleteFileA(path.c_str());
  // A file that cannot be written is reported, and an old one stays.
  StringEdit edit(1, &host, 0, 0, 300, 200, "x\r\n");
  EXPECT_FALSE(edit.SaveFile(TempPath("kv_no_such_dir\\file.lis").c_str()));
  // A bound edit cannot save, even when its dialog is null.
  StringEdit bound(kEditItem, static_cast<Dialog*>(nullptr));
  EXPECT_FALSE(bound.SaveFile(path.c_str())) << "child only";
}

TEST(StringEditFiles, LoadFileShowsTheTextOrAOneLineNotice) {
  Host host;
  const std::string path = TempPath("kv_loaded.txt");
  // The split literal stops the hex escape \x1A from taking in the 'a' of "after". LoadFile turns
  // the lone LF into CR LF and stops at 0x1A.
  WriteBytes(path, "line one\nline two\r\nthree\x1A" "after the end");
  {
    StringEdit edit(1, &host, 0, 0, 300, 200, "old");
    edit.LoadFile(path.c_str());
    EXPECT_EQ(guitest::TextOf(edit.GetHwnd()), "line one\r\nline two\r\nthree");
    EXPECT_EQ(edit.GetLineCount(), 3);
  }
  {
    StringEdit edit(1, &host, 0, 0, 300, 200, "kept\r\n");
    // The caret sits after "kept\r\n", so the notice is inserted there and the old text stays.
    edit.SetSelection(6, 6);
    edit.LoadFile(TempPath("kv_missing_file.txt").c_str());
    EXPECT_EQ(guitest::TextOf(edit.GetHwnd()), "kept\r\nFile Error\r\n");
  }
  {
    StringEdit edit(1, &host, 0, 0, 300, 200, "");
    MakeRefusing(edit.GetHwnd(), 10);
    edit.LoadFile(path.c_str());
    // With the 10-character limit the file text is refused, and the shorter notice replaces the
    // contents.
    EXPECT_EQ(guitest::TextOf(edit.GetHwnd()), "not enough memory -- file too big\r\n");
  }
  DeleteFileA(path.c_str());
}

std::string Lines(size_t length) {
  std::string text;
  while (text.size() < length) text += "0123456789abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJKLMNOP\r\n";
  text.resize(length);
  return text;
}

TEST(StringEditFiles, SetTextFromBufferCutsWhileTheControlRefuses) {
  Host host;
  struct Case {
    size_t length, refuseAbove, shown;
    int offers;
  } cases[] = {
      {60000, 100000, 60000, 1},  // taken whole at the first offer
      {60000, 45000, 44000, 4},   // 60000, then from 50000: 48000, 46000, 44000
      {10000, 5000, 4000, 4},     // shorter than 50000: its own length less 2000s
      {1500, 100, 0, 2},          // not even the first cut: no text
      {5000, 0, 0, 4},            // 5000, 3000, 1000, then none
  };
  for (const auto& c : cases) {
    StringEdit edit(1, &host, 0, 0, 300, 200, "previous");
    MakeRefusing(edit.GetHwnd(), c.refuseAbove);
    std::string text = Lines(c.length);
    // A moveable block, so LocalLock is needed to reach its bytes. The size includes the NUL.
    HLOCAL block = LocalAlloc(LMEM_MOVEABLE, text.size() + 1);
    std::memcpy(LocalLock(block), text.c_str(), text.size() + 1);
    LocalUnlock(block);
    edit.SetTextFromBuffer(block, static_cast<int32_t>(text.size() + 1));
    std::string shown = guitest::TextOf(edit.GetHwnd());
    EXPECT_EQ(shown.size(), c.shown) << c.length << " refused above " << c.refuseAbove;
    EXPECT_EQ(shown, text.substr(0, c.shown));
    EXPECT_EQ(gOffers, c.offers) << c.length << " refused above " << c.refuseAbove;
    // The cut is made in the caller's block, which afterwards holds exactly the shown text.
    EXPECT_EQ(std::strlen(static_cast<const char*>(LocalLock(block))), c.shown) << "cut in the caller's block";
    LocalUnlock(block);
    // LMEM_LOCKCOUNT is the lock count, so 0 shows that every LocalLock was matched.
    EXPECT_EQ(LocalFlags(block) & LMEM_LOCKCOUNT, 0u) << "unlocked again";
    LocalFree(block);
  }
}

// --- The memory buffer -------------------------------------------------------------

std::string TextOf(const MemoryBuffer& buffer) {
  // "(none)" marks a buffer without a block, and cannot be confused with an empty text.
  if (!buffer.GetHandle()) return "(none)";
  std::string text = static_cast<const char*>(LocalLock(buffer.GetHandle()));
  LocalUnlock(buffer.GetHandle());
  return text;
}

TEST(MemoryBuffer, GrowsByWholeStepsPastTheHighWaterMarkOrWhenALineWouldNotFit) {
  struct Case {
    int32_t size;
    std::vector<size_t> lines;  // lengths of the lines appended
    int32_t capacity, length;
  } cases[] = {
      {100, {}, 100, 0},
      {100, {94}, 100, 96},         // 94 + CR LF + NUL fits exactly
      {100, {94, 0}, 200, 98},      // 96 used > 95: grows before the next line
      {100, {95}, 100, 97},         // 95 + 3 fits
      {100, {98}, 200, 100},        // 98 + 3 would not fit
      {100, {250}, 300, 252},       // longer than the step: enough whole steps at once
      {100, {10, 500}, 600, 514},
      {3000, {2848}, 3000, 2850},   // at the mark: no growth yet
      {3000, {2848, 5}, 3000, 2857},
      {3000, {2849, 5}, 6000, 2858},  // more than 2850 used: the next line grows it
  };
  for (const auto& c : cases) {
    MemoryBuffer buffer(c.size);
    std::string want;
    for (size_t n : c.lines) {
      std::string line(n, 'x');
      buffer.AppendLine(line.c_str());
      want += line + "\r\n";
    }
    std::string label = std::to_string(c.size) + " with " + std::to_string(c.lines.size()) + " lines";
    // Growth steps are the initial size. {100, {98}} needs 98 + CR LF + NUL = 101 bytes and goes
    // to 200. {100, {250}} needs 253 and goes straight to 300.
    EXPECT_EQ(buffer.GetCapacity(), c.capacity) << label;
    EXPECT_EQ(buffer.GetLength(), c.length) << label;
    // The high-water mark is 19/20 of the capacity: 95 for 100 and 2850 for 3000.
    EXPECT_EQ(buffer.GetHighWater(), c.capacity / 20 * 19) << label;
    // LocalSize may round up, so only a lower bound is checked.
    EXPECT_GE(static_cast<int32_t>(LocalSize(buffer.GetHandle())), c.capacity) << label;
    EXPECT_EQ(TextOf(buffer), want) << label;
    buffer.Free();
  }
}

TEST(MemoryBuffer, LinesAreCrLfTerminatedAndFreeIsIdempotent) {
  auto* buffer = new MemoryBuffer(64);
  buffer->AppendLine("QUAD");
  buffer->AppendLine("");
  buffer->AppendLine(nullptr);
  EXPECT_EQ(TextOf(*buffer), "QUAD\r\n\r\n\r\n");
  // "QUAD\r\n" is 6 bytes, and the empty line and the null line add 2 each.
  EXPECT_EQ(buffer->GetLength(), 10);
  buffer->Reset();
  EXPECT_EQ(TextOf(*buffer), "");
  EXPECT_EQ(buffer->GetLength(), 0);
  buffer->AppendLine("again");
  EXPECT_TRUE(buffer->Reallocate());
  EXPECT_EQ(TextOf(*buffer), "again\r\n");
  // Locked on purpose before Free. The handle is still null afterwards.
  LocalLock(buffer->GetHandle());  // a holder forgot to unlock
  buffer->Free();
  EXPECT_EQ(buffer->GetHandle(), nullptr);
  // A second Free changes nothing, and a line appended after Free is dropped.
  buffer->Free();
  buffer->AppendLine("dropped");
  EXPECT_EQ(buffer->GetLength(), 0);
  delete buffer;
  auto* unfreed = new MemoryBuffer(16);
  // Left unfreed, so that delete exercises the destructor's own release.
  unfreed->AppendLine("the destructor frees");
  delete unfreed;
}

TEST(MemoryBuffer, ItsTextGoesIntoAConsoleEdit) {
  Host host;
  StringEdit console(1, &host, 0, 0, 300, 200, "");
  MemoryBuffer table(3000);
  for (int i = 0; i < 200; ++i) table.AppendLine(("row " + std::to_string(i)).c_str());
  // The length passed includes the NUL. The 200 rows each end in CR LF, so the edit counts a
  // 201st, empty line.
  console.SetTextFromBuffer(table.GetHandle(), table.GetLength() + 1);
  EXPECT_EQ(console.GetLineCount(), 201);
  char line[32];
  console.GetLine(199, line, sizeof line);
  EXPECT_STREQ(line, "row 199");
  table.Free();
}

}  // namespace
