// A printer added after the Wine prefix was made: the prefix has no
// windows/Device entry until the spooler, when it loads, finds the printer
// and writes it. Wine's spooler looks for printers only in the first
// process of the session that loads it, so this program never loads the
// spooler itself: it takes away what the spooler keeps of the session's
// printer and asks for the default printer in a process of its own.
#include <gtest/gtest.h>

#include <windows.h>
#include <winspool.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "GuiObject.h"
#include "Printer.h"
#include "SpoolerPrinter.h"

namespace {

std::vector<std::string> gReports;
int32_t Capture(const std::string& text, const std::string& caption) {
  gReports.push_back(caption + ": " + text);
  return IDOK;
}

std::string ProfileText(const char* section, const char* key) {
  char buffer[1024] = "";
  GetProfileStringA(section, key, "", buffer, sizeof buffer);
  return buffer;
}

// Run only in the process the test below starts (gtest's disabled tests run
// when asked for by name), where the spooler is not loaded yet, as in a
// program that has not printed since it started.
TEST(FreshProcess, DISABLED_DefaultPrinterBeforeTheSpoolerIsLoaded) {
  ASSERT_EQ(GetModuleHandleA("winspool.drv"), nullptr) << "the spooler was loaded before the printer was asked for";
  SetErrorSink(Capture);
  {
    Printer printer;
    EXPECT_STREQ(printer.deviceName, std::getenv("KV_EXPECTED_PRINTER"));
    EXPECT_NE(printer.GetHDC(), nullptr);
  }
  SetErrorSink(nullptr);
  for (const std::string& r : gReports) ADD_FAILURE() << r;
  EXPECT_EQ(ReadDefaultPrinterEntry(256), ProfileText("windows", "Device"));
}

TEST(PrinterAddedLater, IsTheDefaultPrinterOfTheNextProgram) {
  ASSERT_EQ(GetModuleHandleA("winspool.drv"), nullptr);
  const std::string saved = ProfileText("windows", "Device");
  const std::string name = saved.substr(0, saved.find(','));
  if (name.empty()) GTEST_SKIP() << "no printer in the Wine session";
  if (HANDLE held = OpenMutexA(SYNCHRONIZE, FALSE, "__WINE_WINSPOOL_MUTEX__")) {
    CloseHandle(held);
    GTEST_SKIP() << "another program of the session has the spooler loaded: it would not look for printers again";
  }
  HKEY printers = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "System\\CurrentControlSet\\Control\\Print\\Printers", 0,
                          KEY_ALL_ACCESS, &printers),
            ERROR_SUCCESS);
  // Not there after a run that failed: no spooler has found it since.
  const LONG deleted = RegDeleteTreeA(printers, name.c_str());
  EXPECT_TRUE(deleted == ERROR_SUCCESS || deleted == ERROR_FILE_NOT_FOUND) << deleted;
  RegCloseKey(printers);
  for (const char* section : {"Devices", "PrinterPorts"}) WriteProfileStringA(section, name.c_str(), nullptr);
  WriteProfileStringA("windows", "Device", nullptr);

  char self[MAX_PATH] = "";
  GetModuleFileNameA(nullptr, self, sizeof self);
  std::string line = std::string("\"") + self + "\" --gtest_also_run_disabled_tests --gtest_filter=FreshProcess.*";
  SetEnvironmentVariableA("KV_EXPECTED_PRINTER", name.c_str());
  STARTUPINFOA start{};
  start.cb = sizeof start;
  PROCESS_INFORMATION process{};
  ASSERT_TRUE(CreateProcessA(self, &line[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &start, &process));
  EXPECT_EQ(WaitForSingleObject(process.hProcess, 120000), WAIT_OBJECT_0);
  DWORD code = 1;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  EXPECT_EQ(code, 0u) << "the printer was not found (the output above)";
  EXPECT_EQ(ProfileText("windows", "Device"), saved) << "the spooler wrote another entry";
  // The session's own entry in any case.
  WriteProfileStringA("windows", "Device", saved.c_str());
}

}  // namespace

