/*
 * Checks how ConsolePageLayout spreads a number of lines over pages and where it places them, on a
 * square page of 6000 units and on an A4 extent. At a height of 6000 the line height is 100 and
 * the left margin 300. The first page holds 55 lines starting two line heights down, and each
 * later page holds 56 starting one line height down.
 */
#include <gtest/gtest.h>

#include "ConsolePageLayout.h"

namespace {

// A page of 6000 x 6000 units: line height 100, margin 300.
constexpr int32_t kSide = 6000;

struct PageCase {
  const char* what;
  int32_t lines;
  int32_t pages;
  std::vector<int32_t> linesPerPage;
};

// The zero-line case still reports one page but places no line, so its per-page counts are not
// compared.
TEST(ConsolePageLayoutTest, LinesPerPage) {
  const PageCase cases[] = {
      {"an empty console still prints its one empty line", 1, 1, {1}},
      {"no line at all keeps the first page", 0, 1, {}},
      {"a full first page", 55, 1, {55}},
      {"one line more opens the second page", 56, 2, {55, 1}},
      {"later pages take 56", 55 + 56, 2, {55, 56}},
      {"and the next line a third page", 55 + 56 + 1, 3, {55, 56, 1}},
  };
  for (const PageCase& c : cases) {
    ConsolePageLayout layout(c.lines, kSide, kSide);
    EXPECT_EQ(layout.PageCount(), c.pages) << c.what;
    std::vector<int32_t> counts(static_cast<size_t>(layout.PageCount()), 0);
    // Counts the placed lines per page index; at() makes a page index past PageCount fail the
    // test.
    for (const auto& p : layout.Lines()) ++counts.at(static_cast<size_t>(p.page));
    if (c.linesPerPage.empty()) {
      EXPECT_TRUE(layout.Lines().empty()) << c.what;
    } else {
      EXPECT_EQ(counts, c.linesPerPage) << c.what;
    }
  }
}

TEST(ConsolePageLayoutTest, VerticalPositions) {
  ConsolePageLayout layout(55 + 56 + 1, kSide, kSide);
  ASSERT_EQ(layout.LineHeight(), 100);
  ASSERT_EQ(layout.LeftMargin(), 300);
  const auto& lines = layout.Lines();
  ASSERT_EQ(lines.size(), 112u);
  // First page: two line heights down, the lowest 56 down.
  EXPECT_EQ(lines[0].y, 200);
  EXPECT_EQ(lines[54].y, 5600);
  // Later pages: one line height down, the lowest again 56 down.
  EXPECT_EQ(lines[55].page, 1);
  EXPECT_EQ(lines[55].y, 100);
  EXPECT_EQ(lines[110].page, 1);
  EXPECT_EQ(lines[110].y, 5600);
  EXPECT_EQ(lines[111].page, 2);
  EXPECT_EQ(lines[111].y, 100);
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].line, static_cast<int32_t>(i));
    EXPECT_LE(lines[i].y, 56 * layout.LineHeight()) << "line " << i << " below the lowest row";
  }
}

TEST(ConsolePageLayoutTest, WholeNumberDivisionOfTheExtent) {
  // A real printer extent: 4958 x 7016 (A4 at 600 dpi).
  ConsolePageLayout layout(2, 4958, 7016);
  // Derived measures are truncated: 7016 / 60 = 116.9 gives 116, 4958 / 20 = 247.9 gives 247, and
  // the second line lies three line heights down, 348.
  EXPECT_EQ(layout.LineHeight(), 116);  // 7016 / 60
  EXPECT_EQ(layout.LeftMargin(), 247);  // 4958 / 20
  EXPECT_EQ(layout.Lines()[1].y, 3 * 116);
}

}  // namespace
