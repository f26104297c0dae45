/*
 * Runs a message box as a modal dialog from inside its constructor. OnInitDialog puts the text
 * into item 201, lets FitMessageText enlarge the box for a long text before centring it on the
 * parent, and focuses the first button found; OnCommand maps the button ids to a result of 1 or 0.
 */
#include "MessageDialog.h"

#include <algorithm>
#include <string>

#include "CenterWindow.h"
#include "StaticText.h"
#include "Window.h"

MessageDialog::MessageDialog(int id, Window* parentObject, const char* message)
    : ModalDialog(id, parentObject), text(message), parentWindow(parentObject ? parentObject->GetHwnd() : nullptr) {
  Run();
}

MessageDialog::MessageDialog(int id, Dialog* parentObject, const char* message)
    : ModalDialog(id, parentObject), text(message), parentWindow(parentObject ? parentObject->GetHwnd() : nullptr) {
  Run();
}

void FitMessageText(HWND dialog, HWND item) {
  RECT field{};
  GetWindowRect(item, &field);
  // Converts the field's screen rectangle to dialog client coordinates, the frame in which the
  // children are compared and moved.
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&field), 2);
  const int length = GetWindowTextLengthA(item);
  std::string text(static_cast<size_t>(length) + 1, '\0');
  GetWindowTextA(item, &text[0], length + 1);
  text.resize(static_cast<size_t>(length));
  HDC dc = GetDC(item);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(item, WM_GETFONT, 0, 0)));
  RECT need{0, 0, field.right - field.left, 0};
  // DT_CALCRECT only measures: keeping the field's width, it sets need.bottom to the height the
  // wrapped text takes.
  DrawTextA(dc, text.c_str(), -1, &need, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS);
  SelectObject(dc, old);
  ReleaseDC(item, dc);
  RECT box{};
  GetWindowRect(dialog, &box);
  // The box stays on the screen.
  const int room = GetSystemMetrics(SM_CYSCREEN) - (box.bottom - box.top);
  // Field 40 high, text needing 100, room 500: grow is 60; with room 20, grow is 20.
  const int grow = std::min<int>(need.bottom - (field.bottom - field.top), room);
  if (grow <= 0) return;
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    RECT r{};
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    const bool around = r.top <= field.top && r.bottom >= field.bottom;  // the field, its panel
    if (around)
      SetWindowPos(child, nullptr, 0, 0, r.right - r.left, r.bottom - r.top + grow, SWP_NOMOVE | SWP_NOZORDER);
    else if (r.top >= field.bottom)
      SetWindowPos(child, nullptr, r.left, r.top + grow, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  }
  // Enlarges the dialog by the same amount, keeping its position.
  SetWindowPos(dialog, nullptr, 0, 0, box.right - box.left, box.bottom - box.top + grow, SWP_NOMOVE | SWP_NOZORDER);
}

LRESULT MessageDialog::OnInitDialog() {
  if (text) {
    StaticText item(kTextItem, this);
    item.SetText(text);
  }
  if (HWND item = GetDlgItem(hwnd, kTextItem)) FitMessageText(hwnd, item);
  CenterWindow(parentWindow, hwnd);
  // Focus goes to the first of 1, 6 and 999 that the template has.
  const int focusOrder[] = {1, 6, 999};
  for (int id : focusOrder) {
    if (HWND item = GetDlgItem(hwnd, id)) {
      SetFocus(item);
      break;
    }
  }
  return 0;
}

LRESULT MessageDialog::OnCommand(int32_t id, int32_t) {
  switch (id) {
    // 1, 6 and 999 give 1; 2, 7 and 997 give 0; any other id leaves the dialog open.
    case 1:
    case 6:
    case 999:
      Close();
      result = 1;
      break;
    case 2:
    case 7:
    case 997:
      Close();
      result = 0;
      break;
    default: break;
  }
  return 0;
}
