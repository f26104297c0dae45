/*
 * Runs the main editor dialog from start to close. The constructor builds the deck and backup
 * paths from the command line, then runs the modal loop, inside which OnInitDialog creates the
 * list, the radio and color buttons, the icon strip and the tooltips, and then loads the deck or
 * quits with a fatal message. LoadFile replaces the InputFileLines model and refills the
 * owner-drawn list, which OnDrawItem paints with an icon per line kind. ReadCommand and
 * SaveCommand act on the deck, on its backup when Ctrl is held, or on a file picked when Alt is
 * held. The shared state (model, lineCount, currentName, the mode flags and deckStamp) decides
 * when to ask before overwriting.
 */
#include "MainEditorDialog.h"

#include <commctrl.h>

#include <cstdio>
#include <cstring>
#include <iterator>

#include "Application.h"
#include "BarTooltips.h"
#include "CautionQuestion.h"
#include "ColorButton.h"
#include "ConsoleWindow.h"
#include "FileDialogs.h"
#include "InputFileLines.h"
#include "ListBox.h"
#include "MessageDialog.h"
#include "RadioButton.h"
#include "TextFile.h"
#include "TypeCatalogue.h"
#include "Window.h"
#include "huepad32.h"
#include "res/EditorIds.h"

namespace {

// Bare names held in currentName. Read and Save ask before loading over, or writing to, a deck
// whose name differs from the one shown.
const char kDeckName[] = "FOR001.DAT";
const char kBackupName[] = "FOR001.BAK";
const char kFileFilter[] = "(*.*)|*.*|(*.dat)|*.dat|(*.bak)|*.bak|";
const char kOverwrite[] = "Overwrite current Data ?";
const char kHelpFile[] = "OSTREL.TXT";

// kTimerButtons has the same value as the edit commands' timer, so a refresh set there is answered
// here. kTimerFocus keeps firing until Close kills it.
enum : UINT_PTR { kTimerButtons = 2, kTimerFocus = 3, kTimerHelp = 4 };

// Items with tooltips, in the order they are added.
const int32_t kTooltipItems[] = {IDC_SAVE, IDC_EXIT, IDC_LIST, IDC_DELETE, IDC_EDIT, IDC_NEW,
                                 IDC_INSERT, IDC_LONG, IDC_SHORT, IDC_BEFORE, IDC_AFTER, IDC_UP,
                                 IDC_DOWN, IDC_COPY, IDC_PASTE, IDC_INFO, IDC_READ};

// The high bit of GetKeyState is set while the key is down, as of the message being handled.
bool KeyHeld(int key) { return (GetKeyState(key) & 0x8000) != 0; }

// The folder a path names, whole ("C:\\Beam\\" for "Beam\\X.DAT" read from C:\\).
std::string FolderOf(const std::string& path) {
  char full[MAX_PATH];
  char* name = nullptr;
  // GetFullPathNameA returns the size it needs when the buffer is too small, so n >= sizeof full
  // means no path fits; the path then comes back unchanged.
  const DWORD n = GetFullPathNameA(path.c_str(), sizeof full, full, &name);
  if (n == 0 || n >= sizeof full) return path;
  // name points at the file part inside full, so the folder is everything before it. A path ending
  // in a backslash has no file part and is returned whole.
  return name ? std::string(full, static_cast<size_t>(name - full)) : std::string(full);
}

}  // namespace

bool IsLargeDialog(HWND window) {
  RECT rect;
  if (!GetWindowRect(window, &rect)) return false;
  // Widths are compared times ten, so anything over 765.6 pixels counts as large: 766 gives 7660 >
  // 7656, while 765 gives 7650 and does not.
  return (rect.right - rect.left) * 10 > 348 * 22;
}

