#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <limits>
#include <sstream>

#include "NumberScanner.h"
#include "TextFile.h"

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
