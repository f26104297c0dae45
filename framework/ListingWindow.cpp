/*
 * Shows a read-only listing of text lines in a list box that fills a top-level window, with
 * system-menu entries and Ctrl keys to save it to a file, print it, copy it to the clipboard, jump
 * to its first or last line and change the font size. The constructor builds the menu, brush, font
 * and list box, and subclasses the list box so its key messages reach OnKeyDown, OnKeyUp and
 * OnChar first. LoadFile and AddLine fill the list, feeding each line to both RowPan and the list
 * box. OnClose releases the child objects once and sets released, which each action checks again
 * after any call that pumps messages, because the user may close the window meanwhile. While held
 * is set, CloseByUser destroys only the window and LetGo deletes the object later.
 */
#include "ListingWindow.h"
#include "TextWindowKeys.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "Brush.h"
#include "ConsolePageLayout.h"
#include "FileDialogs.h"
#include "Font.h"
#include "InputDialog.h"
#include "ListBox.h"
#include "ListingText.h"
#include "LoadResText.h"
#include "MessagePump.h"
#include "Printer.h"
#include "ProfileSettings.h"
#include "TextFile.h"
#include "res/TablesIds.h"
#include "rowpan32.h"

namespace {

// Number of listings whose resources are not yet released; OnClose decrements it.
int32_t gLiveListings = 0;
WNDPROC gSubclassProc = nullptr;

constexpr COLORREF kWhite = RGB(255, 255, 255);
// A window colour of pure white is replaced by this light grey as the listing background.
constexpr COLORREF kOnWhite = RGB(240, 240, 240);

constexpr int32_t kFirstPaintMs = 100;
constexpr int32_t kLoadPauseMs = 50;
// Extra zeroed bytes allocated past the copied text, so the clipboard text ends with a zero.
constexpr int32_t kClipboardSlack = 100;
constexpr int32_t kFontSizeText = 40;  // bytes of the dialog's text
// Longest answer the font-size dialog accepts, one below the buffer it is given.
constexpr int32_t kFontSizeLength = 39;

// The five menu texts come from consecutive ids starting here, in the order of ids in the
// constructor.
constexpr int32_t kMenuFile = 6204;  // 6204-6208: file, printer, clipboard, home, end
constexpr int32_t kMenuFontSize = 16208;
constexpr int32_t kFaceText = 6209;
constexpr int32_t kSaveFilterText = 6202;
constexpr int32_t kSaveExtensionText = 6203;
constexpr int32_t kPrintFaceText = 6052;
constexpr int32_t kDocumentText = 6211;

// Reads the saved size from the profile, kFontSizeDefault when absent, and converts it with
// FontSizeFromProfile.
int32_t FontSizeOfProfile() {
  char value[kFontSizeBuffer] = "";
  GetPrivateProfileStringA(kVildeSection, kFontSizeKey, kFontSizeDefault, value, sizeof value, kProfileFile);
  return FontSizeFromProfile(value);
}

}  // namespace

ListingWindow::ListingWindow(int showCommand, const char* title, int x, int y, int width, int height)
    : Window(showCommand, title, x, y, width, height, nullptr, nullptr, WS_OVERLAPPEDWINDOW) {
  if (HMENU menu = hwnd ? GetSystemMenu(hwnd, FALSE) : nullptr) {
    const int32_t ids[] = {kToFile, kToPrinter, kToClipboard, kHome, kEnd};
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    for (int32_t i = 0; i < 5; ++i) {
      // A separator before index 3 sets home and end apart from the file, printer and clipboard
      // entries.
      if (i == 3) AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
      const std::string text = LoadResText(kMenuFile + i, 0);
      AppendMenuA(menu, MF_STRING, static_cast<UINT_PTR>(ids[i]), text.c_str());
    }
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    const std::string text = LoadResText(kMenuFontSize, 0);
    AppendMenuA(menu, MF_STRING, kFontSize, text.c_str());
  }

  backgroundColour = GetSysColor(COLOR_WINDOW);
  if (backgroundColour == kWhite) backgroundColour = kOnWhite;
  background = new Brush(backgroundColour);

  // OEM character set with fixed pitch, so the columns of a listing line up.
  font = new Font(LoadResText(kFaceText, 0), static_cast<BYTE>(OEM_CHARSET));
  font->SetPitch(1);
  fontSize = FontSizeOfProfile();
  font->SetHeight(fontSize, this);

  RECT client{};
  if (hwnd) GetClientRect(hwnd, &client);
  // Placed at -1,-1 and two pixels larger than the client area, so the list box border lies just
  // outside it; OnSize keeps the same overhang.
  listBox = new ListBox(0, this, -1, -1, client.right + 2, client.bottom + 2, "");
  listBox->SetFont(font);
  if (HWND h = listBox->GetHwnd()) {
    // Only the first live listing sets gSubclassProc; later ones reuse it, and oldListProc keeps
    // the list box's previous procedure for ListBoxProc and OnClose.
    if (gLiveListings == 0) gSubclassProc = ListBoxProc;
    oldListProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(gSubclassProc)));
  }
  ++gLiveListings;
  released = 0;

  Invalidate();
  // Pumps messages so the first paint happens before RowPan is attached.
  SleepPumping(kFirstPaintMs);
  // The user may have closed the window while it was being painted.
  if (HWND h = GetListHwnd()) RowPanAttach(h);
}

