/*
 * Ties each Window object to its Win32 window through the first extra-bytes slot of the class
 * registered here. WindowProc attaches the object from the creation parameters on the first
 * creation message, then hands every later message to Dispatch. Dispatch records the message and
 * calls the matching virtual handler, and most base handlers pass it on to default processing.
 * WM_NCDESTROY unlinks both sides, so an object that outlives its window no longer reaches it.
 * RegisterWindowClass has to succeed before any Window is constructed, because the constructor
 * creates a window of that class.
 */
#include "Window.h"

#include "Application.h"

namespace {
// Registered and created under this name, which is also the title of a window created with a null
// title.
const char kClassName[] = "My Window";
constexpr int kObjectSlot = 0;  // extra window bytes 0..7: the object pointer
}  // namespace

int32_t RegisterWindowClass(int iconId, const char* menuName) {
  WNDCLASSA wc{};
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = WindowProc;
  wc.cbClsExtra = 0;
  wc.cbWndExtra = 2 * sizeof(LONG_PTR);  // slot 0: the object; slot 1: unused
  wc.hInstance = GetInstance();
  // An icon id of 0 leaves the class without an icon.
  wc.hIcon = iconId ? LoadIcon(GetInstance(), MAKEINTRESOURCE(iconId)) : nullptr;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  wc.lpszMenuName = menuName;
  wc.lpszClassName = kClassName;
  // Returns 0 on success and 1 on failure, the reverse of RegisterClassA's result.
  return RegisterClassA(&wc) ? 0 : 1;
}

int32_t ScreenWidth() { return GetSystemMetrics(SM_CXSCREEN); }
int32_t ScreenHeight() { return GetSystemMetrics(SM_CYSCREEN); }

Window::Window(int showCommand, const char* title, int x, int y, int width, int height,
               HMENU menu, HWND parent, DWORD style)
    : Device(KindWindow) {
  // Attach stores the handle on WM_NCCREATE, so creation messages already
  // reach this object (its base handlers, as the derived part is not built).
  CreateWindowExA(0, kClassName, title ? title : kClassName, style, x, y, width, height, parent,
                  menu, GetInstance(), this);
  // Update paints at once, still inside the base constructor, so that first WM_PAINT reaches
  // Window::OnPaint and not a derived handler.
  Show(showCommand);
  Update();
}

Window::~Window() {
  if (hwnd) {
    // The handle is copied because WM_NCDESTROY, sent during DestroyWindow, clears hwnd.
    HWND h = hwnd;
    DestroyWindow(h);  // WM_NCDESTROY clears hwnd and the window's pointer
    hwnd = nullptr;
  }
}

void Window::Attach(HWND h) {
  hwnd = h;
  SetWindowLongPtrA(h, kObjectSlot, reinterpret_cast<LONG_PTR>(this));
}

Window* Window::FromHandle(HWND h) {
  if (!h) return nullptr;
  // Gives null for a null handle, and for a window of this class before Attach or after
  // WM_NCDESTROY, because its slot is then 0.
  return reinterpret_cast<Window*>(GetWindowLongPtrA(h, kObjectSlot));
}

LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* object = Window::FromHandle(hwnd);
  if (!object) {
    // Until it is attached, the object comes from CreateWindowExA's last argument in
    // CREATESTRUCTA, taken on whichever of WM_NCCREATE or WM_CREATE arrives first.
    if (message == WM_NCCREATE || message == WM_CREATE) {
      auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
      object = static_cast<Window*>(create->lpCreateParams);
      if (object) {
        object->Attach(hwnd);
        return object->Dispatch(message, wParam, lParam);
      }
    }
    // Messages that come before attachment, such as WM_GETMINMAXINFO, and windows created without
    // an object go to DefWindowProcA.
    return DefWindowProcA(hwnd, message, wParam, lParam);
  }
  if (message == WM_NCDESTROY) {
    // The window ends here; its object may live on and must not reach it.
    SetWindowLongPtrA(hwnd, kObjectSlot, 0);
    object->hwnd = nullptr;
    object->paintDC = nullptr;
    return DefWindowProcA(hwnd, message, wParam, lParam);
  }
  return object->Dispatch(message, wParam, lParam);
}

