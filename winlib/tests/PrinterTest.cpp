// Printing under Wine: the default printer from WIN.INI, the job cycle with
// its disabled window and abort dialog, and real jobs that the test session's
// CUPS queue writes to a PostScript file (KV_PRINTER_FILE).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "DriverEntry.h"
#include "GuiTest.h"
#include "Window.h"
#include "PrintAbortDialog.h"
#include "Printer.h"
#include "SampleDrawing.h"
#include "TestDriver.h"
#include "TestFiles.h"

namespace {

using guitest::Pump;

// ---- helpers ---------------------------------------------------------------

struct Report {
  std::string text, caption;
};
std::vector<Report> gReports;
// Error sink installed by SetUp: it records each report and answers IDOK, so tests can check what
// was reported and how often.
int32_t Capture(const std::string& text, const std::string& caption) {
  gReports.push_back({text, caption});
  return IDOK;
}

// A visible top-level window handed to StartJob and EndJob; tests check that it is disabled while
// a job runs and count its WM_USER messages to see whether a message pump delivered them.
class JobWindow : public Window {
public:
  JobWindow()
      : Window(SW_SHOWNORMAL, "Job", 200, 200, 200, 150, nullptr, nullptr,
               WS_OVERLAPPEDWINDOW | WS_VISIBLE) {}
  // Each WM_USER is counted; only one carrying kCancelNow also sends IDCANCEL to an open abort
  // dialog.
  LRESULT OnUser(WPARAM wParam, LPARAM) override {
    ++users;
    // Wine asks the abort procedure once, inside StartDoc: a Cancel that
    // arrives then makes the spooler refuse the job.
    if (wParam == kCancelNow && GetPrintAbortDialog())
      SendMessageA(GetPrintAbortDialog()->GetHwnd(), WM_COMMAND, IDCANCEL, 0);
    return 0;
  }
  // Reads the real state of the window, so it shows what StartJob and EndJob did to it.
  bool Enabled() const { return IsWindowEnabled(hwnd) != FALSE; }
  // The WPARAM that makes OnUser cancel; any other value is only counted.
  static constexpr WPARAM kCancelNow = 1;
  int users = 0;
};

// Text of one abort dialog item, or "" when no abort dialog is open, because the buffer starts
// empty; item 204 shows the document name in these tests.
std::string DialogText(int item) {
  char text[256] = "";
  if (PrintAbortDialog* dialog = GetPrintAbortDialog())
    GetDlgItemTextA(dialog->GetHwnd(), item, text, sizeof text);
  return text;
}

using guitest::PrinterFile;

using testfiles::ReadAll;

// The spooler works after EndDoc: the file is complete once its trailer ends
// it. Returns the text, or "" when it did not come within the time.
std::string WaitForJob(const std::string& path, const std::string& title, int seconds = 60) {
  // Polls every 100 ms, seconds * 10 times: the default 60 seconds gives 600 reads, with Pump
  // between them so the thread's messages keep flowing.
  for (int i = 0; i < seconds * 10; ++i) {
    std::string text = ReadAll(path);
    // Both the document's own title line and the trailer are needed, so an output of an earlier
    // job or a half-written file does not match.
    if (text.find("%%Title: " + title + "\n") != std::string::npos &&
        text.find("%%EOF") != std::string::npos)
      return text;
    Sleep(100);
    Pump();
  }
  return std::string();
}

// Saves the windows/Device entry of WIN.INI when built and puts it back when destroyed; a nullptr
// value to WriteProfileString deletes the entry, so an entry that was absent is absent again
// afterwards.
class ProfileEntry {
public:
  ProfileEntry() {
    char buffer[1024] = "";
    // An entry that reads as empty counts as absent.
    had = GetProfileStringA("windows", "Device", "", buffer, sizeof buffer) > 0;
    saved = buffer;
  }
  ~ProfileEntry() { WriteProfileStringA("windows", "Device", had ? saved.c_str() : nullptr); }
  // Set(nullptr) deletes the entry.
  void Set(const char* value) { WriteProfileStringA("windows", "Device", value); }
  const std::string& Saved() const { return saved; }

private:
  bool had;
  std::string saved;
};

// Each test's reports go to gReports, and every test fails if it leaves a job current.
class PrinterTest : public ::testing::Test {
protected:
  void SetUp() override {
      gReports.clear();
    // The previous sink is kept so TearDown can put it back.
    oldSink = SetErrorSink(Capture);
  }
  void TearDown() override {
    SetErrorSink(oldSink);
    // Checked after every test body, so a job left running by any test is caught here.
    EXPECT_EQ(GetCurrentPrinter(), nullptr) << "a job was left running";
  }
  ErrorSink oldSink = nullptr;
};

// ---- the test session's printer ------------------------------------------

TEST_F(PrinterTest, SessionPrinterIsTheDefault) {
  // Every check below needs the CUPS printer that the session sets up.
  ASSERT_FALSE(PrinterFile().empty()) << "KV_PRINTER_FILE is not set: no CUPS printer in the Wine session";
  ProfileEntry entry;
  // The entry the session writes, in device,driver,port form.
  EXPECT_EQ(entry.Saved(), "KvPrinter,wineps.drv,CUPS:KvPrinter");
  Printer printer;
  EXPECT_EQ(printer.kind, KindPrinter);
  EXPECT_STREQ(printer.deviceName, "KvPrinter");
  EXPECT_STREQ(printer.driverName, "wineps.drv");
  EXPECT_STREQ(printer.port, "CUPS:KvPrinter");
  EXPECT_NE(printer.GetHDC(), nullptr);
  EXPECT_EQ(printer.errorFlag, 0);
  EXPECT_TRUE(gReports.empty());
}

// ---- entries and driver modules --------------------------------------------

TEST_F(PrinterTest, UnreadableEntriesAreReportedAndNoJobStarts) {
  // Loaded first: the spooler writes its printer's entry when it loads.
  ReadDefaultPrinterEntry(256);
  // Built after the spooler has loaded, so it saves and restores the entry the spooler wrote.
  ProfileEntry entry;
  // A name long enough that the printer rejects the device name or port it is put into.
  const std::string longName(45, 'P');
  struct Case {
    const char* what;
    const char* value;  // null: no entry at all
  } cases[] = {
      {"device only", "KvPrinter"},
      {"no driver", "KvPrinter,,CUPS:KvPrinter"},
      {"device name too long", nullptr},
      {"port too long", nullptr},
  };
  // These strings must outlive the loop, because the cases keep only their c_str pointers.
  std::string tooLongDevice = longName + ",wineps.drv,CUPS:KvPrinter";
  std::string tooLongPort = "KvPrinter,wineps.drv,CUPS:" + longName;
  cases[2].value = tooLongDevice.c_str();
  cases[3].value = tooLongPort.c_str();
  JobWindow window;
  for (const Case& c : cases) {
    gReports.clear();
    entry.Set(c.value);
    // Each Printer reads the entry when it is built.
    Printer printer;
    EXPECT_EQ(printer.GetHDC(), nullptr) << c.what;
    // Exactly one report per unreadable entry.
    ASSERT_EQ(gReports.size(), 1u) << c.what;
    EXPECT_EQ(gReports[0].text, "Unable to read printer info in WIN.INI") << c.what;
    EXPECT_EQ(gReports[0].caption, "printer") << c.what;
    // With no device context, StartJob returns 0 and touches neither the window nor the abort
    // dialog, and EndJob then returns 0 without a second report.
    EXPECT_EQ(printer.StartJob("Nothing", &window), 0) << c.what;
    EXPECT_TRUE(window.Enabled()) << c.what;
    EXPECT_EQ(GetPrintAbortDialog(), nullptr) << c.what;
    EXPECT_EQ(printer.EndJob(&window), 0) << c.what;
    EXPECT_EQ(gReports.size(), 1u) << c.what;
  }
}

// Without an entry, the spooler's own default printer: a printer added
// since the entry was written, or one the entry lost.
TEST_F(PrinterTest, WithoutAnEntryTheSpoolersPrinterIsTaken) {
  ASSERT_FALSE(PrinterFile().empty()) << "KV_PRINTER_FILE is not set: no CUPS printer in the Wine session";
  // Loads the spooler before the entry is removed, so it cannot write the entry back afterwards.
  ReadDefaultPrinterEntry(256);
  ProfileEntry entry;
  // With no entry, Printer must fall back to the spooler's default printer.
  entry.Set(nullptr);
  // The spooler's default printer comes back in the same device,driver,port form as an entry.
  EXPECT_EQ(ReadDefaultPrinterEntry(256), "KvPrinter,wineps.drv,CUPS:KvPrinter");
  // The full entry is 9 + 1 + 10 + 1 + 14 = 35 characters, which does not fit in 20, so the result
  // is "".
  EXPECT_EQ(ReadDefaultPrinterEntry(20), "") << "an entry that does not fit is none";
  Printer printer;
  EXPECT_STREQ(printer.deviceName, "KvPrinter");
  EXPECT_STREQ(printer.driverName, "wineps.drv");
  EXPECT_NE(printer.GetHDC(), nullptr);
  EXPECT_TRUE(gReports.empty());
}

TEST_F(PrinterTest, StubsOfWinesSpoolerAreNotEntries) {
  HMODULE spooler = LoadLibraryA("winspool.drv");
  ASSERT_NE(spooler, nullptr);
  // Wine exports these two names but only as stubs; the real entries have
  // other spellings.
  EXPECT_NE(GetProcAddress(spooler, "EXTDEVICEMODE"), nullptr);
  // IsWineStub tells a stub apart from a real export with the same name.
  EXPECT_TRUE(IsWineStub(GetProcAddress(spooler, "EXTDEVICEMODE"), "EXTDEVICEMODE"));
  // FindDriverEntry rejects the stub even though GetProcAddress found it, and the spooler has no
  // DEVICEMODE at all.
  EXPECT_EQ(FindDriverEntry(spooler, "EXTDEVICEMODE"), nullptr);
  EXPECT_EQ(FindDriverEntry(spooler, "DEVICEMODE"), nullptr);
  // The real entry is found under its mixed-case spelling.
  EXPECT_NE(FindDriverEntry(spooler, "ExtDeviceMode"), nullptr);
  EXPECT_NE(FindDriverEntry(spooler, "OpenPrinterA"), nullptr);
  EXPECT_EQ(FindDriverEntry(spooler, "NoSuchEntry"), nullptr);
  HMODULE driver = LoadLibraryA("KVTESTDRV.DRV");
  ASSERT_NE(driver, nullptr);
  // The test driver exports both entries under the upper-case names.
  EXPECT_NE(FindDriverEntry(driver, "EXTDEVICEMODE"), nullptr);
  EXPECT_NE(FindDriverEntry(driver, "DEVICEMODE"), nullptr);
  FreeLibrary(driver);
  FreeLibrary(spooler);
}

TEST_F(PrinterTest, DefaultModeFromTheDriverModule) {
  ProfileEntry entry;
  // The log lives in the module's data, so it stays valid only while this reference keeps the
  // module loaded across the Printer objects below.
  HMODULE driver = LoadLibraryA("KVTESTDRV.DRV");  // keeps its log alive
  ASSERT_NE(driver, nullptr);
  // FARPROC goes through a plain function pointer on its way to the typed entry.
  auto logEntry = reinterpret_cast<TestDriverLogEntry>(
      reinterpret_cast<void (*)()>(GetProcAddress(driver, "KvTestDriverLog")));
  ASSERT_NE(logEntry, nullptr);
  TestDriverLog* log = logEntry();

  // context and landscape give the expected device context and page shape; driverCalls counts
  // ExtDeviceMode calls, which are 2 for a size query followed by a DM_COPY call, and 1 when the
  // size query already fails.
  struct Case {
    const char* what;
    const char* value;
    bool context;
    bool landscape;
    int driverCalls;
  } cases[] = {
      {"driver module's mode", "KvPrinter,KVTESTDRV,CUPS:KvPrinter", true, true, 2},
      {"Wine's entry: a driver without the entry", "KvPrinter,wineps.drv,CUPS:KvPrinter", true,
       false, 0},
      {"the spooler's stub is not called", "KvPrinter,winspool,CUPS:KvPrinter", true, false, 0},
      {"no such driver module", "KvPrinter,NOSUCHDRV,CUPS:KvPrinter", true, false, 0},
      {"driver gives no size", "BadSize,KVTESTDRV,CUPS:KvPrinter", false, false, 1},
      {"driver fails to copy", "BadCopy,KVTESTDRV,CUPS:KvPrinter", false, false, 2},
      {"driver's mode too large", "BadMode,KVTESTDRV,CUPS:KvPrinter", false, false, 2},
  };
  for (const Case& c : cases) {
    *log = TestDriverLog{};
    entry.Set(c.value);
    Printer printer;
    EXPECT_TRUE(gReports.empty()) << c.what;
    // No case reports anything: a driver that fails or is missing only changes whether a context
    // is made.
    EXPECT_EQ(printer.GetHDC() != nullptr, c.context) << c.what;
    EXPECT_EQ(log->extDeviceModeCalls, c.driverCalls) << c.what;
    // The call arguments are checked only when the driver was called.
    if (c.driverCalls) {
      EXPECT_EQ(log->window, nullptr) << c.what;
      EXPECT_EQ(log->module, driver) << c.what;
      EXPECT_FALSE(log->hadInput) << c.what;
      EXPECT_FALSE(log->hadProfile) << c.what;
      EXPECT_STREQ(log->port, "CUPS:KvPrinter") << c.what;
      // After two calls the last one was the DM_COPY; after a single size query the mode was 0.
      EXPECT_EQ(log->lastMode, c.driverCalls == 2 ? static_cast<UINT>(DM_COPY) : 0u) << c.what;
    }
    if (printer.GetHDC()) {
      int width = GetDeviceCaps(printer.GetHDC(), HORZRES);
      int height = GetDeviceCaps(printer.GetHDC(), VERTRES);
      // The driver's default mode is landscape, so only that case gives a page wider than it is
      // high.
      EXPECT_EQ(width > height, c.landscape) << c.what << ": " << width << " x " << height;
    }
  }
  FreeLibrary(driver);
}

TEST_F(PrinterTest, SetupCallsOnlyARealDriverDialog) {
  JobWindow window;
  HMODULE driver = LoadLibraryA("KVTESTDRV.DRV");
  ASSERT_NE(driver, nullptr);
  auto log = reinterpret_cast<TestDriverLogEntry>(
      reinterpret_cast<void (*)()>(GetProcAddress(driver, "KvTestDriverLog")))();
  {
    // Device, driver and port are given directly, without WIN.INI.
    Printer printer("KvPrinter", "KVTESTDRV", "CUPS:KvPrinter");
    *log = TestDriverLog{};
    // Setup returns 1 after one DeviceMode call owned by the given window.
    EXPECT_EQ(printer.Setup(&window), 1);
    EXPECT_EQ(log->deviceModeCalls, 1);
    EXPECT_EQ(log->window, window.GetHwnd());
    EXPECT_EQ(log->module, driver);
    EXPECT_STREQ(log->device, "KvPrinter");
    EXPECT_STREQ(log->port, "CUPS:KvPrinter");
  }
  struct Case {
    const char* what;
    const char* driver;
    const char* report;
  } cases[] = {
      {"Wine's driver has no such entry", "wineps.drv", nullptr},
      {"the spooler's stub is not called", "winspool", nullptr},
      {"no driver module", "NOSUCHDRV",
       "Unable to load printer driver:  NOSUCHDRV.DRV  (0)"},
  };
  // Only a driver module that will not load is reported; a driver without the entry, or the
  // spooler's stub, just makes Setup return 0.
  for (const Case& c : cases) {
    gReports.clear();
    Printer printer("KvPrinter", c.driver, "CUPS:KvPrinter");
    EXPECT_EQ(printer.Setup(&window), 0) << c.what;
    if (c.report) {
      ASSERT_EQ(gReports.size(), 1u) << c.what;
      EXPECT_EQ(gReports[0].text, c.report) << c.what;
      EXPECT_EQ(gReports[0].caption, "printer");
    } else {
      EXPECT_TRUE(gReports.empty()) << c.what;
    }
  }
  FreeLibrary(driver);
}

// ---- the job cycle -----------------------------------------------------------

TEST_F(PrinterTest, TwoJobsInARowNameTheirDocuments) {
  const std::string file = PrinterFile();
  ASSERT_FALSE(file.empty());
  JobWindow window;
  Printer printer;
  ASSERT_NE(printer.GetHDC(), nullptr);
  // The same Printer is used for two jobs in a row.
  for (const char* document : {"Envelope plot", "Data listing"}) {
    // Deleting the file first keeps WaitForJob from reading the previous job's output.
    DeleteFileA(file.c_str());
    ASSERT_EQ(printer.StartJob(document, &window), 1) << document;
    // While a job runs, its window is disabled and the abort dialog is its visible child.
    EXPECT_FALSE(window.Enabled()) << document;
    EXPECT_EQ(GetCurrentPrinter(), &printer);
    ASSERT_NE(GetPrintAbortDialog(), nullptr);
    HWND dialog = GetPrintAbortDialog()->GetHwnd();
    EXPECT_TRUE(IsWindowVisible(dialog));
    EXPECT_EQ(GetParent(dialog), window.GetHwnd());
    EXPECT_EQ(DialogText(204), document);
    // Width and Height report the printer's page size in device units.
    EXPECT_EQ(printer.Width(), GetDeviceCaps(printer.GetHDC(), HORZRES));
    EXPECT_EQ(printer.Height(), GetDeviceCaps(printer.GetHDC(), VERTRES));
    sample::Draw(printer);
    EXPECT_EQ(printer.EndJob(&window), 1) << document;
    EXPECT_TRUE(window.Enabled()) << document;
    EXPECT_EQ(GetPrintAbortDialog(), nullptr);
    // The dialog is destroyed, not just hidden.
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_EQ(GetCurrentPrinter(), nullptr);
    std::string printed = WaitForJob(file, document);
    ASSERT_FALSE(printed.empty()) << document << " did not reach the printer";
    // The sample's red line from (10,10) to (90,10), as the PostScript driver writes it.
    EXPECT_NE(printed.find("10 10 moveto\n90 10 lineto"), std::string::npos) << "the sample's line";
  }
  EXPECT_TRUE(gReports.empty());
}

TEST_F(PrinterTest, CancelEndsTheJobWithZero) {
  const std::string file = PrinterFile();
  ASSERT_FALSE(file.empty());
  JobWindow window;
  // Deleted first, so the check at the end only sees what this job wrote.
  DeleteFileA(file.c_str());
  {
    Printer printer;
    ASSERT_EQ(printer.StartJob("Cancelled plot", &window), 1);
    sample::Draw(printer);
    HWND cancel = GetDlgItem(GetPrintAbortDialog()->GetHwnd(), IDCANCEL);
    ASSERT_NE(cancel, nullptr);
    // Posted, not sent: the click is handled only when something pumps messages, which the page
    // end does.
    PostMessageA(cancel, BM_CLICK, 0, 0);
    EXPECT_EQ(printer.NewPage(), 1);  // the page end lets the dialog answer
    // After Cancel the job is marked aborted, but the window stays disabled until EndJob.
    EXPECT_EQ(GetUserAbort(), 1);
    EXPECT_FALSE(window.Enabled());
    sample::Draw(printer);
    // NewPage still returns 1 after the abort.
    EXPECT_EQ(printer.NewPage(), 1);
    // A cancelled job ends with 0 and its window enabled again.
    EXPECT_EQ(printer.EndJob(&window), 0);
    EXPECT_TRUE(window.Enabled());
    EXPECT_EQ(GetPrintAbortDialog(), nullptr);
    EXPECT_TRUE(gReports.empty());
  }
  // The spooler dropped the job, also once its context is gone.
  Sleep(3000);
  EXPECT_TRUE(ReadAll(file).empty());
}

TEST_F(PrinterTest, RefusedStartLeavesTheWindowEnabledAfterEndJob) {
  JobWindow window;
  Printer printer;
  ASSERT_NE(printer.GetHDC(), nullptr);
  // Posted before StartJob, so only the message pump run from StartDoc can deliver it, and OnUser
  // then cancels from inside StartDoc.
  PostMessageA(window.GetHwnd(), WM_USER, JobWindow::kCancelNow, 0);
  EXPECT_EQ(printer.StartJob("Refused plot", &window), 0);
  // One delivery shows that StartJob pumped messages.
  EXPECT_EQ(window.users, 1);
  ASSERT_EQ(gReports.size(), 1u);
  EXPECT_EQ(gReports[0].text, "Unable to start printing of Refused plot");
  EXPECT_EQ(gReports[0].caption, "printer");
  // A refused start sets errorFlag to 1; NewPage still returns 1, EndJob returns 0 and the window
  // ends enabled.
  EXPECT_EQ(printer.errorFlag, 1);
  EXPECT_EQ(printer.NewPage(), 1);
  EXPECT_EQ(printer.EndJob(&window), 0);
  EXPECT_TRUE(window.Enabled());
  EXPECT_EQ(GetPrintAbortDialog(), nullptr);
}

TEST_F(PrinterTest, OneJobAtATime) {
  JobWindow first, second;
  Printer running, other;
  ASSERT_EQ(running.StartJob("First display", &first), 1);
  HWND dialog = GetPrintAbortDialog()->GetHwnd();
  // Only one job is current at a time: the second printer is refused and its window is never
  // disabled.
  EXPECT_EQ(other.StartJob("Second display", &second), 0);
  ASSERT_EQ(gReports.size(), 1u);
  EXPECT_EQ(gReports[0].text, "Unable to start printing of Second display while another job is printing");
  EXPECT_TRUE(second.Enabled());
  // Ending the refused job leaves the running job alone.
  EXPECT_EQ(other.EndJob(&second), 0);
  // The running job is untouched.
  EXPECT_EQ(GetCurrentPrinter(), &running);
  ASSERT_NE(GetPrintAbortDialog(), nullptr);
  EXPECT_EQ(GetPrintAbortDialog()->GetHwnd(), dialog);
  EXPECT_EQ(DialogText(204), "First display");
  EXPECT_FALSE(first.Enabled());
  EXPECT_EQ(running.EndJob(&first), 1);
  EXPECT_TRUE(first.Enabled());
}

TEST_F(PrinterTest, PrinterDeletedDuringItsJobEndsIt) {
  JobWindow window;
  auto printer = new Printer;
  ASSERT_EQ(printer->StartJob("Forgotten job", &window), 1);
  HWND dialog = GetPrintAbortDialog()->GetHwnd();
  // The destructor ends the job it is running: the window is enabled again, the dialog is
  // destroyed and no printer is current.
  delete printer;
  EXPECT_TRUE(window.Enabled());
  EXPECT_EQ(GetPrintAbortDialog(), nullptr);
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_EQ(GetCurrentPrinter(), nullptr);
}

TEST_F(PrinterTest, AbortProcedurePumpsAndKeepsTheQuitMessage) {
  JobWindow window;
  // A WM_USER and a quit message are both queued before the abort procedure runs with a null
  // context.
  PostMessageA(window.GetHwnd(), WM_USER, 0, 0);
  PostQuitMessage(7);
  // It returns TRUE and dispatches the WM_USER, but leaves WM_QUIT in the queue with its exit code
  // 7.
  EXPECT_TRUE(PrintAbortProc(nullptr, 0));
  EXPECT_EQ(window.users, 1);
  MSG msg;
  // PM_REMOVE also takes the quit message out, so it cannot end a later loop in this program.
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 7u);

