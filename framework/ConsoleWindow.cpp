#include "ConsoleWindow.h"
#include "TextWindowKeys.h"

#include <cstring>
#include <string>

#include "Brush.h"
#include "ConsolePageLayout.h"
#include "FileDialogs.h"
#include "Font.h"
#include "MemoryBuffer.h"
#include "MessagePump.h"
#include "Printer.h"
#include "StringEdit.h"
#if !KV_CONSOLE_EDITOR
#include "LoadResText.h"
#endif

namespace {

int32_t gLiveConsoles = 0;
WNDPROC gSubclassProc = nullptr;

constexpr COLORREF kWhite = RGB(255, 255, 255);
#if KV_CONSOLE_EDITOR
constexpr COLORREF kOnWhite = RGB(0, 255, 255);
#else
constexpr COLORREF kOnWhite = RGB(240, 240, 240);
#endif

constexpr int32_t kAnswerLine = 100;  // bytes read of the last line while waiting
constexpr int32_t kPrintLine = 200;   // bytes read of each printed line
constexpr int32_t kAnswerPollMs = 55;
constexpr int32_t kFirstPaintMs = 100;

const char kSaveFilter[] = "(*.lis)|*.lis|(*.*)|*.*|";
const char kSaveExtension[] = "*.lis";

// The texts of this build: the framework's from its string table, the
// editor's fixed.
#if KV_CONSOLE_EDITOR
std::string MenuText(int32_t order) {
  static const char* const kTexts[] = {"to File\tCtlr+F", "to Printer\tCtrl+P", "to Clipboard\tCtrl+C",
                                       "Home\tCtrl+H", "End\tCtrl+E"};
  return kTexts[order];
}
std::string PrintFace() { return "Courier New"; }
std::string DocumentName() { return "Listing"; }
#else
constexpr int32_t kFirstMenuText = 6204;
constexpr int32_t kPrintFaceText = 6052;
constexpr int32_t kDocumentText = 6211;
std::string MenuText(int32_t order) { return LoadResText(kFirstMenuText + order, 0); }
std::string PrintFace() { return LoadResText(kPrintFaceText, 0); }
std::string DocumentName() { return LoadResText(kDocumentText, 0); }
#endif

}  // namespace

ConsoleWindow::ConsoleWindow(int showCommand, const char* title, int x, int y, int width, int height,
                             HWND owner)
    : Window(showCommand, title, x, y, width, height, nullptr, owner, WS_OVERLAPPEDWINDOW) {
  HMENU menu = GetSystemMenu(hwnd, FALSE);
#if !KV_CONSOLE_EDITOR
  systemMenu = menu;
#endif
  if (menu) {
    const int32_t ids[] = {kToFile, kToPrinter, kToClipboard, kHome, kEnd};
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    for (int32_t i = 0; i < 5; ++i) {
      if (i == 3) AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
      const std::string text = MenuText(i);
      AppendMenuA(menu, MF_STRING, static_cast<UINT_PTR>(ids[i]), text.c_str());
    }
  }

  backgroundColour = GetSysColor(COLOR_WINDOW);
  if (backgroundColour == kWhite) backgroundColour = kOnWhite;
  background = new Brush(backgroundColour);

  font = new Font("System");
  font->SetPitch(1);

  RECT client{};
  GetClientRect(hwnd, &client);
#if KV_CONSOLE_EDITOR
  edit = new StringEdit(0, this, -1, -1, client.right, client.bottom, "");
#else
  edit = new StringEdit(0, this, -1, -1, client.right + 2, client.bottom + 2, "");
#endif
  edit->SetFont(font);
  if (HWND h = edit->GetHwnd()) {
    SendMessageA(h, EM_LIMITTEXT, 0, 0);
    if (gLiveConsoles == 0) gSubclassProc = EditProc;
    oldEditProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(gSubclassProc)));
  }
  ++gLiveConsoles;

  closeRequest = 0;
  released = 0;
  Invalidate();
  SleepPumping(kFirstPaintMs);  // painted before the caller writes into it
}

ConsoleWindow::~ConsoleWindow() { OnClose(); }

int32_t ConsoleWindow::LiveCount() { return gLiveConsoles; }

HWND ConsoleWindow::GetEditHwnd() const { return edit ? edit->GetHwnd() : nullptr; }

// ---- handlers ---------------------------------------------------------------

LRESULT ConsoleWindow::OnPaint(PAINTSTRUCT*) {
  if (edit && hwnd && GetActiveWindow() == hwnd) edit->SetFocus();
  return 0;
}

LRESULT ConsoleWindow::OnDestroy() { return 0; }

