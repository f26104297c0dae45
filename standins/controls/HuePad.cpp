// The "colorbutton" control: a push button that can show a colour or paint
// its face with brushes given by its dialog.
#include <windows.h>

#include "huepad32.h"

namespace {

// Implements a window class, registered globally, that acts as a push button. It paints a solid
// colour or caller-supplied brushes, shows its caption in a readable ink, and sends BN_CLICKED to
// its parent. Each window holds a State pointer in its extra bytes; the pointer is created at
// WM_NCCREATE and freed at WM_NCDESTROY, and every handler reads it through StateOf. A press, from
// the mouse with capture or from Space, only sets the down flag and repaints. The click fires on
// release, and only if the press is still down then. HuePadRegister must run before any window of
// the class is created by name.
const char kClassName[] = "colorbutton";
// Set from DllMain on process attach, and used as the hInstance the class is registered and looked
// up under.
HINSTANCE gModule = nullptr;

// One per window. The extra window bytes at offset 0 hold its pointer; messages that arrive before
// WM_NCCREATE or after WM_NCDESTROY find null there, which is why the handlers check s.
struct State {
  bool hasColour = false;
  COLORREF colour = 0;
  HBRUSH face = nullptr, pushed = nullptr, disabled = nullptr;  // 0: own
  bool down = false;      // pressed by mouse or Space
  bool tracking = false;  // mouse captured
};

State* StateOf(HWND hwnd) { return reinterpret_cast<State*>(GetWindowLongPtrA(hwnd, 0)); }

// Sends BN_CLICKED synchronously to the parent, carrying this control's ID. A disabled button or
// one without a parent produces nothing. Every click path passes through here: mouse release,
// Space release and BM_CLICK.
void Click(HWND hwnd) {
  if (!IsWindowEnabled(hwnd)) return;
  HWND parent = GetParent(hwnd);
  int id = GetDlgCtrlID(hwnd);
  if (parent) SendMessageA(parent, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(hwnd));
}

// The first matching brush wins: the disabled brush (only when disabled), then the pushed brush
// (only when down), then the face brush. Otherwise a solid brush is made in the set colour when
// enabled, or the system button face is used. A disabled button with a colour set therefore paints
// COLOR_BTNFACE.
void Paint(HWND hwnd, State* s, HDC dc) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  bool enabled = IsWindowEnabled(hwnd) != FALSE;
  HBRUSH brush = nullptr;
  bool ownBrush = false;
  if (!enabled && s->disabled) brush = s->disabled;
  else if (s->down && s->pushed) brush = s->pushed;
  else if (s->face) brush = s->face;
  if (!brush) {
    brush = s->hasColour && enabled ? CreateSolidBrush(s->colour) : GetSysColorBrush(COLOR_BTNFACE);
    ownBrush = s->hasColour && enabled;
  }
  FillRect(dc, &rc, brush);
  // Only a brush made here is deleted. Brushes received through the CB_SETBRUSH messages stay the
  // caller's.
  if (ownBrush) DeleteObject(brush);
  RECT edge = rc;
  DrawEdge(dc, &edge, s->down ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);

