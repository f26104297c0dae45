#include "ListingWindow.h"

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "Font.h"
#include "InputDialog.h"
#include "ListBox.h"
#include "ListingText.h"
#include "LoadResText.h"
#include "MessageDialog.h"
#include "MessagePump.h"
#include "ProfileSettings.h"
#include "ProfileStore.h"
#include "ResFormat.h"
#include "TextFile.h"
#include "res/TablesIds.h"
#include "rowpan32.h"

namespace {

int32_t gLiveListings = 0;

constexpr COLORREF kOnWhite = RGB(240, 240, 240);

constexpr int32_t kFirstPaintMs = 100;
constexpr int32_t kLoadPauseMs = 50;
constexpr int32_t kClipboardSlack = 100;
constexpr int32_t kFontSizeText = 40;  // bytes of the dialog's text
constexpr int32_t kFontSizeLength = 39;

constexpr int32_t kMenuFile = 6204;  // 6204-6208: file, printer, clipboard, home, end
constexpr int32_t kMenuFontSize = 16208;
constexpr int32_t kFaceText = 6209;
constexpr int32_t kSaveFilterText = 6202;
constexpr int32_t kSaveExtensionText = 6203;
constexpr int32_t kPrintFaceText = 6052;
constexpr int32_t kDocumentText = 6211;

constexpr int32_t kSizeRefusedText = 17315;
constexpr int32_t kStoredSizeRefusedText = 17316;

// The stored size; one the listing cannot show (or no number) gives the
// default, and the user is told so once for each such text while the
// program runs.
int32_t FontSizeOfProfile(Window* owner) {
  static std::set<std::string> told;
  char value[kFontSizeBuffer] = "";
  GetPrivateProfileStringA(kVildeSection, kFontSizeKey, kFontSizeDefault, value, sizeof value, kProfileFile);
  int32_t size = 0;
  if (FontSizeFromText(value, &size) && ListingShowsFontSize(size)) return size;
  if (told.insert(value).second) {
    const std::string text = FormatResText(kStoredSizeRefusedText, value, static_cast<int>(kDefaultListingFont));
    MessageDialog message(MessageDialog::kInformation, owner, text.c_str());
  }
  return kDefaultListingFont;
}

}  // namespace

ListingWindow::ListingWindow(int showCommand, const char* title, int x, int y, int width, int height)
    : TextWindow(showCommand, title, x, y, width, height, nullptr,
                 ActionIds{kToFile, kToPrinter, kToClipboard, kHome, kEnd}) {
  std::string texts[5];
  for (int32_t i = 0; i < 5; ++i) texts[i] = LoadResText(kMenuFile + i, 0);
  AppendActionItems(texts);
  if (HMENU menu = hwnd ? GetSystemMenu(hwnd, FALSE) : nullptr) {
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    const std::string text = LoadResText(kMenuFontSize, 0);
    AppendMenuA(menu, MF_STRING, kFontSize, text.c_str());
  }
  MakeBackground(kOnWhite);

  font = new Font(LoadResText(kFaceText, 0), static_cast<BYTE>(OEM_CHARSET));
  font->SetPitch(1);
  fontSize = FontSizeOfProfile(this);
  font->SetHeight(fontSize, this);

  RECT client{};
  if (hwnd) GetClientRect(hwnd, &client);
  listBox = new ListBox(0, this, -1, -1, client.right + 2, client.bottom + 2, "");
  listBox->SetFont(font);
  SubclassControl(ListBoxProc);
  ++gLiveListings;
  released = 0;

  Invalidate();
  SleepPumping(kFirstPaintMs);
  // The user may have closed the window while it was being painted.
  if (HWND h = GetListHwnd()) RowPanAttach(h);
}

ListingWindow::~ListingWindow() { Release(); }

int32_t ListingWindow::LiveCount() { return gLiveListings; }

HWND ListingWindow::GetListHwnd() const { return listBox ? listBox->GetHwnd() : nullptr; }

int32_t ListingWindow::LineCount() const {
  HWND h = GetListHwnd();
  if (!h) return 0;
  const LRESULT count = SendMessageA(h, LB_GETCOUNT, 0, 0);
  return count == LB_ERR ? 0 : static_cast<int32_t>(count);
}

std::string ListingWindow::LineText(int32_t index) const {
  HWND h = GetListHwnd();
  if (!h) return std::string();
  const LRESULT length = SendMessageA(h, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length == LB_ERR || length <= 0) return std::string();
  std::string text(static_cast<size_t>(length) + 1, '\0');
  SendMessageA(h, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&text[0]));
  text.resize(std::strlen(text.c_str()));
  return text;
}

// ---- handlers ---------------------------------------------------------------

LRESULT ListingWindow::OnDestroy() { return 0; }

LRESULT ListingWindow::OnClose() {
  // A WM_CLOSE (another program's, the task list's) ends the window as the
  // close box does; the object may be gone after.
  CloseByUser();
  return 0;
}

void ListingWindow::Release() {
  if (released) return;
  if (HWND h = GetListHwnd()) RowPanDetach(h);
  RestoreControlProc();
  // The list box goes first: while it is destroyed it may still ask for
  // its colours and use its font.
  delete listBox;
  listBox = nullptr;
  ReleaseDrawingTools();
  --gLiveListings;
  released = 1;
}

LRESULT ListingWindow::OnKeyUp(int32_t key) {
  if (key == 'S' && GetKeyState(VK_CONTROL) < 0) {
    HoldForAction();
    ChooseFontSize();
    const bool open = !released;
    EndOfAction();
    return open ? 1 : 0;
  }
  return TextWindow::OnKeyUp(key);
}

