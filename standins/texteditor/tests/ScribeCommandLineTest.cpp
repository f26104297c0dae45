/*
 * Checks both command-line functions on fixed strings, without starting any process.
 */
#include <gtest/gtest.h>

#include "ScribeCommandLine.h"

namespace {

// The cases cover an unquoted path with inner blanks, a quoted program name with trailing blanks,
// a quoted path, no path, and a tab after the name.
TEST(ScribeCommandLineTest, FileArgumentIsTheWholeTail) {
  struct Case {
    const char* line;
    const char* path;
  } cases[] = {
      {"SCRIBE32.exe C:\\KALV\\FOR001.DAT", "C:\\KALV\\FOR001.DAT"},
      {"scribe32.exe C:\\MY BEAM LINE\\FOR001.DAT", "C:\\MY BEAM LINE\\FOR001.DAT"},
      {"\"C:\\Program Files\\K\\SCRIBE32.exe\" FOR002.DAT  ", "FOR002.DAT"},
      {"SCRIBE32.exe \"C:\\A B\\OUT.LIS\"", "C:\\A B\\OUT.LIS"},
      {"SCRIBE32.exe", ""},
      {"SCRIBE32.exe    ", ""},
      {"  SCRIBE32.exe\tx.txt", "x.txt"},
  };
  // Each failure prints its command line, so the failing case can be seen.
  for (const Case& c : cases) EXPECT_EQ(scribe::FileArgument(c.line), c.path) << c.line;
}

TEST(ScribeCommandLineTest, EditorGetsThePathQuoted) {
  // The path is quoted even though it already contains blanks, and an empty path adds nothing.
  EXPECT_EQ(scribe::EditorCommandLine("notepad.exe", "C:\\A B\\x.dat"), "notepad.exe \"C:\\A B\\x.dat\"");
  EXPECT_EQ(scribe::EditorCommandLine("notepad.exe", ""), "notepad.exe");
}

}  // namespace
