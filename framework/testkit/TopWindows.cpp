/*
 * Finds a visible top-level window that matches a Wanted filter, and posts key and button messages
 * as a user's input would. Find passes a Search record through the LPARAM of EnumWindows; FindProc
 * skips each mismatch and stores the first match, returning FALSE to stop the enumeration.
 */
#include "TopWindows.h"

namespace topwindows {

namespace {

struct Search {
  const Wanted* wanted;
  std::string (*readCaption)(HWND);
  HWND found;
};

BOOL CALLBACK FindProc(HWND window, LPARAM data) {
  auto* search = reinterpret_cast<Search*>(data);
  const Wanted& w = *search->wanted;
  if (window == w.except || !IsWindowVisible(window)) return TRUE;
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  if (w.processId && pid != w.processId) return TRUE;
  if (w.unowned && GetParent(window)) return TRUE;
  if (w.className && ClassOf(window) != w.className) return TRUE;
  // A caption asked for without a reader to read it matches no window.
  if (w.caption && (!search->readCaption || search->readCaption(window) != w.caption)) return TRUE;
  search->found = window;
  return FALSE;
}

}  // namespace

std::string ClassOf(HWND window) {
  char name[64] = {};
  GetClassNameA(window, name, sizeof name);
  return name;
}

HWND Find(const Wanted& wanted, std::string (*readCaption)(HWND)) {
  Search search{&wanted, readCaption, nullptr};
  EnumWindows(FindProc, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

void PostKey(HWND window, WORD key) {
  PostMessageA(window, WM_KEYDOWN, key, 1);
  // Repeat count 1, with the previous-state and transition bits set as for a released key.
  PostMessageA(window, WM_KEYUP, key, 0xC0000001);
}

void Click(HWND dialog, int id) {
  PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

}  // namespace topwindows
