// The file and print commands of the main window: COPY, DEL, DELF, PLW and
// PRINT, with their dialogs answered and their print jobs read back.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "FrameworkFixture.h"
#include "GuiTest.h"
#include "PostScriptViewer.h"
#include "Printer.h"
#include "res/FrameworkIds.h"

namespace {

using fixture::Exists;
using fixture::ReadAll;
using fixture::WriteAll;

class FileCommands : public fixture::FrameworkTest {
protected:
  void TearDown() override {
    for (const std::string& f : created) DeleteFileA(f.c_str());
    fixture::FrameworkTest::TearDown();
  }
  std::string Make(const std::string& path, const std::string& text) {
    WriteAll(path, text);
    created.push_back(path);
    return path;
  }
  std::string Here(const char* name) {
    created.push_back(start + "\\" + name);
    return start + "\\" + name;
  }
  std::vector<std::string> created;
};

// A file dialog's name field, filled with a path, then OK.
void ChooseInFileDialog(guitest::GuiDriver& d, const char* caption, const std::string& path) {
  d.WaitDialog(caption)
      .Do("type the path", [&d, path] {
        HWND name = GetDlgItem(d.Current(), 0x47C);
        if (!name) name = GetDlgItem(d.Current(), 0x480);
        SetWindowTextA(name, path.c_str());
      })
      .Command(IDOK)
      .WaitGone();
}

TEST_F(FileCommands, CopyKeepsTheOldDestinationUnderTheNameWith2) {
  Open();
  Make(Here("A.DAT"), "new line 1\nnew line 2\r\nno end");
  Make(Here("B.DAT"), "old contents\r\n");
  Make(Here("B.DAT2"), "older still\r\n");
  auto boxes = fixture::RunAnsweringInfo(window, CMD_COPY_FILE, "COPY A.DAT B.DAT");
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(ReadAll(start + "\\B.DAT2"), "old contents\r\n");
  // The copy holds the source's bytes, its own line ends and all.
  EXPECT_EQ(ReadAll(start + "\\B.DAT"), "new line 1\nnew line 2\r\nno end");
  EXPECT_EQ(ReadAll(start + "\\A.DAT"), "new line 1\nnew line 2\r\nno end");

  // Into a new destination: nothing to keep.
  boxes = fixture::RunAnsweringInfo(window, CMD_COPY_FILE, "COPY A.DAT C.DAT");
  Here("C.DAT");
  EXPECT_TRUE(boxes.empty());
  EXPECT_TRUE(Exists(start + "\\C.DAT"));
  EXPECT_FALSE(Exists(Here("C.DAT2")));
}

// A 0x1A byte ends no copy, and a record file of the engine (bytes of every
// value) is copied as it is: a copy is the file whole.
TEST_F(FileCommands, CopyTakesTheWholeFile) {
  Open();
  std::string bytes = "deck\r\n\x1a" "after the mark\r\n";
  for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
  Make(Here("A.DAT"), bytes);
  auto boxes = fixture::RunAnsweringInfo(window, CMD_COPY_FILE, "COPY A.DAT B.DAT");
  Here("B.DAT");
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(ReadAll(start + "\\B.DAT"), bytes);
}

TEST_F(FileCommands, CopyRefusesOneFileAsSourceAndDestination) {
  Open();
  Make(Here("A.DAT"), "keep me\r\n");
  for (std::string command : {std::string("COPY A.DAT a.dat"), "COPY A.DAT " + start + "\\a.dat"}) {
    auto boxes = fixture::RunAnsweringInfo(window, CMD_COPY_FILE, command.c_str());
    ASSERT_EQ(boxes.size(), 1u) << command;
    EXPECT_EQ(boxes[0].text, "Source equal destination, brrr !!!") << command;
    EXPECT_EQ(ReadAll(start + "\\A.DAT"), "keep me\r\n") << command;
    EXPECT_FALSE(Exists(Here("A.DAT2"))) << command;
  }
}

TEST_F(FileCommands, CopyOfAMissingSourceMovesAndDeletesNothing) {
  Open();
  Make(Here("B.DAT"), "old\r\n");
  Make(Here("B.DAT2"), "older\r\n");
  auto boxes = fixture::RunAnsweringInfo(window, CMD_COPY_FILE, "COPY NONE.DAT B.DAT");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Cannot open source file.");
  EXPECT_EQ(ReadAll(start + "\\B.DAT"), "old\r\n");
  EXPECT_EQ(ReadAll(start + "\\B.DAT2"), "older\r\n");
}

// A destination that cannot be written: the message says why, and the
// destination and its kept copy stay as they were.
TEST_F(FileCommands, CopyToADestinationThatCannotBeWrittenSaysWhy) {
  Open();
  Make(Here("A.DAT"), "a\r\n");
  auto boxes = fixture::RunAnsweringInfo(window, CMD_COPY_FILE, "COPY A.DAT NODIR\\X.DAT");
  ASSERT_EQ(boxes.size(), 1u);
  // The user's folder, not the helper's temporary file.
  EXPECT_EQ(boxes[0].text, "Cannot open destination file.\nthe folder NODIR\\ does not exist");

  // The destination, then its kept copy, read-only: neither is touched.
  Make(Here("B.DAT"), "old\r\n");
  Make(Here("B.DAT2"), "older\r\n");
  for (const char* readOnly : {"B.DAT", "B.DAT2"}) {
    const std::string path = start + "\\" + readOnly;
    ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));
    boxes = fixture::RunAnsweringInfo(window, CMD_COPY_FILE, "COPY A.DAT B.DAT");
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    ASSERT_EQ(boxes.size(), 1u) << readOnly;
    EXPECT_NE(boxes[0].text.find(std::string(readOnly) + " is read-only"), std::string::npos) << boxes[0].text;
    EXPECT_EQ(ReadAll(start + "\\B.DAT"), "old\r\n") << readOnly;
    EXPECT_EQ(ReadAll(start + "\\B.DAT2"), "older\r\n") << readOnly;
  }
}

