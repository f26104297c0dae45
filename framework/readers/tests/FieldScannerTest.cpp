/*
 * Checks ScanFields against scanf-style counting: the result is the number of conversions matched
 * before the first one that fails, and each ScannedField keeps the matched text and its numeric
 * value. With wholeWords set, a number counts only if it fills its whole word, so "300.5" fails %d
 * instead of yielding 300. Numbers follow one decimal grammar that is bounded by float and 32-bit
 * ranges, and %ld is held to 32 bits as well. FirstWord and SplitWords split on blanks and tabs.
 */
#include "FieldScanner.h"

#include <gtest/gtest.h>

namespace {

TEST(FieldScanner, ConversionsAsScanfCountsThem) {
  struct Case {
    const char* text;
    const char* format;
    bool wholeWords;
    int count;
    std::vector<std::string> fields;
  } cases[] = {
      {"  1.5 m 2 3 mm rest", "%f %s %f %f %s %f", false, 5, {"1.5", "m", "2", "3", "mm"}},
      {"1.5 m 2 3 mm 4", "%f %s %f %f %s %f", false, 6, {"1.5", "m", "2", "3", "mm", "4"}},
      {"12abc", "%f%s", false, 2, {"12", "abc"}},         // a number prefix, as scanf takes it
      {"300.5 40", "%d%d", false, 1, {"300"}},             // %d stops at the point; ".5" is no integer
      {"300.5 40", "%d%d", true, 0, {}},                   // whole words only
      {"inf 1", "%f %f", false, 0, {}},                    // one grammar: no inf, nan or hex
      {"nan", "%f", false, 0, {}},
      {"0x10", "%f%s", false, 2, {"0", "x10"}},
      {"1e39", "%f", false, 0, {}},                        // beyond a float
      {"1e38", "%f", false, 1, {"1e38"}},
      {"2147483648", "%d", false, 0, {}},                  // beyond 32 bits
      {"-2147483648", "%d", false, 1, {"-2147483648"}},
      {"", "%s", false, 0, {}},
      {"a\tb\r\nc", "%s %s %s", false, 3, {"a", "b", "c"}},
      {"x=5", "x=%d", false, 1, {"5"}},
      {"1.0D2", "%f", true, 1, {"1.0D2"}},
  };
  // Each case checks the returned count and the texts of the fields actually filled. A failed
  // conversion ends the scan, so later fields stay absent.
  for (const Case& c : cases) {
    std::vector<ScannedField> fields;
    EXPECT_EQ(ScanFields(c.text, c.format, &fields, c.wholeWords), c.count) << c.text;
    std::vector<std::string> texts;
    for (const ScannedField& f : fields) texts.push_back(f.text);
    EXPECT_EQ(texts, c.fields) << c.text;
  }
}

TEST(FieldScanner, ValuesAndWords) {
  std::vector<ScannedField> f;
  // The exponent scales the value: -2.5E1 reads as -25.
  ASSERT_EQ(ScanFields("-2.5E1 7", "%f %d", &f), 2);
  EXPECT_DOUBLE_EQ(f[0].value, -25.0);
  EXPECT_DOUBLE_EQ(f[1].value, 7.0);
  EXPECT_EQ(FirstWord("  Q1  x"), "Q1");
  EXPECT_EQ(FirstWord("    "), "");
  EXPECT_EQ(SplitWords(" a  b\tc "), (std::vector<std::string>{"a", "b", "c"}));
}

TEST(FieldScanner, LongIntegerReadsAsThirtyTwoBits) {
  std::vector<ScannedField> f;
  ASSERT_EQ(ScanFields("QA   1751", "%s %ld", &f), 2);
  EXPECT_EQ(f[0].text, "QA");
  EXPECT_DOUBLE_EQ(f[1].value, 1751.0);
  // 2147483648 is 2^31 and does not fit %ld's 32 bits, so only the label converts. The same
  // happens when the number is replaced by words.
  EXPECT_EQ(ScanFields("QA 2147483648", "%s %ld", &f), 1);
  EXPECT_EQ(ScanFields("QA not available", "%s %ld", &f), 1);
}

}  // namespace
