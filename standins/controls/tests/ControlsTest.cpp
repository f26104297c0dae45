#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Application.h"
#include "Window.h"
#include "huepad32.h"
#include "pictkey32.h"
#include "rowpan32.h"
#include "test_ids.h"

namespace {

// SetUp zeroes this before each colour-button test.
int gCommands[4];  // colour button, OK, other, anything else

// Returns TRUE for WM_COMMAND so the dialog manager does no default handling of the counted
// commands.
INT_PTR CALLBACK CountingDialog(HWND, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) return TRUE;
  if (message == WM_COMMAND) {
    int id = LOWORD(wParam);
    ++gCommands[id == kTestColorButton ? 0 : id == IDOK ? 1 : id == kTestOtherButton ? 2 : 3];
    return TRUE;
  }
  return FALSE;
}

// Drains everything posted so that it reaches its window before the counts are checked.
void Pump() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

// A memory bitmap to paint into and read pixels from.
struct Canvas {
  // A top-down 32-bit DIB (the negative height makes row 0 the top row), prefilled with magenta so
  // that Count can find any pixel a painter missed.
  Canvas(int w, int h) : dc(CreateCompatibleDC(nullptr)) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    bitmap = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    old = SelectObject(dc, bitmap);
    RECT all = {0, 0, w, h};
    HBRUSH magenta = CreateSolidBrush(RGB(255, 0, 255));
    FillRect(dc, &all, magenta);
    DeleteObject(magenta);
    width = w;
    height = h;
  }
  ~Canvas() {
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  COLORREF At(int x, int y) const { return GetPixel(dc, x, y); }
  // Makes one GetPixel call per pixel, for example 80*24 = 1920 for the DrawBitmap canvas.
  int Count(COLORREF c) const {
    int n = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) n += At(x, y) == c;
    return n;
  }
  HDC dc;
  HBITMAP bitmap;
  HGDIOBJ old;
  int width, height;
};

class ColorButtonTest : public testing::Test {
protected:
  void SetUp() override {
    // The class has to exist before CreateDialogParamA creates the control by its class name.
    HuePadRegister(nullptr, 0, 0, 0);  // as the editor calls it: no window yet
    std::memset(gCommands, 0, sizeof gCommands);
    dialog = CreateDialogParamA(GetInstance(), MAKEINTRESOURCEA(kTestDialog), nullptr, CountingDialog, 0);
    ASSERT_TRUE(dialog) << "dialog with a colorbutton could not be created";
    button = GetDlgItem(dialog, kTestColorButton);
    ASSERT_TRUE(button);
    Pump();
  }
  void TearDown() override { DestroyWindow(dialog); }

  COLORREF FacePixel() {
    RECT rc;
    GetClientRect(button, &rc);
    Canvas canvas(rc.right, rc.bottom);
    SendMessageA(button, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(canvas.dc), PRF_CLIENT);
    // The bevel drawn by DrawEdge is two pixels wide, so x=4 is on the filled face. A
    // 24-pixel-high button is read at (4,12).
    return canvas.At(4, rc.bottom / 2);  // inside the bevel, left of the caption
  }

  HWND dialog = nullptr, button = nullptr;
};

TEST_F(ColorButtonTest, TheClassExistsAfterRegistrationWithANullWindow) {
  char name[32] = {};
  GetClassNameA(button, name, sizeof name);
  EXPECT_STREQ(name, "colorbutton");
  // Returns 1 through the early GetClassInfoA check.
  EXPECT_EQ(HuePadRegister(nullptr, 0, 0, 0), 1);  // a second call is harmless
}

