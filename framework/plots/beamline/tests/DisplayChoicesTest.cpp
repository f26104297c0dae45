/*
 * Checks the display-choice rules as tables: whether envelopes are chosen at opening from RAX,
 * RAY, CSX and CSY, how checking or unchecking one pair changes the others, and the code a pair of
 * ray flags maps to. Command ids 7201 plus a pair turn it on and 7301 plus a pair turn it off; the
 * id 1 case leaves the state alone.
 */
#include <gtest/gtest.h>

#include "DisplayChoices.h"

namespace dc = displaychoices;

namespace {

// Only the exact values decide: RAX 2 gives envelopes while 1 and 1.9 do not, and CSX 0.5 keeps
// them while 1 drops them.
TEST(DisplayChoices, EnvelopeChoiceAtOpening) {
  struct {
    float rax, ray, csx, csy;
    bool envelopes;
  } cases[] = {{0, 0, 0, 0, true},  {1, 0, 0, 0, false}, {0, 1, 0, 0, false}, {2, 0, 0, 0, true},
               {1, 2, 0, 0, true},  {0, 0, 1, 0, false}, {2, 2, 0, 1, false}, {1.9f, 0, 0, 0, false},
               {0, 0, 0.5f, 0, true}};
  for (const auto& c : cases)
    EXPECT_EQ(dc::InitEnvelopeChoice(c.rax, c.ray, c.csx, c.csy), c.envelopes)
        << c.rax << " " << c.ray << " " << c.csx << " " << c.csy;
}

// Pairs that are not listed keep State's default.
dc::State With(std::initializer_list<int> on) {
  dc::State s;
  for (int p : on) s.on[p] = true;
  return s;
}

// Each case gives the state before, the command id and the whole state expected after. For
// example, turning the last trajectory off turns envelopes on, but with another trajectory left
// nothing else changes.
TEST(DisplayChoices, Interlocks) {
  struct Case {
    const char* what;
    dc::State before;
    int32_t id;
    dc::State after;
  } cases[] = {
      {"x-Dispersion on clears trajectories", With({dc::XTrajectory, dc::YTrajectory}), 7201 + dc::XDispersion,
       With({dc::XDispersion})},
      {"Envelopes on clears trajectories", With({dc::XTrajectory}), 7201 + dc::Envelopes, With({dc::Envelopes})},
      {"x-Ray on clears trajectories and bunch length", With({dc::XTrajectory, dc::BunchLength, dc::Envelopes}),
       7201 + dc::XRay, With({dc::XRay, dc::Envelopes})},
      {"trajectory on clears the rest",
       With({dc::Envelopes, dc::XDispersion, dc::YDispersion, dc::XRay, dc::YRay, dc::BunchLength, dc::DriftLabels}),
       7201 + dc::YTrajectory, With({dc::YTrajectory, dc::DriftLabels})},
      {"bunch length on", With({dc::XRay, dc::YRay, dc::XTrajectory}), 7201 + dc::BunchLength,
       With({dc::BunchLength, dc::Envelopes})},
      {"bunch length off", With({dc::BunchLength, dc::Envelopes}), 7301 + dc::BunchLength, With({dc::Envelopes})},
      {"last trajectory off brings envelopes", With({dc::XTrajectory}), 7301 + dc::XTrajectory,
       With({dc::Envelopes})},
      {"one trajectory left", With({dc::XTrajectory, dc::YTrajectory}), 7301 + dc::XTrajectory,
       With({dc::YTrajectory})},
      {"Envelopes off with nothing else comes back", With({dc::Envelopes}), 7301 + dc::Envelopes,
       With({dc::Envelopes})},
      {"Envelopes off with a ray stays off", With({dc::Envelopes, dc::XRay}), 7301 + dc::Envelopes,
       With({dc::XRay})},
      {"last ray off brings envelopes", With({dc::YRay}), 7301 + dc::YRay, With({dc::Envelopes})},
      {"other pair only checks itself", With({dc::Envelopes}), 7301 + dc::DriftLabels, With({dc::Envelopes})},
      {"OK changes nothing", With({dc::XRay}), 1, With({dc::XRay})},
  };
  for (const Case& c : cases) {
    dc::State got = dc::Interlock(c.before, c.id);
    // All kPairs flags are compared, so a pair changed by mistake fails with the case's name and
    // its index.
    for (int p = 0; p < dc::kPairs; ++p) EXPECT_EQ(got.on[p], c.after.on[p]) << c.what << ", pair " << p;
  }
}

TEST(DisplayChoices, RayCodes) {
  // The code is 0 when the first flag is off, whatever the second; with the first on, the second
  // adds 1.
  EXPECT_EQ(dc::RayCode(true, true), 2.0f);
  EXPECT_EQ(dc::RayCode(true, false), 1.0f);
  EXPECT_EQ(dc::RayCode(false, true), 0.0f);
  EXPECT_EQ(dc::RayCode(false, false), 0.0f);
}

}  // namespace