TEST_F(FileCommands, CopyFromTheKeptVersionBringsItBackAndKeepsThePresentOne) {
  Open();
  Make(Here("B.DAT"), "present\r\n");
  Make(Here("B.DAT2"), "kept\r\n");
  auto boxes = fixture::RunAnsweringInfo(window, CMD_COPY_FILE, "COPY B.DAT2 B.DAT");
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(ReadAll(start + "\\B.DAT"), "kept\r\n");
  EXPECT_EQ(ReadAll(start + "\\B.DAT2"), "present\r\n");
}

TEST_F(FileCommands, CopyAsksForBothNamesAndACancelEndsIt) {
  Open();
  Make(Here("A.DAT"), "from the dialog\n");
  const std::string dest = Here("D.DAT");
  {
    guitest::GuiDriver d;
    ChooseInFileDialog(d, "Source File", start + "\\A.DAT");
    ChooseInFileDialog(d, "Destination File", dest);
    d.Start();
    window->DispatchCommand(CMD_COPY_FILE, window->emptyText);
    EXPECT_TRUE(d.Finish()) << d.Report();
  }
  EXPECT_EQ(ReadAll(dest), "from the dialog\n");
  {
    // With the source typed, only the destination is asked for.
    guitest::GuiDriver d;
    d.WaitDialog("Destination File").Command(IDCANCEL).WaitGone();
    d.Start();
    window->DispatchCommand(CMD_COPY_FILE, "COPY A.DAT");
    EXPECT_TRUE(d.Finish()) << d.Report();
  }
  EXPECT_FALSE(Exists(Here("D.DAT2")));
}