  char text[256];
  int n = GetWindowTextA(hwnd, text, sizeof text);
  // The caption font is taken from the parent dialog, and the DC's previous font is restored after
  // drawing.
  HFONT font = reinterpret_cast<HFONT>(SendMessageA(GetParent(hwnd), WM_GETFONT, 0, 0));
  HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
  SetBkMode(dc, TRANSPARENT);
  COLORREF ink = enabled ? GetSysColor(COLOR_BTNTEXT) : GetSysColor(COLOR_GRAYTEXT);
  if (enabled && s->hasColour) {
    // Keep the caption readable on dark colours.
    int luma = (GetRValue(s->colour) * 3 + GetGValue(s->colour) * 6 + GetBValue(s->colour)) / 10;
    // For example, RGB(0,0x66,0) gives (0+102*6+0)/10 = 61, which is below 110, so the ink is
    // white. RGB(0xCA,0,0) gives 606/10 = 60, also white.
    ink = luma < 110 ? RGB(255, 255, 255) : RGB(0, 0, 0);
  }
  SetTextColor(dc, ink);
  RECT textRect = rc;
  if (s->down) OffsetRect(&textRect, 1, 1);
  DrawTextA(dc, text, n, &textRect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  if (oldFont) SelectObject(dc, oldFont);
  if (GetFocus() == hwnd) {
    RECT focus = rc;
    InflateRect(&focus, -3, -3);
    DrawFocusRect(dc, &focus);
  }
}

LRESULT CALLBACK ColorButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  State* s = StateOf(hwnd);
  switch (message) {
    // Breaks to DefWindowProcA so creation goes on after the State is stored.
    case WM_NCCREATE:
      SetWindowLongPtrA(hwnd, 0, reinterpret_cast<LONG_PTR>(new State));
      break;
    case WM_NCDESTROY:
      delete s;
      // Zeroed so that any message after this finds a null State instead of freed memory.
      SetWindowLongPtrA(hwnd, 0, 0);
      break;
    case WM_PAINT:
      if (s) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        Paint(hwnd, s, dc);
        EndPaint(hwnd, &ps);
        return 0;
      }
      break;
    // Lets a caller render the button into any DC it passes in wParam, whether or not the window
    // is visible.
    case WM_PRINTCLIENT:
      if (s) Paint(hwnd, s, reinterpret_cast<HDC>(wParam));
      return 0;
    case WM_ERASEBKGND:
      // Paint fills the whole client rectangle itself, so erasing is reported done without
      // drawing.
      return 1;
    case WM_GETDLGCODE:
      // A button to the dialog manager: mnemonics come as BM_CLICK.
      return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    case BM_CLICK:
      Click(hwnd);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // Double clicks arrive here because of CS_DBLCLKS and count as a second press, not as a
      // separate action.
      if (!s) break;
      SetFocus(hwnd);
      SetCapture(hwnd);
      s->tracking = s->down = true;
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_MOUSEMOVE:
      if (s && s->tracking) {
        RECT rc;
        GetClientRect(hwnd, &rc);
        // Cast to short because with capture a pointer left of or above the button gives negative
        // coordinates. Moving out of the rectangle clears down, so a release outside fires
        // nothing.
        POINT p = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        bool inside = PtInRect(&rc, p) != FALSE;
        if (inside != s->down) {
          s->down = inside;
          InvalidateRect(hwnd, nullptr, FALSE);
        }
      }
      return 0;
    case WM_LBUTTONUP:
      if (s && s->tracking) {
        // Read before the state is cleared. ReleaseCapture then sends WM_CAPTURECHANGED, which
        // finds tracking already false and does nothing.
        bool fire = s->down;
        s->tracking = s->down = false;
        ReleaseCapture();
        InvalidateRect(hwnd, nullptr, FALSE);
        if (fire) Click(hwnd);
      }
      return 0;
    case WM_CAPTURECHANGED:
      // Capture taken away mid-press cancels it without a click.
      if (s && s->tracking) {
        s->tracking = s->down = false;
        InvalidateRect(hwnd, nullptr, FALSE);
      }
      return 0;
    case WM_KEYDOWN:
      // Bit 30 of lParam is the key's previous state, so auto-repeat keydowns are ignored.
      if (s && wParam == VK_SPACE && !(lParam & (1 << 30))) {
        s->down = true;
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
      }
      break;
    case WM_KEYUP:
      if (s && wParam == VK_SPACE && s->down) {
        s->down = false;
        InvalidateRect(hwnd, nullptr, FALSE);
        Click(hwnd);
        return 0;
      }
      break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_ENABLE:
      // Losing focus drops a Space press, so the key-up that follows finds down false and sends no
      // click.
      if (s && message == WM_KILLFOCUS) s->down = false;
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_SETTEXT: {
      LRESULT r = DefWindowProcA(hwnd, message, wParam, lParam);
      InvalidateRect(hwnd, nullptr, FALSE);
      return r;
    }
    case CB_SETCOLOR_MSG:
      if (!s) return 0;
      // A nonzero wParam shows lParam's colour; zero goes back to the system face. The result is
      // 1, or 0 while no State exists.
      s->hasColour = wParam != 0;
      s->colour = static_cast<COLORREF>(lParam);
      InvalidateRect(hwnd, nullptr, FALSE);
      return 1;
    case CB_SETBRUSH_FACE:
    case CB_SETBRUSH_PUSHED:
    case CB_SETBRUSH_DISABLED:
      if (!s) return 0;
      (message == CB_SETBRUSH_FACE ? s->face : message == CB_SETBRUSH_PUSHED ? s->pushed : s->disabled) =
          reinterpret_cast<HBRUSH>(wParam);
      return 1;
    default:
      break;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

}  // namespace

extern "C" LONG WINAPI HuePadRegister(HWND, LONG, LONG, LONG) {
  WNDCLASSA wc{};
  // If the class already exists the call returns 1 without registering again, so repeated calls
  // are harmless. The four arguments are not used.
  if (GetClassInfoA(gModule, kClassName, &wc)) return 1;
  // CS_GLOBALCLASS lets dialogs in other modules create the class by name. CS_DBLCLKS lets double
  // clicks through as presses.
  wc.style = CS_GLOBALCLASS | CS_DBLCLKS;
  wc.lpfnWndProc = ColorButtonProc;
  // Room for the one State pointer read at offset 0.
  wc.cbWndExtra = sizeof(LONG_PTR);
  wc.hInstance = gModule;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = nullptr;
  wc.lpszClassName = kClassName;
  return RegisterClassA(&wc) ? 1 : 0;
}

BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) gModule = module;
  // Takes the class away when the module unloads.
  if (reason == DLL_PROCESS_DETACH) UnregisterClassA(kClassName, module);
  return TRUE;
}