  // Once the user has aborted, messages wait and the spooler is told to stop.
  Printer printer;
  ASSERT_EQ(printer.StartJob("Aborted job", &window), 1);
  // After Abort, PrintAbortProc returns FALSE and dispatches nothing, so the WM_USER waits in the
  // queue.
  printer.Abort();
  PostMessageA(window.GetHwnd(), WM_USER, 0, 0);
  EXPECT_FALSE(PrintAbortProc(printer.GetHDC(), 0));
  EXPECT_EQ(window.users, 1);
  EXPECT_EQ(printer.EndJob(&window), 0);
  // Once the job has ended, the waiting message is delivered.
  Pump();
  EXPECT_EQ(window.users, 2);
}

// ---- real output -------------------------------------------------------------

void DrawTestPage(Printer& printer) {
  Font font("Courier New");
  // The height is set for the printer, in its units.
  font.SetHeight(60, &printer);
  printer.SelectFont(&font);
  printer.TextOut(300, 400, "Beam line test page");
  Pen pen(PS_SOLID, 5, RGB(0, 0, 0));
  printer.SelectPen(&pen);
  printer.MoveTo(300, 600);
  printer.LineTo(1800, 600);
  // The pen is deselected before the page ends.
  printer.SelectPen(nullptr);
  printer.NewPage();
  printer.SelectFont(&font);  // some drivers reset the context with a page
  printer.TextOut(300, 400, "Second page");
  printer.SelectFont(nullptr);
}