TEST_F(FileCommands, DeleteScratchFilesRemovesResultsAndSavedRunsSilently) {
  Open();
  const std::string s = Scratch();
  std::vector<std::string> gone = {s + "FOR000.DAT", s + "FOR002.DAT", s + "SAVE0.DAT", s + "SAVE3.DAT",
                                   s + "SAVE9.DAT", s + "KEEP0.DAT", s + "KEEP9.DAT"};
  for (const std::string& f : gone) Make(f, "x");
  Make(s + "FOR001.DAT", "deck");
  Make(s + "FOR004.DAT", "display");
  auto boxes = fixture::RunAnsweringInfo(window, CMD_DELETE_SCRATCH);
  EXPECT_TRUE(boxes.empty());
  for (const std::string& f : gone) EXPECT_FALSE(Exists(f)) << f;
  EXPECT_TRUE(Exists(s + "FOR001.DAT"));
  EXPECT_TRUE(Exists(s + "FOR004.DAT"));
  // Nothing left to delete: still no message.
  EXPECT_TRUE(fixture::RunAnsweringInfo(window, CMD_DELETE_SCRATCH).empty());
}

std::string LineWidthProfile() {
  char value[64] = "";
  GetPrivateProfileStringA("Printing", "line_width", "(none)", value, sizeof value, "Kalvinit.ini");
  return value;
}

TEST_F(FileCommands, LineWidthIsAskedAndAlwaysWrittenBack) {
  WritePrivateProfileStringA("Printing", "line_width", "2", "Kalvinit.ini");
  Open();
  ASSERT_EQ(window->printLineWidth, 2);
  struct Case {
    const char* typed;  // null: cancel
    int32_t width;
    const char* stored;
  } cases[] = {{"3", 3, "3"}, {nullptr, 3, "3"}, {"12abc", 12, "12abc"}, {"abc", 0, "abc"}};
  for (const Case& c : cases) {
    WritePrivateProfileStringA("Printing", "line_width", "(changed)", "Kalvinit.ini");
    std::string shown;
    guitest::GuiDriver d;
    d.WaitDialog("Enter print line width").Do("read the width", [&] { shown = guitest::ItemText(d.Current(), 202); });
    if (c.typed)
      d.SetItemText(202, c.typed).Click(IDOK);
    else
      d.Click(IDCANCEL);
    d.WaitGone();
    d.Start();
    const int32_t before = window->printLineWidth;
    window->DispatchCommand(CMD_LINE_WIDTH, window->emptyText);
    EXPECT_TRUE(d.Finish()) << d.Report();
    EXPECT_EQ(shown, std::to_string(before));
    EXPECT_EQ(window->printLineWidth, c.width) << (c.typed ? c.typed : "cancel");
    EXPECT_EQ(LineWidthProfile(), c.stored) << (c.typed ? c.typed : "cancel");
  }
  WritePrivateProfileStringA("Printing", nullptr, nullptr, "Kalvinit.ini");
}

TEST(PostScriptViewer, OnlyAPrinterWritingTheViewersFileStartsIt) {
  struct Case {
    const char* entry;
    bool viewer;
  } cases[] = {{"PostScript,winspool,c:\\ps810.prn", true},
               {"PS,PSCRIPT,C:\\PS810.PRN", true},
               {"PS,PSCRIPT,C:\\Ps810.Prn,extra", true},
               {"PS,PSCRIPT,d:\\ps810.prn", false},
               {"PS,PSCRIPT,c:\\ps810.pr", false},
               {"Printer,winspool,FILE:", false},
               {"", false}};
  for (const Case& c : cases) EXPECT_EQ(DeviceEntryNamesViewerFile(c.entry), c.viewer) << c.entry;
}

// ---- printing -------------------------------------------------------------------

using guitest::PrinterFile;

// The spooler writes after EndDoc: the file is complete once its trailer is.
std::string WaitForJob(const std::string& path) {
  for (int i = 0; i < 600; ++i) {
    std::string text = ReadAll(path);
    if (text.find("%%Title: Output of Data Listing from KALV\n") != std::string::npos &&
        text.find("%%EOF") != std::string::npos)
      return text;
    SleepPumping(100);
  }
  return std::string();
}

std::string PrintJob(FrameworkWindow* window, const char* command) {
  const std::string file = PrinterFile();
  DeleteFileA(file.c_str());
  window->DispatchCommand(CMD_PRINT_FILE, command);
  EXPECT_TRUE(IsWindowEnabled(window->GetHwnd())) << "the job leaves the main window disabled";
  EXPECT_EQ(GetCurrentPrinter(), nullptr);
  return WaitForJob(file);
}

