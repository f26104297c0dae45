/*
 * The shared part of a text window that one child control fills, either an edit control or a list
 * box. The subclass builds it in a set order: this constructor, then AppendActionItems and
 * MakeBackground, then its control and SubclassControl. After that, ControlProc passes the
 * control's keys to OnKeyDown, OnChar and OnKeyUp, which swallow the six Ctrl keys. The Ctrl keys
 * and the system-menu ids run their action through Act, which keeps the object alive until the
 * action returns. On release the subclass calls RestoreControlProc and ReleaseDrawingTools.
 */
#include "TextWindow.h"

#include <cstring>

#include "Brush.h"
#include "ConsolePageLayout.h"
#include "FileDialogs.h"
#include "Font.h"
#include "Printer.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);

// GetKeyState sets the high bit of its short while the key is down, which makes the value
// negative.
bool CtrlDown() { return GetKeyState(VK_CONTROL) < 0; }

// The six letters acted on with Ctrl (copy, end, file, home, print, close);
// every other key reaches the control, its own Ctrl keys included.
bool IsWindowCtrlKey(int32_t key) {
  switch (key) {
    case 'C':
    case 'E':
    case 'F':
    case 'H':
    case 'P':
    case 'Y': return true;
    default: return false;
  }
}

// The class's registered procedure, looked up among the system's own classes because no module
// handle is given. ControlProc falls back on it when it finds no window or no stored procedure.
WNDPROC ClassProcOf(HWND control) {
  char name[64] = "";
  if (!GetClassNameA(control, name, sizeof name)) return nullptr;
  WNDCLASSA wc{};
  return GetClassInfoA(nullptr, name, &wc) ? wc.lpfnWndProc : nullptr;
}

}  // namespace

TextWindow::TextWindow(int showCommand, const char* title, int x, int y, int width, int height, HWND owner,
                       const ActionIds& ids)
    : Window(showCommand, title, x, y, width, height, nullptr, owner, WS_OVERLAPPEDWINDOW), ids(ids) {}

TextWindow::~TextWindow() { ReleaseDrawingTools(); }

void TextWindow::AppendActionItems(const std::string texts[5]) {
  HMENU menu = hwnd ? GetSystemMenu(hwnd, FALSE) : nullptr;
  if (!menu) return;
  const int32_t order[] = {ids.toFile, ids.toPrinter, ids.toClipboard, ids.home, ids.end};
  AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
  for (int32_t i = 0; i < 5; ++i) {
    // A separator goes in before home, so the menu shows file, printer and clipboard, then home
    // and end.
    if (i == 3) AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(menu, MF_STRING, static_cast<UINT_PTR>(order[i]), texts[i].c_str());
  }
}

void TextWindow::MakeBackground(COLORREF onWhite) {
  backgroundColour = GetSysColor(COLOR_WINDOW);
  // The background takes the system window colour, unless that colour is pure white; then the
  // subclass's colour is used instead.
  if (backgroundColour == kWhite) backgroundColour = onWhite;
  background = new Brush(backgroundColour);
}

void TextWindow::SubclassControl(WNDPROC subclassProc) {
  // The previous procedure that SetWindowLongPtrA returns is kept for ControlProc to forward to
  // and for RestoreControlProc to put back. Without a control, nothing is kept.
  if (HWND h = ControlHwnd())
    oldControlProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(subclassProc)));
}

void TextWindow::RestoreControlProc() {
  HWND h = ControlHwnd();
  // IsWindow guards against a control that is already destroyed.
  if (h && oldControlProc && IsWindow(h))
    SetWindowLongPtrA(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(oldControlProc));
}

void TextWindow::ReleaseDrawingTools() {
  delete font;
  font = nullptr;
  delete background;
  background = nullptr;
}

void TextWindow::FillClient(int32_t width, int32_t height) {
  if (HWND h = ControlHwnd()) {
    // One pixel past each edge moves the control's border outside the client area.
    MoveWindow(h, -1, -1, width + 2, height + 2, TRUE);
    ::SetFocus(h);
  }
}

// ---- handlers ---------------------------------------------------------------

LRESULT TextWindow::OnPaint(PAINTSTRUCT*) {
  HWND h = ControlHwnd();
  // Focus goes to the control only when this window is the active one, so a repaint behind another
  // window does not take the focus away from it.
  if (h && hwnd && GetActiveWindow() == hwnd) ::SetFocus(h);
  return 0;
}

// 0 swallows the key-down of a window Ctrl key so the control never acts on it; 1 passes every
// other key through.
LRESULT TextWindow::OnKeyDown(int32_t key) { return CtrlDown() && IsWindowCtrlKey(key) ? 0 : 1; }

// A Ctrl+letter arrives as its control character.
LRESULT TextWindow::OnChar(int32_t code) { return CtrlDown() && IsWindowCtrlKey(code + 64) ? 0 : 1; }

// The actions run at the key's release, so that one press acts once.
LRESULT TextWindow::OnKeyUp(int32_t key) {
  // For example, Ctrl+C that is released is copied, while a plain 'C' (returns 1) or Ctrl+A (not
  // one of the six) reaches the control.
  if (!CtrlDown() || !IsWindowCtrlKey(key)) return 1;
  switch (key) {
    case 'C': Act(&TextWindow::CopyToClipboard); break;
    case 'E': Act(&TextWindow::GoEnd); break;
    case 'F': Act(&TextWindow::SaveToFile); break;
    case 'H': Act(&TextWindow::GoHome); break;
    case 'P': Act(&TextWindow::Print); break;
    case 'Y': CloseByUser(); break;  // this object must not be touched after
    default: break;
  }
  return 0;
}

