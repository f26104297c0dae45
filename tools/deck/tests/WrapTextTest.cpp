#include <gtest/gtest.h>

#include "WrapText.h"

namespace {

using Lines = std::vector<std::string>;

TEST(WrapText, BreaksAtBlanksWithinTheWidth) {
  struct Case {
    const char* text;
    size_t columns;
    Lines lines;
  } cases[] = {
      {"fits as it stands", 40, {"fits as it stands"}},
      {"", 40, {""}},
      {"FOR001.DAT not written: cannot write K:\\FOR001.DAT: the disk is full", 30,
       {"FOR001.DAT not written: cannot", "  write K:\\FOR001.DAT: the", "  disk is full"}},
      // A blank right at the width is a break; the blanks there go.
      {"aaaa bbbb   cccc", 9, {"aaaa bbbb", "  cccc"}},
      // A word longer than a line is cut.
      {"K:\\A\\VERY\\LONG\\FOLDER\\NAME\\FOR001.DAT is read-only", 20,
       {"K:\\A\\VERY\\LONG\\FOLDE", "  R\\NAME\\FOR001.DAT", "  is read-only"}},
  };
  for (const auto& c : cases) {
    Lines lines = WrapToColumns(c.text, c.columns);
    EXPECT_EQ(lines, c.lines) << c.text;
    for (const auto& line : lines) EXPECT_LE(line.size(), c.columns) << line;
  }
}

// Nothing of the message is lost at a break but the blanks there.
TEST(WrapText, KeepsEveryWord) {
  const std::string text = "cannot create a file in K:\\MY DIR\\ (Access denied)";
  for (size_t columns = 8; columns <= text.size() + 1; ++columns) {
    std::string joined;
    for (const auto& line : WrapToColumns(text, columns, "")) joined += line;
    std::string words;
    for (char c : text)
      if (c != ' ') words += c;
    std::string got;
    for (char c : joined)
      if (c != ' ') got += c;
    EXPECT_EQ(got, words) << columns;
  }
}

}  // namespace
