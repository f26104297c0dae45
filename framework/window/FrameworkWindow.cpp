#include "FrameworkWindow.h"

#include <commctrl.h>
#include <direct.h>

#include <cstring>
#include <string>

#include "Application.h"
#include "DisclaimerWindow.h"
#include "FrameworkGlobals.h"
#include "HelpPage.h"
#include "MessageDialog.h"
#include "ProfileSettings.h"
#include "ResFormat.h"
#include "LoadResText.h"
#include "ScratchPaths.h"
#include "StartupCommandLine.h"
#include "ToolbarButtons.h"
#include "huepad32.h"
#include "res/FrameworkIds.h"

namespace {

// The command line as the program received it (Application keeps up to 91
// characters, CommandLineText 79): kept whole so that a line that does not
// fit is refused rather than cut.
std::string gReceivedCommandLine;

char gTooltipText[128];
WCHAR gTooltipTextW[128];

constexpr int kTileColumns = 5;
constexpr int kTileRows = 4;

TBBUTTON ButtonRecord(int record) {
  TBBUTTON b{};
  const ToolbarButton& t = kToolbarButtons[record];
  b.iBitmap = t.command ? t.image : 0;
  b.idCommand = t.command;
  b.fsState = TBSTATE_ENABLED;
  b.fsStyle = t.command ? TBSTYLE_BUTTON : TBSTYLE_SEP;
  return b;
}

std::string ResString(int32_t id) { return LoadResText(id, 2); }

}  // namespace

void SetStartupCommandLine(const char* line) {
  gReceivedCommandLine = line ? line : "";
  CopyToField(CommandLineText, sizeof CommandLineText, gReceivedCommandLine.c_str());
}

FrameworkWindow::FrameworkWindow(int showCommand, const char* title, int x, int y, int width, int height)
    : Window(showCommand, title, x, y, width, height, nullptr, nullptr, WS_OVERLAPPEDWINDOW) {
  startDrive = _getdrive();
  char directory[MAX_PATH];
  if (!_getdcwd(startDrive, directory, sizeof directory)) directory[0] = '\0';
  std::string refusal = CheckStartDirectory(directory);
  if (!refusal.empty()) {
    ReportError(this, "%s", refusal.c_str());
    startupRefused = true;
    return;
  }
  CopyToField(startDirectory, sizeof startDirectory, directory);

  emptyText[0] = '\0';
  std::strcpy(colourDefault, "C");
  std::strcpy(separator, " ");
  std::strcpy(bwDefault, "nC");
  toolbar = nullptr;
  windowHandle = hwnd;

  menuBar = new Menu(IDR_MAINMENU, this);

  char gui[kGuiBuffer];
  GetPrivateProfileStringA(kEditorSection, kGuiKey, kGuiDefault, gui, sizeof gui, kProfileFile);
  guiEditor = GuiEditorFromProfile(gui) ? 1 : 0;
  menuBar->Check(CMD_GUI_EDITOR_DEFAULT, guiEditor);
  menuBar->Check(CMD_TEXT_EDITOR_DEFAULT, !guiEditor);

  systemMenu = new SystemMenu(this);
  systemMenu->AppendSeparator();
  systemMenu->Append(CMD_ABOUT, "&About this Kalvion Framework...");

  OSVERSIONINFOA version{};
  version.dwOSVersionInfoSize = sizeof version;
  GetVersionExA(&version);
  engineMode = version.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS ? kEngineInProcess : kEngineProcess;
  UpdateEngineModeMenu();

  if (!ParseStartupParameters()) {
    startupRefused = true;
    return;
  }

  char lineWidth[kLineWidthBuffer];
  GetPrivateProfileStringA(kPrintingSection, kLineWidthKey, kLineWidthDefault, lineWidth, sizeof lineWidth,
                           kProfileFile);
  printLineWidth = LineWidthFromProfile(lineWidth);

  CharUpperBuffA(ScratchDirectory, static_cast<DWORD>(std::strlen(ScratchDirectory)));

  ScratchFileNames names;
  names.for000 = ResString(IDS_FOR000);
  names.for001 = ResString(IDS_FOR001);
  names.for002 = ResString(IDS_FOR002);
  names.for004 = ResString(IDS_FOR004);
  names.save0 = ResString(IDS_SAVE0);
  names.keep0 = ResString(IDS_KEEP0);
  ScratchPaths paths = BuildScratchPaths(ScratchDirectory, names);
  CopyToField(for000Path, sizeof for000Path, paths.for000.c_str());
  CopyToField(for001Path, sizeof for001Path, paths.for001.c_str());
  CopyToField(for002Path, sizeof for002Path, paths.for002.c_str());
  CopyToField(for004Path, sizeof for004Path, paths.for004.c_str());
  CopyToField(save0Path, sizeof save0Path, paths.save0.c_str());
  CopyToField(keep0Path, sizeof keep0Path, paths.keep0.c_str());
  CheckScratchDirectory();

  // Before any dialog with a colour button exists.
  HuePadRegister(windowHandle, 0, 0, 0);
  CreateToolbar();
  started = true;
  Invalidate();
}

