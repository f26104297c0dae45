/*
 * Checks the toolbar table against the customize list. Each item must map to the expected record,
 * command, image and name. Items outside 0..21 must give -1 or an empty name. The four separators
 * must lie where expected within the first 22 records.
 */
#include <gtest/gtest.h>

#include <string>

#include "ToolbarButtons.h"

namespace {

// Records skip 4, 10, 16 and 19, the separators, so record minus item grows by one after each. The
// literal command numbers must match the ids used in kToolbarButtons.
TEST(Toolbar, CustomizeItemsAreTheButtonsInBarOrderWithTheirNames) {
  // item: record, command, name
  struct {
    int item;
    int record;
    int command;
    const char* name;
  } cases[] = {
      {0, 0, 7999, "Edt"},       {1, 1, 7024, "Copy"},     {2, 2, 7041, "Dispar"},  {3, 3, 7030, "Seqed"},
      {4, 5, 7011, "KalvGraf"},  {5, 6, 7040, "Redraw"},   {6, 7, 7043, "Ellipse"}, {7, 8, 7042, "Second"},
      {8, 9, 7044, "Save"},      {9, 11, 7022, "BeamInfo"}, {10, 12, 7015, "Quads"}, {11, 13, 7016, "Bends"},
      {12, 14, 7025, "Qoi"},     {13, 15, 7026, "Boi"},    {14, 17, 108, "Print"},  {15, 18, 7028, "DelScra"},
      {16, 20, 7010, "KalvStd"}, {17, 21, 7039, "Vilde"},  {18, 22, 7018, "Beamline"}, {19, 23, 7017, "Beam"},
      {20, 24, 7020, "Shifts"},  {21, 25, 7019, "Fits"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    // ASSERT ends the test at the first wrong mapping, so the later checks are not reported
    // against a shifted list.
    ASSERT_EQ(ToolbarRecordOfItem(c.item), c.record);
    EXPECT_EQ(kToolbarButtons[c.record].command, c.command);
    EXPECT_EQ(kToolbarButtons[c.record].image, c.item) << "images follow the bar order";
    EXPECT_STREQ(ToolbarButtonName(c.item), c.name);
  }
  EXPECT_EQ(ToolbarRecordOfItem(22), -1) << "item 22 ends the list";
  EXPECT_EQ(ToolbarRecordOfItem(-1), -1);
  EXPECT_STREQ(ToolbarButtonName(22), "");
}

TEST(Toolbar, SeparatorsAtStart) {
  // These four records are separators, and the count below shows there are no others among the
  // first 22.
  for (int r : {4, 10, 16, 19}) EXPECT_EQ(kToolbarButtons[r].command, 0) << r;
  int separators = 0;
  for (int r = 0; r < kButtonsAtStart; ++r) separators += kToolbarButtons[r].command == 0;
  EXPECT_EQ(separators, 4);
}

}  // namespace