namespace {

const char kFirstPrintDone[] = "kv_printer_test_first_print";
const char kPrinterAdded[] = "kv_printer_test_added";

// Run only in the process the test below starts, while the test holds the
// spooler (so this process's spooler does not look for printers itself):
// a print before the printer exists, and one after it was added.
TEST(RunningProgram, DISABLED_PrintsOnAPrinterAddedMeanwhile) {
  HANDLE first = OpenEventA(EVENT_MODIFY_STATE, FALSE, kFirstPrintDone);
  HANDLE added = OpenEventA(SYNCHRONIZE, FALSE, kPrinterAdded);
  ASSERT_TRUE(first && added);
  SetErrorSink(Capture);
  {
    Printer none;
    EXPECT_EQ(none.GetHDC(), nullptr);
  }
  EXPECT_EQ(gReports, std::vector<std::string>{"printer: Unable to read printer info in WIN.INI"});
  gReports.clear();
  SetEvent(first);
  ASSERT_EQ(WaitForSingleObject(added, 60000), WAIT_OBJECT_0);
  {
    Printer printer;
    EXPECT_STREQ(printer.deviceName, std::getenv("KV_EXPECTED_PRINTER"));
    EXPECT_NE(printer.GetHDC(), nullptr);
  }
  SetErrorSink(nullptr);
  for (const std::string& r : gReports) ADD_FAILURE() << r;
  CloseHandle(first);
  CloseHandle(added);
}

// A printer added while a program runs, after the program found none: its
// next print finds it through the spooler, though WIN.INI names no printer.
TEST(PrinterAddedLater, WhileAProgramRunsIsFoundAtItsNextPrint) {
  const std::string saved = ProfileText("windows", "Device");
  const std::string name = saved.substr(0, saved.find(','));
  if (name.empty()) GTEST_SKIP() << "no printer in the Wine session";
  spoolertest::PrinterRecord record;
  ASSERT_TRUE(record.Read(name));
  // Put back whatever happens below.
  struct Restore {
    spoolertest::PrinterRecord& record;
    std::string entry;
    ~Restore() {
      if (!spoolertest::PrinterKnown(record.name)) record.Add();
      WriteProfileStringA("windows", "Device", entry.c_str());
    }
  } restore{record, saved};
  ASSERT_TRUE(spoolertest::DeletePrinterNamed(name));
  WriteProfileStringA("windows", "Device", nullptr);
  ASSERT_FALSE(spoolertest::PrinterKnown(name));

  HANDLE first = CreateEventA(nullptr, TRUE, FALSE, kFirstPrintDone);
  HANDLE added = CreateEventA(nullptr, TRUE, FALSE, kPrinterAdded);
  char self[MAX_PATH] = "";
  GetModuleFileNameA(nullptr, self, sizeof self);
  std::string line = std::string("\"") + self +
                     "\" --gtest_also_run_disabled_tests --gtest_filter=RunningProgram.DISABLED_PrintsOnAPrinterAddedMeanwhile";
  SetEnvironmentVariableA("KV_EXPECTED_PRINTER", name.c_str());
  STARTUPINFOA start{};
  start.cb = sizeof start;
  PROCESS_INFORMATION process{};
  ASSERT_TRUE(CreateProcessA(self, &line[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &start, &process));
  const bool printed = WaitForSingleObject(first, 60000) == WAIT_OBJECT_0;
  EXPECT_TRUE(printed) << "the first print did not come";
  EXPECT_TRUE(record.Add()) << GetLastError();
  WriteProfileStringA("windows", "Device", nullptr);  // the entry names no printer still
  SetEvent(added);
  EXPECT_EQ(WaitForSingleObject(process.hProcess, 120000), WAIT_OBJECT_0);
  DWORD code = 1;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  CloseHandle(first);
  CloseHandle(added);
  EXPECT_EQ(code, 0u) << "the printer added was not found (the output above)";
}

}  // namespace