TEST_F(PrinterTest, JobReachesThePrinterAsPostScript) {
  const std::string file = PrinterFile();
  ASSERT_FALSE(file.empty());
  DeleteFileA(file.c_str());
  // Removing the copy left by a previous run keeps the later text check from reading stale pages.
  DeleteFileA("printed-job.ps");
  JobWindow window;
  Printer printer;
  ASSERT_EQ(printer.StartJob("Kalvion test page", &window), 1);
  DrawTestPage(printer);
  ASSERT_EQ(printer.EndJob(&window), 1);
  std::string text = WaitForJob(file, "Kalvion test page");
  ASSERT_FALSE(text.empty()) << "the job did not reach " << file;
  // rfind at position 0 returning 0 means the text starts with the PostScript header.
  EXPECT_EQ(text.rfind("%!PS-Adobe-3.0", 0), 0u);
  EXPECT_NE(text.find("%%Creator: Wine PostScript Driver"), std::string::npos);
  // Two pages, from the NewPage in DrawTestPage.
  EXPECT_NE(text.find("%%Pages: 2"), std::string::npos);
  EXPECT_NE(text.find("%%Page: 2 2"), std::string::npos);
  // The 5-wide line drawn from (300,600) to (1800,600).
  EXPECT_NE(text.find("300 600 moveto\n1800 600 lineto"), std::string::npos);
  // For the text check after this program (Ghostscript reads the pages).
  FILE* out = std::fopen("printed-job.ps", "wb");
  ASSERT_NE(out, nullptr);
  // Opened in binary mode, so the copy is byte for byte the printed text.
  std::fwrite(text.data(), 1, text.size(), out);
  std::fclose(out);
}

