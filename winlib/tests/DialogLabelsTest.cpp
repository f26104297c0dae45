// Every text of every dialog a program carries is shown whole: each static
// text, check box and radio button of each dialog template of the program
// (named as the first argument, found beside this test) is measured in the
// dialog's own font against the control's size. A label cut short, like
// "Aperture" for "Aperture factor", fails with the dialog, item and text.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "huepad32.h"

namespace {

std::string gProgram;

struct Template {
  std::string name;
  HGLOBAL data;
};

BOOL CALLBACK CollectDialog(HMODULE module, LPCSTR, LPSTR name, LONG_PTR param) {
  auto* found = reinterpret_cast<std::vector<Template>*>(param);
  HRSRC info = FindResourceA(module, name, reinterpret_cast<LPCSTR>(RT_DIALOG));
  HGLOBAL data = info ? LoadResource(module, info) : nullptr;
  std::string text = IS_INTRESOURCE(name) ? std::to_string(reinterpret_cast<ULONG_PTR>(name)) : std::string(name);
  if (data) found->push_back({text, data});
  return TRUE;
}

INT_PTR CALLBACK Quiet(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG ? FALSE : 0; }

std::string ClassOf(HWND w) {
  char name[64] = "";
  GetClassNameA(w, name, sizeof name);
  return name;
}

std::string TextOf(HWND w) {
  char text[512] = "";
  GetWindowTextA(w, text, sizeof text);
  return text;
}

struct Problem {
  std::string dialog, text;
  int id;
  SIZE needed, room;
};

// What the control's text needs in its font, wrapped as the control wraps
// it, and the room the control gives it.
bool Fits(HWND control, SIZE* needed, SIZE* room) {
  const LONG style = static_cast<LONG>(GetWindowLongPtrA(control, GWL_STYLE));
  const std::string cls = ClassOf(control);
  const std::string text = TextOf(control);
  RECT client{};
  GetClientRect(control, &client);
  UINT format = DT_CALCRECT | DT_EXPANDTABS;
  int box = 0;  // the check mark's square and its gap
  if (lstrcmpiA(cls.c_str(), "Static") == 0) {
    const LONG type = style & SS_TYPEMASK;
    if (type != SS_LEFT && type != SS_CENTER && type != SS_RIGHT && type != SS_LEFTNOWORDWRAP && type != SS_SIMPLE)
      return true;  // icons, frames, bitmaps
    if (type == SS_LEFTNOWORDWRAP || type == SS_SIMPLE) format |= DT_SINGLELINE;
    else format |= DT_WORDBREAK;
    if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
  } else if (lstrcmpiA(cls.c_str(), "Button") == 0) {
    const LONG type = style & BS_TYPEMASK;
    const bool mark = type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_RADIOBUTTON ||
                      type == BS_AUTORADIOBUTTON || type == BS_3STATE || type == BS_AUTO3STATE;
    if (!mark) return true;  // push buttons draw their caption centred, clipped by their own look
    format |= (style & BS_MULTILINE) ? DT_WORDBREAK : DT_SINGLELINE;
    box = GetSystemMetrics(SM_CXMENUCHECK) + 4;
  } else {
    return true;
  }
  if (text.empty() || !(style & WS_VISIBLE)) return true;
  HDC dc = GetDC(control);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0)));
  RECT need{0, 0, client.right - box, 0};
  DrawTextA(dc, text.c_str(), -1, &need, format);
  SelectObject(dc, old);
  ReleaseDC(control, dc);
  needed->cx = need.right + box;
  needed->cy = need.bottom;
  room->cx = client.right;
  room->cy = client.bottom;
  return needed->cx <= room->cx && needed->cy <= room->cy;
}

TEST(DialogLabels, EveryTextFitsItsControl) {
  ASSERT_FALSE(gProgram.empty()) << "usage: dialog_labels_test PROGRAM.exe";
  char self[MAX_PATH] = "";
  GetModuleFileNameA(nullptr, self, sizeof self);
  std::string path = self;
  path = path.substr(0, path.find_last_of("\\/") + 1) + gProgram;
  HMODULE module = LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(module, nullptr) << path;
  HuePadRegister(nullptr, 0, 0, 0);  // the "colorbutton" class of the templates

  std::vector<Template> templates;
  EnumResourceNamesA(module, reinterpret_cast<LPCSTR>(RT_DIALOG), CollectDialog, reinterpret_cast<LONG_PTR>(&templates));
  ASSERT_GT(templates.size(), 5u) << path;

  std::vector<Problem> problems;
  int measured = 0;
  for (const Template& t : templates) {
    auto* dialogTemplate = static_cast<const DLGTEMPLATE*>(LockResource(t.data));
    HWND dialog = CreateDialogIndirectParamA(GetModuleHandleA(nullptr), dialogTemplate, nullptr, Quiet, 0);
    ASSERT_NE(dialog, nullptr) << "dialog " << t.name;
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
      SIZE needed{}, room{};
      if (!Fits(c, &needed, &room)) problems.push_back({t.name, TextOf(c), GetDlgCtrlID(c), needed, room});
      ++measured;
    }
    DestroyWindow(dialog);
  }
  FreeLibrary(module);
  EXPECT_GT(measured, 20);
  for (const Problem& p : problems)
    ADD_FAILURE() << gProgram << " dialog " << p.dialog << " item " << p.id << " \"" << p.text << "\" needs "
                  << p.needed.cx << " x " << p.needed.cy << " pixels, has " << p.room.cx << " x " << p.room.cy;
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (argc > 1) gProgram = argv[1];
  return RUN_ALL_TESTS();
}