LRESULT ListingWindow::OnSysCommand(int32_t command) {
  if (command == kFontSize) {
    HoldForAction();
    ChooseFontSize();
    EndOfAction();  // this object may be gone after
    return 1;
  }
  return TextWindow::OnSysCommand(command);
}

LRESULT ListingWindow::OnCloseCommand() {
  CloseByUser();  // this object is gone
  return 0;
}

LRESULT ListingWindow::OnSize(int32_t width, int32_t height) {
  if (width >= 1) FillClient(width, height);
  return DefaultProcessing();
}

// ---- closing ----------------------------------------------------------------

void ListingWindow::CloseByUser() {
  Release();
  if (held) {
    // The creating command or a running action still uses the object: the
    // window goes now, the object when the last of them lets go.
    closedWhileHeld = 1;
    if (hwnd) DestroyWindow(hwnd);
    return;
  }
  delete this;
}

void ListingWindow::HoldForAction() { ++held; }

void ListingWindow::EndOfAction() {
  if (--held == 0 && closedWhileHeld) delete this;
}

void ListingWindow::LetGo() { EndOfAction(); }

// ---- lines --------------------------------------------------------------------

void ListingWindow::AddLine(const char* text) {
  HWND h = GetListHwnd();
  if (!h) return;
  const char* line = text ? text : "";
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
  const std::vector<std::string> lines = ListingLinesOf(text);
  // Room for every line at once, not a few more items at a time.
  if (HWND h = GetListHwnd()) SendMessageA(h, LB_INITSTORAGE, lines.size(), static_cast<LPARAM>(text.size() + lines.size()));
  int32_t count = 0;
  for (const std::string& line : lines) {
    if (released) return;  // closed during the pause
    AddLine(line.c_str());
    if (++count == kListingFirstScreen) {
      redraw(true);
      ++loadPauses;
      SleepPumping(kLoadPauseMs);
      redraw(false);
    }
  }
  redraw(true);
}

void ListingWindow::GoHome() {
  if (HWND h = GetListHwnd()) SendMessageA(h, LB_SETTOPINDEX, 0, 0);
}

void ListingWindow::GoEnd() {
  HWND h = GetListHwnd();
  const int32_t count = LineCount();
  if (h && count > 0) SendMessageA(h, LB_SETTOPINDEX, static_cast<WPARAM>(count - 1), 0);
}

// ---- the system-menu actions -------------------------------------------------

void ListingWindow::ChooseFontSize() {
  if (released) return;
  char text[kFontSizeText];
  std::snprintf(text, sizeof text, "%d", static_cast<int>(fontSize));
  std::string answer = text;
  {
    // Selected, so that what is typed is the new size (12, not 612).
    InputDialog dialog(IDD_FONT_SIZE, this, text, kFontSizeLength, InputDialog::Opening::TextSelected);
    if (dialog.GetResult()) answer = dialog.GetText();
  }
  if (released) return;
  int32_t size = 0;
  if (!FontSizeFromText(answer, &size) || !ListingShowsFontSize(size)) {
    // Stored, it would make every later listing a blank page (or, no
    // number, be read as the face's own size).
    const std::string refused = FormatResText(kSizeRefusedText, answer.c_str(), static_cast<int>(kSmallestListingFont),
                                              static_cast<int>(kLargestListingFont), static_cast<int>(fontSize));
    MessageDialog message(MessageDialog::kInformation, this, refused.c_str());
    return;
  }
  // A cancelled dialog writes the unchanged size back.
  std::string notStored;
  const bool stored = StoreProfileValue(kVildeSection, kFontSizeKey, answer.c_str(), &notStored);
  fontSize = size;
  font->SetHeight(fontSize, this);
  listBox->SetFont(font);
  Update();
  Invalidate();
  if (!stored) {
    MessageDialog message(MessageDialog::kInformation, this, notStored.c_str());
  }
}

void ListingWindow::CopyToClipboard() {
  if (released) return;
  std::vector<std::string> items;
  const int32_t count = LineCount();
  items.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) items.push_back(LineText(i));
  // The beep says "copied": a copy that was not made says so instead.
  if (!PutTextOnClipboard(ListingClipboardText(items), kClipboardSlack)) {
    ReportError(this, "Unable to copy the listing to the clipboard: another program holds it");
    return;
  }
  MessageBeep(0);
}

void ListingWindow::Refocus() {
  if (!released) listBox->SetFocus();
}

void ListingWindow::SaveToFile() {
  if (released) return;
  const std::string filter = LoadResText(kSaveFilterText, 0);
  const std::string extension = LoadResText(kSaveExtensionText, 1);
  const std::string chosen = ChooseSaveFile(filter.c_str(), extension.c_str());
  if (released) return;  // closed meanwhile
  if (!chosen.empty()) {
    std::vector<std::string> items;
    const int32_t count = LineCount();
    for (int32_t i = 0; i < count; ++i) items.push_back(LineText(i));
    std::string error;
    if (!textfile::WriteLines(chosen, items, &error))
      ReportError(this, "Unable to write %s: %s", chosen.c_str(), error.c_str());
  }
  Refocus();
}

void ListingWindow::Print() {
  if (released) return;
  const std::string face = LoadResText(kPrintFaceText, 0);
  const std::string document = LoadResText(kDocumentText, 1);
  PrintLines(face, document);
}
