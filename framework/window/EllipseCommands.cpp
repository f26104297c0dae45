// The three ellipse displays: the run's graphic data, an ellipse window and
// its command bar under a hidden owner window. Each command returns when its
// bar has ended; one display of each kind is open at a time, and displays
// open together stack their bars and windows down the screen.
#include <cstring>

#include "BarOwnerWindow.h"
#include "EllipseBar.h"
#include "EllipseSlots.h"
#include "EllipseWindow.h"
#include "EnvelopeDataSet.h"
#include "FrameworkGlobals.h"
#include "FrameworkWindow.h"
#include "LoadResText.h"

namespace {

// One display kind: its window, bar and owner classes and its table row.
template <class WindowT, class BarT, class OwnerT>
struct DisplayKind {
  EllipseDisplayKind kind;
  int32_t title;
  int32_t width;
  int32_t units[5];
  const char* ownerTitle;
  int32_t dialog, wideDialog;
};

template <class WindowT, class BarT, class OwnerT>
void ShowEllipseDisplay(FrameworkWindow& main, const DisplayKind<WindowT, BarT, OwnerT>& k) {
  if (!BeginEllipseDisplay(k.kind)) return;  // the open display stays, nothing more is shown
  EnvelopeDataSet* dataSet = new EnvelopeDataSet(main.for002Path, "", main.for001Path);
  char units[5][8];
  for (int i = 0; i < 5; ++i) {
    std::strncpy(units[i], dataSet->GetUnit(k.units[i]), sizeof units[i] - 1);
    units[i][sizeof units[i] - 1] = '\0';
  }
  if (dataSet->GetRecordCount() < 1) {
    ShowNoGraphicRun(dataSet->GetRecordCount(), main.for002Path);
    delete dataSet;
    CancelEllipseDisplay(k.kind);
    return;
  }
  const int32_t slot = TakeEllipseSlot(k.kind);
  const EllipseSlotRecord row = EllipseSlots[slot < 0 ? 0 : slot];
  const int32_t screenColour = std::strcmp(ScreenColourFlag, main.colourDefault) == 0;
  const int32_t printerColour = std::strcmp(PrinterColourFlag, main.colourDefault) == 0;
  const int32_t f = ScreenWidth() > 800 ? 5 : 4;
  WindowT* window = new WindowT(1, LoadResText(k.title, 0), 0, f * row.windowY / 4, f * k.width / 4, f * 453 / 4,
                                screenColour, printerColour, main.printLineWidth);
  window->SetUnitLabels(units[0], units[1], units[2], units[3], units[4]);
  OwnerT* owner = new OwnerT(SW_HIDE, k.ownerTitle, 0, 0, 640, 1);
  const int32_t dialog = f == 5 && GetSystemMetrics(SM_CYCAPTION) == 20 ? k.wideDialog : k.dialog;
  BarT* bar = new BarT(dialog, owner, window, dataSet, row.barY);
  delete bar;
  delete owner;
  delete window;
  ReleaseEllipseSlot(k.kind);
  delete dataSet;
}
}  // namespace

void FrameworkWindow::ShowEllipsesXXp() {
  static const DisplayKind<XXpEllipseWindow, XXpEllipseBar, BarOwnerWindow> kind = {
      EllipseDisplayKind::XXp, 6036, 640, {0, 1, 2, 3, 7}, "1", 8002, 8016};
  ShowEllipseDisplay(*this, kind);
}

void FrameworkWindow::ShowEllipsesDlDp() {
  static const DisplayKind<DlDpEllipseWindow, DlDpEllipseBar, DlDpBarOwnerWindow> kind = {
      EllipseDisplayKind::DlDp, 16036, 320, {4, 5, 4, 5, 7}, "2", 18002, 18003};
  ShowEllipseDisplay(*this, kind);
}

void FrameworkWindow::ShowEllipsesXY() {
  static const DisplayKind<XYEllipseWindow, XYEllipseBar, XYBarOwnerWindow> kind = {
      EllipseDisplayKind::XY, 26036, 640, {0, 1, 2, 3, 7}, "3", 28002, 28003};
  ShowEllipseDisplay(*this, kind);
}
