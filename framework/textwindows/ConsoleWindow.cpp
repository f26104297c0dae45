#include "ConsoleWindow.h"

#include <cstring>
#include <string>

#include "Font.h"
#include "WrapText.h"
#include "MemoryBuffer.h"
#include "MessagePump.h"
#include "StringEdit.h"
#if !KV_CONSOLE_EDITOR
#include "LoadResText.h"
#endif

namespace {

int32_t gLiveConsoles = 0;

#if KV_CONSOLE_EDITOR
constexpr COLORREF kOnWhite = RGB(0, 255, 255);
#else
constexpr COLORREF kOnWhite = RGB(240, 240, 240);
#endif

constexpr int32_t kAnswerLine = 100;  // bytes read of the last line while waiting
constexpr int32_t kPrintLine = 200;   // bytes read of each printed line
constexpr int32_t kAnswerPollMs = 55;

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
                             HWND owner, const char* firstLine, Bars bars)
    : TextWindow(showCommand, title, x, y, width, height, owner,
                 ActionIds{kToFile, kToPrinter, kToClipboard, kHome, kEnd}) {
#if !KV_CONSOLE_EDITOR
  systemMenu = GetSystemMenu(hwnd, FALSE);
#endif
  const std::string texts[] = {MenuText(0), MenuText(1), MenuText(2), MenuText(3), MenuText(4)};
  AppendActionItems(texts);
  MakeBackground(kOnWhite);

  font = new Font("System");
  font->SetPitch(1);

  RECT client{};
  GetClientRect(hwnd, &client);
  // Made and given its font while hidden, then shown: an edit control with
  // scroll bars redraws them at its creation and at every font change when
  // it is visible, which costs a tenth of a second and more under Wine.
  DWORD hidden = StringEdit::kChildStyle & ~static_cast<DWORD>(WS_VISIBLE);
  if (bars == Bars::None) hidden &= ~static_cast<DWORD>(WS_HSCROLL | WS_VSCROLL);
#if KV_CONSOLE_EDITOR
  edit = new StringEdit(0, this, -1, -1, client.right, client.bottom, "", hidden);
#else
  edit = new StringEdit(0, this, -1, -1, client.right + 2, client.bottom + 2, "", hidden);
#endif
  edit->SetFont(font);
  if (HWND h = edit->GetHwnd()) SendMessageA(h, EM_LIMITTEXT, 0, 0);
  if (firstLine) AppendLine(firstLine);
  SubclassControl(EditProc);
  if (HWND h = edit->GetHwnd()) ShowWindow(h, SW_SHOWNA);
  ++gLiveConsoles;

  closeRequest = 0;
  released = 0;
  Invalidate();
  // Painted before the caller writes into it: at once, frame and text,
  // rather than after a fixed pause (a tenth of a second of every console,
  // and of every in-process run's "running" window, which the user waited
  // for; on a loaded machine the pause did not even make sure of the paint).
  UpdateWindow(hwnd);
  PumpMessages();
}

ConsoleWindow::~ConsoleWindow() { Release(); }

int32_t ConsoleWindow::LiveCount() { return gLiveConsoles; }

HWND ConsoleWindow::GetEditHwnd() const { return edit ? edit->GetHwnd() : nullptr; }

// ---- handlers ---------------------------------------------------------------

LRESULT ConsoleWindow::OnDestroy() { return 0; }

LRESULT ConsoleWindow::OnClose() {
  // A WM_CLOSE (another program's, the task list's) is one more road of
  // the user's close: it ends the window as the close box does, and is
  // refused where Close is greyed.
  OnCloseCommand();
  return 0;
}

void ConsoleWindow::Release() {
  if (released) return;
  if (edit) {
    // The edit control goes first: while it is destroyed it may still ask
    // for its colours.
    RestoreControlProc();
    delete edit;
    edit = nullptr;
    --gLiveConsoles;
  }
  ReleaseDrawingTools();
  released = 1;
}

LRESULT ConsoleWindow::OnCloseCommand() {
  // A greyed Close is not used by any road (Alt+F4 included); Ctrl+Y still
  // closes.
  if (!CloseGreyed()) CloseByUser();
  return 1;
}

LRESULT ConsoleWindow::OnSize(int32_t width, int32_t height) {
  if (edit && width >= 1) {
#if KV_CONSOLE_EDITOR
    edit->Resize(width, height);
    edit->SetFocus();
#else
    FillClient(width, height);
#endif
  }
  return DefaultProcessing();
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
  Release();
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

int32_t ConsoleWindow::VisibleColumns() const {
  HWND h = edit ? edit->GetHwnd() : nullptr;
  if (!h) return 0;
  RECT client;
  if (!GetClientRect(h, &client)) return 0;
  HDC dc = GetDC(h);
  if (!dc) return 0;
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(h, WM_GETFONT, 0, 0)));
  TEXTMETRICA metrics;
  const bool measured = GetTextMetricsA(dc, &metrics) != 0;
  SelectObject(dc, old);
  ReleaseDC(h, dc);
  if (!measured || metrics.tmAveCharWidth <= 0) return 0;
  // The edit control's own margins take about a character.
  return static_cast<int32_t>(client.right / metrics.tmAveCharWidth) - 1;
}

