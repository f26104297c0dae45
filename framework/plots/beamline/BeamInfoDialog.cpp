/*
 * Shows one element's beam-parameter lines in a modeless list beside the element dialog's
 * rectangle. OnInitDialog positions the dialog through Place and builds the list of kLineCount
 * lines. It also greys the system close and adds its own Close item. Close clears the open flag,
 * which the owner reads before deleting the object.
 */
#include "BeamInfoDialog.h"

#include "EnvelopeDataSet.h"
#include "ListBox.h"
#include "Window.h"

BeamInfoDialog::BeamInfoDialog(int id, Dialog* elementDialog, int32_t l, int32_t t, int32_t w, int32_t h,
                               EnvelopeDataSet* data)
    : ModelessDialog(id, elementDialog), left(l), top(t), width(w), height(h), dataSet(data) {
  open = 1;
  Run();
}

BeamInfoDialog::~BeamInfoDialog() {
  delete list;
  list = nullptr;
}

POINT BeamInfoDialog::Place(int32_t w, int32_t h, int32_t L, int32_t T, int32_t EW, int32_t EH, int32_t screenWidth,
                            int32_t screenHeight) {
  POINT p{};
  auto beside = [&] { p.y = T + h > screenHeight ? T + EH - h : T; };
  // Left of the rectangle when there is room: w=200 and L=500 give x=300. beside keeps T unless
  // the dialog would pass the screen's bottom; then it aligns the dialog's bottom with the
  // rectangle's.
  if (L > w) {
    p.x = L - w;
    beside();
  } else if (L + EW + w < screenWidth) {
    p.x = L + EW;
    beside();
  } else {
    p.x = L;
    // Below the rectangle when its top leaves no room of h above it, else above it.
    p.y = T <= h ? T + EH : T - h;
  }
  return p;
}

LRESULT BeamInfoDialog::OnInitDialog() {
  RECT r{};
  GetWindowRect(hwnd, &r);
  POINT p = Place(r.right - r.left, r.bottom - r.top, left, top, width, height, ScreenWidth(), ScreenHeight());
  SetWindowPos(hwnd, nullptr, p.x, p.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  delete list;
  list = new ListBox(kListItem, this);
  FillList();
  HMENU system = GetSystemMenu(hwnd, FALSE);
  EnableMenuItem(system, SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
  AppendMenuA(system, MF_STRING, kCloseItem, "&Close");
  return 1;
}

// The 23 lines of the element that the element dialog found (the reader's
// current element).
void BeamInfoDialog::FillList() {
  if (!dataSet || !list) return;
  for (int32_t i = 0; i < kLineCount; ++i) list->AddString(dataSet->GetBeamInfoLine(i));
}

LRESULT BeamInfoDialog::OnSysCommand(int32_t command) {
  if (command == kCloseItem) {
    Close();
    return 1;
  }
  return 0;
}

void BeamInfoDialog::Close() {
  // The element dialog deletes a closed beam dialog: it holds the object.
  open = 0;
  ModelessDialog::Close();
}
