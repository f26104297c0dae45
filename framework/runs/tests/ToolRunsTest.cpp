// The console tools themselves (KEYED32.exe beside this test) started from
// the main window: a tool whose run fails is reported with its exit code,
// and the deck on disk shows what it did. Their consoles are answered with
// keys posted to the console window.
#include <string>
#include <vector>

#include "FrameworkFixture.h"
#include "res/FrameworkIds.h"

namespace {

using guitest::GuiDriver;

constexpr char kKeyedTitle[] = " Kalvion Input Editor (Version I) ";

// A line typed into a tool's console: each character, then Enter.
void TypeLine(HWND console, const std::string& line) {
  for (char c : line) PostMessageA(console, WM_CHAR, static_cast<unsigned char>(c), 0);
  PostMessageA(console, WM_KEYDOWN, VK_RETURN, 0x001C0001);
  PostMessageA(console, WM_KEYUP, VK_RETURN, 0xC01C0001);
}

class ToolRunsTest : public fixture::FrameworkTest {
protected:
  // A scratch directory without a blank, which every build of the tools
  // takes whole.
  void OpenOn(const std::string& directory) {
    CreateDirectoryA(directory.c_str(), nullptr);
    SetStartupCommandLine((directory + " COM1: C nC").c_str());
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

// Each step waits for the tool's console and types one line into it; the
// framework's Info box that follows the tool is read and closed.
std::vector<std::string> RunKeyed(FrameworkWindow* window, const std::vector<std::string>& lines) {
  std::vector<std::string> infos;
  GuiDriver driver(60000);
  HWND console = nullptr;
  driver.Until("the tool's console", [&] { return (console = FindWindowA(nullptr, kKeyedTitle)) != nullptr; });
  for (const std::string& line : lines)
    driver.Pause(700).Do("type " + line, [&console, line] { TypeLine(console, line); });
  fixture::AnswerInfo(driver, infos);
  driver.Start();
  window->DispatchCommand(CMD_KEYWORD_EDITOR, "");
  EXPECT_TRUE(driver.Finish()) << driver.Report();
  return infos;
}

TEST_F(ToolRunsTest, AnEditTheToolCouldNotWriteIsReported) {
  OpenOn(base + "\\deck");
  const std::string deck = folder + "\\FOR001.DAT";
  fixture::WriteAll(deck, fixture::kShortLineDeck);
  ASSERT_TRUE(SetFileAttributesA(deck.c_str(), FILE_ATTRIBUTE_READONLY));
  // End the keyword loop, then Yes to "Updating FOR001.DAT [Y/N] ?"; a
  // tool that waits for a key after its failure gets one more line.
  const std::vector<std::string> infos = RunKeyed(window, {"", "y", ""});
  ASSERT_EQ(infos.size(), 1u);
  EXPECT_EQ(infos[0], "KEYED32 ended with a failure (exit code 1).\nWhat was asked of it may not have been done.");
  EXPECT_EQ(fixture::ReadAll(deck), fixture::kShortLineDeck);
}

TEST_F(ToolRunsTest, AMissingDeckIsReported) {
  OpenOn(base + "\\empty");
  const std::vector<std::string> infos = RunKeyed(window, {"", ""});
  ASSERT_EQ(infos.size(), 1u);
  EXPECT_EQ(infos[0], "KEYED32 ended with a failure (exit code 1).\nWhat was asked of it may not have been done.");
}

}  // namespace
