// Stand-in main job until the framework exists: a window-library program
// that shows the sample deck's title and draws on its window.
#include <cstdio>
#include <cstring>
#include <string>

#include "Application.h"
#include "Brush.h"
#include "Font.h"
#include "Menu.h"
#include "Pen.h"
#include "Window.h"
#include "huepad32.h"

namespace {

constexpr int kMenu = 2001;
constexpr int kExit = 101;
constexpr int kColour = 102;

// Returns a notice in brackets for a missing file and an empty string for an empty one. Otherwise
// it returns at most 199 characters of the first line. strcspn finds the first CR or LF, or the
// terminating NUL, so "TITLE\r\n" becomes "TITLE".
std::string FirstLine(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return "(" + path + " not found)";
  char line[200] = {};
  if (!std::fgets(line, sizeof line, f)) line[0] = '\0';
  std::fclose(f);
  line[std::strcspn(line, "\r\n")] = '\0';
  return line;
}

class DemoWindow : public Window {
public:
  explicit DemoWindow(const std::string& scratch)
      : Window(SW_SHOWNORMAL, "Kalvion window library", 30, 30, 455, 350, nullptr, nullptr,
               WS_OVERLAPPEDWINDOW),
        menu(kMenu, this), title(FirstLine(scratch + "FOR001.DAT")), pen(PS_SOLID, 2, RGB(0, 0, 160)),
        font("Arial", 1, -1) {
    HuePadRegister(hwnd, 0, 0, 0);
    // The child's id is passed in the HMENU argument, so its clicks arrive as OnCommand(kColour).
    button = CreateWindowA("colorbutton", "&Colour", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 10, 250, 90, 26,
                           hwnd, reinterpret_cast<HMENU>(kColour), GetInstance(), nullptr);
    InvalidateNoErase();
  }
  LRESULT OnPaint(PAINTSTRUCT*) override {
    SelectFont(&font);
    SelectPen(&pen);
    TextOut(10, 10, "Deck title:");
    TextOut(10, 30, title.c_str());
    MoveTo(10, 200);
    // Draws 101 points from x 0 to 400. The height 120·z·(1−z)·(1+2z) is zero at both ends. At x =
    // 200, z is 0.5, the height is 60 and y is 140.
    for (int x = 0; x <= 400; x += 4) {
      double z = x / 400.0;
      LineTo(10 + x, 200 - static_cast<int>(120 * z * (1 - z) * (1 + 2 * z)));
    }
    // Each selection made at the top is paired with a null selection here before returning.
    SelectPen(nullptr);
    SelectFont(nullptr);
    return 0;
  }
  LRESULT OnCommand(int32_t id) override {
    if (id == kExit) return OnClose();
    if (id == kColour) {
      red = !red;
      // wParam 1 turns the colour on. 0x0000CA is a COLORREF, whose low byte is red. wParam 0 with
      // colour 0 turns it off.
      SendMessageA(button, CB_SETCOLOR_MSG, red ? 1 : 0, red ? 0x0000CA : 0);
    }
    return 0;
  }
  LRESULT OnClose() override {
    DestroyWindow(hwnd);
    return 0;
  }
  LRESULT OnDestroy() override {
    PostQuitMessage(0);
    return 0;
  }

private:
  Menu menu;
  std::string title;
  Pen pen;
  Font font;
  HWND button = nullptr;
  bool red = false;
};

}  // namespace

int32_t Application::Run() {
  std::string scratch = commandLine;
  // A trailing backslash is added so the file name can simply be appended. An empty command line
  // stays empty, so FOR001.DAT is looked up relative to the current directory.
  if (!scratch.empty() && scratch.back() != '\\') scratch += '\\';
  SetMainWindow(new DemoWindow(scratch));
  return MessageLoop();
}