// The file dialog of a job to a file, answered from a timer in its loop.
std::string gAnswerPath;
// true: fill in gAnswerPath and press OK; false: press Cancel.
bool gAnswerOk = true;
// Set once a timer tick has found the file dialog and answered it.
bool gAnswered = false;

// EnumThreadWindows callback: "#32770" is the class of standard dialogs, and returning FALSE stops
// the enumeration once found, which points to an HWND, has been set.
BOOL CALLBACK FindPrintDialog(HWND hwnd, LPARAM found) {
  char title[64] = "", cls[16] = "";
  GetWindowTextA(hwnd, title, sizeof title);
  GetClassNameA(hwnd, cls, sizeof cls);
  if (std::string(cls) == "#32770" && std::string(title) == "Print to File" && IsWindowVisible(hwnd)) {
    *reinterpret_cast<HWND*>(found) = hwnd;
    return FALSE;
  }
  return TRUE;
}

// Ticks every 200 ms until the file dialog is open, then kills its own timer and answers it once.
void CALLBACK AnswerFileDialog(HWND, UINT, UINT_PTR timer, DWORD) {
  HWND dialog = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), FindPrintDialog, reinterpret_cast<LPARAM>(&dialog));
  if (!dialog) return;
  KillTimer(nullptr, timer);
  gAnswered = true;
  if (gAnswerOk) {
    // The file name goes into the combo box if there is one, and into the edit control when
    // SetDlgItemText fails.
    const int kFileNameCombo = 0x47C, kFileNameEdit = 0x480;
    if (!SetDlgItemTextA(dialog, kFileNameCombo, gAnswerPath.c_str()))
      SetDlgItemTextA(dialog, kFileNameEdit, gAnswerPath.c_str());
    // Posted, so the dialog's own message loop handles the answer.
    PostMessageA(dialog, WM_COMMAND, IDOK, 0);
  } else {
    PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
  }
}