// Runs the same release as a close; released makes a second call do nothing.
ListingWindow::~ListingWindow() { OnClose(); }

int32_t ListingWindow::LiveCount() { return gLiveListings; }

HWND ListingWindow::GetListHwnd() const { return listBox ? listBox->GetHwnd() : nullptr; }

int32_t ListingWindow::ItemCount() const {
  HWND h = GetListHwnd();
  if (!h) return 0;
  const LRESULT count = SendMessageA(h, LB_GETCOUNT, 0, 0);
  // LB_ERR is treated as an empty list.
  return count == LB_ERR ? 0 : static_cast<int32_t>(count);
}

std::string ListingWindow::ItemText(int32_t index) const {
  HWND h = GetListHwnd();
  if (!h) return std::string();
  const LRESULT length = SendMessageA(h, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length == LB_ERR || length <= 0) return std::string();
  // One byte longer than the reported length for the terminating zero; resizing to strlen then
  // drops it.
  std::string text(static_cast<size_t>(length) + 1, '\0');
  SendMessageA(h, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&text[0]));
  text.resize(std::strlen(text.c_str()));
  return text;
}

// ---- handlers ---------------------------------------------------------------

LRESULT ListingWindow::OnPaint(PAINTSTRUCT*) {
  // Each paint of the active window hands focus to the list box, so keys go through the subclass.
  if (listBox && hwnd && GetActiveWindow() == hwnd) listBox->SetFocus();
  return 0;
}

LRESULT ListingWindow::OnDestroy() { return 0; }

LRESULT ListingWindow::OnClose() {
  // OnClose can run from a close command and again from the destructor; released stops the second
  // run.
  if (released) return 0;
  if (HWND h = GetListHwnd()) {
    RowPanDetach(h);
    // The old procedure is put back only while the list box window still exists.
    if (oldListProc && IsWindow(h)) SetWindowLongPtrA(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(oldListProc));
  }
  // The list box goes first: while it is destroyed it may still ask for
  // its colours and use its font.
  delete listBox;
  listBox = nullptr;
  delete font;
  font = nullptr;
  delete background;
  background = nullptr;
  --gLiveListings;
  released = 1;
  return 0;
}

// Returns 0 for the six window Ctrl letters so the list box never sees their key-down; OnKeyUp
// performs the action. Any other key returns 1 and is passed on.
LRESULT ListingWindow::OnKeyDown(int32_t key) { return textwindow::CtrlDown() && textwindow::IsWindowCtrlKey(key) ? 0 : 1; }

// A Ctrl letter arrives as a control code, 1 for A, so adding 64 gives the letter: Ctrl+C arrives
// as 3 and is checked as 'C'.
LRESULT ListingWindow::OnChar(int32_t code) { return textwindow::CtrlDown() && textwindow::IsWindowCtrlKey(code + 64) ? 0 : 1; }

LRESULT ListingWindow::OnKeyUp(int32_t key) {
  if (!textwindow::CtrlDown()) return 1;
  switch (key) {
    case 'C': CopyToClipboard(); return 0;
    case 'E': GoEnd(); return 0;
    case 'F': SaveToFile(); return 0;
    case 'H': GoHome(); return 0;
    case 'P': Print(); return 0;
    case 'S':
      ChooseFontSize();
      // If the window was closed during the dialog, 0 keeps ListBoxProc from passing the message
      // on; otherwise the key-up goes on to the list box.
      return released ? 0 : 1;
    case 'Y': CloseByUser(); return 0;  // this object is gone
    default: return 1;
  }
}

LRESULT ListingWindow::OnSysCommand(int32_t command) {
  switch (command) {
    case kToFile: SaveToFile(); return 1;
    case kToPrinter: Print(); return 1;
    case kToClipboard: CopyToClipboard(); return 1;
    case kHome: GoHome(); return 1;
    case kEnd: GoEnd(); return 1;
    case kFontSize: ChooseFontSize(); return 1;
    default: break;
  }
  // The low four bits of a system command are the system's own.
  if ((static_cast<UINT>(command) & 0xFFF0) == SC_CLOSE) {
    CloseByUser();  // this object is gone
    return 0;
  }
  // Every other system command gets the default handling.
  return DefaultProcessing();
}

