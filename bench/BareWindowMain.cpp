// kvbare: the bare baselines of the timing program, a minimal Win32 window
// program started and driven the same way as KVDESK32:
//   kvbare.exe            a window the size of the framework's main window
//   kvbare.exe draw N     each paint draws N line segments (the plot's size)
//   kvbare.exe list PATH  a list box that, on WM_APP, loads the file's lines
// Every form opens a popup menu on a left click.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const char kClass[] = "BareWindow";
int gSegments = 0;
std::string gListPath;
HWND gList = nullptr;
HMENU gMenu = nullptr;

void Draw(HDC dc, const RECT& r) {
  const int w = r.right > 1 ? r.right : 1, h = r.bottom > 1 ? r.bottom : 1;
  // Four zigzag curves across the window, one segment per step.
  const int perCurve = gSegments / 4;
  for (int c = 0; c < 4 && perCurve > 0; ++c) {
    const int base = h * (c + 1) / 5;
    MoveToEx(dc, 0, base, nullptr);
    for (int i = 1; i <= perCurve; ++i) LineTo(dc, static_cast<int>(static_cast<long long>(i) * w / perCurve),
                                             base + ((i + c) % 7) * h / 60);
  }
}

void LoadList() {
  SendMessageA(gList, WM_SETREDRAW, FALSE, 0);
  SendMessageA(gList, LB_RESETCONTENT, 0, 0);
  std::FILE* f = std::fopen(gListPath.c_str(), "rb");
  if (f) {
    std::fseek(f, 0, SEEK_END);
    long size = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);
    SendMessageA(gList, LB_INITSTORAGE, static_cast<WPARAM>(size / 100 + 1), static_cast<LPARAM>(size));
    char line[152];
    while (std::fgets(line, sizeof line, f)) {
      size_t n = std::strlen(line);
      while (n > 0 && (line[n - 1] == '\n' || line[n - 1] == '\r')) line[--n] = '\0';
      SendMessageA(gList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line));
    }
    std::fclose(f);
  }
  SendMessageA(gList, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(gList, nullptr, TRUE);
}

LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      if (!gListPath.empty()) {
        RECT r;
        GetClientRect(hwnd, &r);
        gList = CreateWindowExA(0, "LISTBOX", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOINTEGRALHEIGHT, 0, 0,
                                r.right, r.bottom, hwnd, nullptr, GetModuleHandleA(nullptr), nullptr);
        SendMessageA(gList, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(OEM_FIXED_FONT)), FALSE);
      }
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      RECT r;
      GetClientRect(hwnd, &r);
      FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
      Draw(dc, r);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;
    case WM_LBUTTONDOWN: {
      POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      ClientToScreen(hwnd, &p);
      TrackPopupMenu(gMenu, TPM_RIGHTBUTTON, p.x, p.y, 0, hwnd, nullptr);
      return 0;
    }
    case WM_APP:
      if (gList) LoadList();
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcA(hwnd, message, wParam, lParam);
  }
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int show) {
  std::string args = commandLine ? commandLine : "";
  bool big = false;
  if (args.compare(0, 5, "draw ") == 0) {
    gSegments = std::atoi(args.c_str() + 5);
    big = true;
  } else if (args.compare(0, 5, "list ") == 0) {
    gListPath = args.substr(5);
    big = true;
  }
  gMenu = CreatePopupMenu();
  AppendMenuA(gMenu, MF_STRING, 1, "Print");
  AppendMenuA(gMenu, MF_STRING, 2, "Copy");
  WNDCLASSA wc{};
  wc.lpfnWndProc = Proc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = kClass;
  RegisterClassA(&wc);
  // The sizes of what they stand beside: the main window, the plot and the
  // listing window on a screen wider than 800 pixels.
  HWND hwnd = CreateWindowExA(0, kClass, "Bare Window", WS_OVERLAPPEDWINDOW, big ? 0 : 30, big ? 0 : 30,
                              big ? 800 : 455, big ? 600 : 350, nullptr, nullptr, instance, nullptr);
  if (!hwnd) return 1;
  ShowWindow(hwnd, show);
  UpdateWindow(hwnd);
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  DestroyMenu(gMenu);
  return static_cast<int>(msg.wParam);
}
