// A window's menu bar or system menu, addressed by command id.
#pragma once
#include <windows.h>

#include "GuiObject.h"

class Window;
class Dialog;

class Menu : public GuiObject {
public:
  // Id non-zero: the menu resource, set as the owner's menu when one is
  // given (the window then frees it). Id 0: the owner's system menu.
  Menu(int id, Window* owner);
  Menu(int id, Dialog* owner);
  ~Menu() override;
  Menu(const Menu&) = delete;
  Menu& operator=(const Menu&) = delete;

  BOOL Check(UINT id, int flag);
  BOOL Enable(UINT id);
  BOOL Disable(UINT id);
  BOOL AppendSeparator();
  BOOL Append(UINT id, const char* text);
  HMENU GetHandle() const { return handle; }
  bool Owns() const { return owns; }

protected:
  Menu(int id, HWND owner, bool hasOwner);

  HMENU handle = nullptr;
  bool owns = false;
};

class SystemMenu : public Menu {
public:
  explicit SystemMenu(Window* owner) : Menu(0, owner) {}
  explicit SystemMenu(Dialog* owner) : Menu(0, owner) {}
};