TEST_F(PrinterTest, JobToAFileAsksForItsName) {
  JobWindow window;
  Printer printer;
  // A full path in the current directory, removed first so only this job's output can match.
  gAnswerPath = guitest::CurrentDirectory() + "\\printed-to-file.ps";
  DeleteFileA(gAnswerPath.c_str());

  gAnswerOk = false;
  gAnswered = false;
  // A thread timer with no window; the file dialog's message loop dispatches its ticks while
  // StartJobToFile waits.
  SetTimer(nullptr, 0, 200, AnswerFileDialog);
  // Cancelling the file dialog ends with 0, leaves the window enabled, opens no abort dialog and
  // reports nothing.
  EXPECT_EQ(printer.StartJobToFile("Not printed", &window), 0);
  EXPECT_TRUE(gAnswered);
  EXPECT_TRUE(window.Enabled());
  EXPECT_EQ(GetPrintAbortDialog(), nullptr);
  EXPECT_EQ(GetCurrentPrinter(), nullptr);
  EXPECT_TRUE(gReports.empty());

  gAnswerOk = true;
  gAnswered = false;
  SetTimer(nullptr, 0, 200, AnswerFileDialog);
  // After OK the job runs like a printer job, with the abort dialog and a disabled window.
  ASSERT_EQ(printer.StartJobToFile("Plot to file", &window), 1);
  EXPECT_TRUE(gAnswered);
  EXPECT_FALSE(window.Enabled());
  EXPECT_EQ(DialogText(204), "Plot to file");
  DrawTestPage(printer);
  ASSERT_EQ(printer.EndJob(&window), 1);
  EXPECT_TRUE(window.Enabled());
  // The file is written directly, so 20 seconds are allowed instead of the default 60.
  std::string text = WaitForJob(gAnswerPath, "Plot to file", 20);
  ASSERT_FALSE(text.empty()) << "nothing written to " << gAnswerPath;
  EXPECT_NE(text.find("%%Creator: Wine PostScript Driver"), std::string::npos);
  EXPECT_NE(text.find("%%Pages: 2"), std::string::npos);
}