LRESULT Window::Dispatch(UINT message, WPARAM wParam, LPARAM lParam) {
  // Stored so that DefaultProcessing can replay the exact message to DefWindowProcA.
  lastMessage = message;
  lastWParam = wParam;
  lastLParam = lParam;
  // A handler may delete this object (a window that frees itself on close):
  // nothing below touches a member after the handler has returned, but paint.
  POINT point;
  // Mouse coordinates come from lParam's low and high words; other messages leave point unused.
  point.x = LOWORD(lParam);
  point.y = HIWORD(lParam);
  switch (message) {
    case WM_PAINT: {
      // The handle is copied because the handler may destroy the window, which clears hwnd.
      HWND h = hwnd;
      RECT client;
      GetClientRect(h, &client);
      // The client rectangle goes to SetExtent before painting, so the handler sees the current
      // size.
      SetExtent(client.left, client.top, client.right, client.bottom);
      PAINTSTRUCT ps;
      paintDC = BeginPaint(h, &ps);
      LRESULT result = OnPaint(&ps);
      EndPaint(h, &ps);
      // paintDC is cleared only while the window still belongs to this object, because otherwise
      // the object may already be gone.
      if (FromHandle(h) == this) paintDC = nullptr;  // a stray later draw then fails harmlessly
      return result;
    }
    case WM_DESTROY: return OnDestroy();
    case WM_CLOSE: return OnClose();
    case WM_SETCURSOR: {
      // The parent gets WM_SETCURSOR first and wins when it returns non-zero; after that,
      // OnSetCursor runs only for this window's client area, and every other case gets default
      // handling.
      HWND parent = GetParent(hwnd);
      if (parent && SendMessageA(parent, message, wParam, lParam)) return 1;
      if (reinterpret_cast<HWND>(wParam) == hwnd && LOWORD(lParam) == HTCLIENT) return OnSetCursor();
      return DefWindowProcA(hwnd, message, wParam, lParam);
    }
    // Only the command id in wParam's low word reaches OnCommand; the notification code in the
    // high word is dropped.
    case WM_COMMAND: return OnCommand(LOWORD(wParam));
    case WM_USER: return OnUser(wParam, lParam);
    case WM_ERASEBKGND: return OnEraseBkgnd();
    case WM_KEYDOWN: return OnKeyDown(LOWORD(wParam));
    case WM_KEYUP: return OnKeyUp(LOWORD(wParam));
    case WM_CHAR: return OnChar(LOWORD(wParam));
    case WM_RBUTTONDOWN: return OnRButtonDown(&point);
    case WM_LBUTTONDOWN: return OnLButtonDown(&point);
    case WM_RBUTTONUP: return OnRButtonUp(&point);
    case WM_LBUTTONUP: return OnLButtonUp(&point);
    case WM_LBUTTONDBLCLK: return OnLButtonDblClk(&point);
    case WM_MOUSEMOVE: return OnMouseMove(&point, wParam);
    case WM_SYSCOMMAND: return OnSysCommand(LOWORD(wParam));
    case WM_NOTIFY: return OnNotify(reinterpret_cast<NMHDR*>(lParam));
    case WM_SIZE: return OnSize(LOWORD(lParam), HIWORD(lParam));
    case WM_TIMER: return OnTimer(wParam);
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSTATIC:
      return OnCtlColor(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    case WM_VSCROLL: return OnVScroll(LOWORD(wParam), HIWORD(wParam));
    case WM_HSCROLL: return OnHScroll(LOWORD(wParam), HIWORD(wParam));
    default: return DefWindowProcA(hwnd, message, wParam, lParam);
  }
}

// Replays the last dispatched message, with its own parameters, to DefWindowProcA.
LRESULT Window::DefaultProcessing() { return DefWindowProcA(hwnd, lastMessage, lastWParam, lastLParam); }

HDC Window::GetHDC() { return paintDC; }
LRESULT Window::OnPaint(PAINTSTRUCT*) { return Default(WM_PAINT); }
LRESULT Window::OnDestroy() { return 0; }
LRESULT Window::OnClose() { return 0; }
LRESULT Window::OnSetCursor() {
  SetCursor(LoadCursor(nullptr, IDC_ARROW));
  return 0;
}
LRESULT Window::OnCommand(int32_t) { return Default(WM_COMMAND); }
LRESULT Window::OnUser(WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(hwnd, WM_USER, wParam, lParam);
}
LRESULT Window::OnEraseBkgnd() { return Default(WM_ERASEBKGND); }
LRESULT Window::OnKeyDown(int32_t) { return Default(WM_KEYDOWN); }
LRESULT Window::OnKeyUp(int32_t) { return Default(WM_KEYUP); }
LRESULT Window::OnChar(int32_t) { return Default(WM_CHAR); }
LRESULT Window::OnRButtonDown(POINT*) { return Default(WM_RBUTTONDOWN); }
LRESULT Window::OnLButtonDown(POINT*) { return Default(WM_LBUTTONDOWN); }
LRESULT Window::OnRButtonUp(POINT*) { return Default(WM_RBUTTONUP); }
LRESULT Window::OnLButtonUp(POINT*) { return Default(WM_LBUTTONUP); }
LRESULT Window::OnLButtonDblClk(POINT*) { return Default(WM_LBUTTONDBLCLK); }
LRESULT Window::OnMouseMove(POINT*, WPARAM) { return Default(WM_MOUSEMOVE); }
LRESULT Window::OnSysCommand(int32_t) { return Default(lastMessage); }
LRESULT Window::OnNotify(NMHDR*) { return Default(WM_NOTIFY); }
LRESULT Window::OnSize(int32_t, int32_t) { return Default(WM_SIZE); }
LRESULT Window::OnTimer(WPARAM) { return Default(WM_TIMER); }
// Passing lastMessage lets each of the three control-colour messages go on as itself.
LRESULT Window::OnCtlColor(HDC, HWND) { return Default(lastMessage); }
// The base scroll handlers swallow both messages and return 0 without default processing.
LRESULT Window::OnVScroll(int32_t, int32_t) { return 0; }
LRESULT Window::OnHScroll(int32_t, int32_t) { return 0; }

// These act on hwnd, which is null once the window has been destroyed.
BOOL Window::Show(int showCommand) { return ShowWindow(hwnd, showCommand); }
BOOL Window::Update() { return UpdateWindow(hwnd); }
BOOL Window::Invalidate() { return InvalidateRect(hwnd, nullptr, TRUE); }
BOOL Window::InvalidateNoErase() { return InvalidateRect(hwnd, nullptr, FALSE); }
BOOL Window::Enable() { return EnableWindow(hwnd, TRUE); }
BOOL Window::Disable() { return EnableWindow(hwnd, FALSE); }
