// A main window in the test's own process, on a scratch directory with a
// blank in its name, started from a start directory of its own; and the
// records that the launch probe writes.
#pragma once
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "Application.h"
#include "FrameworkGlobals.h"
#include "FrameworkWindow.h"
#include "GuiDriver.h"
#include "GuiObject.h"
#include "MessagePump.h"
#include "RecordFile.h"
#include "RunIdentity.h"
#include "../../winlib/tests/TestFiles.h"

namespace fixture {

using Record = std::map<std::string, std::string>;

using testfiles::ReadAll;
using testfiles::WriteAll;

inline bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

inline std::string CurrentDirectory() {
  char dir[MAX_PATH] = "";
  GetCurrentDirectoryA(sizeof dir, dir);
  return dir;
}

// The probe's records: "key=value" lines, each record closed by "end".
inline std::vector<Record> ParseRecords(const std::string& text) {
  std::vector<Record> records;
  Record current;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(at, end - at);
    at = end + 1;
    if (line == "end") {
      records.push_back(current);
      current.clear();
      continue;
    }
    const size_t equals = line.find('=');
    if (equals != std::string::npos) current[line.substr(0, equals)] = line.substr(equals + 1);
  }
  return records;
}

inline std::vector<std::string> gErrors;
inline int32_t CollectError(const std::string& text, const std::string&) {
  gErrors.push_back(text);
  return IDOK;
}

class FrameworkTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Short: the framework takes scratch directories of up to 40 characters.
    base = "C:\\kvl" + std::to_string(GetCurrentProcessId() % 100000);
    start = base + "\\start";
    scratch = base + "\\scr dir\\";
    for (const std::string& d : {base, start, scratch}) CreateDirectoryA(d.c_str(), nullptr);
    log = base + "\\probe.log";
    DeleteFileA(log.c_str());
    SetEnvironmentVariableA("KV_PROBE_LOG", log.c_str());
    for (const char* name :
         {"KV_PROBE_SLEEP", "KV_PROBE_MARK", "KV_PROBE_EXIT", "KV_PROBE_WRITE", "KV_PROBE_WRITE_FROM", "KV_PROBE_SAY"})
      SetEnvironmentVariableA(name, nullptr);
    ForgetFailedRuns();  // an earlier test's failed run marks nothing here
    runidentity::ForgetRunTitles();  // nor does its run's title
    GetCurrentDirectoryA(sizeof previous, previous);
    SetCurrentDirectoryA(start.c_str());
    gErrors.clear();
    SetErrorSink(CollectError);
  }
  void TearDown() override {
    SetMainWindow(nullptr);
    delete window;
    window = nullptr;
    SetErrorSink(nullptr);
    SetCurrentDirectoryA(previous);
    MSG msg;  // a quit left by a test must not end the next one's loops
    while (PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    for (const std::string& f : {log, start + "\\ERROR.KLV", scratch + "FOR001.DAT", scratch + "FOR002.DAT",
                                 scratch + "FOR000.DAT", start + "\\OUTPUT.DAT"})
      DeleteFileA(f.c_str());
    RemoveDirectoryA(scratch.c_str());
    RemoveDirectoryA(start.c_str());
    RemoveDirectoryA(base.c_str());
  }

  FrameworkWindow* Open() {
    // '+' separates the parameters: the directory has a blank.
    SetStartupCommandLine((scratch + "+COM1:+C+nC").c_str());
    window = new FrameworkWindow(SW_SHOWNORMAL, "Kalvion Framework", 30, 30, 455, 350);
    SetMainWindow(window);
    EXPECT_FALSE(window->StartupRefused());
    return window;
  }

  std::vector<Record> Records() const { return ParseRecords(ReadAll(log)); }
  // Records of programs that are not awaited, as they come.
  std::vector<Record> WaitForRecords(size_t count, DWORD ms = 10000) const {
    const DWORD until = GetTickCount() + ms;
    std::vector<Record> records = Records();
    while (records.size() < count && static_cast<LONG>(GetTickCount() - until) < 0) {
      SleepPumping(50);
      records = Records();
    }
    return records;
  }

  // The upper-cased scratch directory the framework holds.
  std::string Scratch() const { return ScratchDirectory; }

  std::string base, start, scratch, log;
  char previous[MAX_PATH] = "";
  FrameworkWindow* window = nullptr;
};

// The "Info" box of a follow-up or a message: its text is checked, then OK.
inline void AnswerInfo(guitest::GuiDriver& driver, std::vector<std::string>& texts) {
  driver.WaitDialog("Info")
      .Do("read the message", [&driver, &texts] { texts.push_back(guitest::ItemText(driver.Current(), 201)); })
      .Command(999)
      .WaitGone();
}

// What an Info box said, and the state the framework was in while it showed.
struct InfoBox {
  std::string text;
  int32_t listingFromTop;
  bool statusWindow;  // an in-process run's status window stood open
};

// The caption of the listing window, which RunAnsweringInfo lists among
// the boxes when one opens.
inline const char kListingShown[] = "Kalvion Output";

// Closes every listing window left open (they outlive their command).
inline void CloseListings() {
  while (HWND listing = guitest::FindTopWindow(nullptr, kListingShown))
    SendMessageA(listing, WM_SYSCOMMAND, SC_CLOSE, 0);
}

// Runs the command and answers each of its Info boxes as it comes; a
// listing window that opens counts as a box with the listing's caption,
// and is closed when the command has returned.
inline std::vector<InfoBox> RunAnsweringInfo(FrameworkWindow* window, int32_t command, const char* text = "") {
  std::vector<InfoBox> boxes;
  HWND answered = nullptr;
  std::vector<HWND> listings;
  bool done = false;
  guitest::GuiDriver driver(60000);
  driver.Until("every Info box answered until the command returns", [&] {
    HWND box = guitest::FindDialog("Info");
    if (!box) answered = nullptr;
    if (box && box != answered) {
      answered = box;
      boxes.push_back({guitest::ItemText(box, 201), ListingFromTop, window->statusWindow != nullptr});
      PostMessageA(box, WM_COMMAND, 999, 0);
    }
    HWND listing = guitest::FindTopWindow(nullptr, kListingShown);
    if (listing && std::find(listings.begin(), listings.end(), listing) == listings.end()) {
      listings.push_back(listing);
      boxes.push_back({kListingShown, ListingFromTop, window->statusWindow != nullptr});
    }
    return done;
  });
  driver.Start();
  window->DispatchCommand(command, text);
  done = true;
  EXPECT_TRUE(driver.Finish()) << driver.Report();
  CloseListings();
  return boxes;
}

// A short line that the engine runs: beam, drifts and a quadrupole.
inline const char kShortLineDeck[] =
    "/Short line/\r\n"
    " 0\r\n"
    "1. 2.0 1.5 2.0 1.5 5.0 0.05 0.59 /BM/ ;\r\n"
    "3. 1.5 /D1/ ;\r\n"
    "5. 0.30 4.10 50.0 /Q1/ ;\r\n"
    "3. 1.0 /D2/ ;\r\n"
    "SENTINEL\r\n"
    "SENTINEL\r\n";

inline bool StartsWith(const std::string& text, const char* start) { return text.rfind(start, 0) == 0; }

}  // namespace fixture
