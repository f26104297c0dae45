#include "Dialog.h"

#include "Application.h"
#include "DialogRules.h"
#include "Menu.h"
#include "pictkey32.h"

namespace {
DLGPROC gDialogProc = nullptr;   // stored by the first dialog of the program
int32_t gLiveDialogs = 0;
Dialog* gDispatched = nullptr;   // the dialog that received the last message

const char kBackgroundBitmap[] = "MyBackInv";
constexpr DWORD kPatternOrNotDestination = 0x00F50225;  // PDno
constexpr int kPatternSize = 8;

// A separator placeholder is less than this high: a line, not a panel.
constexpr int kPanelMinHeight = 4;

// A push button that the dialog manager never makes the default one, so
// that Enter on it sends the dialog's default command instead of its own:
// an owner-drawn button, or a custom push button such as a colour button.
bool IsPushLike(HWND control) {
  if (!control || !IsWindowEnabled(control)) return false;
  char name[16] = "";
  GetClassNameA(control, name, sizeof name);
  if (lstrcmpiA(name, "Button") == 0)
    return (GetWindowLongPtrA(control, GWL_STYLE) & BS_TYPEMASK) == BS_OWNERDRAW;
  return (SendMessageA(control, WM_GETDLGCODE, 0, 0) & DLGC_UNDEFPUSHBUTTON) != 0;
}

// The push-like control of the dialog that has the focus, or none.
HWND FocusedPushLike(HWND dialog) {
  HWND focus = GetFocus();
  return focus && GetParent(focus) == dialog && IsPushLike(focus) ? focus : nullptr;
}

int32_t DefaultId(HWND dialog) {
  const LRESULT r = SendMessageA(dialog, DM_GETDEFID, 0, 0);
  return HIWORD(r) == DC_HASDEFID ? LOWORD(r) : IDOK;
}
}  // namespace

HBRUSH MakeBackgroundBrush(HDC dc, HINSTANCE instance, COLORREF colour) {
  HBITMAP bitmap = LoadBitmapA(instance, kBackgroundBitmap);
  if (!bitmap) return nullptr;
  HBRUSH solid = CreateSolidBrush(colour);
  HDC memory = CreateCompatibleDC(dc);
  HGDIOBJ oldBitmap = SelectObject(memory, bitmap);
  HGDIOBJ oldBrush = SelectObject(memory, solid);
  // The black dots of the bitmap turn white, its white becomes the colour.
  PatBlt(memory, 0, 0, kPatternSize, kPatternSize, kPatternOrNotDestination);
  SelectObject(memory, oldBrush);
  SelectObject(memory, oldBitmap);
  DeleteDC(memory);
  DeleteObject(solid);
  HBRUSH pattern = CreatePatternBrush(bitmap);
  DeleteObject(bitmap);
  return pattern;
}

INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  Dialog* object = message == WM_INITDIALOG ? reinterpret_cast<Dialog*>(lParam) : Dialog::FromHandle(dialog);
  if (!object) return 0;  // messages before WM_INITDIALOG
  gDispatched = object;
  return object->Dispatch(dialog, message, wParam, lParam);
}

Dialog::Dialog(int id, HWND parentWindow)
    : GuiObject(KindDialog), resourceId(static_cast<WORD>(id)), parent(parentWindow) {
  if (gLiveDialogs++ == 0 && !gDialogProc) gDialogProc = DialogProc;
  faceBrush = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
  HDC screen = GetDC(nullptr);
  patternBrush = MakeBackgroundBrush(screen, GetInstance(), GetSysColor(COLOR_BTNFACE));
  ReleaseDC(nullptr, screen);
}

Dialog::~Dialog() {
  --gLiveDialogs;
  if (gDispatched == this) gDispatched = nullptr;
  // A window that outlives its object must not reach it any more.
  if (hwnd && IsWindow(hwnd) && FromHandle(hwnd) == this) SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
  if (faceBrush) DeleteObject(faceBrush);
  if (patternBrush) DeleteObject(patternBrush);
}

Dialog* Dialog::FromHandle(HWND dialog) {
  if (!dialog) return nullptr;
  return reinterpret_cast<Dialog*>(GetWindowLongPtrA(dialog, GWLP_USERDATA));
}
Dialog* Dialog::Dispatched() { return gDispatched; }
int32_t Dialog::LiveCount() { return gLiveDialogs; }