void ConsoleWindow::AppendWrapped(const char* text) {
  const int32_t columns = VisibleColumns();
  if (columns <= 0) {
    AppendLine(text);
    return;
  }
  for (const std::string& line : WrapToColumns(text ? text : "", static_cast<size_t>(columns)))
    AppendLine(line.c_str());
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

int32_t ConsoleWindow::LineCount() const { return edit ? edit->GetLineCount() : 0; }

std::string ConsoleWindow::LineText(int32_t index) const {
  char line[kPrintLine] = "";
  if (edit) edit->GetLine(index, line, sizeof line);
  return line;
}

void ConsoleWindow::Focus() {
  if (edit) edit->SetFocus();
}

// ---- keys ---------------------------------------------------------------------

namespace {

// Keys that change the text without writing a character of their own.
bool WritesNoCharacter(int32_t code) { return code == VK_ESCAPE || code == '\r' || code == '\b'; }

}  // namespace

LRESULT ConsoleWindow::OnKeyDown(int32_t key) {
  if (!TextWindow::OnKeyDown(key)) return 0;
  // Delete, and Shift+Insert's paste, change the text at a key-down.
  if (typingHeld && (key == VK_DELETE || key == VK_INSERT)) return 0;
  return 1;
}

LRESULT ConsoleWindow::OnChar(int32_t code) {
  if (!TextWindow::OnChar(code)) return 0;
  if (typingHeld) return 0;
  // Backspace on the empty answer line would join it to the line above,
  // whose first letter would then be taken for the answer (a table's 'S'
  // sends its values); Escape and Enter would answer nothing at all.
  if (waiting && WritesNoCharacter(code)) {
    keyAnswer = static_cast<char>(code);
    return 0;
  }
  return 1;
}

#if !KV_CONSOLE_EDITOR
char ConsoleWindow::WaitForAnswer() {
  char line[kAnswerLine];
  struct Waiting {
    ConsoleWindow& console;
    explicit Waiting(ConsoleWindow& c) : console(c) {
      console.waiting = true;
      console.keyAnswer = 0;
    }
    ~Waiting() { console.waiting = false; }
  } scope(*this);
  // Ends on a user close (WM_CLOSE included), when the window went with its
  // owner, and when the program quits: no input would come.
  while (!closeRequest && !released && hwnd && !QuitRequested()) {
    if (keyAnswer) return keyAnswer;
    line[0] = '\0';
    int32_t length = edit->GetLine(edit->GetLineCount() - 1, line, sizeof line);
    // A message (the typed answer) ends the step at once, and the line is
    // read again then: the answer is taken without waiting out the step.
    if (WaitPumping(kAnswerPollMs) == WaitEnd::Messages && length == 0 && edit && !closeRequest && !released) {
      line[0] = '\0';
      length = edit->GetLine(edit->GetLineCount() - 1, line, sizeof line);
    }
    if (keyAnswer) return keyAnswer;
    if (length != 0) return line[0];
  }
  return 0;
}
#endif

// ---- the system-menu actions -------------------------------------------------

void ConsoleWindow::Refocus() {
  if (!edit) return;
  edit->SetFocus();
  GoEnd();
}

void ConsoleWindow::CopyToClipboard() {
  if (!edit) return;
  edit->SetSelection(0, -1);
  // The whole text, as the edit control's own copy of it would be; put
  // there here, since the control's copy does not tell whether it was made.
  HWND h = edit->GetHwnd();
  std::string text;
  if (h) {
    text.resize(static_cast<size_t>(GetWindowTextLengthA(h)) + 1);
    text.resize(static_cast<size_t>(GetWindowTextA(h, &text[0], static_cast<int>(text.size()))));
  }
  const bool copied = PutTextOnClipboard(text, 1);
  Refocus();
  if (!copied) {
    ReportError(this, "Unable to copy the text to the clipboard: another program holds it");
    return;
  }
  MessageBeep(0);
}

void ConsoleWindow::SaveToFile() {
  if (!edit) return;
  const std::string chosen = ChooseSaveFile(kSaveFilter, kSaveExtension);
  if (!edit) return;  // closed meanwhile
  std::string error;
  if (!chosen.empty() && !edit->SaveFile(chosen.c_str(), &error))
    ReportError(this, "Unable to write %s: %s", chosen.c_str(), error.c_str());
  Refocus();
}

void ConsoleWindow::Print() { PrintLines(PrintFace(), DocumentName()); }
