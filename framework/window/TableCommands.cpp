// The listing command and the output tables of the main window.
#include <cstdio>
#include <string>
#include <vector>

#include "ConsoleWindow.h"
#include "FrameworkGlobals.h"
#include "FrameworkWindow.h"
#include "GraphicDataReader.h"
#include "ListingWindow.h"
#include "LoadResText.h"
#include "MemoryBuffer.h"
#include "OutputFileReader.h"
#include "OutputTables.h"
#include "RecordFile.h"
#include "ResFormat.h"
#include "ToolLaunch.h"

namespace {

constexpr int32_t kListingMissing = 6008;
constexpr int32_t kRunStandardFirst = 6009;
constexpr int32_t kListingTitle = 6030;
constexpr int32_t kNoData = 6045;

constexpr int32_t kListingWidth = 640, kListingHeight = 480;
constexpr int32_t kTableBufferSize = 3000;

const char kOutputFile[] = "OUTPUT.DAT";
constexpr int32_t kFileNotWrittenText = 6328;

int32_t Scaled(int32_t size) { return size * toollaunch::SizeFactor(ScreenWidth()) / 4; }

}  // namespace

void FrameworkWindow::ShowListing() {
  std::FILE* file = std::fopen(for002Path, "rb");
  if (!file) {
    ShowResMessage(kListingMissing);
    return;
  }
  std::fclose(file);
  // A listing that a failed run left (an earlier run's) is no run's
  // listing, as the tables take such records for no run.
  if (IsGraphicRecordFile(for002Path) || LeftByFailedRun(for002Path)) {
    ShowResMessage(kRunStandardFirst);
    return;
  }
  const std::string title = LoadResText(kListingTitle, 0);
  auto* listing = new ListingWindow(SW_SHOWNORMAL, title.c_str(), 0, 0, Scaled(kListingWidth), Scaled(kListingHeight));
  listing->LoadFile(for002Path);
  if (ListingFromTop == 1)
    listing->GoHome();
  else
    listing->GoEnd();
  listing->LetGo();  // the window lives on by itself
}

void FrameworkWindow::ShowOutputTable(int32_t kind) {
  // The calibration files' messages come in the "Info" dialog.
  GraphicDataReader::SetMessageSink(ShowResMessage);
  std::string runTitle;
  std::vector<std::string> rows;
  {
    GraphicDataReader reader(for002Path, "", for001Path);
    if (reader.GetRecordCount() <= 0) {
      ShowNoGraphicRun(reader.GetRecordCount(), for002Path);
      return;
    }
    if (!FindOutputTable(kind)) {
      std::string none;
      reader.NotImplementedRow(&none);
      return;
    }
    runTitle = reader.GetTitle();
    rows = GatherTableRows(reader, kind);
  }
  // The rows shown are the ones copied and sent: the waiting table holds
  // no file, so a run started meanwhile can replace FOR002.DAT, and a
  // calibration file changed meanwhile does not change what S sends.
  const OutputTableInfo* info = FindOutputTable(kind);
  const std::string title = LoadResText(info->titleId, 0);
  auto* console = new ConsoleWindow(SW_SHOWNORMAL, title.c_str(), Scaled(kOutputTableX), Scaled(kOutputTableY),
                                    Scaled(info->width), Scaled(kOutputTableHeight));
  auto* buffer = new MemoryBuffer(kTableBufferSize);
  for (const std::string& row : rows) buffer->AppendLine(row.c_str());
  console->SetTextFromBuffer(buffer);
  console->GoEnd();

  if (rows.empty()) {
    console->AppendLine(LoadResText(kNoData, 0));
    console->WaitForAnswer();
  } else {
    const char answer = console->WaitForAnswer();
    if (answer == 'F' || answer == 'f') {
      AppendTableToFile(runTitle, rows, title.c_str());
    } else if ((answer == 'S' || answer == 's') && (kind == kTableQuadDacs || kind == kTableBendDacs)) {
      console->AppendLine(separator);
      SetDacsFromTable(rows, kind, console);
    }
  }

  buffer->Free();
  delete buffer;
  delete console;  // its window may be gone already
}

void FrameworkWindow::AppendTableToFile(const std::string& runTitle, const std::vector<std::string>& rows,
                                        const char* title) {
  std::string error;
  // A table the user asked to keep and that did not reach the file is said.
  if (!AppendLinesToFile(kOutputFile, OutputFileLines(runTitle, title ? title : "", rows), &error))
    ShowInfoText(FormatResText(kFileNotWrittenText, kOutputFile, error.c_str()).c_str());
}
