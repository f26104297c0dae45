#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TextPrintLayout.h"

namespace {

std::string Lines(int count, const char* prefix = "line ") {
  std::string text;
  for (int i = 1; i <= count; ++i) text += prefix + std::to_string(i) + "\n";
  return text;
}

// Lines printed on each page, in order.
std::vector<std::vector<std::string>> Pages(const std::vector<TextPrintStep>& steps) {
  std::vector<std::vector<std::string>> pages(1);
  for (const TextPrintStep& s : steps) {
    if (s.kind == TextPrintStep::kNewPage)
      pages.emplace_back();
    else
      pages.back().push_back(s.text);
  }
  return pages;
}

TEST(TextPrintLayout, PagesHold54LinesFromTheSecondLineHeight) {
  struct Case {
    int lines;
    size_t pages, lastPageLines;
  } cases[] = {
      {0, 1, 0}, {1, 1, 1}, {52, 1, 52},
      // The pass that meets the end is one more line: an empty page follows.
      {53, 2, 0}, {54, 2, 0},
      {100, 2, 46}, {108, 3, 0}, {120, 3, 12},
  };
  for (const Case& c : cases) {
    auto steps = LayOutTextPrint(Lines(c.lines), false);
    auto pages = Pages(steps);
    EXPECT_EQ(pages.size(), c.pages) << c.lines << " lines";
    EXPECT_EQ(pages.back().size(), c.lastPageLines) << c.lines << " lines";
    if (c.lines >= 54) {
      for (size_t p = 0; p + 1 < pages.size(); ++p) EXPECT_EQ(pages[p].size(), 54u) << c.lines << " lines";
    }
  }
  auto steps = LayOutTextPrint(Lines(100), false);
  ASSERT_EQ(steps.front().kind, TextPrintStep::kLine);
  EXPECT_EQ(steps.front().row, 2);
  EXPECT_EQ(steps[53].row, 55);
  EXPECT_EQ(steps[53].text, "line 54");
  EXPECT_EQ(steps[54].kind, TextPrintStep::kNewPage);
  EXPECT_EQ(steps[55].row, 2);
  EXPECT_EQ(steps[55].text, "line 55");
}

TEST(TextPrintLayout, EmptyLinesTakeARowAndDrawNothing) {
  auto steps = LayOutTextPrint("a\n\n\nb", false);
  ASSERT_EQ(steps.size(), 2u);
  EXPECT_EQ(steps[0].row, 2);
  EXPECT_EQ(steps[1].row, 5);
  EXPECT_EQ(steps[1].text, "b");
  // A last line without a line break ends the text: no empty pass after it.
  EXPECT_EQ(Pages(LayOutTextPrint(Lines(52) + "last", false)).size(), 1u);
  EXPECT_EQ(Pages(LayOutTextPrint(Lines(52) + "last\n", false)).size(), 2u);
}

TEST(TextPrintLayout, CarriageControlOneStartsAPageAndPrintsABlank) {
  const std::string text = "1TITLE\n line\n1NEXT\n1\n";
  auto plain = Pages(LayOutTextPrint(text, false));
  ASSERT_EQ(plain.size(), 1u);
  EXPECT_EQ(plain[0].front(), "1TITLE");

  auto steps = LayOutTextPrint(text, true);
  auto pages = Pages(steps);
  // Also the still empty first page is ended by the first '1'.
  ASSERT_EQ(pages.size(), 4u);
  EXPECT_TRUE(pages[0].empty());
  EXPECT_EQ(pages[1], (std::vector<std::string>{" TITLE", " line"}));
  EXPECT_EQ(pages[2], (std::vector<std::string>{" NEXT"}));
  EXPECT_EQ(pages[3], (std::vector<std::string>{" "}));
  EXPECT_EQ(steps[1].row, 2) << "a '1' line is the new page's first line";
}

TEST(TextPrintLayout, ACarriageControlPageBreakRestartsTheCount) {
  std::string text = Lines(50) + "1PAGE\n" + Lines(51);
  auto pages = Pages(LayOutTextPrint(text, true));
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0].size(), 50u);
  EXPECT_EQ(pages[1].size(), 52u);
  // One line more and the empty last pass reaches the page's end.
  EXPECT_EQ(Pages(LayOutTextPrint(Lines(50) + "1PAGE\n" + Lines(52), true)).size(), 3u);
}

}  // namespace