// The file dialog answered with a path, and a question whether to replace
// a file that is there answered Yes.
BOOL CALLBACK FindReplaceQuestion(HWND hwnd, LPARAM found) {
  char cls[16] = "";
  GetClassNameA(hwnd, cls, sizeof cls);
  // Any visible dialog with a Yes button is taken for the question whether to replace the file.
  if (std::string(cls) == "#32770" && IsWindowVisible(hwnd) && GetDlgItem(hwnd, IDYES)) {
    *reinterpret_cast<HWND*>(found) = hwnd;
    return FALSE;
  }
  return TRUE;
}

// Ticks counted after the file dialog was answered.
int gReplaceTicks = 0;
// Each tick first answers a replace question with Yes, otherwise answers the file dialog until
// that is done, and kills the timer after 20 more ticks, about 4 seconds at 200 ms.
void CALLBACK AnswerAndReplace(HWND, UINT, UINT_PTR timer, DWORD) {
  HWND question = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), FindReplaceQuestion, reinterpret_cast<LPARAM>(&question));
  if (question) {
    PostMessageA(question, WM_COMMAND, IDYES, 0);
    return;
  }
  if (!gAnswered) {
    AnswerFileDialog(nullptr, 0, 0, 0);  // with timer 0 it stops no timer
    return;
  }
  if (++gReplaceTicks > 20) KillTimer(nullptr, timer);
}

