// GLANCE under Wine: started as the framework starts it, it shows the file's
// page count and text maximised, says so when the file is missing or empty,
// and shows the file once the printer has written it.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <string>

#include "TopWindows.h"

namespace {

struct Viewer {
  PROCESS_INFORMATION process{};
  HWND window = nullptr;
  HWND text = nullptr;
};

// Compares through a signed difference, so the deadline still holds when GetTickCount wraps past
// 2^32: with until = 5 and a tick count of 0xFFFFFFF0, the difference is negative, so the time is
// still before.
bool Before(DWORD until) { return static_cast<LONG>(GetTickCount() - until) < 0; }

// The show state reaches the viewer through STARTUPINFO with STARTF_USESHOWWINDOW. When
// CreateProcessA fails, the Viewer comes back with a null window, which every test asserts on.
Viewer Start(const std::string& arguments, int show) {
  Viewer v;
  std::string line = "GLANCE.exe " + arguments;
  STARTUPINFOA start{};
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESHOWWINDOW;
  start.wShowWindow = static_cast<WORD>(show);
  // CreateProcessA may write into its command line, so it gets the string's own writable buffer.
  if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &start, &v.process))
    return v;
  // Polls for the new process's window every 100 ms for up to 20 seconds, because the window
  // appears some time after the process starts.
  const DWORD until = GetTickCount() + 20000;
  while (!v.window && Before(until)) {
    v.window = topwindows::Find({v.process.dwProcessId, nullptr, nullptr, nullptr, true});
    if (!v.window) Sleep(100);
  }
  // The window's first child of class "Edit" is taken as the text control.
  if (v.window) v.text = FindWindowExA(v.window, nullptr, "Edit", nullptr);
  return v;
}

std::string Caption(HWND window) {
  char caption[512] = "";
  GetWindowTextA(window, caption, sizeof caption);
  return caption;
}

// The edit control's text, asked across processes.
std::string Shown(HWND text) {
  DWORD_PTR length = 0;
  // SMTO_ABORTIFHUNG with a 5-second timeout turns a hung viewer into "(no answer)" instead of a
  // blocked test.
  if (!SendMessageTimeoutA(text, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000, &length)) return "(no answer)";
  // One extra byte leaves room for WM_GETTEXT's terminating NUL.
  std::string buffer(length + 1, '\0');
  DWORD_PTR got = 0;
  SendMessageTimeoutA(text, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(&buffer[0]), SMTO_ABORTIFHUNG,
                      5000, &got);
  // Cut back to the characters actually copied. If WM_GETTEXT fails, got stays 0 and the result is
  // empty.
  buffer.resize(got);
  return buffer;
}

// Polls every 200 ms until part appears or ms milliseconds pass. It returns the last text either
// way, so a failing expectation can print it.
std::string WaitShown(HWND text, const std::string& part, DWORD ms) {
  const DWORD until = GetTickCount() + ms;
  std::string shown = Shown(text);
  while (shown.find(part) == std::string::npos && Before(until)) {
    Sleep(200);
    shown = Shown(text);
  }
  return shown;
}

// The viewer ends when its window is closed.
void Close(Viewer& v) {
  // Posting WM_CLOSE ends the viewer. The test then expects the process to end within 10 seconds
  // with exit code 0.
  if (v.window) PostMessageA(v.window, WM_CLOSE, 0, 0);
  if (v.process.hProcess) {
    EXPECT_EQ(WaitForSingleObject(v.process.hProcess, 10000), WAIT_OBJECT_0) << "the viewer did not end";
    // Starting at 99 makes a failed GetExitCodeProcess fail the expectation instead of passing as
    // 0.
    DWORD code = 99;
    GetExitCodeProcess(v.process.hProcess, &code);
    EXPECT_EQ(code, 0u);
    CloseHandle(v.process.hThread);
    CloseHandle(v.process.hProcess);
  }
}

void WriteFile(const std::string& path, const std::string& text) {
  // Binary mode writes each "\n" unchanged, so the viewer's own conversion to CR LF is what the
  // tests check.
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr) << path;
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
}

class Glance : public ::testing::Test {
protected:
  void SetUp() override {
    char temp[MAX_PATH] = "";
    GetTempPathA(sizeof temp, temp);
    // The process id in the name keeps concurrent test runs apart. Deleting the file first gives
    // each test a start with no file.
    file = std::string(temp) + "glance" + std::to_string(GetCurrentProcessId()) + ".prn";
    DeleteFileA(file.c_str());
  }
  void TearDown() override { DeleteFileA(file.c_str()); }
  std::string file;
};

// The header defers the count with "(atend)" and the trailer answers it, so "Pages: 2" shows that
// the trailer's count is used.
const char kJob[] =
    "%!PS-Adobe-3.0\n%%Title: Output of Data Listing from KALV\n%%Pages: (atend)\n%%EndComments\n"
    "%%Page: 1 1\n(line 001) show\n%%Page: 2 2\n(line 055) show\n%%Trailer\n%%Pages: 2\n%%EOF\n";

TEST_F(Glance, ShowsThePrintedFileMaximisedWithItsPageCount) {
  WriteFile(file, kJob);
  Viewer v = Start(file, SW_SHOWMAXIMIZED);
  ASSERT_NE(v.window, nullptr) << "no viewer window";
  ASSERT_NE(v.text, nullptr);
  EXPECT_NE(Caption(v.window).find(file), std::string::npos) << Caption(v.window);
  // True only if the maximised show state passed through STARTUPINFO was honoured.
  EXPECT_TRUE(IsZoomed(v.window));
  const std::string shown = Shown(v.text);
  EXPECT_NE(shown.find("Title: Output of Data Listing from KALV\r\n"), std::string::npos) << shown;
  EXPECT_NE(shown.find("Pages: 2\r\n"), std::string::npos) << shown;
  EXPECT_NE(shown.find("(line 055) show\r\n"), std::string::npos) << shown;
  // Read-only: typing changes nothing.
  EXPECT_TRUE(GetWindowLongPtrA(v.text, GWL_STYLE) & ES_READONLY);
  Close(v);
}

TEST_F(Glance, AMissingFileIsSaidAndShownOnceThePrinterWritesIt) {
  // No file is written first, so the viewer starts on a missing file.
  Viewer v = Start(file, SW_SHOWNORMAL);
  ASSERT_NE(v.text, nullptr) << "no viewer window";
  std::string shown = Shown(v.text);
  EXPECT_NE(shown.find("The file " + file + " does not exist."), std::string::npos) << shown;

  // An empty file, then the full job: each change is expected to reach the window within 10
  // seconds, with no restart of the viewer.
  WriteFile(file, "");
  shown = WaitShown(v.text, "is empty", 10000);
  EXPECT_NE(shown.find("The file " + file + " is empty"), std::string::npos) << shown;

  WriteFile(file, kJob);
  shown = WaitShown(v.text, "Pages: 2", 10000);
  EXPECT_NE(shown.find("Pages: 2\r\n"), std::string::npos) << shown;
  Close(v);
}

TEST_F(Glance, WithoutAFileItSaysHowItIsStarted) {
  // The command line is just "GLANCE.exe " with a trailing blank, so no file is named.
  Viewer v = Start("", SW_SHOWNORMAL);
  ASSERT_NE(v.text, nullptr) << "no viewer window";
  EXPECT_NE(Shown(v.text).find("No file was named"), std::string::npos);
  Close(v);
}

}  // namespace