LRESULT ConsoleWindow::OnClose() {
  if (released) return 0;
  if (edit) {
    // The edit control goes first: while it is destroyed it may still ask
    // for its colours.
    HWND h = edit->GetHwnd();
    if (h && oldEditProc && IsWindow(h))
      SetWindowLongPtrA(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(oldEditProc));
    delete edit;
    edit = nullptr;
    --gLiveConsoles;
  }
  delete font;
  font = nullptr;
  delete background;
  background = nullptr;
  released = 1;
  return 0;
}

LRESULT ConsoleWindow::OnKeyDown(int32_t key) { return textwindow::CtrlDown() && textwindow::IsWindowCtrlKey(key) ? 0 : 1; }

LRESULT ConsoleWindow::OnChar(int32_t code) { return textwindow::CtrlDown() && textwindow::IsWindowCtrlKey(code + 64) ? 0 : 1; }

LRESULT ConsoleWindow::OnKeyUp(int32_t key) {
  if (!textwindow::CtrlDown() || !textwindow::IsWindowCtrlKey(key)) return 1;
  switch (key) {
    case 'C': CopyToClipboard(); break;
    case 'E': GoEnd(); break;
    case 'F': SaveToFile(); break;
    case 'H': GoHome(); break;
    case 'P': Print(); break;
    case 'Y': CloseByUser(); break;  // this object must not be touched after
    default: break;
  }
  return 0;
}

LRESULT ConsoleWindow::OnSysCommand(int32_t command) {
  switch (command) {
    case kToFile: SaveToFile(); return 1;
    case kToPrinter: Print(); return 1;
    case kToClipboard: CopyToClipboard(); return 1;
    case kHome: GoHome(); return 1;
    case kEnd: GoEnd(); return 1;
    default: break;
  }
  // The low four bits of a system command are the system's own.
  if ((static_cast<UINT>(command) & 0xFFF0) == SC_CLOSE) {
    // A greyed Close is not used by any road (Alt+F4 included); Ctrl+Y still
    // closes.
    if (!CloseGreyed()) CloseByUser();
    return 1;
  }
  return DefaultProcessing();
}

LRESULT ConsoleWindow::OnSize(int32_t width, int32_t height) {
  if (edit && width >= 1) {
#if KV_CONSOLE_EDITOR
    edit->Resize(width, height);
#else
    if (HWND h = edit->GetHwnd()) MoveWindow(h, -1, -1, width + 2, height + 2, TRUE);
#endif
    edit->SetFocus();
  }
  return DefaultProcessing();
}

LRESULT ConsoleWindow::OnCtlColor(HDC dc, HWND control) {
  if (!background) return DefaultProcessing();
  if (edit && control == edit->GetHwnd()) ::SetBkColor(dc, backgroundColour);
  return reinterpret_cast<LRESULT>(background->GetHandle());
}

LRESULT CALLBACK ConsoleWindow::EditProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* console = dynamic_cast<ConsoleWindow*>(Window::FromHandle(GetParent(h)));
  WNDPROC old = console && console->oldEditProc ? console->oldEditProc : textwindow::ClassProcOf("edit");
  LRESULT pass = 1;
  if (console) {
    const int32_t code = LOWORD(wParam);
    switch (message) {
      case WM_KEYDOWN: pass = console->OnKeyDown(code); break;
      case WM_KEYUP: pass = console->OnKeyUp(code); break;  // Ctrl+Y ends the console here
      case WM_CHAR: pass = console->OnChar(code); break;
      default: break;
    }
  }
  if (!pass) return 0;
  return old ? CallWindowProcA(old, h, message, wParam, lParam) : DefWindowProcA(h, message, wParam, lParam);
}

// ---- closing ----------------------------------------------------------------

bool ConsoleWindow::CloseGreyed() const {
  HMENU menu = hwnd ? GetSystemMenu(hwnd, FALSE) : nullptr;
  if (!menu) return false;
  UINT state = GetMenuState(menu, SC_CLOSE, MF_BYCOMMAND);
  return state != static_cast<UINT>(-1) && (state & (MF_GRAYED | MF_DISABLED)) != 0;
}

void ConsoleWindow::CloseByUser() {
  closeRequest = 1;
  OnClose();
  if (hwnd) DestroyWindow(hwnd);  // WM_NCDESTROY clears hwnd; the object lives on
}

