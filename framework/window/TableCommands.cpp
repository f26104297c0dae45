// The listing command and the output tables of the main window.
#include <cstdio>
#include <string>

#include "ConsoleWindow.h"
#include "FrameworkGlobals.h"
#include "FrameworkWindow.h"
#include "GraphicDataReader.h"
#include "ListingWindow.h"
#include "LoadResText.h"
#include "MemoryBuffer.h"
#include "OutputFileReader.h"
#include "OutputTables.h"
#include "ResFormat.h"
#include "ToolLaunch.h"

namespace {

constexpr int32_t kRunGraphicFirst = 6003;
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
  if (IsGraphicRecordFile(for002Path)) {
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
  auto* reader = new GraphicDataReader(for002Path, "", for001Path);
  if (reader->GetRecordCount() <= 0) {
    ShowResMessage(kRunGraphicFirst);
    delete reader;
    return;
  }
  const OutputTableInfo* info = FindOutputTable(kind);
  if (!info) {
    std::string none;
    reader->NotImplementedRow(&none);
    delete reader;
    return;
  }
  const std::string title = LoadResText(info->titleId, 0);
  auto* console = new ConsoleWindow(SW_SHOWNORMAL, title.c_str(), Scaled(kOutputTableX), Scaled(kOutputTableY),
                                    Scaled(info->width), Scaled(kOutputTableHeight));
  auto* buffer = new MemoryBuffer(kTableBufferSize);
  int32_t rows = 0;
  std::string row;
  while (reader->NextTableRow(kind, &row)) {
    buffer->AppendLine(row.c_str());
    ++rows;
  }
  console->SetTextFromBuffer(buffer);
  console->GoEnd();

  if (rows == 0) {
    console->AppendLine(LoadResText(kNoData, 0));
    console->WaitForAnswer();
  } else {
    const char answer = console->WaitForAnswer();
    if (answer == 'F' || answer == 'f') {
      AppendTableToFile(reader, kind, title.c_str());
    } else if ((answer == 'S' || answer == 's') && (kind == kTableQuadDacs || kind == kTableBendDacs)) {
      console->AppendLine(separator);
      SetDacsFromTable(reader, kind, console);
    }
  }

  buffer->Free();
  delete buffer;
  delete console;  // its window may be gone already
  delete reader;
}

void FrameworkWindow::AppendTableToFile(GraphicDataReader* reader, int32_t kind, const char* title) {
  if (!reader) return;
  std::string error;
  // A table the user asked to keep and that did not reach the file is said.
  if (!AppendLinesToFile(kOutputFile, OutputFileLines(*reader, kind, title ? title : ""), &error))
    ShowInfoText(FormatResText(kFileNotWrittenText, kOutputFile, error.c_str()).c_str());
}