// The full file system that tools/deck/tests/write-fixtures mounts, as a
// folder of the Z: drive with its separator at the end; empty when it is not
// there or not full (mounting needs root).
std::string FullFolder() {
  // The folder is given with its separator at the end, so file names are appended directly.
  const std::string folder = testfiles::WriteFixtureFolder("fulldisk");
  if (folder.empty()) return std::string();
  const std::string probe = folder + "probe.txt";
  // The file system counts as full when 16384 bytes cannot be written, are written short, or
  // cannot be flushed.
  HANDLE h = CreateFileA(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return std::string();
  const std::string block(16384, 'x');
  DWORD wrote = 0;
  const bool full = !WriteFile(h, block.data(), static_cast<DWORD>(block.size()), &wrote, nullptr) ||
                    wrote < block.size() || !FlushFileBuffers(h);
  CloseHandle(h);
  // The probe is deleted in every case.
  DeleteFileA(probe.c_str());
  return full ? folder : std::string();
}

// A job into a file that cannot take it ends with 0 and says which file and
// why: a folder that takes no file (nofiles, a link the build makes to
// /dev/pts, which refuses even root), a read-only file, a file that is a
// full device (full.ps, a link to /dev/full), a folder on a full file
// system. A file that was there is left as it was, and no partial file is
// made.
TEST_F(PrinterTest, AJobToAFileThatCannotBeWrittenSaysWhy) {
  char temp[MAX_PATH] = "";
  GetTempPathA(sizeof temp, temp);
  // The process id keeps these file names apart from those of any other test process.
  const std::string pid = std::to_string(GetCurrentProcessId());
  const std::string readOnly = std::string(temp) + "kvprint-ro-" + pid + ".ps";
  // Clears the read-only attribute of a file already there, so WriteAll can write it again.
  SetFileAttributesA(readOnly.c_str(), FILE_ATTRIBUTE_NORMAL);
  testfiles::WriteAll(readOnly, "kept");
  ASSERT_TRUE(SetFileAttributesA(readOnly.c_str(), FILE_ATTRIBUTE_READONLY));
  const std::string here = guitest::CurrentDirectory();
  struct Case {
    std::string path, reason;  // a part of the reason
  };
  std::vector<Case> cases = {{here + "\\nofiles\\kvprint-" + pid + ".ps", "denied"},
                             {readOnly, "read-only"},
                             {here + "\\full.ps", "full"}};
  const std::string full = FullFolder();
  if (full.empty()) {
    std::printf("no full file system set up: the full folder is not tried\n");
  } else {
    cases.push_back({full + "kvprint-" + pid + ".ps", "the disk is full"});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    gReports.clear();
    JobWindow window;
    Printer printer;
    gAnswerPath = c.path;
    gAnswerOk = true;
    gAnswered = false;
    gReplaceTicks = 0;
    SetTimer(nullptr, 0, 200, AnswerAndReplace);
    // Starting the job succeeds; the file refuses it only when EndJob writes it.
    ASSERT_EQ(printer.StartJobToFile("Refused file", &window), 1);
    DrawTestPage(printer);
    EXPECT_EQ(printer.EndJob(&window), 0);
    EXPECT_NE(printer.errorFlag, 0);
    EXPECT_TRUE(window.Enabled());
    ASSERT_EQ(gReports.size(), 1u);
    // The report starts with the file name; the reason follows, and the file is not named again in
    // it.
    const std::string start = "Unable to write the print file " + c.path + ": ";
    EXPECT_EQ(gReports[0].text.rfind(start, 0), 0u) << gReports[0].text;
    EXPECT_NE(gReports[0].text.find(c.reason, start.size()), std::string::npos) << gReports[0].text;
    EXPECT_EQ(gReports[0].text.find(c.path, start.size()), std::string::npos) << "the file named twice: " << gReports[0].text;
    EXPECT_EQ(gReports[0].caption, "printer");
  }
  // The read-only file keeps its old content.
  EXPECT_EQ(ReadAll(readOnly), "kept");
  SetFileAttributesA(readOnly.c_str(), FILE_ATTRIBUTE_NORMAL);
  DeleteFileA(readOnly.c_str());
  // No partial file is left in the folder that takes no files, nor on the full file system.
  EXPECT_EQ(GetFileAttributesA(cases[0].path.c_str()), INVALID_FILE_ATTRIBUTES);
  if (!full.empty()) {
    EXPECT_EQ(GetFileAttributesA(cases.back().path.c_str()), INVALID_FILE_ATTRIBUTES);
  }
}

}  // namespace