#if !KV_CONSOLE_EDITOR
void ConsoleWindow::DisableClose() {
  if (systemMenu) EnableMenuItem(systemMenu, SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
}
#endif

// ---- text -------------------------------------------------------------------

void ConsoleWindow::AppendLine(const char* text) {
  if (!edit) return;
  // Callers' lines stay far below the old 1021 (editor 97) characters; a
  // longer one goes in whole rather than cut.
  std::string line = text ? text : "";
  line += "\r\n";
  edit->SetText(line.c_str());
}

void ConsoleWindow::SetTextFromBuffer(MemoryBuffer* buffer) {
  if (!edit || !buffer || !buffer->GetHandle()) return;
  const int32_t offered = buffer->GetLength();
  edit->SetTextFromBuffer(buffer->GetHandle(), offered + 1);
  // A control that refused the whole text got it cut in steps that fall
  // inside a row. A half row must not stay last: the wait for an answer
  // would take its first character for the user's key.
  HWND h = edit->GetHwnd();
  if (!h || GetWindowTextLengthA(h) >= offered) return;
  const int32_t lastStart = edit->LastLineStart();
  if (GetWindowTextLengthA(h) > lastStart) {
    SendMessageA(h, EM_SETSEL, static_cast<WPARAM>(lastStart), -1);
    SendMessageA(h, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(""));
    SendMessageA(h, EM_SETSEL, 0, 0);
  }
}

void ConsoleWindow::LoadFile(const char* path) {
  if (edit) edit->LoadFile(path);
}

#if !KV_CONSOLE_EDITOR
void ConsoleWindow::Clear() {
  if (!edit) return;
  edit->SetSelection(0, -1);
  edit->SetText("");
}
#endif

void ConsoleWindow::GoHome() {
  if (edit) edit->SetSelection(0, 0);
}

void ConsoleWindow::GoEnd() {
  if (!edit) return;
  const int32_t start = edit->LastLineStart();
  edit->SetSelection(start, start);
}

void ConsoleWindow::Focus() {
  if (edit) edit->SetFocus();
}

#if !KV_CONSOLE_EDITOR
char ConsoleWindow::WaitForAnswer() {
  char line[kAnswerLine];
  // Ends on a user close, on a plain WM_CLOSE (the edit control is gone then
  // too), when the window went with its owner, and when the program quits:
  // no input would come.
  while (!closeRequest && !released && hwnd && !QuitRequested()) {
    line[0] = '\0';
    const int32_t length = edit->GetLine(edit->GetLineCount() - 1, line, sizeof line);
    SleepPumping(kAnswerPollMs);
    if (length != 0) return line[0];
  }
  return 0;
}
#endif

// ---- the system-menu actions -------------------------------------------------

void ConsoleWindow::CopyToClipboard() {
  if (!edit) return;
  edit->SetSelection(0, -1);
  if (HWND h = edit->GetHwnd()) SendMessageA(h, WM_COPY, 0, 0);
  edit->SetFocus();
  GoEnd();
  MessageBeep(0);
}

void ConsoleWindow::SaveToFile() {
  if (!edit) return;
  // The common dialog makes the chosen folder current; the framework's files
  // named without a folder must stay where they are.
  char directory[MAX_PATH] = "";
  const DWORD kept = GetCurrentDirectoryA(sizeof directory, directory);
  std::string chosen;
  {
    FileSaveDialog dialog(hwnd, nullptr, kSaveFilter, "", nullptr, kSaveExtension);
    if (dialog.GetResult()) chosen = dialog.GetFileName();
  }
  if (kept > 0 && kept < sizeof directory) SetCurrentDirectoryA(directory);
  if (!edit) return;  // closed meanwhile
  if (!chosen.empty() && !edit->SaveFile(chosen.c_str()))
    ReportError(this, "Unable to write %s", chosen.c_str());
  if (!edit) return;
  edit->SetFocus();
  GoEnd();
}

void ConsoleWindow::Print() {
  if (!edit) return;
  const std::string face = PrintFace();
  const std::string document = DocumentName();
  Font* printFont = new Font(face.c_str());
  Printer* printer = new Printer();
  if (printer->StartJob(document.c_str(), this) && edit) {
    ConsolePageLayout layout(edit->GetLineCount(), printer->Width(), printer->Height());
    printFont->SetHeight(layout.LineHeight(), printer);
    printer->SelectFont(printFont);
    int32_t page = 0;
    char line[kPrintLine];
    for (const ConsolePageLayout::Placement& placement : layout.Lines()) {
      if (printer->errorFlag || GetUserAbort() || !edit) break;
      if (placement.page != page) {
        printer->NewPage();
        printer->SelectFont(printFont);
        page = placement.page;
      }
      line[0] = '\0';
      edit->GetLine(placement.line, line, sizeof line);
      printer->TextOut(layout.LeftMargin(), placement.y, line);
    }
  }
  // Also after a refused start: it gives the console back its input.
  printer->EndJob(this);
  delete printer;
  delete printFont;
  if (!edit) return;
  edit->SetFocus();
  GoEnd();
}
