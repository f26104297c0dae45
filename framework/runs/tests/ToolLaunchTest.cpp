#include <gtest/gtest.h>

#include <string>
#include <vector>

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

// The console tools take one pair of quotes away from their argument, so a
// directory with a blank reaches them whole; the graphical editor takes its
// whole command line as the directory, quotes included, so it gets none.
TEST(ToolLaunchTest, CommandLinesOfTheProgramsStarted) {
  struct Case {
    const char* program;
    const char* scratch;
    bool tool;
    const char* expected;
  } cases[] = {
      {"KEYED32", "C:\\KALV\\", true, "KEYED32 C:\\KALV\\"},
      {"SEQED32", "K:\\MY DIR\\", true, "SEQED32 \"K:\\MY DIR\\\""},
      {"FLIPL32", "K:\\A\tB\\", true, "FLIPL32 \"K:\\A\tB\\\""},
      {"KEYED32", "K:\\TWO  BLANKS\\", true, "KEYED32 \"K:\\TWO  BLANKS\\\""},
      {"KEYED32", "", true, "KEYED32 "},
      {"ostrel32.exe", "Z:\\A B\\", false, "ostrel32.exe Z:\\A B\\"},
      {"ostrel32.exe", "C:\\KALV\\", false, "ostrel32.exe C:\\KALV\\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.program) + " " + c.scratch);
    EXPECT_EQ(c.tool ? ToolCommandLine(c.program, c.scratch) : ProgramCommandLine(c.program, c.scratch), c.expected);
  }
}

TEST(ToolLaunchTest, ProgramFileNames) {
  struct Case {
    const char* name;
    const char* expected;
  } cases[] = {
      {"KEYED32", "KEYED32.exe"},       {"ostrel32.exe", "ostrel32.exe"}, {"GLANCE", "GLANCE.exe"},
      {"WWW.cmd", "WWW.cmd"},           {"C:\\A.B\\TOOL", "C:\\A.B\\TOOL.exe"},
  };
  for (const Case& c : cases) EXPECT_EQ(ProgramFileName(c.name), c.expected) << c.name;
}

// Outside programs are looked for in the framework's folder, then the
// system's, then PATH; never in the current directory, which a relative
// PATH entry would name.
TEST(ToolLaunchTest, OutsideProgramsAreNeverLookedForInTheCurrentDirectory) {
  struct Case {
    const char* path;
    std::vector<std::string> expected;
  } cases[] = {
      {"", {"C:\\KV\\", "C:\\windows\\system32", "C:\\windows"}},
      {"D:\\TOOLS;.;;bin;..\\up;\\\\server\\share\\apps",
       {"C:\\KV\\", "C:\\windows\\system32", "C:\\windows", "D:\\TOOLS", "\\\\server\\share\\apps"}},
      // Repeats, also in another case or with a closing backslash, count once.
      {"c:\\WINDOWS\\;C:\\kv;\"E:\\A;B\";E:/x", {"C:\\KV\\", "C:\\windows\\system32", "C:\\windows", "E:\\A;B", "E:/x"}},
      // A drive without a folder ("C:" is that drive's current directory).
      {"C:;D:FOLDER", {"C:\\KV\\", "C:\\windows\\system32", "C:\\windows"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(OutsideProgramFolders("C:\\KV\\", "C:\\windows\\system32", "C:\\windows", c.path), c.expected) << c.path;
  // Folders the system could not say are left out.
  EXPECT_EQ(OutsideProgramFolders("C:\\KV\\", "", "", ""), std::vector<std::string>{"C:\\KV\\"});
}

TEST(ToolLaunchTest, ExitCodesForTheUser) {
  EXPECT_EQ(ExitCodeText(1), "1");
  EXPECT_EQ(ExitCodeText(259), "259");
  EXPECT_EQ(ExitCodeText(0x7FFFFFFFu), "2147483647");
  EXPECT_EQ(ExitCodeText(0xC0000005u), "0xC0000005") << "a crash";
  EXPECT_EQ(ExitCodeText(0xFFFFFFFFu), "0xFFFFFFFF");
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