FrameworkWindow::~FrameworkWindow() {}

bool FrameworkWindow::ParseStartupParameters() {
  StartupParameters p = ParseCommandLine(gReceivedCommandLine, startDirectory, ResString(IDS_DEFAULTS_BLANK),
                                         ResString(IDS_DEFAULTS_PLUS));
  if (p.defaultsTaken) {
    CopyToField(CommandLineText, sizeof CommandLineText, p.commandLine.c_str());
    MessageBoxA(nullptr, StartupWarningText(CommandLineText).c_str(), kStartupWarningCaption, MB_OK);
  }
  if (!p.refusal.empty()) {
    ReportError(this, "%s", p.refusal.c_str());
    return false;
  }
  CopyToField(CommandLineText, sizeof CommandLineText, p.commandLine.c_str());
  separator[0] = p.separator;
  separator[1] = '\0';
  CopyToField(ScratchDirectory, sizeof ScratchDirectory, p.scratchDirectory.c_str());
  CopyToField(DevicePort, sizeof DevicePort, p.devicePort.c_str());
  CopyToField(ScreenColourFlag, sizeof ScreenColourFlag, p.screenColourFlag.c_str());
  CopyToField(PrinterColourFlag, sizeof PrinterColourFlag, p.printerColourFlag.c_str());
  if (p.missingMessage) ReportError(this, "%s", ResString(p.missingMessage).c_str());
  return true;
}

// A scratch directory that is not there is said at once: every run, table
// and editor would otherwise fail later, each in its own words. The program
// goes on (the folder may be made meanwhile). An empty one is the current
// directory.
void FrameworkWindow::CheckScratchDirectory() {
  if (ScratchDirectory[0] == '\0') return;
  // Asked without its closing backslash (but for a drive's root), which a
  // file would not take.
  std::string folder = ScratchDirectory;
  if (folder.size() > 3 && folder.back() == '\\') folder.pop_back();
  const DWORD attributes = GetFileAttributesA(folder.c_str());
  int32_t message = 0;
  if (attributes == INVALID_FILE_ATTRIBUTES) message = IDS_SCRATCH_MISSING;
  else if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) message = IDS_SCRATCH_NOT_FOLDER;
  if (!message) return;
  // Said to the user in the "Info" box, as the commands say what they find:
  // the library's report box would be captioned by the window's kind.
  const std::string text = FormatResText(message, ScratchDirectory);
  MessageDialog info(MessageDialog::kInformation, this, text.c_str());
}

void FrameworkWindow::CreateToolbar() {
  InitCommonControls();
  TBBUTTON buttons[kButtonsAtStart];
  for (int i = 0; i < kButtonsAtStart; ++i) buttons[i] = ButtonRecord(i);
  toolbar = CreateToolbarEx(hwnd, WS_CHILD | WS_VISIBLE | WS_BORDER | TBSTYLE_TOOLTIPS | CCS_ADJUSTABLE,
                            IDC_TOOLBAR, kToolbarImages, GetInstance(), IDB_TOOLBAR, buttons, kButtonsAtStart,
                            16, 16, 16, 16, sizeof(TBBUTTON));
}

LRESULT FrameworkWindow::OnPaint(PAINTSTRUCT*) {
  TileBackground(this, paintDC);
  return 0;
}

void FrameworkWindow::TileBackground(Device* device, HDC dc) {
  HBITMAP bitmap = LoadBitmapA(GetInstance(), MAKEINTRESOURCEA(IDB_BACKGROUND));
  if (!bitmap) return;
  HDC memory = CreateCompatibleDC(dc);
  SetMapMode(memory, GetMapMode(dc));
  HGDIOBJ previous = SelectObject(memory, bitmap);
  BITMAP info{};
  GetObjectA(bitmap, sizeof info, &info);
  POINT size{info.bmWidth, info.bmHeight};
  DPtoLP(dc, &size, 1);
  for (int c = 0; c < kTileColumns; ++c)
    for (int r = 0; r < kTileRows; ++r)
      device->CopyFrom(c * size.x, r * size.y, device->Width(), device->Height(), 0, 0, memory);
  SelectObject(memory, previous);
  DeleteDC(memory);
  DeleteObject(bitmap);
}

namespace {

struct ModalSearch {
  HWND found = nullptr;
};

BOOL CALLBACK FindModal(HWND window, LPARAM data) {
  auto* search = reinterpret_cast<ModalSearch*>(data);
  if (!IsWindowVisible(window)) return TRUE;  // a bar's hidden owner: the bar leaves the program usable
  if (!IsWindowEnabled(window)) {
    // Disabled by what runs over it: a dialog, a box, a file dialog, a print job.
    HWND popup = GetLastActivePopup(window);
    search->found = popup && popup != window && IsWindowVisible(popup) ? popup : window;
    return FALSE;
  }
  char name[16] = "";
  GetClassNameA(window, name, sizeof name);
  if (std::strcmp(name, "#32770") == 0 && !GetWindow(window, GW_OWNER) && IsWindowEnabled(window)) {
    search->found = window;  // a box of no owner (the device boxes, the library's reports)
    return FALSE;
  }
  return TRUE;
}

}  // namespace