int Pages(const std::string& job) {
  size_t at = job.rfind("%%Pages: ");  // the trailer holds the count
  return at == std::string::npos ? -1 : std::atoi(job.c_str() + at + 9);
}

TEST_F(FileCommands, PrintPuts54LinesOnAPage) {
  ASSERT_FALSE(PrinterFile().empty()) << "KV_PRINTER_FILE is not set: no printer in the Wine session";
  Open();
  std::string text;
  for (int i = 1; i <= 100; ++i) {
    char line[16];
    std::snprintf(line, sizeof line, "line %03d\r\n", i);
    text += line;
  }
  Make(Here("HUNDRED.TXT"), text);
  const std::string job = PrintJob(window, "PRINT HUNDRED.TXT");
  ASSERT_FALSE(job.empty()) << "the job did not reach the printer file";
  EXPECT_EQ(Pages(job), 2);
  // Ghostscript reads the pages' text after this program.
  WriteAll(std::string(previous) + "\\file-printed.ps", job);  // the test's own folder
  EXPECT_TRUE(fixture::gErrors.empty());
}

TEST_F(FileCommands, OnlyTheScratchListingBreaksPagesAtCarriageControl) {
  ASSERT_FALSE(PrinterFile().empty());
  Open();
  const std::string listing = "1FIRST PAGE\r\n line\r\n1SECOND PAGE\r\n line\r\n1THIRD\r\n";
  Make(Scratch() + "FOR002.DAT", listing);
  Make(Here("FOR002.DAT"), listing);
  {
    guitest::GuiDriver d(60000);
    ChooseInFileDialog(d, "File to print", Scratch() + "for002.dat");
    d.Start();
    const std::string job = PrintJob(window, window->emptyText);
    EXPECT_TRUE(d.Finish()) << d.Report();
    EXPECT_EQ(Pages(job), 4) << "the first '1' ends the empty first page";
  }
  // The same text under a relative name is a plain file.
  EXPECT_EQ(Pages(PrintJob(window, "PRINT FOR002.DAT")), 1);
}

// A file that is not there is said to be missing, and nothing is printed
// (no blank page); a cancelled choice prints nothing either.
TEST_F(FileCommands, PrintOfAMissingFileSaysSoAndPrintsNothing) {
  ASSERT_FALSE(PrinterFile().empty());
  Open();
  DeleteFileA(PrinterFile().c_str());
  std::vector<fixture::InfoBox> boxes = fixture::RunAnsweringInfo(window, CMD_PRINT_FILE, "PRINT NOSUCH.TXT");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "NOSUCH.TXT not found. Nothing was printed.");
  SleepPumping(1500);
  EXPECT_FALSE(Exists(PrinterFile())) << "a job was printed";
  EXPECT_TRUE(fixture::gErrors.empty());

  guitest::GuiDriver d;
  d.WaitDialog("File to print").Command(IDCANCEL).WaitGone();
  d.Start();
  window->DispatchCommand(CMD_PRINT_FILE, "PRINT");
  EXPECT_TRUE(d.Finish()) << d.Report();
  SleepPumping(1500);
  EXPECT_FALSE(Exists(PrinterFile())) << "a cancelled choice printed";
}

// ---- the PostScript viewer after a print -----------------------------------------

struct ViewerSearch {
  HWND found;
};

BOOL CALLBACK FindViewer(HWND window, LPARAM param) {
  char name[64] = "";
  GetClassNameA(window, name, sizeof name);
  if (std::string(name) == "GlanceWindow" && IsWindowVisible(window)) {
    reinterpret_cast<ViewerSearch*>(param)->found = window;
    return FALSE;
  }
  return TRUE;
}

HWND WaitForViewer(DWORD ms) {
  const DWORD until = GetTickCount() + ms;
  for (;;) {
    ViewerSearch search{nullptr};
    EnumWindows(FindViewer, reinterpret_cast<LPARAM>(&search));
    if (search.found || static_cast<LONG>(GetTickCount() - until) > 0) return search.found;
    SleepPumping(100);
  }
}