MainEditorDialog::MainEditorDialog(int resourceId, Window* ownerWindow, const char* commandLine)
    : ModalDialog(resourceId, ownerWindow) {
  owner = ownerWindow ? ownerWindow->GetHwnd() : nullptr;
  givenPrefix = commandLine ? commandLine : "";
  pathsFit = paths.Build(givenPrefix);
  HuePadRegister(hwnd, 0, 0, 0);  // the dialog has no window yet: a null handle
  // The modal loop runs before the constructor returns: OnInitDialog and every command handler run
  // inside Run.
  Run();
}

MainEditorDialog::~MainEditorDialog() {
  // The dialog owns these objects, all made with new in OnInitDialog or LoadFile. A dialog that
  // quit before loading leaves them null, and deleting null does nothing.
  delete list;
  delete shortButton;
  delete longButton;
  delete beforeButton;
  delete afterButton;
  delete slitButton;
  delete limitsButton;
  delete model;
  copyBuffer.clear();
  if (icons) DeleteObject(icons);
}

LRESULT MainEditorDialog::OnInitDialog() {
  HMENU systemMenu = GetSystemMenu(hwnd, FALSE);
  AppendMenuA(systemMenu, MF_SEPARATOR, 0, nullptr);
  // The entry's id is answered in OnSysCommand with the About box.
  AppendMenuA(systemMenu, MF_STRING, IDS_ABOUT_ENTRY, "&About this GUI Editor...");

  list = new ListBox(IDC_LIST, this);
  // In a fixed font every character has the average width, which the focus rectangle in OnDrawItem
  // multiplies by the text length.
  SendMessageA(list->GetHwnd(), WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(SYSTEM_FIXED_FONT)),
               TRUE);

  shortButton = new RadioButton(IDC_SHORT, this);
  longButton = new RadioButton(IDC_LONG, this);
  beforeButton = new RadioButton(IDC_BEFORE, this);
  afterButton = new RadioButton(IDC_AFTER, this);
  // Long view and insert-after at start, matching shortView and insertBefore, which the edit
  // commands and ChangeView read.
  longButton->SetCheck(1);
  afterButton->SetCheck(1);
  shortButton->SetCheck(0);
  beforeButton->SetCheck(0);
  shortView = 0;
  insertBefore = 0;
  copyBuffer.clear();

  const bool large = IsLargeDialog(hwnd);
  icons = LoadBitmapA(GetInstance(), large ? "MyIcons2" : "MyIcons");
  // The strip holds square cells side by side: OnDrawItem copies from x = cell * iconSize, so cell
  // 3 of the large strip starts at x 57.
  iconSize = large ? 19 : 15;
  // The items are measured while the dialog is made, before it has an
  // object to ask: set their height now. An item as tall as its icon and
  // its text keeps icons and underscores from being drawn over.
  int32_t itemHeight = iconSize > 14 ? iconSize : 14;
  // Example: a small strip (15) with a font 16 high gives items 16 high, and a large strip with
  // the same font gives 19.
  if (HDC dc = GetDC(list->GetHwnd())) {
    HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FIXED_FONT));
    TEXTMETRICA metrics;
    if (GetTextMetricsA(dc, &metrics) && metrics.tmHeight > itemHeight) itemHeight = metrics.tmHeight;
    SelectObject(dc, old);
    ReleaseDC(list->GetHwnd(), dc);
  }
  // Overrides the 14 that OnMeasureItem answered while the dialog was being made.
  SendMessageA(list->GetHwnd(), LB_SETITEMHEIGHT, 0, itemHeight);

  // Buttons are colored by their numeric id range, so any button whose id falls between these ends
  // takes that color.
  for (int32_t id = IDC_EXIT; id <= IDC_DOWN; ++id) ColorButton(id, this).SetColor(102, 102, 0);
  for (int32_t id = IDC_READ; id <= IDC_PASTE; ++id) ColorButton(id, this).SetColor(202, 0, 0);
  ColorButton(IDC_SAVE, this).SetColor(202, 0, 0);

  CreateTooltips();

  // pathsFit comes from paths.Build in the constructor. Quitting here leaves model null, so the
  // edit commands do nothing.
  if (!pathsFit) {
    std::string text = "Path '" + givenPrefix +
                       "'\ngiven as parameter to OSTREL32.EXE is longer than 79 characters.\n"
                       "Thus, FOR001.DAT could not be opened.";
    MessageBoxA(nullptr, text.c_str(), "Fatal message issued by OSTREL", MB_OK);
    Quit();
    return 1;
  }
  // ReadProblem is empty when the file can be read; otherwise it holds the reason, which is placed
  // in the message.
  const std::string problem = ReadProblem(paths.deckPath);
  if (!problem.empty()) {
    std::string text = "Non-existing path '" + paths.deckPath +
                       "'\ngiven as parameter to OSTREL32.EXE.\nThus, FOR001.DAT could not be opened.\n" +
                       CannotReadText(paths.deckPath, FolderOf(paths.deckPath), problem);
    MessageBoxA(nullptr, text.c_str(), "Fatal message issued by OSTREL", MB_OK);
    Quit();
    return 1;
  }
  LoadFile(paths.deckPath.c_str());
  currentName = kDeckName;
  // Every 500 ms, focus returns to the list while the active window's parent is the owner; only
  // Close stops it.
  SetTimer(hwnd, kTimerFocus, 500, nullptr);
  return 1;
}

