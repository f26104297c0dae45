#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <limits>
#include <sstream>

#include "NumberScanner.h"
#include "TextFile.h"

#ifdef _WIN32
#include <windows.h>
#include <process.h>
#define getpid _getpid
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void Spit(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

TEST(WindowsText, TranslatesLineEndsAndStopsAtCtrlZ) {
  struct Case { const char* raw; std::vector<std::string> lines; } cases[] = {
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb", {"a", "b"}},
      {"a\r\r\nb\r\n", {"a\r", "b"}},  // only the CR before LF goes
      {"a\r\n\x1a" "b\r\n", {"a"}},
      {"", {}},
      {"\r\n\r\n", {"", ""}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(textfile::SplitLines(textfile::FromWindowsText(c.raw)), c.lines) << c.raw;
  }
}

TEST(WindowsText, WritesCrLfThroughReplace) {
  std::string path = "textfile_test_out.txt";
  std::remove(path.c_str());
  ASSERT_TRUE(textfile::WriteLines(path, {"TITLE", "", "SENTINEL"}));
  EXPECT_EQ(Slurp(path), "TITLE\r\n\r\nSENTINEL\r\n");
  std::vector<std::string> back;
  ASSERT_TRUE(textfile::ReadLines(path, back));
  EXPECT_EQ(back, (std::vector<std::string>{"TITLE", "", "SENTINEL"}));
  std::remove(path.c_str());
}

TEST(WindowsText, FailedReplaceKeepsTheOldFile) {
  std::string path = "textfile_test_keep.txt";
  Spit(path, "old\r\n");
  std::string error;
  // A folder that does not exist: the temporary file cannot be made.
  EXPECT_FALSE(textfile::WriteReplacing("no_such_folder/x.txt", "new", &error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(Slurp(path), "old\r\n");
  std::remove(path.c_str());
}

void SetReadOnly(const std::string& path, bool readOnly) {
#ifdef _WIN32
  SetFileAttributesA(path.c_str(), readOnly ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL);
#else
  chmod(path.c_str(), readOnly ? 0444 : 0644);
#endif
}

bool Exists(const std::string& path) { return textfile::StampOf(path).exists; }

TEST(WindowsText, ReadOnlyTargetIsRefusedAndKept) {
  std::string path = "textfile_test_readonly.txt";
  SetReadOnly(path, false);
  Spit(path, "old\r\n");
  SetReadOnly(path, true);
  std::string error;
  EXPECT_TRUE(textfile::IsReadOnly(path));
  EXPECT_FALSE(textfile::WriteLines(path, {"new"}, &error));
  EXPECT_NE(error.find("read-only"), std::string::npos) << error;
  EXPECT_EQ(Slurp(path), "old\r\n");
  EXPECT_TRUE(textfile::IsReadOnly(path)) << "the attribute stays";
  SetReadOnly(path, false);
  EXPECT_FALSE(textfile::IsReadOnly(path));
  EXPECT_TRUE(textfile::WriteLines(path, {"new"}, &error)) << error;
  EXPECT_EQ(Slurp(path), "new\r\n");
  std::remove(path.c_str());
}

// The step before the rename sees the old target whole and the new
// contents complete; refused, the target stays and no temporary is left.
TEST(WindowsText, StepBeforeTheRename) {
  std::string path = "textfile_test_step.txt";
  Spit(path, "old\r\n");
  std::string seen;
  std::string error;
  EXPECT_FALSE(textfile::WriteReplacing(path, "new\r\n", [&](std::string* why) {
    seen = Slurp(path);
    *why = "no backup";
    return false;
  }, &error));
  EXPECT_EQ(seen, "old\r\n");
  EXPECT_EQ(error, "no backup");
  EXPECT_EQ(Slurp(path), "old\r\n");
  EXPECT_TRUE(textfile::WriteReplacing(path, "new\r\n", [](std::string*) { return true; }, &error)) << error;
  EXPECT_EQ(Slurp(path), "new\r\n");
  std::remove(path.c_str());
}

TEST(WindowsText, LeftoversOfEndedWritersGoAtTheNextSave) {
  std::string path = "textfile_test_left.txt";
  std::string own = path + "." + std::to_string(getpid()) + ".99.tmp";
  struct Case { std::string name; bool removed; } cases[] = {
      {path + ".99999999.1.tmp", true},   // its writer has ended
      {path + ".99999998.12.tmp", true},
      {own, false},                       // a writer still running
      {path + ".x.1.tmp", false},          // not a temporary name of ours
      {path + ".99999999.1.tmp.keep", false},
      {"other_" + path + ".99999999.1.tmp", false},
  };
  for (const auto& c : cases) Spit(c.name, "partial");
  ASSERT_TRUE(textfile::WriteLines(path, {"saved"}));
  for (const auto& c : cases) {
    EXPECT_EQ(Exists(c.name), !c.removed) << c.name;
    std::remove(c.name.c_str());
  }
  EXPECT_EQ(Slurp(path), "saved\r\n");
  std::remove(path.c_str());
}

TEST(WindowsText, StampTellsAnotherWritersSave) {
  std::string path = "textfile_test_stamp.txt";
  std::remove(path.c_str());
  EXPECT_FALSE(textfile::StampOf(path).exists);
  Spit(path, "first\r\n");
  textfile::FileStamp read = textfile::StampOf(path);
  EXPECT_TRUE(read.exists);
  EXPECT_EQ(read.size, 7);
  EXPECT_EQ(read, textfile::StampOf(path));
  ASSERT_TRUE(textfile::WriteLines(path, {"second"}));
  EXPECT_NE(read, textfile::StampOf(path));
  std::remove(path.c_str());
  EXPECT_NE(read, textfile::StampOf(path));
}

TEST(WindowsText, FailedWriteSaysWhy) {
  std::string error;
  EXPECT_FALSE(textfile::WriteReplacing("no_such_folder/x.txt", "new", &error));
  EXPECT_NE(error.find("no_such_folder"), std::string::npos) << error;
  EXPECT_NE(error.find(": "), std::string::npos) << error;
  EXPECT_GT(error.size(), error.find(": ") + 2) << "a reason follows: " << error;
}

TEST(WindowsText, UnreadableFileIsReported) {
  std::string text = "unchanged";
  EXPECT_FALSE(textfile::ReadText("no_such_file.txt", text));
  EXPECT_EQ(text, "unchanged");
}

TEST(NumberScanner, OneGrammar) {
  struct Case { const char* text; bool number; double value; } cases[] = {
      {"1", true, 1},         {"-2.5", true, -2.5},   {"+.5", true, 0.5},
      {"5.", true, 5},        {"1E3", true, 1000},    {"1.5e-2", true, 0.015},
      {" 7 ", true, 7},       {"2D2", true, 200},     {".", false, 0},
      {"", false, 0},         {"inf", false, 0},      {"nan", false, 0},
      {"0x10", false, 0},     {"1e", false, 0},       {"1.2.3", false, 0},
      {"--1", false, 0},      {"12AB", false, 0},     {"0.1", true, 0.1},
  };
  for (const auto& c : cases) {
    double v = -999;
    EXPECT_EQ(numbers::ParseNumber(c.text, &v), c.number) << c.text;
    if (c.number) {
      EXPECT_DOUBLE_EQ(v, c.value) << c.text;
    }
  }
}

TEST(NumberScanner, ToInt32TruncatesOrRefuses) {
  struct Case { double v; bool ok; int32_t value; } cases[] = {
      {0, true, 0},           {2.9, true, 2},        {-2.9, true, -2},
      {2147483647.0, true, INT32_MAX},               {2147483647.9, true, INT32_MAX},
      {-2147483648.9, true, INT32_MIN},              {2147483648.0, false, 7},
      {-2147483649.0, false, 7}, {6.66667e14, false, 7}, {1e300, false, 7},
      {std::numeric_limits<double>::infinity(), false, 7},
      {-std::numeric_limits<double>::infinity(), false, 7},
      {std::numeric_limits<double>::quiet_NaN(), false, 7},
  };
  for (const auto& c : cases) {
    int32_t v = 7;
    EXPECT_EQ(numbers::ToInt32(c.v, &v), c.ok) << c.v;
    EXPECT_EQ(v, c.value) << c.v;
  }
}

}  // namespace
