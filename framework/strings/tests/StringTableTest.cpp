/*
 * Checks lookup by id against known texts, the empty text for ids without an entry, and that the
 * generated entries are sorted with no id twice.
 */
#include "StringTable.h"

#include <gtest/gtest.h>

namespace {

TEST(StringTable, LooksUpByIdAndGivesEmptyForMissing) {
  EXPECT_STREQ(ResText(6101), "QUADS.CAL");
  EXPECT_STREQ(ResText(6240), "%%%%");
  EXPECT_STREQ(ResText(6256), "    ");
  EXPECT_STREQ(ResText(6165), " -  ");
  EXPECT_STREQ(ResText(16003), "Wrong unit(s) for Graphic Kalvion");
  EXPECT_STREQ(ResText(6001), "FOR004.DAT not found.");
  EXPECT_STREQ(ResText(1), "Defaults to Next Kalvion Element");
  EXPECT_STREQ(ResText(6298), "*DR|*QU|*BE|*SO|*SE|*RO|*SC|*BE|*CO|*SL|*Z |*AC|*WI|*RF|*FR|*AX|*EL");
  for (int32_t id : {-1, 0, 2, 4999, 6024, 6044, 65535, 100000}) EXPECT_STREQ(ResText(id), "") << id;
}

TEST(StringTable, EntriesAreSortedAndUnique) {
  size_t count = 0;
  const StringTableEntry* e = StringTableEntries(&count);
  ASSERT_GT(count, 0u);
  // Strictly increasing ids are what ResText's binary search needs; a duplicate id fails this
  // check as well.
  for (size_t i = 1; i < count; ++i) EXPECT_LT(e[i - 1].id, e[i].id);
  for (size_t i = 0; i < count; ++i) EXPECT_EQ(ResText(e[i].id), e[i].text);
}

}  // namespace
