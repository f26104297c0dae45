#include <gtest/gtest.h>

#include <string>

#include "ToolLaunch.h"

namespace {

using namespace toollaunch;

TEST(ToolLaunchTest, EngineCommandLines) {
  struct Case {
    int32_t mode;
    const char* scratch;
    bool windows9x;
    const char* expected;
  } cases[] = {
      {0, "C:\\KALV\\", false, "KalvNT 00 C:\\KALV\\"},
      {1, "C:\\KALV\\", false, "KalvNT 11 C:\\KALV\\"},
      {2, "C:\\KALV\\", false, "KalvNT 22 C:\\KALV\\"},
      {7, "C:\\KALV\\", false, "KalvNT 11 C:\\KALV\\"},
      {0, "C:\\KALV\\", true, "KalvNT.pif 00 C:\\KALV\\"},
      {0, "C:\\MY BEAM  LINE\\", false, "KalvNT 00 C:\\MY$BEAM$$LINE\\"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(EngineCommandLine(c.mode, c.scratch, c.windows9x), c.expected) << c.scratch << " " << c.mode;
}

TEST(ToolLaunchTest, EngineCommandLineThatDoesNotFitIsRefused) {
  // "KalvNT 00 " is 10 characters: 69 more fit, 70 do not.
  const std::string fits = "C:\\" + std::string(65, 'D') + "\\";
  ASSERT_EQ(fits.size(), 69u);
  EXPECT_EQ(EngineCommandLine(0, fits, false).size(), 79u);
  EXPECT_EQ(EngineCommandLine(0, fits + "X", false), "");
  // The .pif form is four characters longer.
  EXPECT_EQ(EngineCommandLine(0, fits, true), "");
}

TEST(ToolLaunchTest, ToolsGetTheScratchDirectoryUnchanged) {
  EXPECT_EQ(ProgramCommandLine("KEYED32", "C:\\MY DIR\\"), "KEYED32 C:\\MY DIR\\");
  EXPECT_EQ(ProgramCommandLine("ostrel32.exe", "Z:\\A B\\"), "ostrel32.exe Z:\\A B\\");
}

TEST(ToolLaunchTest, EditFileNameIsTheSecondWord) {
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"", ""},
      {"EDIT", ""},
      {"EDIT   ", ""},
      {"EDIT FOR002.DAT", "FOR002.DAT"},
      {"  EDT\tOUT.LIS  more words", "OUT.LIS"},
      {"EDIT ..\\DATA\\FOR001.DAT", "..\\DATA\\FOR001.DAT"},
  };
  for (const Case& c : cases) EXPECT_EQ(EditFileName(c.text), c.expected) << "\"" << c.text << "\"";
}

TEST(ToolLaunchTest, WindowPlaces) {
  EXPECT_EQ(SizeFactor(800), 4);
  EXPECT_EQ(SizeFactor(801), 5);
  // The main window at 30,30, 455 x 350.
  Place small = StatusWindowPlace(800, 30, 30, 485, 380);
  EXPECT_EQ(small.width, 160);
  EXPECT_EQ(small.height, 80);
  EXPECT_EQ(small.x, 30 + 227 - 80);
  EXPECT_EQ(small.y, 30 + 175 - 40);
  Place large = StatusWindowPlace(1024, 30, 30, 485, 380);
  EXPECT_EQ(large.width, 200);
  EXPECT_EQ(large.height, 100);
  Place engine = EngineConsolePlace(800, 30, 30, 485, 380);
  EXPECT_EQ(engine.width, 101);
  EXPECT_EQ(engine.height, 60);
  EXPECT_EQ(engine.x, 30 + 227 - 50);
  Place engineLarge = EngineConsolePlace(1280, 30, 30, 485, 380);
  EXPECT_EQ(engineLarge.width, 126);
  EXPECT_EQ(engineLarge.height, 75);
  EXPECT_EQ(engineLarge.y, 30 + 175 - 37);
  // A main window partly off the screen's left: signed halves.
  Place off = CentredOn(-300, -20, -100, 60, 101, 60);
  EXPECT_EQ(off.x, -300 + (-100 + 300) / 2 - 50);
  EXPECT_EQ(off.y, -20 + 40 - 30);
}

}  // namespace
