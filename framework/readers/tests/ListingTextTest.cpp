// How the listing window turns a file into items, and its clipboard text.
#include "ListingText.h"

#include <gtest/gtest.h>

#include "TextFile.h"

namespace {

using Items = std::vector<std::string>;

// Each line break ends one item, so a trailing break leaves one more empty item, and an empty file
// gives a single empty item. Ctrl-Z (\x1a) ends the text, so the bytes after it are dropped.
TEST(ListingText, ALineBreakAtTheEndGivesOneMoreEmptyItem) {
  struct {
    const char* bytes;
    Items items;
  } cases[] = {
      {"", {""}},
      {"one", {"one"}},
      {"one\r\n", {"one", ""}},
      {"one\r\ntwo", {"one", "two"}},
      {"one\n\ntwo\n", {"one", "", "two", ""}},
      {"1 page\r\n\x1a" "after the end", {"1 page", ""}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ListingLinesOf(textfile::FromWindowsText(c.bytes)), c.items) << '"' << c.bytes << '"';
}

TEST(ListingText, LongLinesStayWhole) {
  const std::string line(400, 'x');
  EXPECT_EQ(ListingLinesOf(line + "\n" + line), (Items{line, line}));
}

TEST(ListingText, ClipboardTextEndsEveryItemWithCrLf) {
  // An empty list gives an empty string, while a single empty item gives one CR LF.
  EXPECT_EQ(ListingClipboardText({}), "");
  EXPECT_EQ(ListingClipboardText({""}), "\r\n");
  EXPECT_EQ(ListingClipboardText({"a", "", "b c"}), "a\r\n\r\nb c\r\n");
}

}  // namespace
