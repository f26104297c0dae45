// Drives windows from inside their own message loops, as a user would: a
// thread timer runs a queue of steps on each tick of whatever loop is
// pumping (a modal dialog's, a message box's, a common dialog's, the
// application's). Steps find windows, click, post keys and commands, and
// check texts, rectangles, menu states and pixels. A time limit ends a hung
// scenario cleanly: the remaining steps are dropped, a failure is recorded
// and the thread's dialogs are closed, so the code under test returns.
//
//   guitest::GuiDriver d;
//   d.WaitDialog("Info").ExpectText(201, "Done").Click(999);
//   d.Start();
//   MessageDialog box(5003, nullptr, "Done");   // runs until the click
//   EXPECT_TRUE(d.Finish()) << d.Report();
//
// Keys and clicks are posted, never sent, so a step that opens a nested
// modal loop does not block the queue: later steps run inside that loop.
#pragma once
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace guitest {

// --- Looking at windows -----------------------------------------------------

// A visible top-level window of this thread; null arguments match anything.
// The topmost match wins (the newest dialog).
HWND FindTopWindow(const char* className, const char* caption);
// FindTopWindow("#32770", caption).
HWND FindDialog(const char* caption);
// A descendant of the parent with the class, caption and control id (null
// or 0 match anything).
HWND FindChild(HWND parent, const char* className, const char* caption = nullptr, int id = 0);
std::string ClassOf(HWND window);
std::string TextOf(HWND window);
std::string ItemText(HWND dialog, int id);
// Characters of the control's font (its average width) that its client width shows.
size_t ColumnsShown(HWND control);
// One line per descendant: class, id, caption (for failure messages).
std::string DescribeChildren(HWND parent);
// Every top-level window of this thread with its descendants.
std::string DescribeThreadWindows();
// The topmost dialog of this thread with a descendant of that class whose
// text contains the part (a message box by its message, say).
HWND FindDialogWithText(const char* className, const std::string& part);
// The window's rectangle in the client coordinates of another window.
RECT RectIn(HWND window, HWND relativeTo);
// GetMenuState by command id (MF_CHECKED, MF_GRAYED, MF_DISABLED ...);
// 0xFFFFFFFF when there is no such item.
UINT MenuState(HMENU menu, UINT id);

// A 32-bit top-down memory bitmap to draw into and read pixels from.
class MemoryBitmap {
public:
  MemoryBitmap(int width, int height);
  ~MemoryBitmap();
  MemoryBitmap(const MemoryBitmap&) = delete;
  MemoryBitmap& operator=(const MemoryBitmap&) = delete;

  HDC Dc() const { return dc; }
  int Width() const { return width; }
  int Height() const { return height; }
  void Fill(COLORREF colour);
  COLORREF Pixel(int x, int y) const;  // CLR_INVALID outside
  // What the window shows now: its client area (or whole window) copied
  // from its own device context.
  void CopyFromWindow(HWND window, bool client = true);

private:
  int width, height;
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ old = nullptr;
  DWORD* bits = nullptr;
};

// --- The driver ---------------------------------------------------------------

class GuiDriver {
public:
  explicit GuiDriver(DWORD limitMs = 20000, UINT tickMs = 15);
  ~GuiDriver();
  GuiDriver(const GuiDriver&) = delete;
  GuiDriver& operator=(const GuiDriver&) = delete;

  // Steps, in the order they are queued.
  GuiDriver& Do(const std::string& what, std::function<void()> action);
  GuiDriver& Until(const std::string& what, std::function<bool()> condition);
  GuiDriver& Expect(const std::string& what, std::function<bool()> condition);  // once
  GuiDriver& WaitWindow(const char* className, const char* caption);  // becomes the current window
  GuiDriver& WaitDialog(const char* caption);
  GuiDriver& WaitFor(const std::string& what, std::function<HWND()> finder);
  GuiDriver& WaitGone();                          // the current window is destroyed
  GuiDriver& Click(int id);                       // BM_CLICK on an item of the current window
  GuiDriver& Command(int id, int code = 0);       // WM_COMMAND to the current window
  GuiDriver& Key(UINT vk, bool ctrl = false, bool shift = false);  // to the focus window
  GuiDriver& Type(const std::string& text);       // WM_CHAR each, to the focus window
  GuiDriver& SetItemText(int id, const std::string& text);
  GuiDriver& ExpectText(int id, const std::string& want);
  GuiDriver& Close();                             // WM_CLOSE to the current window
  GuiDriver& Post(UINT message, WPARAM wParam, LPARAM lParam);  // to the current window
  GuiDriver& Pause(DWORD ms);
  GuiDriver& Quit(int code);                      // PostQuitMessage

  // Starts the timer: the steps run as soon as a loop pumps messages.
  void Start();
  // Pumps messages itself until every step has run or the limit passed,
  // then stops the timer. True when no step failed.
  bool Finish();
  bool Done() const { return next >= steps.size(); }
  bool Ok() const { return failures.empty(); }
  bool TimedOut() const { return timedOut; }
  HWND Current() const { return current; }
  void SetCurrent(HWND window) { current = window; }
  void Fail(const std::string& text) { failures.push_back(text); }
  const std::vector<std::string>& Failures() const { return failures; }
  std::string Report() const;

private:
  enum class Kind { Action, Condition, Check };
  struct Step {
    Kind kind;
    std::string what;
    std::function<void()> action;
    std::function<bool()> condition;
  };
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD);
  void OnTick();
  void Rescue();
  void Stop();
  GuiDriver& Add(Step step);

  std::vector<Step> steps;
  size_t next = 0;
  std::vector<std::string> failures;
  HWND current = nullptr;
  DWORD limit, tick;
  DWORD started = 0;
  DWORD rescueStarted = 0;
  UINT_PTR timer = 0;
  bool timedOut = false;
  bool inCondition = false;
  DWORD pauseUntil = 0;
};

}  // namespace guitest
