// FOR022.DAT: the line-count rules of the two forms, which line fills which
// list, and entries a short line leaves undefined.
#include <gtest/gtest.h>

#include <string>

#include "Fixtures.h"
#include "ProfileMonitorData.h"

namespace {

using Form = ProfileMonitorData::Form;

// Builds count lines, each ended by CR LF; the default line of ten integers parses in both forms,
// so only the line count varies between the cases that use it.
std::string Lines(int count, const std::string& line = "1 2 3 4 5 6 7 8 9 10") {
  std::string text;
  for (int i = 0; i < count; ++i) text += line + "\r\n";
  return text;
}

// The count alone picks the result: 0 or 6 lines give 16005 in both forms; 7 or 8 suit only the
// DAC form (Gauss returns 16006); 9 suit only Gauss (DAC returns 16006); 10 or 12 suit both.
TEST(ProfileMonitorDataTest, LineCountsDecideWhatIsRead) {
  const struct {
    int lines;
    int32_t dac;
    int32_t gauss;
  } cases[] = {
      {0, 16005, 16005}, {6, 16005, 16005}, {7, 0, 16006}, {8, 0, 16006},
      {9, 16006, 0},     {10, 0, 0},        {12, 0, 0},
  };
  for (const auto& c : cases) {
    fixtures::TempFile file("FOR022T.DAT", Lines(c.lines));
    ProfileMonitorData data;
    EXPECT_EQ(data.Read(file.path(), Form::Dac), c.dac) << c.lines << " lines";
    EXPECT_EQ(data.Read(file.path(), Form::Gauss), c.gauss) << c.lines << " lines";
  }
  ProfileMonitorData data;
  // A file that cannot be opened returns the same 16005 as one with too few lines.
  EXPECT_EQ(data.Read("NOSUCH22.DAT", Form::Dac), 16005);
  // The last line without a line end is not counted.
  fixtures::TempFile file("FOR022T.DAT", Lines(6) + "1 2 3");
  // Six ended lines plus an unended "1 2 3" count as six, so the result stays 16005.
  EXPECT_EQ(data.Read(file.path(), Form::Dac), 16005);
}

TEST(ProfileMonitorDataTest, DacFormSharesItsThirdLineWithTheWidths) {
  std::string text;
  for (int line = 1; line <= 7; ++line) {
    for (int k = 1; k <= 10; ++k) text += std::to_string(line * 100 + k) + " ";
    text += "\r\n";
  }
  // Only the first seven lines are read; the three "999" lines just bring the count to ten, which
  // the DAC form still accepts.
  fixtures::TempFile file("FOR022T.DAT", text + "999\r\n999\r\n999\r\n");  // 10 lines: the first 7
  ProfileMonitorData data;
  ASSERT_EQ(data.Read(file.path(), Form::Dac), 0);
  EXPECT_EQ(data.quads.value[0], 101);
  EXPECT_EQ(data.quads.value[19], 210);
  EXPECT_EQ(data.quads.value[29], 310);
  EXPECT_EQ(data.horizontal.value[0], 401);
  EXPECT_EQ(data.horizontal.value[19], 510);
  EXPECT_EQ(data.horizontal.value[20], 301);
  EXPECT_EQ(data.horizontal.value[24], 305);
  EXPECT_FALSE(data.horizontal.defined[25]) << "the DAC form has 25 widths a plane";
  EXPECT_EQ(data.vertical.value[0], 601);
  EXPECT_EQ(data.vertical.value[19], 710);
  EXPECT_EQ(data.vertical.value[20], 306);
  EXPECT_EQ(data.vertical.value[24], 310);
  EXPECT_FALSE(data.vertical.defined[25]);
}

TEST(ProfileMonitorDataTest, GaussFormReadsNineLinesOfReals) {
  std::string text;
  for (int line = 1; line <= 9; ++line) text += std::to_string(line) + ".5 " + std::to_string(line) + "e1\r\n";
  fixtures::TempFile file("FOR022T.DAT", text);
  ProfileMonitorData data;
  ASSERT_EQ(data.Read(file.path(), Form::Gauss), 0);
  EXPECT_DOUBLE_EQ(data.quads.value[0], 1.5);
  EXPECT_DOUBLE_EQ(data.quads.value[21], 30.0);
  EXPECT_DOUBLE_EQ(data.horizontal.value[20], 6.5);
  EXPECT_DOUBLE_EQ(data.vertical.value[0], 7.5);
  EXPECT_DOUBLE_EQ(data.vertical.value[21], 90.0);
  EXPECT_TRUE(data.vertical.defined[21]);
  EXPECT_FALSE(data.vertical.defined[22]) << "a short line leaves the rest undefined";
  EXPECT_FALSE(data.quads.defined[2]);
}

TEST(ProfileMonitorDataTest, ReadingStopsWhereALineStopsBeingNumbers) {
  const struct {
    const char* line;
    int defined;
    double last;
  } cases[] = {
      {"12 13 x 15", 2, 13},      // the first failed conversion ends the line
      {"1.5 2", 0, 0},            // no DAC value, not the "1" of it
      {"7 12x 9", 1, 7},          // a number must end at a blank
      {"800,900", 0, 0},
      {"", 0, 0},
      {"5 2147483648 7", 1, 5},   // beyond 32 bits is no DAC value
      {"1 2 3 4 5 6 7 8 9 10 11", 10, 10},
  };
  for (const auto& c : cases) {
    // The tested line is followed by six ordinary lines to make seven, a count the DAC form
    // accepts.
    fixtures::TempFile file("FOR022T.DAT", std::string(c.line) + "\r\n" + Lines(6));
    ProfileMonitorData data;
    ASSERT_EQ(data.Read(file.path(), Form::Dac), 0) << c.line;
    int defined = 0;  // of the first line's ten entries
    // Counts the defined flags among quads[0..9], the slots filled from the tested line.
    for (size_t k = 0; k < 10; ++k) defined += data.quads.defined[k];
    EXPECT_EQ(defined, c.defined) << c.line;
    if (c.defined > 0) {
      EXPECT_EQ(data.quads.value[static_cast<size_t>(c.defined - 1)], c.last) << c.line;
    }
  }
}

TEST(ProfileMonitorDataTest, GaussFieldsEndAtABlank) {
  fixtures::TempFile file("FOR022T.DAT", "567.0abc 2.5\r\n1.5 2.5e1\r\n" + Lines(7));
  ProfileMonitorData data;
  ASSERT_EQ(data.Read(file.path(), Form::Gauss), 0);
  EXPECT_FALSE(data.quads.defined[0]) << "567.0abc is no field";
  EXPECT_FALSE(data.quads.defined[1]);
  EXPECT_DOUBLE_EQ(data.quads.value[10], 1.5);
  EXPECT_DOUBLE_EQ(data.quads.value[11], 25.0);
}

TEST(ProfileMonitorDataTest, OverlongLinesAreAWrongFormat) {
  const std::string longLine(200, '1');
  // A 200-character line among the first seven is rejected with 16006, while 199 characters pass.
  fixtures::TempFile file("FOR022T.DAT", Lines(3) + longLine + "\r\n" + Lines(3));
  ProfileMonitorData data;
  EXPECT_EQ(data.Read(file.path(), Form::Dac), 16006);
  file.Write(Lines(3) + std::string(199, '1') + "\r\n" + Lines(3));
  EXPECT_EQ(data.Read(file.path(), Form::Dac), 0);
  // As the tenth line, outside the seven that are read, the long line causes no error.
  file.Write(Lines(9) + longLine + "\r\n");  // beyond the lines that are read
  EXPECT_EQ(data.Read(file.path(), Form::Dac), 0);
}

}  // namespace
