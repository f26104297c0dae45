/*
 * Table-driven tests of the dialog helpers that need no window: scroll-bar and knob stepping,
 * packing a signed range into one 32-bit value, turning a '|' filter into the NUL-separated form,
 * taking a pattern's extension, and centring a window over a reference rectangle. Each test calls
 * the function directly with literal inputs and compares the result, so a change in clamping, sign
 * handling or rounding shows up here before any dialog is involved.
 */
#include <gtest/gtest.h>

#include <string>

#include "DialogRules.h"

namespace {
using namespace dialogrules;

// One stepping case: the request code, the starting position, the thumb value the message carries,
// and the position expected afterwards.
struct StepCase {
  int32_t code, position, thumb, want;
};

// Range 10..50, line step 3, page step 15.
TEST(ScrollPosition, StepsStopAtTheEndsAndCodesZeroAndTwoMoveDown) {
  // Each step is clamped to 10..50: page-up from 20 would reach 5 and stops at 10. Codes without a
  // step, such as 8 and -1, leave 30 unchanged.
  const StepCase cases[] = {
      {kLineUp, 30, 0, 27},       {kLineUp, 11, 0, 10},        {kLineUp, 10, 0, 10},  // at the minimum: stays
      {kLineDown, 30, 0, 33},     {kLineDown, 49, 0, 50},      {kLineDown, 50, 0, 50},
      {kPageUp, 30, 0, 15},       {kPageUp, 20, 0, 10},        {kPageDown, 30, 0, 45},
      {kPageDown, 40, 0, 50},     // page-down near the maximum stops at it
      {kThumbPosition, 30, 44, 44}, {kThumbTrack, 30, 12, 12}, {kTop, 30, 0, 10},
      {kBottom, 30, 0, 50},       {8, 30, 0, 30},              {-1, 30, 0, 30},  // SB_ENDSCROLL and others
  };
  for (const auto& c : cases)
    EXPECT_EQ(ScrollPosition(c.code, c.position, 10, 50, 3, 15, c.thumb), c.want)
        << "code " << c.code << " at " << c.position;
}

// A start below the range with line-up ends at the minimum 10, not at 2; a start above it with
// line-down ends at the maximum 50.
TEST(ScrollPosition, APositionOutsideTheRangeComesBackIntoIt) {
  // The signed minimum of a step and a negative distance moves towards the range.
  EXPECT_EQ(ScrollPosition(kLineUp, 5, 10, 50, 3, 15, 0), 10);
  EXPECT_EQ(ScrollPosition(kLineDown, 60, 10, 50, 3, 15, 0), 50);
}

// Unlike the scroll bar, codes 0 and 2 add the line and page steps here. Code 6 jumps to the
// minimum, 7 to the maximum, and 8 changes nothing. Thumb 0xFFFB is read as a signed word, giving
// -5.
TEST(KnobPosition, CodesZeroAndTwoIncreaseAndTheThumbIsSigned16Bit) {
  // Range -20..20, line step 2, page step 8.
  const StepCase cases[] = {
      {0, 0, 0, 2},    {0, 19, 0, 20},  {0, 20, 0, 20},  {1, 0, 0, -2},   {1, -19, 0, -20},
      {1, -20, 0, -20}, {2, 0, 0, 8},   {2, 15, 0, 20},  {3, 0, 0, -8},   {3, -15, 0, -20},
      {4, 0, 0xFFFB, -5}, {5, 0, 7, 7}, {6, 3, 0, -20},  {7, 3, 0, 20},   {8, 3, 0, 3},
  };
  for (const auto& c : cases)
    EXPECT_EQ(KnobPosition(c.code, c.position, -20, 20, 2, 8, c.thumb), c.want)
        << "code " << c.code << " at " << c.position;
}

TEST(Range, PackedAsTwoSigned16BitWords) {
  int32_t low = 0, high = 0;
  // A round trip keeps a negative low bound and a positive high bound.
  UnpackRange(PackRange(-100, 250), low, high);
  EXPECT_EQ(low, -100);
  EXPECT_EQ(high, 250);
  // -1 fills the low word with 0xFFFF and 1 becomes the high word, giving 0x0001FFFF.
  EXPECT_EQ(PackRange(-1, 1), 0x0001FFFFu);
  // High word 0x8000 reads back as -32768 and low word 0xFFFF as -1: both words are sign-extended.
  UnpackRange(0x8000FFFFu, low, high);
  EXPECT_EQ(low, -1);
  EXPECT_EQ(high, -32768);
}

TEST(FilterList, BarsBecomeNulsAndTheListAlwaysEndsInTwo) {
  using namespace std::string_literals;
  // The expected strings are built with the s suffix so their embedded NULs are kept and compared.
  // An empty or null filter gives an empty string.
  struct Case {
    const char* filter;
    std::string want;
  } cases[] = {
      {"(*.lis)|*.lis|", "(*.lis)\0*.lis\0\0"s},
      {"(*.lis)|*.lis", "(*.lis)\0*.lis\0\0"s},  // no final '|': still two NULs
      {"(*.dat*)|*.dat*|(*.*)|*.*|", "(*.dat*)\0*.dat*\0(*.*)\0*.*\0\0"s},
      {"", ""s},
      {nullptr, ""s},
  };
  for (const auto& c : cases) EXPECT_EQ(FilterList(c.filter), c.want) << (c.filter ? c.filter : "(null)");
}

// Any leading "*." or "." is dropped; "*.*" and a null pattern both give an empty extension.
TEST(DefaultExtension, ThePatternsExtensionWithoutDotOrWildcard) {
  EXPECT_EQ(DefaultExtension("*.lis"), "lis");
  EXPECT_EQ(DefaultExtension(".lis"), "lis");
  EXPECT_EQ(DefaultExtension("lis"), "lis");
  EXPECT_EQ(DefaultExtension("*.*"), "");
  EXPECT_EQ(DefaultExtension(nullptr), "");
}

TEST(CenterPosition, CentresOverTheReferenceAndNeverGoesNegative) {
  struct Case {
    // Reference rectangle, window size, and the expected top-left corner. For example, 10 + (100 -
    // 300) / 2 = -90 is clamped to 0.
    int32_t left, top, width, height, w, h, x, y;
  } cases[] = {
      {100, 100, 400, 300, 200, 100, 200, 200},
      {0, 0, 400, 300, 201, 101, 99, 99},     // signed integer division
      {10, 10, 100, 80, 300, 200, 0, 0},      // would be -90, -50
      {0, 0, 100, 100, 98, 98, 1, 1},         // 1 stays: only below 1 becomes 0
      {-50, -40, 100, 100, 60, 60, 0, 0},
      {0, 0, 1024, 768, 1022, 766, 1, 1},
  };
  for (const auto& c : cases) {
    Position p = CenterPosition(c.left, c.top, c.width, c.height, c.w, c.h);
    EXPECT_EQ(p.x, c.x) << c.left << "," << c.top << " " << c.width << "x" << c.height;
    EXPECT_EQ(p.y, c.y) << c.left << "," << c.top << " " << c.width << "x" << c.height;
  }
}

}  // namespace
