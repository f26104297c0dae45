// kvdesk_tour SCRATCH: starts KVDESK32.exe from the current folder on the
// scratch directory, as a user would, and walks it through a first session
// so that pictures can be taken from outside: the idle main window, then the
// beam-line plot of a graphic run (the typed command T). At each stop it
// prints the stop's name and waits until a file "<name>.done" appears in the
// current folder (the caller took its picture), at most a minute; then it
// ends the plot and quits the program. Exit code 0 when every stop was
// reached.
#include <windows.h>

#include <cstdio>
#include <string>

#include "ProgramWindows.h"

namespace {

DWORD processId = 0;

HWND WaitForOther(HWND main, int timeoutMs) {
  for (int waited = 0; waited < timeoutMs; waited += 100) {
    // A visible "My Window" of the program other than the main window.
    if (HWND other = topwindows::Find({processId, "My Window", nullptr, main})) return other;
    gui::Pump(100);
  }
  return nullptr;
}

// Tells the caller the stop is reached and waits for its picture.
bool Stop(const char* name) {
  std::string done = std::string(name) + ".done";
  DeleteFileA(done.c_str());
  gui::Pump(1500);  // let the window settle
  std::printf("%s\n", name);
  std::fflush(stdout);
  for (int waited = 0; waited < 60000; waited += 100) {
    if (GetFileAttributesA(done.c_str()) != INVALID_FILE_ATTRIBUTES) {
      DeleteFileA(done.c_str());
      return true;
    }
    gui::Pump(100);
  }
  std::fprintf(stderr, "kvdesk_tour: no picture taken at %s\n", name);
  return false;
}

int Fail(const char* what) {
  std::fprintf(stderr, "kvdesk_tour: %s\n", what);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return Fail("usage: kvdesk_tour SCRATCH_DIRECTORY");
  std::string line = std::string("KVDESK32.exe ") + argv[1] + " COM1: C nC";
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessA("KVDESK32.exe", &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
    return Fail("KVDESK32.exe did not start");
  processId = pi.dwProcessId;
  int status = 1;
  HWND main = gui::WaitForTop(processId, "My Window", "Kalvion Framework", 20000);
  if (!main) {
    Fail("no main window");
  } else if (Stop("main")) {
    topwindows::PostKey(main, 'T');  // the typed command, pre-filled by its accelerator
    HWND input = gui::WaitForTop(processId, "#32770", "Input", 10000);
    if (!input) {
      Fail("no Input dialog");
    } else {
      gui::Click(input, IDOK);
      HWND plot = WaitForOther(main, 30000);
      if (!plot) {
        Fail("no plot after the graphic run");
      } else if (Stop("plot")) {
        topwindows::PostKey(plot, VK_SPACE);  // any key ends the display
        if (gui::WaitGone(plot, 10000)) status = 0;
      }
    }
  }
  // Quit as the user does: Exit, then Yes.
  if (main && IsWindow(main)) {
    PostMessageA(main, WM_CLOSE, 0, 0);
    HWND question = gui::WaitForTop(processId, "#32770", nullptr, 10000);
    if (question) gui::Click(question, IDYES);
  }
  if (WaitForSingleObject(pi.hProcess, 15000) != WAIT_OBJECT_0) {
    TerminateProcess(pi.hProcess, 99);
    status = 1;
  }
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return status;
}
