// SCRIBE32 under Wine: the file of its command line opens in the plain text
// editor, whose window is found by its caption and closed again.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <string>

namespace {

struct Search {
  std::string part;
  HWND found;
};

BOOL CALLBACK FindByCaption(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<Search*>(param);
  char caption[256] = "";
  GetWindowTextA(window, caption, sizeof caption);
  if (IsWindowVisible(window) && std::string(caption).find(search->part) != std::string::npos) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

HWND WaitForWindow(const std::string& part, DWORD ms) {
  const DWORD until = GetTickCount() + ms;
  for (;;) {
    Search search{part, nullptr};
    EnumWindows(FindByCaption, reinterpret_cast<LPARAM>(&search));
    if (search.found || static_cast<LONG>(GetTickCount() - until) > 0) return search.found;
    Sleep(100);
  }
}

TEST(ScribeTest, OpensTheFileWithBlanksInItsPathInTheTextEditor) {
  char temp[MAX_PATH] = "";
  GetTempPathA(sizeof temp, temp);
  const std::string folder = std::string(temp) + "scribe test " + std::to_string(GetCurrentProcessId());
  CreateDirectoryA(folder.c_str(), nullptr);
  const std::string file = folder + "\\FOR001.DAT";
  FILE* f = std::fopen(file.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fputs("/Title/\r\n 0\r\nSENTINEL\r\nSENTINEL\r\n", f);
  std::fclose(f);

  // As the framework starts it: not awaited, the path unquoted.
  const std::string line = "SCRIBE32.exe " + file;
  ASSERT_GT(WinExec(line.c_str(), SW_SHOWNORMAL), 31u);
  HWND editor = WaitForWindow("FOR001.DAT", 20000);
  ASSERT_NE(editor, nullptr) << "no editor window shows FOR001.DAT";
  PostMessageA(editor, WM_CLOSE, 0, 0);
  const DWORD until = GetTickCount() + 10000;
  while (IsWindow(editor) && static_cast<LONG>(GetTickCount() - until) < 0) Sleep(100);
  EXPECT_FALSE(IsWindow(editor));
  DeleteFileA(file.c_str());
  RemoveDirectoryA(folder.c_str());
}

}  // namespace
