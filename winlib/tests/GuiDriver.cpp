/*
 * Drives a window-based test scenario from a thread timer while the program's own message loops
 * run, and gives helpers that find, describe and read this thread's windows. A GuiDriver collects
 * steps: actions, conditions waited for, and checks. Start registers it on a stack of running
 * drivers, and each tick lets only the newest one advance. `current`, set by the WaitFor family,
 * is the window that later steps post to. Past the time limit the driver records a failure with a
 * dump of the windows, then closes dialogs with more and more force. Finish runs a loop of its own
 * for callers that have no loop.
 */
#include "GuiDriver.h"

#include <cstdio>
#include <cstring>

namespace guitest {

namespace {

// Running drivers, newest last: a step may run a nested scenario with a
// driver of its own, and only the newest acts until it stops.
std::vector<GuiDriver*> gDrivers;

struct TopSearch {
  const char* className;
  const char* caption;
  HWND found;
};

// A null filter matches any window. Otherwise class and text must match exactly.
bool Matches(HWND window, const char* className, const char* caption) {
  if (className && ClassOf(window) != className) return false;
  if (caption && TextOf(window) != caption) return false;
  return true;
}

// Stops enumeration at the first visible top-level window that matches.
BOOL CALLBACK FindTop(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<TopSearch*>(param);
  if (IsWindowVisible(window) && Matches(window, search->className, search->caption)) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

struct ChildSearch {
  const char* className;
  const char* caption;
  int id;
  HWND found;
};

// An id of 0 matches any control id. EnumChildWindows also walks grandchildren, so the first match
// at any depth wins.
BOOL CALLBACK FindInChildren(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<ChildSearch*>(param);
  if ((search->id == 0 || GetDlgCtrlID(window) == search->id) &&
      Matches(window, search->className, search->caption)) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

BOOL CALLBACK CollectDialogs(HWND window, LPARAM param) {
  if (IsWindowVisible(window) && ClassOf(window) == "#32770")
    reinterpret_cast<std::vector<HWND>*>(param)->push_back(window);
  return TRUE;
}

// lParam for key messages: a repeat count of 1 in the low word and the scan code in bits 16-23.
// For key up, bits 30 and 31 mark the key as previously down and now released.
LPARAM KeyData(UINT vk, bool up) {
  UINT scan = MapVirtualKeyA(vk, MAPVK_VK_TO_VSC);
  LPARAM data = 1 | (static_cast<LPARAM>(scan & 0xFF) << 16);
  if (up) data |= static_cast<LPARAM>(0xC0000000u);
  return data;
}

// Keys go to the focused window of this thread when there is one, else to the driver's current
// window.
HWND KeyTarget(HWND current) {
  HWND focus = GetFocus();
  return focus ? focus : current;
}

}  // namespace

// --- Looking at windows -------------------------------------------------------

HWND FindTopWindow(const char* className, const char* caption) {
  TopSearch search{className, caption, nullptr};
  EnumThreadWindows(GetCurrentThreadId(), FindTop, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND FindDialog(const char* caption) { return FindTopWindow("#32770", caption); }

HWND FindChild(HWND parent, const char* className, const char* caption, int id) {
  if (!parent) return nullptr;
  ChildSearch search{className, caption, id, nullptr};
  EnumChildWindows(parent, FindInChildren, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

std::string ClassOf(HWND window) {
  char name[128] = "";
  if (window) GetClassNameA(window, name, sizeof name);
  return name;
}

std::string TextOf(HWND window) {
  if (!window) return std::string();
  int length = GetWindowTextLengthA(window);
  // The reported length can exceed what is copied, so the string is cut at the first NUL
  // afterwards.
  std::string text(static_cast<size_t>(length) + 1, '\0');
  GetWindowTextA(window, &text[0], length + 1);
  text.resize(std::strlen(text.c_str()));
  return text;
}

size_t ColumnsShown(HWND control) {
  RECT client{};
  GetClientRect(control, &client);
  HDC dc = GetDC(control);
  // The control's own font is selected so the average width matches the text it shows.
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(control, WM_GETFONT, 0, 0)));
  TEXTMETRICA metrics{};
  GetTextMetricsA(dc, &metrics);
  SelectObject(dc, old);
  ReleaseDC(control, dc);
  // Client width divided by average character width: 200 pixels at 8 each gives 25. A zero width
  // gives 0.
  return metrics.tmAveCharWidth > 0 ? static_cast<size_t>(client.right / metrics.tmAveCharWidth) : 0;
}

namespace {
struct Describe {
  std::string text;
};
BOOL CALLBACK DescribeOne(HWND window, LPARAM param) {
  auto* d = reinterpret_cast<Describe*>(param);
  d->text += ClassOf(window) + " id " + std::to_string(GetDlgCtrlID(window)) + " \"" + TextOf(window) + "\"" +
             (IsWindowVisible(window) ? "" : " (hidden)") + "\n";
  return TRUE;
}

struct TextSearch {
  const char* className;
  std::string part;
  bool found;
};
BOOL CALLBACK FindText(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<TextSearch*>(param);
  if (Matches(window, search->className, nullptr) && TextOf(window).find(search->part) != std::string::npos) {
    search->found = true;
    return FALSE;
  }
  return TRUE;
}
BOOL CALLBACK FindDialogText(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<std::pair<TextSearch*, HWND>*>(param);
  // The found flag is reset for each visible dialog. The first dialog with a child whose text
  // contains `part` ends the enumeration.
  if (!IsWindowVisible(window) || ClassOf(window) != "#32770") return TRUE;
  search->first->found = false;
  EnumChildWindows(window, FindText, reinterpret_cast<LPARAM>(search->first));
  if (!search->first->found) return TRUE;
  search->second = window;
  return FALSE;
}
}  // namespace

std::string DescribeChildren(HWND parent) {
  Describe d;
  if (parent) EnumChildWindows(parent, DescribeOne, reinterpret_cast<LPARAM>(&d));
  return d.text;
}

namespace {
BOOL CALLBACK DescribeTop(HWND window, LPARAM param) {
  auto* text = reinterpret_cast<std::string*>(param);
  *text += ClassOf(window) + " \"" + TextOf(window) + "\"" + (IsWindowVisible(window) ? "" : " (hidden)") + "\n";
  std::string children = DescribeChildren(window);
  size_t start = 0;
  while (start < children.size()) {
    size_t end = children.find('\n', start);
    *text += "    " + children.substr(start, end - start) + "\n";
    start = end + 1;
  }
  return TRUE;
}
}  // namespace

std::string DescribeThreadWindows() {
  std::string text;
  EnumThreadWindows(GetCurrentThreadId(), DescribeTop, reinterpret_cast<LPARAM>(&text));
  return text;
}

HWND FindDialogWithText(const char* className, const std::string& part) {
  TextSearch search{className, part, false};
  std::pair<TextSearch*, HWND> both(&search, nullptr);
  EnumThreadWindows(GetCurrentThreadId(), FindDialogText, reinterpret_cast<LPARAM>(&both));
  return both.second;
}

std::string ItemText(HWND dialog, int id) { return TextOf(GetDlgItem(dialog, id)); }

RECT RectIn(HWND window, HWND relativeTo) {
  RECT r{};
  GetWindowRect(window, &r);
  // The RECT is treated as two POINTs and mapped from screen coordinates into relativeTo's client
  // coordinates.
  MapWindowPoints(HWND_DESKTOP, relativeTo, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

UINT MenuState(HMENU menu, UINT id) { return GetMenuState(menu, id, MF_BYCOMMAND); }

MemoryBitmap::MemoryBitmap(int w, int h) : width(w), height(h) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = w;
  // A negative height makes row 0 the top row, so pixel (x,y) is bits[y * width + x].
  info.bmiHeader.biHeight = -h;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* memory = nullptr;
  bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &memory, nullptr, 0);
  bits = static_cast<DWORD*>(memory);
  dc = CreateCompatibleDC(nullptr);
  old = SelectObject(dc, bitmap);
}

MemoryBitmap::~MemoryBitmap() {
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(bitmap);
}

void MemoryBitmap::Fill(COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  RECT all{0, 0, width, height};
  FillRect(dc, &all, brush);
  DeleteObject(brush);
}

COLORREF MemoryBitmap::Pixel(int x, int y) const {
  if (!bits || x < 0 || y < 0 || x >= width || y >= height) return CLR_INVALID;
  // Flushes queued drawing so that reading the section's memory sees it. Each 32-bit value holds
  // blue in the low byte, so red comes from bits 16-23.
  GdiFlush();
  DWORD v = bits[static_cast<size_t>(y) * width + x];
  return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

void MemoryBitmap::CopyFromWindow(HWND window, bool client) {
  // The client context copies the client area. Otherwise the whole window, frame included, is
  // copied from its top-left corner.
  HDC source = client ? GetDC(window) : GetWindowDC(window);
  BitBlt(dc, 0, 0, width, height, source, 0, 0, SRCCOPY);
  ReleaseDC(window, source);
}

// --- The driver -----------------------------------------------------------------

GuiDriver::GuiDriver(DWORD limitMs, UINT tickMs) : limit(limitMs), tick(tickMs) {}

// Stopping here removes a driver that is destroyed while still listed.
GuiDriver::~GuiDriver() { Stop(); }

GuiDriver& GuiDriver::Add(Step step) {
  steps.push_back(std::move(step));
  return *this;
}

GuiDriver& GuiDriver::Do(const std::string& what, std::function<void()> action) {
  return Add({Kind::Action, what, std::move(action), nullptr});
}

GuiDriver& GuiDriver::Until(const std::string& what, std::function<bool()> condition) {
  return Add({Kind::Condition, what, nullptr, std::move(condition)});
}

GuiDriver& GuiDriver::Expect(const std::string& what, std::function<bool()> condition) {
  return Add({Kind::Check, what, nullptr, std::move(condition)});
}

GuiDriver& GuiDriver::WaitFor(const std::string& what, std::function<HWND()> finder) {
  // A found window becomes `current`, so later Click, Key and Close steps act on it.
  return Until(what, [this, finder] {
    HWND found = finder();
    if (found) current = found;
    return found != nullptr;
  });
}

GuiDriver& GuiDriver::WaitWindow(const char* className, const char* caption) {
  // The filters are copied by value into the lambda so they outlive the caller's pointers. Null,
  // meaning any window, is kept as a flag.
  std::string cls = className ? className : "";
  std::string cap = caption ? caption : "";
  bool anyClass = !className, anyCaption = !caption;
  return WaitFor("window \"" + cap + "\" of class \"" + cls + "\"", [=] {
    return FindTopWindow(anyClass ? nullptr : cls.c_str(), anyCaption ? nullptr : cap.c_str());
  });
}

GuiDriver& GuiDriver::WaitDialog(const char* caption) {
  std::string cap = caption ? caption : "";
  bool any = !caption;
  return WaitFor("dialog \"" + cap + "\"", [=] { return FindDialog(any ? nullptr : cap.c_str()); });
}

GuiDriver& GuiDriver::WaitGone() {
  return Until("the current window to go", [this] { return !current || !IsWindow(current); });
}

GuiDriver& GuiDriver::Click(int id) {
  return Do("click item " + std::to_string(id), [this, id] {
    HWND item = GetDlgItem(current, id);
    if (!item) {
      Fail("click: no item " + std::to_string(id) + " in \"" + TextOf(current) + "\"");
      return;
    }
    // Posted, not sent, so a modal loop the click opens runs inside the message loop instead of
    // inside this tick.
    PostMessageA(item, BM_CLICK, 0, 0);
  });
}

GuiDriver& GuiDriver::Command(int id, int code) {
  return Do("command " + std::to_string(id), [this, id, code] {
    // The low word is the control id and the high word the notification code.
    PostMessageA(current, WM_COMMAND, MAKEWPARAM(id, code), 0);
  });
}

GuiDriver& GuiDriver::Key(UINT vk, bool ctrl, bool shift) {
  // The modifier bits are set in the thread's keyboard state before posting, so the window that
  // handles the keys sees them as held.
  Do("key " + std::to_string(vk), [this, vk, ctrl, shift] {
    if (ctrl || shift) {
      BYTE state[256];
      GetKeyboardState(state);
      if (ctrl) state[VK_CONTROL] = 0x80;
      if (shift) state[VK_SHIFT] = 0x80;
      SetKeyboardState(state);
    }
    HWND target = KeyTarget(current);
    PostMessageA(target, WM_KEYDOWN, vk, KeyData(vk, false));
    PostMessageA(target, WM_KEYUP, vk, KeyData(vk, true));
  });
  if (ctrl || shift) {
    // Timer ticks come only once the posted keys have been dispatched.
    Do("release the modifiers", [] {
      BYTE state[256];
      GetKeyboardState(state);
      state[VK_CONTROL] = state[VK_SHIFT] = 0;
      SetKeyboardState(state);
    });
  }
  return *this;
}

GuiDriver& GuiDriver::Type(const std::string& text) {
  return Do("type \"" + text + "\"", [this, text] {
    HWND target = KeyTarget(current);
    // Each byte is posted as a character with a repeat count of 1.
    for (unsigned char c : text) PostMessageA(target, WM_CHAR, c, 1);
  });
}

GuiDriver& GuiDriver::SetItemText(int id, const std::string& text) {
  return Do("set item " + std::to_string(id), [this, id, text] {
    if (!SetDlgItemTextA(current, id, text.c_str())) Fail("set text: no item " + std::to_string(id));
  });
}

GuiDriver& GuiDriver::ExpectText(int id, const std::string& want) {
  return Do("text of item " + std::to_string(id), [this, id, want] {
    std::string got = ItemText(current, id);
    if (got != want) Fail("item " + std::to_string(id) + ": \"" + got + "\", expected \"" + want + "\"");
  });
}

GuiDriver& GuiDriver::Close() {
  return Do("close", [this] { PostMessageA(current, WM_CLOSE, 0, 0); });
}

GuiDriver& GuiDriver::Post(UINT message, WPARAM wParam, LPARAM lParam) {
  return Do("post message " + std::to_string(message),
            [this, message, wParam, lParam] { PostMessageA(current, message, wParam, lParam); });
}

GuiDriver& GuiDriver::Pause(DWORD ms) {
  // A zero wait becomes 1 ms, because a zero pauseUntil means no pause.
  return Do("pause", [this, ms] { pauseUntil = GetTickCount() + (ms ? ms : 1); });
}

GuiDriver& GuiDriver::Quit(int code) {
  return Do("quit", [code] { PostQuitMessage(code); });
}

void GuiDriver::Start() {
  // A second Start while the timer runs changes nothing.
  if (timer) return;
  gDrivers.push_back(this);
  started = GetTickCount();
  // A thread timer with no window. Its ticks reach Tick through whichever message loop is
  // dispatching at the time.
  timer = SetTimer(nullptr, 0, tick, Tick);
}

void GuiDriver::Stop() {
  if (timer) KillTimer(nullptr, timer);
  timer = 0;
  for (auto it = gDrivers.begin(); it != gDrivers.end(); ++it) {
    if (*it == this) {
      gDrivers.erase(it);
      break;
    }
  }
}

void CALLBACK GuiDriver::Tick(HWND, UINT, UINT_PTR id, DWORD) {
  if (gDrivers.empty()) return;
  GuiDriver* newest = gDrivers.back();
  // Ticks of an older driver are ignored while a nested one runs.
  if (newest->timer == id) newest->OnTick();
}

void GuiDriver::OnTick() {
  const DWORD now = GetTickCount();
  // Unsigned subtraction keeps the elapsed time right across a tick-count wrap.
  if (!timedOut && now - started > limit) {
    timedOut = true;
    std::string at = next < steps.size() ? steps[next].what : std::string("the end");
    Fail("time limit of " + std::to_string(limit) + " ms passed at step " + std::to_string(next + 1) + " of " +
         std::to_string(steps.size()) + ": " + at + "\nwindows then:\n" + DescribeThreadWindows());
    // Jumping past the last step stops normal stepping. From then on each tick runs Rescue.
    next = steps.size();
    rescueStarted = now;
  }
  if (timedOut) {
    Rescue();
    return;
  }
  if (pauseUntil) {
    // The signed difference tells whether the pause has ended, even across a wrap.
    if (static_cast<LONG>(now - pauseUntil) < 0) return;
    pauseUntil = 0;
  }
  while (next < steps.size()) {
    Step& step = steps[next];
    switch (step.kind) {
      case Kind::Action: {
        // Advanced first: an action that runs a nested loop lets the
        // following steps run inside it.
        auto action = step.action;
        ++next;
        action();
        return;  // one action a tick: its posted messages go first
      }
      case Kind::Condition: {
        // A condition that pumps messages could let another tick in. This guard keeps it from
        // being entered twice.
        if (inCondition) return;
        inCondition = true;
        bool met = step.condition();
        inCondition = false;
        if (!met) return;
        ++next;
        break;
      }
      case Kind::Check: {
        // Works on copies, like the action branch, and advances before evaluating. Checks and met
        // conditions do not return, so several run in one tick until an action or an unmet
        // condition.
        auto condition = step.condition;
        std::string what = step.what;
        ++next;
        if (!condition()) Fail("check failed: " + what);
        break;
      }
    }
  }
}

void GuiDriver::Rescue() {
  const DWORD since = GetTickCount() - rescueStarted;
  if (since > 6000) {
    // Nothing gave way: leave with the report rather than hang the run.
    std::fprintf(stderr, "GuiDriver: a dialog did not close after the time limit\n%s\n", Report().c_str());
    std::fflush(stderr);
    ExitProcess(3);
  }
  // Ends any open menu's loop first, then deals with every visible dialog of the thread.
  EndMenu();
  std::vector<HWND> dialogs;
  EnumThreadWindows(GetCurrentThreadId(), CollectDialogs, reinterpret_cast<LPARAM>(&dialogs));
  for (HWND dialog : dialogs) {
    // The force grows with time: WM_CLOSE for up to 1.5 s, then EndDialog until 3 s, then
    // DestroyWindow, and the process exits after 6 s.
    if (since < 1500) PostMessageA(dialog, WM_CLOSE, 0, 0);  // the way a user would
    else if (since < 3000) EndDialog(dialog, 0);
    else DestroyWindow(dialog);
  }
}

bool GuiDriver::Finish() {
  // Runs the steps in a loop of its own until Done() or the time limit.
  Start();
  MSG msg;
  while (!Done() && !timedOut) {
    if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      WaitMessage();
      continue;
    }
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));  // for the loop it was meant for
      break;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  if (timedOut) {
    // Close what is left open, the same way as inside a loop.
    DWORD end = GetTickCount() + 2000;
    // For up to 2 s, dispatches messages so the rescue ticks can close the remaining dialogs.
    while (FindDialog(nullptr) && static_cast<LONG>(GetTickCount() - end) < 0) {
      while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
      }
      Sleep(10);
    }
  }
  Stop();
  return Ok();
}

std::string GuiDriver::Report() const {
  // `next` is clamped to the step count. Each failure follows on its own indented line.
  std::string text = std::to_string(next < steps.size() ? next : steps.size()) + " of " +
                     std::to_string(steps.size()) + " steps run";
  for (const auto& f : failures) text += "\n  " + f;
  return text;
}

}  // namespace guitest