HWND FrameworkWindow::ModalWindowOpen() const {
  ModalSearch search;
  EnumThreadWindows(GetCurrentThreadId(), FindModal, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

LRESULT FrameworkWindow::OnClose() {
  // A dialog, box or print job of the program ends before the program
  // does: ended from under it by the quit, its command would go on in a
  // loop that is already ending (a file dialog on the stack then crashes).
  // The quit is refused meanwhile, as a disabled window refuses its input,
  // and the window in the way comes forward.
  if (HWND modal = ModalWindowOpen()) {
    SetForegroundWindow(modal);
    FlashWindow(modal, TRUE);
    MessageBeep(MB_OK);
    return 0;
  }
  MessageDialog question(MessageDialog::kQuestion, this, "Do You really want to quit ?");
  if (question.GetResult() == 1) OnDestroy();
  return 0;
}

LRESULT FrameworkWindow::OnDestroy() {
  // The menus stay with the window, which the Application's end destroys.
  delete menuBar;
  menuBar = nullptr;
  delete systemMenu;
  systemMenu = nullptr;
  PostQuitMessage(0);
  return 0;
}

LRESULT FrameworkWindow::OnSysCommand(int32_t) {
  // The whole wParam: the low four bits of system commands are Windows' own.
  if (lastWParam == CMD_ABOUT) {
    if (started && IsWindowEnabled(hwnd)) AboutSequence();
    return 1;
  }
  return DefaultProcessing();
}

void FrameworkWindow::AboutSequence() {
  { MessageDialog about(IDD_ABOUT, this, nullptr); }
  { MessageDialog lineage(IDD_LINEAGE, this, nullptr); }
  int32_t answer;
  {
    MessageDialog enhancements(IDD_ENHANCEMENTS, this, nullptr);
    answer = enhancements.GetResult();
  }
  if (answer == 1) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    OpenDisclaimerWindow(r.left + (r.right - r.left) / 2 - 171, r.top + (r.bottom - r.top) / 2 - 125);
  } else {
    OpenHelpPage();
  }
}

LRESULT FrameworkWindow::OnNotify(NMHDR* header) {
  switch (header->code) {
    case TBN_CUSTHELP: return 0;
    case TBN_TOOLBARCHANGE:
      SendMessageA(toolbar, TB_AUTOSIZE, 0, 0);
      return 0;
    case TBN_GETBUTTONINFOA: {
      auto* info = reinterpret_cast<NMTOOLBARA*>(header);
      int record = ToolbarRecordOfItem(info->iItem);
      if (record < 0) return 0;
      if (info->pszText && info->cchText > 0) lstrcpynA(info->pszText, ToolbarButtonName(info->iItem), info->cchText);
      info->tbButton = ButtonRecord(record);
      return 1;
    }
    case TBN_GETBUTTONINFOW: {
      auto* info = reinterpret_cast<NMTOOLBARW*>(header);
      int record = ToolbarRecordOfItem(info->iItem);
      if (record < 0) return 0;
      if (info->pszText && info->cchText > 0)
        MultiByteToWideChar(CP_ACP, 0, ToolbarButtonName(info->iItem), -1, info->pszText, info->cchText);
      info->tbButton = ButtonRecord(record);
      return 1;
    }
    case TTN_NEEDTEXTA: {
      auto* info = reinterpret_cast<NMTTDISPINFOA*>(header);
      if (LoadStringA(GetInstance(), static_cast<UINT>(header->idFrom), gTooltipText, sizeof gTooltipText) <= 0)
        gTooltipText[0] = '\0';
      info->lpszText = gTooltipText;
      return 0;
    }
    case TTN_NEEDTEXTW: {
      auto* info = reinterpret_cast<NMTTDISPINFOW*>(header);
      if (LoadStringA(GetInstance(), static_cast<UINT>(header->idFrom), gTooltipText, sizeof gTooltipText) <= 0)
        gTooltipText[0] = '\0';
      MultiByteToWideChar(CP_ACP, 0, gTooltipText, -1, gTooltipTextW, 128);
      info->lpszText = gTooltipTextW;
      return 0;
    }
    default:
      // Yes to the toolbar's questions whether a button may be inserted or deleted.
      return 1;
  }
}

LRESULT FrameworkWindow::OnSize(int32_t, int32_t) {
  if (toolbar) SendMessageA(toolbar, TB_AUTOSIZE, 0, 0);
  return DefaultProcessing();
}

LRESULT FrameworkWindow::OnTimer(WPARAM) { return 0; }
