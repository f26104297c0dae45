// The console tools' folder from their command line, and their pause.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "ToolConsole.h"

namespace {

TEST(ToolConsole, FolderPrefixIsTheWholeCommandLine) {
  struct Case { const char* tail; const char* prefix; } cases[] = {
      {"", ""},
      {"K:\\SCRATCH\\", "K:\\SCRATCH\\"},
      {"   K:\\SCRATCH\\", "K:\\SCRATCH\\"},           // leading blanks dropped
      {"K:\\MY DIR\\", "K:\\MY DIR\\"},                // a blank: no second word
      {"K:\\MY  DIR\\", "K:\\MY  DIR\\"},              // repeated blanks survive
      {"\t K:\\MY DIR\\  ", "K:\\MY DIR\\"},
      {"\"K:\\MY DIR\\\"", "K:\\MY DIR\\"},            // one pair of quotes removed
      {"\"K:\\MY DIR\\\\\"", "K:\\MY DIR\\"},          // Windows quoting doubles the last backslash
      {"  \"K:\\MY  DIR\\\"  ", "K:\\MY  DIR\\"},
      {"\"\"K:\\X\\\"\"", "\"K:\\X\\\""},              // only one pair
      {"\"K:\\OPEN", "\"K:\\OPEN"},                    // no closing quote: kept
      {"K:\\A\\ B", "K:\\A\\ B"},                      // all of it, as one text
      {"/tmp/kvg.1/MY DIR/", "/tmp/kvg.1/MY DIR/"},
      // The first 40 columns, trailing blanks cut.
      {"K:\\0123456789012345678901234567890123456789\\", "K:\\0123456789012345678901234567890123456"},
      {"K:\\012345678901234567890123456789012345   X", "K:\\012345678901234567890123456789012345"},
      {"\"K:\\0123456789012345678901234567890123456789\\\"", "K:\\0123456789012345678901234567890123456"},
  };
  for (const auto& c : cases) EXPECT_EQ(toolconsole::FolderPrefix(c.tail), c.prefix) << c.tail;
}

#ifndef _WIN32
// Natively the arguments are joined by one blank (on Windows the raw
// command line is taken; the golden cases run the tools both ways).
TEST(ToolConsole, CommandTailJoinsTheArguments) {
  char name[] = "KEYED32", a[] = "/tmp/MY", b[] = "DIR/", whole[] = "/tmp/MY  DIR/";
  char* split[] = {name, a, b, nullptr};
  char* one[] = {name, whole, nullptr};
  char* none[] = {name, nullptr};
  EXPECT_EQ(toolconsole::CommandTail(3, split), "/tmp/MY DIR/");
  EXPECT_EQ(toolconsole::CommandTail(2, one), "/tmp/MY  DIR/");
  EXPECT_EQ(toolconsole::CommandTail(1, none), "");
}
#endif

// A test's input is no console: a failed run returns at once, without the
// pause, so that tests and golden cases never wait for a key.
TEST(ToolConsole, NoPauseWithoutAConsole) {
  if (toolconsole::InputIsConsole()) GTEST_SKIP() << "standard input is a console";
  for (int code : {0, 1, 2, 3}) {
    std::ostringstream out;
    EXPECT_EQ(toolconsole::HoldIfFailed(code, out), code);
    EXPECT_EQ(out.str(), "");
  }
}

// A failure's message in a tool's console: every line within the window's
// width, each with the console's leading blank, nothing of it lost.
TEST(ToolConsole, MessagesFitTheConsoleWindow) {
  EXPECT_EQ(toolconsole::ShownMessage("FOR001.DAT not written: the disk is full"),
            " FOR001.DAT not written: the disk is full\n");
  const std::string folder = "K:\\A FOLDER OF FORTY CHARACTERS, ALL OF\\";
  const std::string text = "FOR001.DAT not written: cannot create a file in " + folder + " (Access denied)";
  const std::string shown = toolconsole::ShownMessage(text);
  EXPECT_EQ(shown, " FOR001.DAT not written: cannot create a file in K:\\A FOLDER OF FORTY\n"
                   "   CHARACTERS, ALL OF\\ (Access denied)\n");
  for (size_t start = 0; start < shown.size();) {
    size_t end = shown.find('\n', start);
    EXPECT_LE(end - start, toolconsole::kVisibleColumns) << shown.substr(start, end - start);
    start = end + 1;
  }
}

}  // namespace
