// The displays' shared rows and busy flags.
#include <gtest/gtest.h>

#include "EllipseSlots.h"

using K = EllipseDisplayKind;

TEST(EllipseSlots, KindsOpenOnceAndTakeTheLowestFreeRow) {
  ResetEllipseSlots();
  EXPECT_EQ(EllipseSlots[1].barY, 28);
  EXPECT_EQ(EllipseSlots[2].windowY, 69);
  ASSERT_TRUE(BeginEllipseDisplay(K::XXp));
  EXPECT_FALSE(BeginEllipseDisplay(K::XXp)) << "one display per kind";
  EXPECT_EQ(TakeEllipseSlot(K::XXp), 0);
  ASSERT_TRUE(BeginEllipseDisplay(K::DlDp));
  EXPECT_EQ(TakeEllipseSlot(K::DlDp), 1);
  ASSERT_TRUE(BeginEllipseDisplay(K::XY));
  EXPECT_EQ(TakeEllipseSlot(K::XY), 2);
  ReleaseXXpEllipseSlot();
  EXPECT_FALSE(EllipseDisplayBusy(K::XXp));
  EXPECT_EQ(EllipseSlots[0].inUse, 0);
  // The row freed first is taken again, by whichever kind opens next.
  ReleaseXYEllipseSlot();
  ASSERT_TRUE(BeginEllipseDisplay(K::XY));
  EXPECT_EQ(TakeEllipseSlot(K::XY), 0);
  // A display that cannot open (no data) leaves every row alone, also the
  // one its kind held last and another kind holds now.
  ASSERT_TRUE(BeginEllipseDisplay(K::XXp));
  EXPECT_EQ(EllipseDisplaySlot(K::XXp), 0);
  CancelEllipseDisplay(K::XXp);
  EXPECT_FALSE(EllipseDisplayBusy(K::XXp));
  EXPECT_EQ(EllipseSlots[0].inUse, 1) << "the x,y display's row";
  ReleaseDlDpEllipseSlot();
  ReleaseXYEllipseSlot();
  for (const auto& s : EllipseSlots) EXPECT_EQ(s.inUse, 0);
}