LRESULT ListingWindow::OnSize(int32_t width, int32_t height) {
  // A zero width, as sent when the window is minimized, leaves the list box as it was.
  if (HWND h = GetListHwnd(); h && width >= 1) {
    MoveWindow(h, -1, -1, width + 2, height + 2, TRUE);
    listBox->SetFocus();
  }
  return DefaultProcessing();
}

LRESULT ListingWindow::OnCtlColor(HDC dc, HWND control) {
  if (!background) return DefaultProcessing();
  // The text background is set only for the list box, but the brush is returned for any control
  // that asks.
  if (control && control == GetListHwnd()) ::SetBkColor(dc, backgroundColour);
  return reinterpret_cast<LRESULT>(background->GetHandle());
}

LRESULT CALLBACK ListingWindow::ListBoxProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
  // One procedure serves every listing; it finds its owner through the parent window. When there
  // is none, the class procedure of "listbox" handles the message.
  auto* listing = dynamic_cast<ListingWindow*>(Window::FromHandle(GetParent(h)));
  WNDPROC old = listing && listing->oldListProc ? listing->oldListProc : textwindow::ClassProcOf("listbox");
  LRESULT pass = 1;
  if (listing) {
    const int32_t code = LOWORD(wParam);
    switch (message) {
      case WM_KEYDOWN: pass = listing->OnKeyDown(code); break;
      case WM_KEYUP: pass = listing->OnKeyUp(code); break;  // Ctrl+Y deletes the window here
      case WM_CHAR: pass = listing->OnChar(code); break;
      default: break;
    }
  }
  // A handler result of 0 means handled: the list box never sees the message.
  if (!pass) return 0;
  return old ? CallWindowProcA(old, h, message, wParam, lParam) : DefWindowProcA(h, message, wParam, lParam);
}

// ---- closing ----------------------------------------------------------------

void ListingWindow::CloseByUser() {
  OnClose();
  if (held) {
    // The creating command still uses the object: the window goes now, the
    // object when the command lets go.
    closedWhileHeld = 1;
    if (hwnd) DestroyWindow(hwnd);
    return;
  }
  // After this the object is gone; callers must not touch any member afterwards.
  delete this;
}

void ListingWindow::LetGo() {
  held = 0;
  // Deletion deferred by CloseByUser happens here.
  if (closedWhileHeld) delete this;
}

// ---- lines --------------------------------------------------------------------

void ListingWindow::AddLine(const char* text) {
  HWND h = GetListHwnd();
  if (!h) return;
  const char* line = text ? text : "";
  // RowPan receives each line in the same order as the list box, and an absent text becomes an
  // empty line.
  RowPanAddLine(h, line);
  SendMessageA(h, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line));
}

void ListingWindow::LoadFile(const char* path) {
  std::string text;
  if (!path || !textfile::ReadText(path, text)) return;
  // The list box repaints only where the user is meant to look: at the
  // first screenful and at the end; a repaint per line would make a long
  // listing load slowly.
  auto redraw = [this](bool on) {
    if (HWND h = GetListHwnd()) {
      SendMessageA(h, WM_SETREDRAW, on ? TRUE : FALSE, 0);
      if (on) InvalidateRect(h, nullptr, TRUE);
    }
  };
  redraw(false);
  int32_t count = 0;
  for (const std::string& line : ListingLinesOf(text)) {
    // Checked before each line, because the pause below pumps messages.
    if (released) return;  // closed during the pause
    AddLine(line.c_str());
    // Happens once, when exactly kListingFirstScreen lines have been added: those lines are drawn
    // and messages pumped, then the rest loads without redraw.
    if (++count == kListingFirstScreen) {
      redraw(true);
      ++loadPauses;
      SleepPumping(kLoadPauseMs);
      redraw(false);
    }
  }
  // Also draws a file shorter than the first screenful, which never reaches the pause.
  redraw(true);
}

void ListingWindow::GoHome() {
  if (HWND h = GetListHwnd()) SendMessageA(h, LB_SETTOPINDEX, 0, 0);
}

void ListingWindow::GoEnd() {
  HWND h = GetListHwnd();
  const int32_t count = ItemCount();
  // Asks for the last line to become the top one; an empty list sends nothing.
  if (h && count > 0) SendMessageA(h, LB_SETTOPINDEX, static_cast<WPARAM>(count - 1), 0);
}

// ---- the system-menu actions -------------------------------------------------

