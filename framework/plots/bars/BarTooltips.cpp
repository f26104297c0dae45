#include "BarTooltips.h"

#include <commctrl.h>

#include <algorithm>
#include <vector>

#include "Application.h"

BarTooltipRecord BarTooltips;

namespace {
struct Entry {
  HWND dialog;
  HWND tooltipWindow;
};
// Every dialog whose tooltips are up, oldest first. One hook serves them
// all, so a bar opened inside another's loop does not relay twice, and each
// bar's quit removes exactly its own tooltip control.
std::vector<Entry> gEntries;
HHOOK gHook = nullptr;

void MakeCurrent(HWND dialog, HWND tooltipWindow) {
  BarTooltips.dialog = dialog;
  BarTooltips.tooltipWindow = tooltipWindow;
  BarTooltips.hook = gHook;
}

bool Relayed(UINT message) {
  switch (message) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
      return true;
    default:
      return false;  // a double click is not a hover event
  }
}
}  // namespace

LRESULT AddButtonTool(int32_t controlId) {
  if (!BarTooltips.tooltipWindow) return 0;
  TOOLINFOA tool{};
  tool.cbSize = TTTOOLINFOA_V1_SIZE;
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = BarTooltips.dialog;
  tool.uId = reinterpret_cast<UINT_PTR>(GetDlgItem(BarTooltips.dialog, controlId));
  tool.lpszText = LPSTR_TEXTCALLBACKA;
  return SendMessageA(BarTooltips.tooltipWindow, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
}

LRESULT CALLBACK TooltipHook(int code, WPARAM wParam, LPARAM lParam) {
  const MSG* message = reinterpret_cast<const MSG*>(lParam);
  if (code >= 0 && message && Relayed(message->message)) {
    for (auto it = gEntries.rbegin(); it != gEntries.rend(); ++it) {
      if (!it->tooltipWindow || !IsChild(it->dialog, message->hwnd)) continue;
      MSG relay{};
      relay.hwnd = message->hwnd;
      relay.message = message->message;
      relay.wParam = message->wParam;
      relay.lParam = message->lParam;
      SendMessageA(it->tooltipWindow, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relay));
      break;
    }
  }
  return CallNextHookEx(gHook, code, wParam, lParam);
}

bool CreateDialogTooltips(HWND dialog, const int32_t* controlIds, size_t count) {
  RemoveDialogTooltips(dialog);  // a dialog holds one tooltip control
  MakeCurrent(dialog, nullptr);
  InitCommonControls();
  HWND tooltip = CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                                 CW_USEDEFAULT, CW_USEDEFAULT, dialog, nullptr, GetInstance(), nullptr);
  if (!tooltip) return false;
  gEntries.push_back({dialog, tooltip});
  MakeCurrent(dialog, tooltip);
  for (size_t i = 0; i < count; ++i) AddButtonTool(controlIds[i]);
  if (!gHook) gHook = SetWindowsHookExA(WH_GETMESSAGE, TooltipHook, nullptr, GetCurrentThreadId());
  BarTooltips.hook = gHook;
  return gHook != nullptr;
}

void RemoveDialogTooltips(HWND dialog) {
  auto it = std::find_if(gEntries.begin(), gEntries.end(), [dialog](const Entry& e) { return e.dialog == dialog; });
  if (it != gEntries.end()) {
    // A tooltip control goes with its dialog: a dialog already destroyed
    // may have left a handle that now names another window.
    if (it->tooltipWindow && IsWindow(it->tooltipWindow) && GetParent(it->tooltipWindow) == dialog)
      DestroyWindow(it->tooltipWindow);
    gEntries.erase(it);
  }
  if (gEntries.empty() && gHook) {
    UnhookWindowsHookEx(gHook);
    gHook = nullptr;
  }
  if (gEntries.empty()) {
    MakeCurrent(nullptr, nullptr);
  } else if (BarTooltips.dialog == dialog || !BarTooltips.tooltipWindow) {
    MakeCurrent(gEntries.back().dialog, gEntries.back().tooltipWindow);
  }
}

int32_t TipRequestId(const NMHDR* header) {
  if (!header || header->code != static_cast<UINT>(TTN_NEEDTEXTA)) return -1;
  return GetDlgCtrlID(reinterpret_cast<HWND>(header->idFrom));
}

void AnswerTipRequest(NMHDR* header, int32_t textId, char* buffer, int size) {
  if (!header || header->code != static_cast<UINT>(TTN_NEEDTEXTA) || !buffer || size < 1) return;
  buffer[0] = '\0';
  // An id without a text shows an empty tip (the tooltip then stays hidden).
  if (textId > 0) LoadStringA(GetInstance(), static_cast<UINT>(textId), buffer, size);
  reinterpret_cast<NMTTDISPINFOA*>(header)->lpszText = buffer;
}

size_t TooltipDialogCount() { return gEntries.size(); }
