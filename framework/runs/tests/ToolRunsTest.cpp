// The console tools themselves (KEYED32.exe, SEQED32.exe and FLIPL32.exe
// beside this test) started from the main window: each edits the deck of a
// scratch directory with a blank, and a tool whose run fails is reported
// with its exit code. Their consoles are answered with keys posted to the
// console window.
#include <string>
#include <vector>

#include "FrameworkFixture.h"
#include "res/FrameworkIds.h"

namespace {

using guitest::GuiDriver;

constexpr char kKeyedTitle[] = " Kalvion Input Editor (Version I) ";

// A line typed into a tool's console: a key for each character, then
// Enter. The console makes the characters from the keys as they come, with
// no Shift held: lower case letters, digits and blanks only.
void PressKey(HWND console, UINT key) {
  const LPARAM scan = static_cast<LPARAM>(MapVirtualKeyA(key, MAPVK_VK_TO_VSC)) << 16;
  PostMessageA(console, WM_KEYDOWN, key, scan | 1);
  PostMessageA(console, WM_KEYUP, key, scan | 1 | 0xC0000000);
}
void TypeLine(HWND console, const std::string& line) {
  for (char c : line) PressKey(console, LOBYTE(VkKeyScanA(c)));
  PressKey(console, VK_RETURN);
}

class ToolRunsTest : public fixture::FrameworkTest {
protected:
  void OpenOn(const std::string& directory) {
    CreateDirectoryA(directory.c_str(), nullptr);
    SetStartupCommandLine((directory + "+COM1:+C+nC").c_str());
    window = new FrameworkWindow(SW_SHOWNORMAL, "Kalvion Framework", 30, 30, 455, 350);
    SetMainWindow(window);
    ASSERT_FALSE(window->StartupRefused());
    folder = directory;
  }
  void TearDown() override {
    const std::string deck = folder + "\\FOR001.DAT";
    SetFileAttributesA(deck.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileA(deck.c_str());
    RemoveDirectoryA(folder.c_str());
    FrameworkTest::TearDown();
  }
  std::string folder;
};

// Waits for the tool's console and types the lines into it, one at a time;
// the framework's Info box that follows a failed tool is read and closed.
std::vector<std::string> RunTool(FrameworkWindow* window, int32_t command, const char* title,
                                 const std::vector<std::string>& lines, bool failure) {
  std::vector<std::string> infos;
  GuiDriver driver(60000);
  HWND console = nullptr;
  driver.Until("the tool's console", [&] { return (console = FindWindowA(nullptr, title)) != nullptr; });
  for (const std::string& line : lines)
    driver.Pause(700).Do("type " + line, [&console, line] { TypeLine(console, line); });
  if (failure) fixture::AnswerInfo(driver, infos);
  driver.Start();
  window->DispatchCommand(command, "");
  EXPECT_TRUE(driver.Finish()) << driver.Report();
  return infos;
}

std::vector<std::string> RunKeyed(FrameworkWindow* window, const std::vector<std::string>& lines) {
  return RunTool(window, CMD_KEYWORD_EDITOR, kKeyedTitle, lines, true);
}

// A scratch directory with a blank reaches each tool whole: it edits the
// deck there.
TEST_F(ToolRunsTest, EachToolEditsTheDeckInAFolderWithABlank) {
  OpenOn(base + "\\scr dir");
  struct Case {
    int32_t command;
    const char* title;
    const char* deck;
    std::vector<std::string> lines;
    const char* edited;  // a line of the deck the tool wrote
  } cases[] = {
      {CMD_KEYWORD_EDITOR, kKeyedTitle, fixture::kShortLineDeck,
       {"title", "edited in a folder with a blank", "", "y"}, "/edited in a folder with a blank/\r\n"},
      {CMD_SEQUENCE_EDITOR, " Kalvion Input Editor (Version Q) ",
       "/Blank folder/\r\n 0\r\n3. 1.5 /D1/ ;\r\nSENTINEL\r\n -1\r\n  10.0 /F1/ ;\r\nSENTINEL\r\nSENTINEL\r\n",
       {"d2", ""}, "\r\n -9\r\n"},
      {CMD_INVERSION, " Beam Line Inversion ",
       "/Blank folder/\r\n0\r\n1. 1 2 3 4 5 6 7 ;\r\n3. 1.0 /D1/ ;\r\n5. 0.3 1.0 4.0 /Q1/ ;\r\n3. 2.0 /D2/ ;\r\n"
       "SENTINEL\r\nSENTINEL\r\n",
       {"y"}, " 1. 1 2 3 4 5 6 7 ;\r\n 3. 2.0 /D2/ ;\r\n"},
  };
  const std::string deck = folder + "\\FOR001.DAT";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    fixture::WriteAll(deck, c.deck);
    const std::vector<std::string> infos = RunTool(window, c.command, c.title, c.lines, false);
    EXPECT_TRUE(infos.empty()) << infos[0];
    const std::string written = fixture::ReadAll(deck);
    EXPECT_NE(written.find(c.edited), std::string::npos) << written;
  }
}

TEST_F(ToolRunsTest, AnEditTheToolCouldNotWriteIsReported) {
  OpenOn(base + "\\deck");
  const std::string deck = folder + "\\FOR001.DAT";
  fixture::WriteAll(deck, fixture::kShortLineDeck);
  ASSERT_TRUE(SetFileAttributesA(deck.c_str(), FILE_ATTRIBUTE_READONLY));
  // End the keyword loop, Yes to "Updating FOR001.DAT [Y/N] ?", which
  // fails and goes back to the keyword loop; end it again and answer No,
  // then the key its console waits for after the failure.
  const std::vector<std::string> infos = RunKeyed(window, {"", "y", "", "n", ""});
  ASSERT_EQ(infos.size(), 1u);
  // The tool's code for a deck not written.
  EXPECT_TRUE(fixture::StartsWith(infos[0], "KEYED32 ended with a failure (exit code ")) << infos[0];
  EXPECT_FALSE(fixture::StartsWith(infos[0], "KEYED32 ended with a failure (exit code 0)")) << infos[0];
  EXPECT_EQ(fixture::ReadAll(deck), fixture::kShortLineDeck);
}

TEST_F(ToolRunsTest, AMissingDeckIsReported) {
  OpenOn(base + "\\empty");
  const std::vector<std::string> infos = RunKeyed(window, {"", ""});
  ASSERT_EQ(infos.size(), 1u);
  EXPECT_EQ(infos[0], "KEYED32 ended with a failure (exit code 1).\nWhat was asked of it may not have been done.");
}

}  // namespace
