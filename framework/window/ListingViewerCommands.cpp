// The three listing viewers: a result reader, a console window and a
// command bar under a hidden owner window. Each command returns when its
// bar has ended; several viewers can be open at once.
#include <cstdio>

#include "BarOwnerWindow.h"
#include "ConsoleWindow.h"
#include "FrameworkWindow.h"
#include "ListingBars.h"
#include "LoadResText.h"
#include "OutputFileReader.h"
#include "RecordFile.h"
#include "ToolLaunch.h"
#include "ViewerConsoleWindow.h"

namespace {
constexpr int32_t kNoSecondOrder = 6002;
constexpr int32_t kNoGraphicRun = 6003;
constexpr int32_t kListingNotFound = 6008;
constexpr int32_t kNoStandardRun = 6009;
constexpr int32_t kSigmaTitle = 6039;
constexpr int32_t kBeamInfoTitle = 6040;
constexpr int32_t kTijkTitle = 6041;
constexpr int kBar = 8003, kArialBar = 8017;

struct ViewerPlace {
  int32_t title;
  int width, height;
  bool arialOnWideScreens;
};

int32_t ScaleFactor() { return toollaunch::SizeFactor(GetSystemMetrics(SM_CXSCREEN)); }

// Console, owner and bar; the reader stays the caller's.
template <class Bar, class Reader>
void RunViewer(const ViewerPlace& place, Reader* reader) {
  const int32_t f = ScaleFactor();
  ConsoleWindow* console = new ConsoleWindow(1, LoadResText(place.title, 0), 0, 24 * f / 4, place.width * f / 4,
                                             place.height * f / 4, nullptr);
  console->DisableClose();
  ViewerConsoleWindow link(console);
  BarOwnerWindow* owner = new BarOwnerWindow(SW_HIDE, "", 0, 0, 640, 1);
  const int dialog =
      place.arialOnWideScreens && f == 5 && GetSystemMetrics(SM_CYCAPTION) == 20 ? kArialBar : kBar;
  Bar* bar = new Bar(dialog, owner, &link, reader);
  delete bar;
  delete owner;
  delete console;
}
}  // namespace

void FrameworkWindow::ShowBeamInfo() {
  GraphicDataReader* reader = new GraphicDataReader(for002Path, "", for001Path);
  if (reader->GetRecordCount() < 1) {
    ShowNoGraphicRun(reader->GetRecordCount(), for002Path);
    delete reader;
    return;
  }
  RunViewer<BeamInfoBar>({kBeamInfoTitle, 580, 430, true}, reader);
  delete reader;
}

void FrameworkWindow::ShowSigmaMatrices() {
  std::FILE* listing = std::fopen(for002Path, "rb");
  if (!listing) {
    ShowResMessage(kListingNotFound);
    return;
  }
  std::fclose(listing);
  if (IsGraphicRecordFile(for002Path) || LeftByFailedRun(for002Path)) {
    ShowResMessage(kNoStandardRun);
    return;
  }
  PlotSectionReader* reader = new PlotSectionReader(for002Path, for001Path);
  RunViewer<SigmaBar>({kSigmaTitle, 580, 430, false}, reader);
  delete reader;
}

void FrameworkWindow::ShowTijk() {
  // The second-order records are the graphic run's: without that run (none,
  // a listing in its place, or what a failed run left) they are no run's;
  // a run in units the readers refuse is said to be that, as every reader
  // of it says.
  const int32_t records = GraphicDataReader(for002Path, "", for001Path).GetRecordCount();
  if (records <= 0 || !IsGraphicRecordFile(for002Path)) {
    ShowNoGraphicRun(records, for002Path);
    return;
  }
  SecondOrderReader* reader = new SecondOrderReader(for000Path, keep0Path, for001Path);
  if (reader->GetRecordCount() < 1) {
    ShowResMessage(kNoSecondOrder);
    delete reader;
    return;
  }
  RunViewer<TijkBar>({kTijkTitle, 520, 430, true}, reader);
  delete reader;
}
