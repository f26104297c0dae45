// A console tool started in a console of its own, as the framework starts
// it: a failed run keeps its console until a key is pressed, then ends with
// its exit code.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace {

std::string ProgramFolder() {
  char path[MAX_PATH];
  DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string text(path, n);
  return text.substr(0, text.find_last_of("\\/") + 1);
}

// A key typed into the console of process `pid`.
bool TypeKey(DWORD pid) {
  FreeConsole();
  if (!AttachConsole(pid)) return false;
  HANDLE input = CreateFileA("CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_EXISTING, 0, nullptr);
  INPUT_RECORD key = {};
  key.EventType = KEY_EVENT;
  key.Event.KeyEvent.bKeyDown = TRUE;
  key.Event.KeyEvent.wRepeatCount = 1;
  key.Event.KeyEvent.wVirtualKeyCode = VK_SPACE;
  key.Event.KeyEvent.uChar.AsciiChar = ' ';
  DWORD written = 0;
  bool ok = input != INVALID_HANDLE_VALUE && WriteConsoleInputA(input, &key, 1, &written) && written == 1;
  if (input != INVALID_HANDLE_VALUE) CloseHandle(input);
  FreeConsole();
  return ok;
}

// The text of the first lines of process `pid`'s console.
std::string ScreenText(DWORD pid) {
  FreeConsole();
  if (!AttachConsole(pid)) return std::string();
  HANDLE output = CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
  std::string text;
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (output != INVALID_HANDLE_VALUE && GetConsoleScreenBufferInfo(output, &info)) {
    DWORD cells = static_cast<DWORD>(info.dwSize.X) * 20;
    text.resize(cells);
    DWORD read = 0;
    COORD origin = {0, 0};
    if (!ReadConsoleOutputCharacterA(output, &text[0], cells, origin, &read)) read = 0;
    text.resize(read);
  }
  if (output != INVALID_HANDLE_VALUE) CloseHandle(output);
  FreeConsole();
  return text;
}

TEST(ConsoleHold, AFailedRunWaitsForAKeyInAConsoleOfItsOwn) {
  for (const char* tool : {"KEYED32", "SEQED32", "FLIPL32"}) {
    // A folder without a deck, with a blank in its name.
    std::string folder = ProgramFolder() + "hold test " + tool + "\\";
    CreateDirectoryA(folder.c_str(), nullptr);
    std::string command = "\"" + ProgramFolder() + tool + ".exe\" " + folder;
    STARTUPINFOA start = {};
    start.cb = sizeof start;
    PROCESS_INFORMATION process = {};
    ASSERT_TRUE(CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, CREATE_NEW_CONSOLE, nullptr, nullptr,
                               &start, &process))
        << tool << " " << GetLastError();
    // Its message and the pause's line show, and the program waits.
    std::string shown;
    for (int attempt = 0; attempt < 100 && shown.find("Press any key to close this window.") == std::string::npos;
         ++attempt) {
      if (WaitForSingleObject(process.hProcess, 200) == WAIT_OBJECT_0) break;
      shown = ScreenText(process.dwProcessId);
    }
    EXPECT_NE(shown.find("FOR001.DAT"), std::string::npos) << tool << ": " << shown;
    EXPECT_NE(shown.find("Press any key to close this window."), std::string::npos) << tool << ": " << shown;
    EXPECT_EQ(WaitForSingleObject(process.hProcess, 1000), static_cast<DWORD>(WAIT_TIMEOUT)) << tool;
    // The pause drops keys typed before it: a key until the program ends.
    bool ended = false;
    for (int attempt = 0; attempt < 40 && !ended; ++attempt) {
      EXPECT_TRUE(TypeKey(process.dwProcessId)) << tool;
      ended = WaitForSingleObject(process.hProcess, 500) == WAIT_OBJECT_0;
    }
    EXPECT_TRUE(ended) << tool;
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    EXPECT_EQ(code, 1u) << tool << ": the deck was not read";
    if (WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(process.hProcess, 99);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    RemoveDirectoryA(folder.c_str());
  }
}

}  // namespace
