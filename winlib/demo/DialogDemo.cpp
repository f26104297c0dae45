// The dialogs of the window library at work: the standard dialogs from the
// menu and a modeless panel with the shared look. With the argument "show"
// the panel and the Yes/No question open at once (for a screenshot).
#include <cstdio>
#include <cstring>
#include <string>

#include "Application.h"
#include "ColorButton.h"
#include "FileDialogs.h"
#include "InputDialog.h"
#include "ListBox.h"
#include "Menu.h"
#include "MessageDialog.h"
#include "ModelessDialog.h"
#include "ScrollBar.h"
#include "StaticText.h"
#include "Window.h"
#include "huepad32.h"

namespace {

// Command ids compared in the two OnCommand methods. Each enumerator without a value follows the
// one before it: kInfo is 102 and so on up to kExit at 108, and kValue is 302 up to kApply at 305.
enum {
  kMenu = 2001, kQuestion = 101, kInfo, kAbout, kInput, kOpen, kSave, kPanel, kExit,
  kPanelDialog = 3001, kBar = 301, kValue, kList, kColour, kApply,
};

class PanelDialog : public ModelessDialog {
public:
  // Calls Run in the constructor, so building the object opens the panel. OnInitDialog then
  // creates bar and colour.
  explicit PanelDialog(Window* parent) : ModelessDialog(kPanelDialog, parent) { Run(); }
  // bar and colour start as null, so deleting a panel whose OnInitDialog never ran deletes null
  // pointers, which does nothing.
  ~PanelDialog() override {
    delete bar;
    delete colour;
  }
  LRESULT OnInitDialog() override {
    bar = new ScrollBar(kBar, this);
    bar->SetRange(0, 200);
    bar->SetPos(80);
    colour = new ColorButton(kColour, this);
    // A local wrapper used only to fill the list. It is not kept, unlike bar and colour.
    ListBox list(kList, this);
    for (const char* line : {"DRIFT  0.50 m", "QUAD   Q1", "DRIFT  0.25 m", "BEND   B1", "QUAD   Q2"})
      list.AddString(line);
    ShowValue();
    return 1;
  }
  // The same steps apply to every bar, because the first argument is ignored. Over the range 0 to
  // 200 set above, one page click moves 25, so eight pages cross the whole range.
  void GetScrollSteps(int32_t, int32_t* line, int32_t* page) override {
    *line = 1;
    *page = 25;
  }
  LRESULT OnCommand(int32_t id, int32_t) override {
    switch (id) {
      case kBar: ShowValue(); break;
      case kColour:
        // Each click flips the flag. SetColor gives the face red 0xCA, and ClearColor returns it
        // to the plain face.
        red = !red;
        if (red) colour->SetColor(0xCA, 0, 0);
        else colour->ClearColor();
        break;
      case kApply: {
        char text[64];
        std::snprintf(text, sizeof text, "Q1 set to %d.", bar->GetPos());
        // The dialog runs within its constructor, as the result read right after construction in
        // DemoWindow shows. Nothing is kept after it returns.
        MessageDialog info(MessageDialog::kInformation, this, text);
        break;
      }
      // 2 is IDCANCEL, the command a dialog gets from Esc or its close box.
      case 2: Close(); break;
    }
    return 0;
  }

private:
  void ShowValue() {
    char text[16];
    std::snprintf(text, sizeof text, "%d", bar->GetPos());
    // A temporary wrapper sets the text of the value item and is dropped. Sixteen bytes hold any
    // int the bar can report.
    StaticText(kValue, this).SetText(text);
  }
  ScrollBar* bar = nullptr;
  ColorButton* colour = nullptr;
  bool red = false;
};

class DemoWindow : public Window {
public:
  explicit DemoWindow(bool show)
      : Window(SW_SHOWNORMAL, "Kalvion dialogs", 30, 30, 455, 350, nullptr, nullptr, WS_OVERLAPPEDWINDOW),
        menu(kMenu, this) {
    HuePadRegister(hwnd, 0, 0, 0);
    if (show) {
      OpenPanel();
      // Posted rather than sent, so the question opens from the message loop after the constructor
      // has returned and the window has been made the main one.
      PostMessageA(hwnd, WM_COMMAND, kQuestion, 0);
    }
  }
  ~DemoWindow() override { delete panel; }
  LRESULT OnCommand(int32_t id) override {
    switch (id) {
      case kQuestion: {
        MessageDialog ask(MessageDialog::kQuestion, this, "Do You really want to run the engine ?");
        // The answer is stored for OnPaint. The Invalidate after the switch makes it visible.
        last = ask.GetResult() ? "Yes" : "No";
        break;
      }
      case kInfo: {
        MessageDialog info(MessageDialog::kInformation, this, "FOR001.DAT not found.");
        break;
      }
      case kAbout: {
        MessageDialog about(MessageDialog::kAbout, this, nullptr);
        break;
      }
      case kInput: {
        InputDialog input(InputDialog::kResource, this, "T", 80);
        if (input.GetResult()) last = std::string("Input: ") + input.GetText();
        break;
      }
      case kOpen: {
        FileOpenDialog open(hwnd, "C:\\", "(*.dat*)|*.dat*|(*.*)|*.*|", "*.dat*", nullptr);
        if (open.GetResult()) last = std::string("Open: ") + open.GetFileName();
        break;
      }
      case kSave: {
        FileSaveDialog save(hwnd, "C:\\", "(*.lis)|*.lis|(*.*)|*.*|", "", nullptr, "*.lis");
        if (save.GetResult()) last = std::string("Save: ") + save.GetFileName();
        break;
      }
      case kPanel: OpenPanel(); break;
      // Exit takes the same confirming path as the close box.
      case kExit: return OnClose();
      // Unknown ids return here, without the repaint below.
      default: return 0;
    }
    Invalidate();
    return 0;
  }
  LRESULT OnPaint(PAINTSTRUCT*) override {
    TextOut(10, 10, "The dialogs are in the menu; T opens the input dialog.");
    TextOut(10, 30, last.c_str());
    return 0;
  }
  LRESULT OnClose() override {
    // On Yes, DestroyWindow leads to OnDestroy and the end of the message loop. On No, the window
    // stays open.
    MessageDialog ask(MessageDialog::kQuestion, this, nullptr);
    if (ask.GetResult()) DestroyWindow(hwnd);
    return 0;
  }
  LRESULT OnDestroy() override {
    PostQuitMessage(0);
    return 0;
  }

private:
  void OpenPanel() {
    // A panel object that still has a window is left as it is. Otherwise the old object, or null,
    // is deleted and a new panel opens.
    if (panel && panel->GetHwnd()) return;
    delete panel;
    panel = new PanelDialog(this);
  }
  // Initialised after the Window base, so hwnd already exists when the menu is attached.
  Menu menu;
  PanelDialog* panel = nullptr;
  std::string last = "(no answer yet)";
};

}  // namespace

int32_t Application::Run() {
  // "show" anywhere in the command line turns the flag on.
  SetMainWindow(new DemoWindow(std::strstr(commandLine, "show") != nullptr));
  return MessageLoop();
}