LRESULT TextWindow::OnSysCommand(int32_t command) {
  // The five action ids are checked before the close command, so an id of this build is never
  // taken for a system command.
  if (command == ids.toFile) Act(&TextWindow::SaveToFile);
  else if (command == ids.toPrinter) Act(&TextWindow::Print);
  else if (command == ids.toClipboard) Act(&TextWindow::CopyToClipboard);
  else if (command == ids.home) Act(&TextWindow::GoHome);
  else if (command == ids.end) Act(&TextWindow::GoEnd);
  // The low four bits of a system command are the system's own.
  else if ((static_cast<UINT>(command) & 0xFFF0) == SC_CLOSE) return OnCloseCommand();
  else return DefaultProcessing();
  return 1;
}

void TextWindow::Act(void (TextWindow::*action)()) {
  // The hold stops a close that comes while the action pumps messages (dialogs, printing) from
  // deleting the object in the middle of the call.
  HoldForAction();
  (this->*action)();
  EndOfAction();  // this object may be gone after
}

LRESULT TextWindow::OnCtlColor(HDC dc, HWND control) {
  if (!background) return DefaultProcessing();
  // Only the window's own control gets the background colour for its text; every control is
  // painted with the background brush.
  if (control && control == ControlHwnd()) ::SetBkColor(dc, backgroundColour);
  return reinterpret_cast<LRESULT>(background->GetHandle());
}

LRESULT TextWindow::ControlProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
  // The window is found through the control's parent. The cast gives null when that parent is no
  // text window, and then every message passes through.
  auto* window = dynamic_cast<TextWindow*>(Window::FromHandle(GetParent(h)));
  WNDPROC old = window && window->oldControlProc ? window->oldControlProc : ClassProcOf(h);
  LRESULT pass = 1;
  if (window) {
    // For the key messages the low word is the virtual-key code, and for WM_CHAR it is the
    // character.
    const int32_t code = LOWORD(wParam);
    switch (message) {
      case WM_KEYDOWN: pass = window->OnKeyDown(code); break;
      case WM_KEYUP: pass = window->OnKeyUp(code); break;  // Ctrl+Y may end the window here
      case WM_CHAR: pass = window->OnChar(code); break;
      default: break;
    }
  }
  if (!pass) return 0;
  return old ? CallWindowProcA(old, h, message, wParam, lParam) : DefWindowProcA(h, message, wParam, lParam);
}

// ---- the system-menu actions -------------------------------------------------

std::string TextWindow::ChooseSaveFile(const char* filter, const char* extension) {
  char directory[MAX_PATH] = "";
  // The save dialog may change the current directory, so it is restored afterwards. A result of 0
  // (failure) or one of at least the buffer size (too long to fit) leaves it unrestored.
  const DWORD kept = GetCurrentDirectoryA(sizeof directory, directory);
  std::string chosen;
  {
    FileSaveDialog dialog(hwnd, nullptr, filter, "", nullptr, extension);
    if (dialog.GetResult()) chosen = dialog.GetFileName();
  }
  if (kept > 0 && kept < sizeof directory) SetCurrentDirectoryA(directory);
  return chosen;
}

void TextWindow::PrintLines(const std::string& face, const std::string& document) {
  if (!ControlHwnd()) return;
  Font* printFont = new Font(face.c_str());
  Printer* printer = new Printer();
  // The control is checked again because starting the job may pump messages and let the user close
  // the window.
  if (printer->StartJob(document.c_str(), this) && ControlHwnd()) {
    ConsolePageLayout layout(LineCount(), printer->Width(), printer->Height());
    printFont->SetHeight(layout.LineHeight(), printer);
    printer->SelectFont(printFont);
    int32_t page = 0;
    for (const ConsolePageLayout::Placement& placement : layout.Lines()) {
      // The window may be closed while the abort dialog pumps.
      if (printer->errorFlag || GetUserAbort() || !ControlHwnd()) break;
      // NewPage is called only when a placement's page differs from the one being drawn, starting
      // from page 0, and each new page gets the font selected again.
      if (placement.page != page) {
        printer->NewPage();
        printer->SelectFont(printFont);
        page = placement.page;
      }
      const std::string line = LineText(placement.line);
      printer->TextOut(layout.LeftMargin(), placement.y, line.c_str());
    }
  }
  // Also after a refused start: it gives the window back its input.
  printer->EndJob(this);
  delete printer;
  delete printFont;
  if (ControlHwnd()) Refocus();
}

bool TextWindow::PutTextOnClipboard(const std::string& text, size_t slack) {
  // Zero-filled: the slack after the text ends it.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, text.size() + (slack > 0 ? slack : 1));
  if (!block) return false;
  if (void* p = GlobalLock(block)) {
    std::memcpy(p, text.data(), text.size());
    GlobalUnlock(block);
  }
  bool handedOver = false;
  if (OpenClipboard(hwnd)) {
    // The clipboard is emptied, which takes ownership of it, before CF_TEXT is set; either step
    // failing leaves the block with this code.
    handedOver = EmptyClipboard() && SetClipboardData(CF_TEXT, block) != nullptr;
    CloseClipboard();
  }
  if (!handedOver) GlobalFree(block);  // the clipboard owns it only once it took it
  return handedOver;
}
