/*
 * Keeps the editor's one tooltip record and works with it: each button added becomes a tool of the
 * record's tooltip control, and a thread message hook relays mouse messages of the dialog's
 * children to that control.
 */
#include "EditorTooltips.h"

#include <commctrl.h>

EditorTooltipRecord& EditorTooltips() {
  static EditorTooltipRecord record;
  return record;
}

LRESULT AddButtonTool(int32_t controlId) {
  EditorTooltipRecord& tips = EditorTooltips();
  HWND item = GetDlgItem(tips.dialog, controlId);
  // Nothing is added when the tooltip control was never made or the dialog has no item of that id;
  // 0 is returned then.
  if (!tips.tooltipWindow || !item) return 0;
  TOOLINFOA tool = {};
  tool.cbSize = TTTOOLINFOA_V1_SIZE;
  // TTF_IDISHWND makes uId the button's own window; TTF_SUBCLASS lets the control watch that
  // window's messages itself.
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = tips.dialog;
  tool.uId = reinterpret_cast<UINT_PTR>(item);
  // The text is asked of the dialog each time the tip shows.
  tool.lpszText = LPSTR_TEXTCALLBACKA;
  return SendMessageA(tips.tooltipWindow, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
}

LRESULT CALLBACK TooltipHook(int code, WPARAM wParam, LPARAM lParam) {
  EditorTooltipRecord& tips = EditorTooltips();
  if (code >= 0 && tips.tooltipWindow) {
    const MSG* message = reinterpret_cast<const MSG*>(lParam);
    if (message && IsChild(tips.dialog, message->hwnd)) {
      switch (message->message) {
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP: {
          MSG relayed = {};
          relayed.hwnd = message->hwnd;
          relayed.message = message->message;
          relayed.wParam = message->wParam;
          relayed.lParam = message->lParam;
          SendMessageA(tips.tooltipWindow, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
          break;
        }
        default: break;
      }
    }
  }
  // Every message goes on to the next hook, relayed or not.
  return CallNextHookEx(tips.hook, code, wParam, lParam);
}
