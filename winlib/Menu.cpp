/*
 * Loads a menu resource or fetches a window's system menu, records whether this object must
 * destroy the handle itself, and forwards item changes by command id to the menu API.
 */
#include "Menu.h"

#include "Application.h"
#include "Window.h"

// owns is true only without an owner: a loaded menu given to a window through SetMenu is left to
// that window.
Menu::Menu(int id, HWND owner, bool hasOwner) : GuiObject(KindMenu), owns(!hasOwner) {
  if (id != 0) {
    handle = LoadMenuA(GetInstance(), MAKEINTRESOURCEA(id));
    if (hasOwner) SetMenu(owner, handle);
  } else {
    handle = GetSystemMenu(owner, FALSE);
  }
}

Menu::Menu(int id, Window* owner) : Menu(id, owner ? owner->GetHwnd() : nullptr, owner != nullptr) {}

// Menu::Menu(int, Dialog*) is defined with the dialog core.

Menu::~Menu() {
  if (handle && owns) DestroyMenu(handle);
}

BOOL Menu::Check(UINT id, int flag) {
  return CheckMenuItem(handle, id, MF_BYCOMMAND | (flag ? MF_CHECKED : MF_UNCHECKED)) != static_cast<DWORD>(-1);
}
// EnableMenuItem returns -1 only for a missing item, so these report whether the item exists.
BOOL Menu::Enable(UINT id) { return EnableMenuItem(handle, id, MF_BYCOMMAND | MF_ENABLED) != -1; }
BOOL Menu::Disable(UINT id) { return EnableMenuItem(handle, id, MF_BYCOMMAND | MF_GRAYED | MF_DISABLED) != -1; }
BOOL Menu::AppendSeparator() { return AppendMenuA(handle, MF_SEPARATOR, 0, nullptr); }
BOOL Menu::Append(UINT id, const char* text) { return AppendMenuA(handle, MF_STRING, id, text); }