void ListingWindow::ChooseFontSize() {
  if (released) return;
  char text[kFontSizeText];
  // The current size is the dialog's starting text, so a cancel keeps it.
  std::snprintf(text, sizeof text, "%d", static_cast<int>(fontSize));
  std::string answer = text;
  {
    // The dialog lives in its own scope, so it is gone before released is checked again.
    InputDialog dialog(IDD_FONT_SIZE, this, text, kFontSizeLength);
    if (dialog.GetResult()) answer = dialog.GetText();
  }
  if (released) return;
  // A cancelled dialog writes the unchanged size back.
  WritePrivateProfileStringA(kVildeSection, kFontSizeKey, answer.c_str(), kProfileFile);
  // The value saved to the profile is the one applied here, so the next listing opens at the same
  // size.
  fontSize = FontSizeFromProfile(answer);
  font->SetHeight(fontSize, this);
  listBox->SetFont(font);
  Update();
  Invalidate();
}

void ListingWindow::CopyToClipboard() {
  if (released) return;
  std::vector<std::string> items;
  const int32_t count = ItemCount();
  items.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) items.push_back(ItemText(i));
  const std::string text = ListingClipboardText(items);
  // Zero-filled: the slack after the text ends it.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, text.size() + kClipboardSlack);
  if (!block) return;
  if (void* p = GlobalLock(block)) {
    std::memcpy(p, text.data(), text.size());
    GlobalUnlock(block);
  }
  bool handedOver = false;
  if (OpenClipboard(hwnd)) {
    EmptyClipboard();
    handedOver = SetClipboardData(CF_TEXT, block) != nullptr;
    CloseClipboard();
  }
  // Once SetClipboardData succeeds the clipboard owns the block; only a failed hand-over frees it
  // here.
  if (!handedOver) GlobalFree(block);
  // The beep sounds whether or not the clipboard took the text.
  MessageBeep(0);
}

void ListingWindow::SaveToFile() {
  if (released) return;
  // The common dialog makes the chosen folder current; the framework's files
  // named without a folder must stay where they are.
  char directory[MAX_PATH] = "";
  // kept is the path length; zero or a length not below the buffer size means nothing usable was
  // stored, so the restore further down runs only when the path fit.
  const DWORD kept = GetCurrentDirectoryA(sizeof directory, directory);
  const std::string filter = LoadResText(kSaveFilterText, 0);
  const std::string extension = LoadResText(kSaveExtensionText, 1);
  std::string chosen;
  {
    FileSaveDialog dialog(hwnd, nullptr, filter.c_str(), "", nullptr, extension.c_str());
    if (dialog.GetResult()) chosen = dialog.GetFileName();
  }
  if (kept > 0 && kept < sizeof directory) SetCurrentDirectoryA(directory);
  if (released) return;  // closed meanwhile
  if (!chosen.empty()) {
    std::vector<std::string> items;
    const int32_t count = ItemCount();
    for (int32_t i = 0; i < count; ++i) items.push_back(ItemText(i));
    std::string error;
    // The error text is filled but the report names only the file.
    if (!textfile::WriteLines(chosen, items, &error)) ReportError(this, "Unable to write %s", chosen.c_str());
  }
  if (!released) listBox->SetFocus();
}

void ListingWindow::Print() {
  if (released) return;
  const std::string face = LoadResText(kPrintFaceText, 0);
  const std::string document = LoadResText(kDocumentText, 1);
  // A separate font for printing, sized to the printer's line height below.
  Font* printFont = new Font(face.c_str());
  Printer* printer = new Printer();
  if (printer->StartJob(document.c_str(), this) && !released) {
    // The layout spreads ItemCount lines over pages and gives each line its page and vertical
    // position.
    ConsolePageLayout layout(ItemCount(), printer->Width(), printer->Height());
    printFont->SetHeight(layout.LineHeight(), printer);
    printer->SelectFont(printFont);
    int32_t page = 0;
    for (const ConsolePageLayout::Placement& placement : layout.Lines()) {
      // Stops on a printer error, a user abort or the window being closed.
      if (printer->errorFlag || GetUserAbort() || released) break;
      // On a page change the font is selected again for the new page.
      if (placement.page != page) {
        printer->NewPage();
        printer->SelectFont(printFont);
        page = placement.page;
      }
      const std::string line = ItemText(placement.line);
      printer->TextOut(layout.LeftMargin(), placement.y, line.c_str());
    }
  }
  // Also after a refused start: it gives the window back its input.
  printer->EndJob(this);
  // Printer and font are deleted on every path, started or not.
  delete printer;
  delete printFont;
  if (!released) listBox->SetFocus();
}
