// GLANCE, the PostScript viewer as the framework starts it after a print
// ("GLANCE c:\ps810.prn", maximised, not awaited): a read-only window with
// what the file's comments say and its text. The spooler may still be
// writing the file when the viewer starts, so it looks again every second
// and shows the file anew whenever its size or time changed.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "PostScriptSummary.h"
#include "ScribeCommandLine.h"

namespace {

const char kClassName[] = "GlanceWindow";
constexpr UINT_PTR kLookAgain = 1;
constexpr UINT kLookAgainMs = 1000;
constexpr int kTextId = 100;

std::string gPath;
HWND gText = nullptr;
HFONT gFont = nullptr;
// What the window shows was read when the file had this size and time.
bool gShown = false;
WIN32_FILE_ATTRIBUTE_DATA gShownData{};

bool ReadWhole(const std::string& path, std::string& text) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  char buffer[65536];
  size_t n;
  text.clear();
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
  const bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
}

bool SameFileData(const WIN32_FILE_ATTRIBUTE_DATA& a, const WIN32_FILE_ATTRIBUTE_DATA& b) {
  return a.nFileSizeLow == b.nFileSizeLow && a.nFileSizeHigh == b.nFileSizeHigh &&
         CompareFileTime(&a.ftLastWriteTime, &b.ftLastWriteTime) == 0;
}

void ShowFile(bool force) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  const bool exists = !gPath.empty() && GetFileAttributesExA(gPath.c_str(), GetFileExInfoStandard, &data) &&
                      !(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
  if (!exists) std::memset(&data, 0, sizeof data);
  if (!force && gShown && SameFileData(data, gShownData)) return;
  std::string text;
  std::string shown;
  if (gPath.empty()) {
    shown = "No file was named: the viewer is started as GLANCE <file>.\r\n";
  } else if (!exists) {
    shown = glance::DisplayText(gPath, glance::FileState::Missing, text);
  } else if (!ReadWhole(gPath, text)) {
    shown = "The file " + gPath + " could not be read.\r\n";
    std::memset(&data, 0, sizeof data);  // try again on the next look
  } else {
    shown = glance::DisplayText(gPath, text.empty() ? glance::FileState::Empty : glance::FileState::Read, text);
  }
  gShown = true;
  gShownData = data;
  SetWindowTextA(gText, shown.c_str());
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      gText = CreateWindowExA(WS_EX_CLIENTEDGE, "EDIT", "",
                              WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE | ES_READONLY |
                                  ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_NOHIDESEL,
                              0, 0, 0, 0, window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kTextId)),
                              reinterpret_cast<CREATESTRUCTA*>(lParam)->hInstance, nullptr);
      if (!gText) return -1;
      // PostScript is laid out in columns; a fixed face keeps them.
      gFont = CreateFontA(-14, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                          CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH | FF_MODERN, "Courier New");
      if (gFont) SendMessageA(gText, WM_SETFONT, reinterpret_cast<WPARAM>(gFont), FALSE);
      SendMessageA(gText, EM_SETLIMITTEXT, 0, 0);  // 0: as much as memory holds
      ShowFile(true);
      SetTimer(window, kLookAgain, kLookAgainMs, nullptr);
      return 0;
    case WM_SIZE:
      MoveWindow(gText, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
      return 0;
    case WM_SETFOCUS:
      SetFocus(gText);
      return 0;
    case WM_TIMER:
      if (wParam == kLookAgain) ShowFile(false);
      return 0;
    case WM_DESTROY:
      KillTimer(window, kLookAgain);
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
  gPath = scribe::FileArgument(GetCommandLineA());

  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
  windowClass.hIcon = LoadIcon(nullptr, IDI_APPLICATION);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  windowClass.lpszClassName = kClassName;
  if (!RegisterClassA(&windowClass)) return 1;

  const std::string caption = "GLANCE - " + (gPath.empty() ? std::string("(no file)") : gPath);
  HWND window = CreateWindowExA(0, kClassName, caption.c_str(), WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                                CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance, nullptr);
  if (!window) return 1;
  ShowWindow(window, show);
  UpdateWindow(window);

  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    // Escape closes the viewer, as its only key.
    if (message.message == WM_KEYDOWN && message.wParam == VK_ESCAPE) {
      PostMessageA(window, WM_CLOSE, 0, 0);
      continue;
    }
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  if (gFont) DeleteObject(gFont);
  return static_cast<int>(message.wParam);
}