void MainEditorDialog::LoadFile(const char* path) {
  HWND box = list->GetHwnd();
  // The scroll position and the old count are taken before the reset, so a reload of the same
  // length keeps its view.
  const LRESULT top = SendMessageA(box, LB_GETTOPINDEX, 0, 0);
  const int32_t oldCount = lineCount;
  SendMessageA(box, LB_RESETCONTENT, 0, 0);
  // The old model goes before the new one is read, so lineCount and the flags are stale until they
  // are reread below.
  delete model;
  // The deck's stamp before it is read: a save by another program after
  // this moment shows at the editor's own save.
  if (std::string(path) == paths.deckPath) deckStamp = textfile::StampOf(path);
  model = new InputFileLines(path);

  lineCount = model->LineCount();
  updateFlag = model->IsUpdateMode();
  bendAngleFlag = model->IsBendAngleMode();
  linesLost = model->LinesLostOnReading();
  SendMessageA(box, LB_SETHORIZONTALEXTENT, 1000, 0);

  SendMessageA(box, WM_SETREDRAW, FALSE, 0);
  // The short view shows the same texts as after a change to it: the I/O,
  // units and special-parameter cards with what their code means.
  const int32_t zembra = model->IsZembraInput();
  for (int32_t i = 0; i < lineCount; ++i) {
    std::string text = shortView ? model->ShortText(i, zembra) : model->GetLine(i);
    SendMessageA(box, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  }
  SendMessageA(box, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(box, nullptr, TRUE);

  // New wrappers for each load; ShowTypeButtons relabels them by the new mode flags.
  delete slitButton;
  delete limitsButton;
  slitButton = new ColorButton(IDC_TYPE_SLIT, this);
  limitsButton = new ColorButton(IDC_TYPE_LIMITS, this);
  zembraFlag = model->IsZembraInput() ? 1 : 0;
  SetWindowTextA(hwnd, zembraFlag ? "Zembra GUI Input Editor" : "Kalvion GUI Input Editor");

  SetStatus(lineCount == 0 ? "Loaded input file is NONE" : "Loaded input file is current FOR001.DAT");
  // The scroll position is restored only when the line count is unchanged; otherwise the list
  // starts at its top.
  if (lineCount == oldCount && top != LB_ERR) SendMessageA(box, LB_SETTOPINDEX, top, 0);
  // A one-shot timer: OnTimer kills it before redrawing the type buttons.
  SetTimer(hwnd, kTimerButtons, 500, nullptr);

  // What the list does not show as it stands in the file.
  const std::string name = BareFileName(path);
  if (!model->HasText()) {
    const std::string problem = ReadProblem(path);
    // An unreadable file with no stated reason still gets a message, with a general reason in its
    // place.
    Inform((CannotReadText(path, FolderOf(path), problem.empty() ? "it could not be read whole" : problem) +
            "\nThe list is empty.")
               .c_str());
  }
  if (model->LinesNotLoaded() > 0) {
    char text[400];
    // Example: a file of 1200 lines with 200 not loaded gives "shows the first 1000; the other
    // 200". Text longer than 400 bytes is truncated by snprintf.
    std::snprintf(text, sizeof text,
                  "%s has %d lines; the editor holds %d (a comment behind a card may take one of its own). "
                  "The list shows the first %d; the other %d, down to the deck's end, are kept as they are "
                  "and saved after the list.",
                  name.c_str(), static_cast<int>(model->FileLineCount()), static_cast<int>(InputFileLines::kSlotCount),
                  static_cast<int>(model->FileLineCount() - model->LinesNotLoaded()),
                  static_cast<int>(model->LinesNotLoaded()));
    Inform(text);
  }
  if (linesLost > 0) {
    char text[240];
    std::snprintf(text, sizeof text,
                  "%d line(s) of %s were longer than 132 characters or held a NUL character: they are cut.",
                  static_cast<int>(linesLost), name.c_str());
    Inform(text);
  }
}

LRESULT MainEditorDialog::OnCommand(int32_t id, int32_t code) {
  switch (id) {
    case IDC_SAVE: SaveCommand(); return 1;
    case IDC_READ: ReadCommand(); return 1;
    case IDC_EXIT: Quit(); return 1;
    // The help opens from the timer, after this command message has returned.
    case IDC_INFO: SetTimer(hwnd, kTimerHelp, 500, nullptr); return 1;
    // Every id not handled here goes to EditCommand, which also refreshes the mode flags after
    // each command.
    default: return EditCommand(id, code);
  }
}

void MainEditorDialog::ReadCommand() {
  // Ctrl is tested first, so with Ctrl and Alt both held the backup is read.
  if (KeyHeld(VK_CONTROL)) {
    // Reloading what is already shown asks nothing; any other name asks before the list is
    // replaced.
    if (currentName != kBackupName && !Ask(kOverwrite)) return;
    LoadFile(paths.backupPath.c_str());
    currentName = kBackupName;
    if (lineCount > 0) SetStatus("Loaded input file is current FOR001.BAK");
  } else if (KeyHeld(VK_MENU)) {
    FileOpenDialog open(hwnd, paths.prefix.c_str(), kFileFilter, "*.dat", nullptr);
    if (!open.GetResult()) return;
    const std::string chosen = open.GetFileName();
    const std::string name = BareFileName(chosen);
    // Only bare names are compared, so a file with the same name in another folder loads without
    // asking.
    if (name != currentName && !Ask(kOverwrite)) return;
    currentName = name;
    LoadFile(chosen.c_str());
    SetStatusName("Loaded input file is %s", name);
  } else {
    if (currentName != kDeckName && !Ask(kOverwrite)) return;
    LoadFile(paths.deckPath.c_str());
    currentName = kDeckName;
  }
}

void MainEditorDialog::SaveCommand() {
  if (!model) return;
  if (lineCount <= 0) {
    // Nothing would be written, and the backups must not move without a deck.
    Inform("The list holds no lines: there is nothing to save. No file was changed.");
    return;
  }
  // An Alt save writes only the chosen file: no backups and no stamp check. The chosen name
  // becomes current, so a later plain Save asks before writing FOR001.DAT.
  if (KeyHeld(VK_MENU)) {
    FileSaveDialog save(hwnd, paths.prefix.c_str(), kFileFilter, "*.dat", nullptr);
    if (!save.GetResult()) return;
    const std::string chosen = save.GetFileName();
    const std::string name = BareFileName(chosen);
    std::string error;
    if (!model->WriteInputFile(chosen, lineCount, &error)) {
      ReportWriteFailure(chosen, error + "\nNothing was written: " + chosen + " is as it was.");
      return;
    }
    currentName = name;
    SetStatusName("Saved/loaded input file is %s", name);
    return;
  }
  if (currentName != kDeckName) {
    if (!Ask("Save Input to FOR001.DAT ?")) return;
  } else if (linesLost > 0) {
    // Writing the list back over the deck it came from writes them cut.
    char question[200];
    std::snprintf(question, sizeof question,
                  "%d line(s) of FOR001.DAT were cut on reading (longer than 132 characters, or holding a NUL). "
                  "Save Input to FOR001.DAT with them cut ?",
                  static_cast<int>(linesLost));
    // Asked only when the list came from FOR001.DAT itself; another source already asked the
    // question above.
    if (!CautionQuestion(this, question).GetResult()) return;  // No, the default, writes nothing
  }
  // Another program's save since the deck was read is not lost unasked: No,
  // also a plain Enter, keeps that deck as it is.
  if (textfile::StampOf(paths.deckPath) != deckStamp && !CautionQuestion(this, kChangedByAnotherProgram).GetResult())
    return;
  std::string error;
  // The bytes behind the deck's end-of-file mark, which no reader sees, go
  // back behind the lines as they were read.
  const std::string bytes = textfile::ToWindowsText(model->LinesToWrite(lineCount)) + model->GetTailAfterText();
  // On failure the error text is reported as it stands, and deckStamp and linesLost keep their
  // values.
  if (!SaveWithBackups(paths, bytes, &error)) {
    ReportWriteFailure(paths.deckPath, error);
    return;
  }
  // The new stamp means the next save does not take this write for another program's.
  deckStamp = textfile::StampOf(paths.deckPath);
  // The deck now holds the cut lines as they stand, so the next save does not ask about them
  // again.
  linesLost = 0;
  SetStatus("Saved/loaded input file is current FOR001.DAT");
  currentName = kDeckName;
}

void MainEditorDialog::ReportWriteFailure(const std::string& path, const std::string& reason) {
  // The reason says what was and was not written.
  std::string text = path + " was not saved";
  // An empty reason leaves only "path was not saved".
  if (!reason.empty()) text += ":\n" + reason;
  MessageBoxA(hwnd, text.c_str(), "OSTREL: Save error", MB_OK | MB_ICONERROR);
}

bool MainEditorDialog::Ask(const char* question) {
  MessageDialog dialog(MessageDialog::kQuestion, this, question);
  // A result of 1 is the Yes answer; any other result counts as No.
  return dialog.GetResult() == 1;
}

void MainEditorDialog::Inform(const char* text) {
  // Building the dialog shows it modally; the call returns once it is dismissed.
  MessageDialog dialog(MessageDialog::kInformation, this, text);
}

void MainEditorDialog::SetStatus(const std::string& text) {
  SetDlgItemTextA(hwnd, IDC_STATUS, text.c_str());
}

void MainEditorDialog::SetStatusName(const char* format, const std::string& name) {
  char text[192];
  // format must hold exactly one %s. Text over 191 characters is truncated.
  std::snprintf(text, sizeof text, format, name.c_str());
  SetStatus(text);
}

std::string MainEditorDialog::ItemTextOf(int32_t index) {
  HWND box = list->GetHwnd();
  LRESULT length = SendMessageA(box, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length == LB_ERR || length < 0) return std::string();
  // One byte more than the length for the terminator that LB_GETTEXT writes; the resize then drops
  // it, and an error or bad index gives an empty text.
  std::string text(static_cast<size_t>(length) + 1, '\0');
  LRESULT got = SendMessageA(box, LB_GETTEXT, static_cast<WPARAM>(index),
                             reinterpret_cast<LPARAM>(&text[0]));
  text.resize(got == LB_ERR || got < 0 ? 0 : static_cast<size_t>(got));
  return text;
}

LRESULT MainEditorDialog::OnDrawItem(WPARAM, LPARAM lParam) {
  auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
  if (!item || item->CtlID != IDC_LIST) return 0;
  // itemID -1 comes for an empty list. A focus-only change draws nothing, because selection is
  // shown by the rectangle drawn below.
  if (item->itemID == static_cast<UINT>(-1) || item->itemAction == ODA_FOCUS) return 1;

  const std::string text = ItemTextOf(static_cast<int32_t>(item->itemID));
  int32_t kind = InputFileLines::kEmpty;
  if (item->itemID == 0) {
    kind = InputFileLines::kTitle;  // the first line is the title, whatever it holds
  } else if (shortView) {
    // The short view's text carries a short name rather than the card, so the kind is read from
    // that name.
    kind = InputFileLines::TypeFromShortName(text);
  } else {
    // The kind alone: drawing changes no mode flag (the lines in use set
    // them, in their order, after every command).
    kind = InputFileLines::KindOfLine(text);
  }
  lastKind = kind;
  bool twoDim;
  if (shortView) {
    // Example: in the long view, "3 0.5 1 2 3 4" has six blank-separated tokens and counts as
    // two-dimensional, while "3 0.5 1" does not. In the short view, only a text starting with '1'
    // is not.
    twoDim = text.empty() || text[0] != '1';
  } else {
    int tokens = 0;
    bool inToken = false;
    for (char c : text) {
      bool blank = c == ' ' || c == '\t';
      if (!blank && !inToken) ++tokens;
      inToken = !blank;
    }
    twoDim = tokens >= 6;
  }
  const int32_t cell = TypeIconCell(kind, zembraFlag, updateFlag, twoDim);

  HDC dc = item->hDC;
  const RECT& r = item->rcItem;
  FillRect(dc, &r, GetSysColorBrush(COLOR_WINDOW));
  if (icons) {
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, icons);
    BitBlt(dc, r.left, r.top, iconSize, iconSize, memory, cell * iconSize, 0, SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
  }
  const bool large = iconSize > 15;
  TEXTMETRICA metrics;
  GetTextMetricsA(dc, &metrics);
  const int textY = r.top + ((r.bottom - r.top) - metrics.tmHeight) / 2;
  SetBkColor(dc, GetSysColor(COLOR_WINDOW));
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  // Three blanks at x 15 (or 21) paint the gap between the icon and the text at 22 (or 28) in the
  // background color.
  TextOutA(dc, r.left + (large ? 21 : 15), textY, "   ", 3);
  const int textX = r.left + (large ? 28 : 22);
  TextOutA(dc, textX, textY, text.c_str(), static_cast<int>(text.size()));
  if (item->itemState & ODS_SELECTED) {
    // The rectangle spans the icon and the text: 10 characters 8 wide put its right edge at textX
    // + 80.
    RECT focus = {r.left, textY,
                  textX + static_cast<LONG>(text.size()) * metrics.tmAveCharWidth,
                  textY + metrics.tmHeight};
    DrawFocusRect(dc, &focus);
  }
  return 1;
}

LRESULT MainEditorDialog::OnMeasureItem(WPARAM, LPARAM lParam) {
  auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
  if (!item) return 0;
  item->itemWidth = 14;
  item->itemHeight = 14;
  return 1;
}

LRESULT MainEditorDialog::OnTimer(WPARAM id) {
  switch (id) {
    case kTimerButtons:
      // Killed first so each SetTimer gives exactly one refresh.
      KillTimer(hwnd, kTimerButtons);
      ShowTypeButtons();
      return 1;
    case kTimerFocus:
      // Not killed: the focus timer keeps running for the dialog's life.
      if (GetParent(GetActiveWindow()) == owner && list) list->SetFocus();
      return 1;
    case kTimerHelp: {
      KillTimer(hwnd, kTimerHelp);
      ShowHelp();
      return 1;
    }
    default: return 0;
  }
}

void MainEditorDialog::ShowTypeButtons() {
  // The labels follow the mode flags, so the tooltip choice in OnNotify matches what each button
  // now reads.
  if (slitButton) slitButton->SetText(updateFlag ? "Update" : "Slit");
  if (limitsButton) limitsButton->SetText(zembraFlag ? "Histo-1" : "Limits");
  for (const TypeButton& button : TypeButtons) {
    // Type buttons that the dialog's resource lacks are skipped.
    if (!GetDlgItem(hwnd, button.id)) continue;
    ColorButton wrapper(button.id, this);
    if (IsTypeButtonEnabled(button.id, zembraFlag)) {
      wrapper.Enable();
      wrapper.SetColor(0, 0, 192);
    } else {
      wrapper.Disable();
      wrapper.SetColor(0, 152, 0);
    }
  }
  RECT client;
  GetClientRect(hwnd, &client);
  // Example: an 800×600 client area invalidates (600, 60, 800, 600), and UpdateWindow paints it at
  // once.
  RECT quarter = {client.right * 3 / 4, client.bottom / 10, client.right, client.bottom};
  InvalidateRect(hwnd, &quarter, TRUE);
  UpdateWindow(hwnd);
}

void MainEditorDialog::ShowHelp() {
  const bool large = IsLargeDialog(hwnd);
  // The console's size follows the dialog's size; each Info press makes a new one.
  helpConsole = new ConsoleWindow(SW_SHOWNORMAL, "Help Information", 10, 50, large ? 888 : 710, large ? 512 : 410,
                                  owner);
  // The help text from the current directory; a file that cannot be read
  // is named with its folder and the reason.
  const std::string problem = ReadProblem(kHelpFile);
  if (problem.empty()) {
    helpConsole->LoadFile(kHelpFile);
  } else {
    char folder[MAX_PATH] = "";
    // The length returned is without the terminator when the path fits; 0, or a size not below the
    // buffer, falls back to ".".
    const DWORD n = GetCurrentDirectoryA(sizeof folder, folder);
    std::string where = n > 0 && n < sizeof folder ? folder : ".";
    // A root such as "C:\" already ends in a backslash and gets none added.
    if (where.back() != '\\') where += '\\';
    helpConsole->AppendLine(CannotReadText(kHelpFile, where, problem).c_str());
  }
  helpConsole->GoHome();
}

void MainEditorDialog::CreateTooltips() {
  std::vector<int32_t> ids(std::begin(kTooltipItems), std::end(kTooltipItems));
  // Each type button follows the fixed items, so every button on the dialog can show a tip.
  for (const TypeButton& button : TypeButtons) ids.push_back(button.id);
  // Without a tooltip control the editor runs without tips.
  CreateDialogTooltips(hwnd, ids.data(), ids.size());
}

LRESULT MainEditorDialog::OnNotify(NMHDR* header) {
  int32_t id = TipRequestId(header);
  if (id < 0) return 0;
  // The Slit button outside update mode, and the Limits button in Zembra input, take the other
  // mode's tip at id + IDS_TIP_OTHER_MODE.
  if ((id == IDC_TYPE_SLIT && !updateFlag) || (id == IDC_TYPE_LIMITS && zembraFlag))
    id += IDS_TIP_OTHER_MODE;
  AnswerTipRequest(header, id, tipText, sizeof tipText);
  return 0;
}

LRESULT MainEditorDialog::OnSysCommand(int32_t command) {
  if (command == IDS_ABOUT_ENTRY) {
    MessageDialog about(MessageDialog::kAbout, this, nullptr);
    return 1;
  }
  // The low four bits of a system command are used by the system, so they are masked before the
  // compare.
  if ((command & 0xFFF0) == SC_CLOSE) {
    Quit();
    return 1;
  }
  return 0;
}

LRESULT MainEditorDialog::OnContextMenu(WPARAM wParam, LPARAM) {
  // A right click on the list acts as the Edit button.
  if (list && reinterpret_cast<HWND>(wParam) == list->GetHwnd()) OnCommand(IDC_EDIT, 0);
  return 0;
}

void MainEditorDialog::Quit() { Close(); }

void MainEditorDialog::Close() {
  if (hwnd) {
    // The tooltips and the focus timer go before the window does; the button and help timers kill
    // themselves when they fire.
    RemoveDialogTooltips(hwnd);
    KillTimer(hwnd, kTimerFocus);
  }
  ModalDialog::Close();
}