void Dialog::Attach(HWND dialog) {
  hwnd = dialog;
  SetWindowLongPtrA(dialog, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

LRESULT Dialog::Dispatch(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  // A handler may end and even delete this object: nothing touches a member
  // after the handler that decides the result has been called.
  switch (message) {
    case WM_INITDIALOG:
      Attach(dialog);
      return OnInitDialog();
    case WM_COMMAND: {
      int32_t id = LOWORD(wParam);
      // Enter on a push-like button arrives as the default command: it
      // presses the button that has the focus (and the focus frame).
      if (HIWORD(wParam) == BN_CLICKED && id == DefaultId(dialog)) {
        HWND focus = FocusedPushLike(dialog);
        if (focus && focus != reinterpret_cast<HWND>(lParam)) id = GetDlgCtrlID(focus);
      }
      return OnCommand(id, HIWORD(wParam));
    }
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN: return OnCtlColor(reinterpret_cast<HDC>(wParam));
    case WM_CTLCOLORDLG: return OnCtlColorDlg(reinterpret_cast<HDC>(wParam));
    case WM_CTLCOLORSTATIC:
      return OnCtlColorStatic(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    case WM_DRAWITEM: {
      auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
      if (item && item->CtlType == ODT_BUTTON) return OnDrawButton(item);
      return OnDrawItem(wParam, lParam);
    }
    case WM_MEASUREITEM: return OnMeasureItem(wParam, lParam);
    case WM_NCPAINT:
      // The frame is the dialog manager's. Painting the client here would
      // validate it before the pending erase, which then wipes the panels
      // with no WM_PAINT to follow; the client is painted at WM_PAINT.
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(dialog, &ps);
      LRESULT result = Paint(dialog, &ps);
      EndPaint(dialog, &ps);
      return result;
    }
    case WM_SYSCOMMAND: return OnSysCommand(LOWORD(wParam));
    case WM_CONTEXTMENU: return OnContextMenu(wParam, lParam);
    case WM_RBUTTONDOWN:
    case WM_LBUTTONDOWN: {
      POINT point;
      point.x = LOWORD(lParam);
      point.y = HIWORD(lParam);
      return message == WM_RBUTTONDOWN ? OnRButtonDown(&point) : OnLButtonDown(&point);
    }
    case WM_NOTIFY: return OnNotify(reinterpret_cast<NMHDR*>(lParam));
    case WM_SIZE: return OnSize(wParam, lParam);
    case kUser4B1: return OnUser4B1(wParam, lParam);
    case WM_TIMER: return OnTimer(wParam);
    case WM_ACTIVATE: return OnActivate(wParam, dialog);
    case WM_HSCROLL:
    case WM_VSCROLL: {
      HWND bar = reinterpret_cast<HWND>(lParam);
      OnScroll(bar, LOWORD(wParam), HIWORD(wParam));
      return OnCommand(GetDlgCtrlID(bar), HIWORD(wParam));
    }
    case kKnobMessage: {
      HWND knob = reinterpret_cast<HWND>(lParam);
      OnKnob(knob, LOWORD(wParam), HIWORD(wParam));
      return OnCommand(GetDlgCtrlID(knob), HIWORD(wParam));
    }
    case WM_CLOSE: return HandleClose();
    case WM_NCDESTROY: return HandleNcDestroy();
    default: return 0;
  }
}

LRESULT Dialog::HandleClose() {
  Close();
  return 1;
}

LRESULT Dialog::HandleNcDestroy() {
  // The window is gone: the object forgets it and the window the object.
  // Result 0, so the dialog manager still frees what it owns (the font).
  if (hwnd) {
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
    if (GetActiveModeless() == hwnd) SetActiveModeless(nullptr);
  }
  hwnd = nullptr;
  return 0;
}

void Dialog::SetColours(HDC dc) {
  SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
}

void Dialog::Run() {}
void Dialog::Close() {}
LRESULT Dialog::OnInitDialog() { return 0; }
LRESULT Dialog::OnCommand(int32_t, int32_t) { return 0; }
LRESULT Dialog::OnCtlColor(HDC dc) {
  SetColours(dc);
  return reinterpret_cast<LRESULT>(faceBrush);
}
LRESULT Dialog::OnCtlColorDlg(HDC dc) {
  SetColours(dc);
  return reinterpret_cast<LRESULT>(patternBrush);
}
LRESULT Dialog::OnCtlColorStatic(HDC dc, HWND) {
  SetColours(dc);
  return reinterpret_cast<LRESULT>(faceBrush);
}
LRESULT Dialog::OnDrawButton(DRAWITEMSTRUCT* item) {
  if (!item) return 1;
  // The button that Enter presses carries the frame: the focused one, or,
  // while the focus is on no push button, the default one.
  DRAWITEMSTRUCT shown = *item;
  HWND dialog = hwnd ? hwnd : GetParent(item->hwndItem);
  if (dialog && !FocusedPushLike(dialog) && static_cast<int32_t>(item->CtlID) == DefaultId(dialog))
    shown.itemState |= ODS_DEFAULT;
  DrawBitmap(patternBrush, &shown);
  // A focus change elsewhere moves the frame off or onto the default button.
  if ((item->itemAction & ODA_FOCUS) && dialog) {
    HWND other = GetDlgItem(dialog, DefaultId(dialog));
    if (other && other != item->hwndItem) InvalidateRect(other, nullptr, FALSE);
  }
  return 1;
}
LRESULT Dialog::OnDrawItem(WPARAM, LPARAM) { return 0; }
LRESULT Dialog::OnMeasureItem(WPARAM, LPARAM) { return 0; }

LRESULT Dialog::Paint(HWND dialog, PAINTSTRUCT* paint) {
  HDC dc = paint->hdc;
  const RECT& area = paint->rcPaint;
  if (IsIconic(dialog)) {
    ::Rectangle(dc, area.left - 1, area.top - 1, area.right + 1, area.bottom + 1);
    if (icon) DrawIcon(dc, 2, 2, icon);
    return 0;
  }
  if (!GetDlgItem(dialog, kFirstPanelItem)) return 0;

  // Item rectangles in dialog coordinates by the sizing-frame and caption
  // metrics, whatever frame the dialog has: the caption-less command bars
  // are laid out for exactly this offset.
  RECT frame;
  GetWindowRect(dialog, &frame);
  const int dx = frame.left + GetSystemMetrics(SM_CXFRAME);
  const int dy = frame.top + GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION);
  HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
  HPEN shadow = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
  HPEN light = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
  for (int id = kFirstPanelItem;; ++id) {
    HWND item = GetDlgItem(dialog, id);
    if (!item) break;
    RECT r;
    GetWindowRect(item, &r);
    OffsetRect(&r, -dx, -dy);
    RECT clip;
    if (!IntersectRect(&clip, &r, &area)) continue;
    int saved = SaveDC(dc);
    IntersectClipRect(dc, clip.left, clip.top, clip.right, clip.bottom);
    SelectObject(dc, face);
    SelectObject(dc, shadow);
    const bool line = r.bottom - r.top < kPanelMinHeight;
    if (line) {
      MoveToEx(dc, r.left, r.bottom - 2, nullptr);
      LineTo(dc, r.right, r.bottom - 2);
    } else {
      ::Rectangle(dc, r.left, r.top, r.right, r.bottom);
    }
    SelectObject(dc, light);
    if (!line) {
      MoveToEx(dc, r.right - 1, r.top, nullptr);
      LineTo(dc, r.right - 1, r.bottom);
    }
    MoveToEx(dc, r.left, r.bottom - 1, nullptr);
    LineTo(dc, r.right, r.bottom - 1);
    RestoreDC(dc, saved);  // deselects the pens and the brush, drops the clip
  }
  DeleteObject(light);
  DeleteObject(shadow);
  DeleteObject(face);
  return 0;
}

LRESULT Dialog::OnSysCommand(int32_t) { return 0; }
LRESULT Dialog::OnContextMenu(WPARAM, LPARAM) { return 0; }
LRESULT Dialog::OnRButtonDown(POINT*) { return 0; }
LRESULT Dialog::OnLButtonDown(POINT*) { return 0; }
LRESULT Dialog::OnNotify(NMHDR*) { return 0; }
LRESULT Dialog::OnSize(WPARAM, LPARAM) { return 0; }
LRESULT Dialog::OnUser4B1(WPARAM, LPARAM) { return 0; }
LRESULT Dialog::OnTimer(WPARAM) { return 0; }
LRESULT Dialog::OnActivate(WPARAM, HWND) { return 0; }

LRESULT Dialog::OnScroll(HWND bar, int32_t code, int32_t position) {
  if (!bar) return 0;  // a dialog's own window scroll bars are not stepped here
  INT minimum = 0, maximum = 0;
  GetScrollRange(bar, SB_CTL, &minimum, &maximum);
  int32_t current = GetScrollPos(bar, SB_CTL);
  int32_t lineStep = 1, pageStep = 10;
  GetScrollSteps(GetDlgCtrlID(bar), &lineStep, &pageStep);
  int32_t next = dialogrules::ScrollPosition(code, current, minimum, maximum, lineStep, pageStep, position);
  SetScrollPos(bar, SB_CTL, next, TRUE);
  return 0;
}

LRESULT Dialog::OnKnob(HWND knob, int32_t code, int32_t position) {
  if (!knob) return 0;
  int32_t minimum = 0, maximum = 0;
  dialogrules::UnpackRange(static_cast<uint32_t>(SendMessageA(knob, WM_USER + 1, 0, 0)), minimum, maximum);
  int32_t current = static_cast<int32_t>(SendMessageA(knob, WM_USER + 3, 0, 0));
  int32_t lineStep = 1, pageStep = 10;
  GetScrollSteps(GetDlgCtrlID(knob), &lineStep, &pageStep);
  int32_t next = dialogrules::KnobPosition(code, current, minimum, maximum, lineStep, pageStep, position);
  SendMessageA(knob, WM_USER + 2, static_cast<WPARAM>(next), 0);
  return 0;
}

void Dialog::GetScrollSteps(int32_t, int32_t* lineStep, int32_t* pageStep) {
  if (lineStep) *lineStep = 1;
  if (pageStep) *pageStep = 10;
}

// The dialog form of the menu constructor (the window form is with Menu).
Menu::Menu(int id, Dialog* owner) : Menu(id, owner ? owner->GetHwnd() : nullptr, owner != nullptr) {}