TEST_F(ColorButtonTest, ClickSpaceAndMnemonicEachGiveOneCommand) {
  SendMessageA(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  SendMessageA(button, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  Pump();
  EXPECT_EQ(gCommands[0], 1) << "click";

  SendMessageA(button, WM_KEYDOWN, VK_SPACE, 0);
  // 0xC0000001 sets the previous-state and transition bits, as a real key-up carries. The
  // keydown's zero lParam passes the auto-repeat check.
  SendMessageA(button, WM_KEYUP, VK_SPACE, 0xC0000001);
  Pump();
  EXPECT_EQ(gCommands[0], 2) << "Space";

  // Alt+N through the dialog manager, focus elsewhere.
  HWND other = GetDlgItem(dialog, kTestOtherButton);
  SetFocus(other);
  // Bit 29 of lParam, the context code, marks Alt as held. The dialog manager then sends BM_CLICK
  // to the colour button, because its WM_GETDLGCODE reports a button, even though focus is
  // elsewhere.
  MSG m{other, WM_SYSCHAR, 'n', 0x20000001, 0, {0, 0}};
  IsDialogMessageA(dialog, &m);
  Pump();
  EXPECT_EQ(gCommands[0], 3) << "mnemonic";

  // A press released outside the button is no click.
  SendMessageA(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  SendMessageA(button, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(2000, 5));
  SendMessageA(button, WM_LBUTTONUP, 0, MAKELPARAM(2000, 5));
  Pump();
  EXPECT_EQ(gCommands[0], 3);
  // A release outside the button must not produce a command from any control.
  EXPECT_EQ(gCommands[3], 0);
}

TEST_F(ColorButtonTest, CaptionAndGreyedWhenDisabled) {
  SetDlgItemTextA(dialog, kTestColorButton, "Prev.");
  char text[32] = {};
  GetDlgItemTextA(dialog, kTestColorButton, text, sizeof text);
  EXPECT_STREQ(text, "Prev.");
  EnableWindow(button, FALSE);
  SendMessageA(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  SendMessageA(button, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  Pump();
  // Click returns early for a disabled window, so neither the press nor the release sends a
  // command.
  EXPECT_EQ(gCommands[0], 0);  // the window manager keeps input from a disabled button
  SendMessageA(button, CB_SETCOLOR_MSG, 1, RGB(0, 0x66, 0));
  // Disabled with a colour set: Paint skips the colour and uses the system button face.
  EXPECT_EQ(FacePixel(), GetSysColor(COLOR_BTNFACE));
}

TEST_F(ColorButtonTest, ColourIsShownAndCleared) {
  EXPECT_EQ(FacePixel(), GetSysColor(COLOR_BTNFACE));
  // COLORREF is 0x00BBGGRR, so 0x0000CA is red 0xCA and 0xCA0000 is blue 0xCA.
  SendMessageA(button, CB_SETCOLOR_MSG, 1, 0x0000CA);  // red
  EXPECT_EQ(FacePixel(), static_cast<COLORREF>(0x0000CA));
  SendMessageA(button, CB_SETCOLOR_MSG, 1, 0xCA0000);  // blue
  EXPECT_EQ(FacePixel(), static_cast<COLORREF>(0xCA0000));
  SendMessageA(button, CB_SETCOLOR_MSG, 0, 0);
  EXPECT_EQ(FacePixel(), GetSysColor(COLOR_BTNFACE));
}

TEST_F(ColorButtonTest, BrushesPaintTheFaceAndZeroGivesItsOwn) {
  HBRUSH yellow = CreateSolidBrush(RGB(255, 255, 0));
  SendMessageA(button, CB_SETBRUSH_FACE, reinterpret_cast<WPARAM>(yellow), 0);
  // A face brush wins over the colour fallback. Sending zero gives the button its own face back.
  EXPECT_EQ(FacePixel(), RGB(255, 255, 0));
  SendMessageA(button, CB_SETBRUSH_FACE, 0, 0);
  EXPECT_EQ(FacePixel(), GetSysColor(COLOR_BTNFACE));
  DeleteObject(yellow);
}

TEST(PictKey, DrawBitmapPaintsTheWholeItemInEveryState) {
  HWND owner = CreateWindowA("BUTTON", "&Cancel", WS_POPUP | BS_OWNERDRAW, 0, 0, 80, 24, nullptr,
                             nullptr, GetInstance(), nullptr);
  HBRUSH pattern = CreateSolidBrush(RGB(0, 128, 128));
  UINT states[] = {0, ODS_SELECTED, ODS_FOCUS, ODS_DISABLED, ODS_SELECTED | ODS_FOCUS};
  COLORREF topLeftInner[5];
  for (int i = 0; i < 5; ++i) {
    Canvas canvas(80, 24);
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_BUTTON;
    dis.CtlID = 2;
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = states[i];
    dis.hwndItem = owner;
    dis.hDC = canvas.dc;
    dis.rcItem = {0, 0, 80, 24};
    EXPECT_EQ(DrawBitmap(pattern, &dis), 1);
    EXPECT_EQ(canvas.Count(RGB(255, 0, 255)), 0) << "state " << states[i] << " left pixels unpainted";
    EXPECT_EQ(canvas.At(0, 0), RGB(0, 128, 128)) << "margin in the dialog's pattern";
    // Focused states put a black frame in the first ring inside the one-pixel margin, so the edge
    // starts one pixel further in.
    topLeftInner[i] = canvas.At(states[i] & ODS_FOCUS ? 2 : 1, states[i] & ODS_FOCUS ? 2 : 1);
  }
  // EDGE_SUNKEN and EDGE_RAISED give the top-left corner different colours.
  EXPECT_NE(topLeftInner[0], topLeftInner[1]) << "pushed must look different from normal";
  DRAWITEMSTRUCT notButton{};
  notButton.CtlType = ODT_LISTBOX;
  // A record that is not a button is turned away before the DC is touched.
  EXPECT_EQ(DrawBitmap(pattern, &notButton), 0);
  DeleteObject(pattern);
  DestroyWindow(owner);
}

// Falls back to SYSTEM_FONT for a null font, as TakeFont does, so the widths compare like with
// like.
int WidthIn(HWND box, HFONT font, const char* text) {
  HDC dc = GetDC(box);
  HGDIOBJ old = SelectObject(dc, font ? font : GetStockObject(SYSTEM_FONT));
  SIZE size{};
  GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &size);
  SelectObject(dc, old);
  ReleaseDC(box, dc);
  return size.cx;
}

TEST(RowPan, HorizontalExtentCoversTheWidestLineAlsoAfterAFontChange) {
  Window frame(SW_SHOWNORMAL, "Listing", 0, 0, 300, 200, nullptr, nullptr, WS_OVERLAPPEDWINDOW);
  HWND box = CreateWindowA("LISTBOX", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | LBS_NOINTEGRALHEIGHT,
                           0, 0, 200, 150, frame.GetHwnd(), nullptr, GetInstance(), nullptr);
  RowPanAttach(box);
  std::string wide(180, 'W');
  const char* lines[] = {"short", wide.c_str(), "medium line of the listing"};
  for (const char* line : lines) {
    // Called before LB_ADDSTRING, as the header asks. TextWidth adds the average character width,
    // so the extent is at least the plain text width.
    RowPanAddLine(box, line);
    SendMessageA(box, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line));
  }
  HFONT font = reinterpret_cast<HFONT>(SendMessageA(box, WM_GETFONT, 0, 0));
  LRESULT extent = SendMessageA(box, LB_GETHORIZONTALEXTENT, 0, 0);
  EXPECT_GE(extent, WidthIn(box, font, wide.c_str()));

  LOGFONTA lf{};
  lf.lfHeight = -40;
  std::strcpy(lf.lfFaceName, "Courier New");
  HFONT big = CreateFontIndirectA(&lf);
  // The subclassed WM_SETFONT remeasures every line in the box with the new 40-pixel font, so the
  // extent grows without any RowPanAddLine call.
  SendMessageA(box, WM_SETFONT, reinterpret_cast<WPARAM>(big), TRUE);
  LRESULT bigger = SendMessageA(box, LB_GETHORIZONTALEXTENT, 0, 0);
  EXPECT_GE(bigger, WidthIn(box, big, wide.c_str()));
  EXPECT_GT(bigger, extent);
  // Puts the box's own procedure back and frees its record before the window goes.
  RowPanDetach(box);
  DestroyWindow(box);
  DeleteObject(big);
}

}  // namespace