// The viewer's text, asked across processes, once it holds the part.
std::string WaitViewerText(HWND viewer, const std::string& part, DWORD ms) {
  HWND text = FindWindowExA(viewer, nullptr, "Edit", nullptr);
  const DWORD until = GetTickCount() + ms;
  std::string shown;
  while (text) {
    DWORD_PTR length = 0, got = 0;
    SendMessageTimeoutA(text, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000, &length);
    shown.assign(length + 1, '\0');
    SendMessageTimeoutA(text, WM_GETTEXT, shown.size(), reinterpret_cast<LPARAM>(&shown[0]), SMTO_ABORTIFHUNG,
                        5000, &got);
    shown.resize(got);
    if (shown.find(part) != std::string::npos || static_cast<LONG>(GetTickCount() - until) > 0) break;
    SleepPumping(200);
  }
  return shown;
}

void CloseViewer(HWND viewer) {
  PostMessageA(viewer, WM_CLOSE, 0, 0);
  for (int i = 0; i < 100 && IsWindow(viewer); ++i) SleepPumping(100);
  EXPECT_FALSE(IsWindow(viewer)) << "the viewer did not end";
}

// The windows/Device entry for the test, the session's own back afterwards.
class DeviceEntryGuard {
public:
  DeviceEntryGuard() { GetProfileStringA("windows", "Device", "", saved, sizeof saved); }
  ~DeviceEntryGuard() { WriteProfileStringA("windows", "Device", saved); }
  // The same printer and driver, with the viewer's file as the port.
  void NameViewerFile(const char* port) {
    std::string entry = saved;
    const size_t second = entry.find(',', entry.find(',') + 1);
    entry = entry.substr(0, second) + "," + port;
    WriteProfileStringA("windows", "Device", entry.c_str());
  }
  char saved[256] = "";
};

TEST_F(FileCommands, PrintStartsTheViewerMaximisedOnlyWhenThePrinterWritesItsFile) {
  ASSERT_FALSE(PrinterFile().empty());
  Open();
  Make(Here("SHORT.TXT"), "one line\r\n");
  ASSERT_EQ(WaitForViewer(0), nullptr) << "a viewer is open before the test";
  DeviceEntryGuard device;
  ASSERT_NE(std::string(device.saved).find(','), std::string::npos) << device.saved;

  // The session's printer writes elsewhere: no viewer.
  ASSERT_FALSE(PrintJob(window, "PRINT SHORT.TXT").empty());
  EXPECT_EQ(WaitForViewer(2000), nullptr) << "the viewer started for another printer";

  // The viewer's printer file named as the port, in any case: the job goes
  // into that file and the viewer shows it.
  const std::string viewerFile = "c:\\ps810.prn";
  DeleteFileA(viewerFile.c_str());
  created.push_back(viewerFile);
  device.NameViewerFile("C:\\PS810.PRN");
  window->DispatchCommand(CMD_PRINT_FILE, "PRINT SHORT.TXT");
  EXPECT_TRUE(IsWindowEnabled(window->GetHwnd()));
  HWND viewer = WaitForViewer(20000);
  ASSERT_NE(viewer, nullptr) << "GLANCE did not start after the print";
  char caption[256] = "";
  GetWindowTextA(viewer, caption, sizeof caption);
  EXPECT_EQ(std::string(caption), "GLANCE - " + viewerFile);
  EXPECT_TRUE(IsZoomed(viewer));
  // The spooler may finish the file after the viewer started: it is shown
  // once written.
  const std::string shown = WaitViewerText(viewer, "Pages: 1\r\n", 30000);
  EXPECT_NE(shown.find("Title: Output of Data Listing from KALV\r\n"), std::string::npos) << shown;
  EXPECT_NE(shown.find("Pages: 1\r\n"), std::string::npos) << shown;
  CloseViewer(viewer);
}

}  // namespace
