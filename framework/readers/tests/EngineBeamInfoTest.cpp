// The beam-information texts on the engine stand-in's graphic run of the
// sample beam line (the test's set-up runs the engine in engine_graphic/).
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "GraphicDataReader.h"

namespace {

// The beam and the first drift come from the deck alone (nothing is fitted
// before the first quadrupole), so their texts are known exactly.
TEST(EngineBeamInfo, BlockAtTheBeamAndTheFirstDrift) {
  // The record file comes first and the same deck is given as the third name. The second name is
  // left empty.
  GraphicDataReader reader("engine_graphic/FOR002.DAT", "", "engine_graphic/FOR001.DAT");
  ASSERT_GT(reader.GetRecordCount(), 10);
  // Each entry pairs a label with the eleven lines FormatBeamInfo gives for indices 0 to 10, in
  // that order.
  struct {
    const char* label;
    const char* lines[11];
  } elements[] = {
      {"BM", {"*SIGMA*", " Center:         0.000 mm    0.000 mrad    0.000 mm    0.000 mrad",
              " horz. Par. :    2.000 mm    1.500 mrad    0.000", " vert. Par. :    2.000 mm    1.500 mrad    0.000",
              "*TWISS PARAMETERS* (for dp/p = 0.05000 % )", "   alfax:     betax:         alfay:     betay:",
              "   0.00000    1.33333 m      0.00000    1.33333 m", "*TRANSFORM 1*",
              "    horz:                              vert:",
              "    1.00000    0.00000    0.00000      1.00000    0.00000    0.00000",
              "    0.00000    1.00000    0.00000      0.00000    1.00000    0.00000"}},
      {"D1", {"*SIGMA*", " Center:         0.000 mm    0.000 mrad    0.000 mm    0.000 mrad",
              " horz. Par. :    3.010 mm    1.500 mrad   0.7474", " vert. Par. :    3.010 mm    1.500 mrad   0.7474",
              "*TWISS PARAMETERS* (for dp/p = 0.05000 % )", "   alfax:     betax:         alfay:     betay:",
              "  -1.12500    3.02083 m     -1.12500    3.02083 m", "*TRANSFORM 1*",
              "    horz:                              vert:",
              "    1.00000    1.50000    0.00000      1.00000    1.50000    0.00000",
              "    0.00000    1.00000    0.00000      0.00000    1.00000    0.00000"}},
  };
  // Labels are searched in deck order without a rewind between them, so BM must come before D1.
  for (const auto& e : elements) {
    // D1 traced from BM over R12 = 1.5: the size is sqrt(2^2 + (1.5*1.5)^2) = 3.010 mm and r =
    // 1.5*1.5^2/(3.010*1.5) = 0.7474. That gives alpha = -0.7474/0.6644 = -1.125 and beta =
    // 3.010/(1.5*0.6644) = 3.021 m.
    ASSERT_NE(reader.NextWithLabel(e.label), nullptr) << e.label;
    for (int i = 0; i < 11; ++i) EXPECT_STREQ(reader.FormatBeamInfo(i), e.lines[i]) << e.label << " line " << i;
  }
  // The reader still stands on D1, so these one-quantity lines describe it. Index 0 is the x size,
  // 6 is dp/p, and 12 and 13 are R12 and R16.
  EXPECT_STREQ(reader.GetBeamInfoLine(0), "x    =      3.010 mm");
  EXPECT_STREQ(reader.GetBeamInfoLine(6), "dp/p =    0.05000 % ");
  EXPECT_STREQ(reader.GetBeamInfoLine(12), "R12  =      1.500 mm/mrad");
  EXPECT_STREQ(reader.GetBeamInfoLine(13), "R16  =      0.000 mm/% ");
}

// Along the whole line every text fits the old 80-byte output line and the Twiss line agrees with the beam it was made from.
constexpr size_t kOldOutputLine = 79;

TEST(EngineBeamInfo, EveryElementsTextsAreWholeAndConsistent) {
  GraphicDataReader reader("engine_graphic/FOR002.DAT", "", "engine_graphic/FOR001.DAT");
  int elements = 0;
  // Next returns each element's heading and null after the last element.
  while (const char* heading = reader.Next()) {
    ++elements;
    const std::string at = heading;
    for (int i = 0; i < 11; ++i) {
      const char* line = reader.FormatBeamInfo(i);
      ASSERT_NE(line, nullptr) << at << " line " << i;
      EXPECT_LT(std::strlen(line), kOldOutputLine) << at << " line " << i << ": " << line;
    }
    const GraphicDataReader::BeamData& b = reader.GetBeam();
    char* end = nullptr;
    const char* twiss = reader.FormatBeamInfo(6);
    // The Twiss line begins with alfax and betax. After the second strtod, end points at the x
    // unit, which must be m.
    const double alphaX = std::strtod(twiss, &end), betaX = std::strtod(end, &end);
    ASSERT_EQ(std::string(end).substr(0, 4), " m  ") << at << ": " << twiss;
    const double r = b.r12, s = b.sigmaX, sp = b.sigmaXp;
    // These are the Twiss relations from the ellipse: alpha = -r/sqrt(1-r^2) and beta =
    // s/(s'*sqrt(1-r^2)). The tolerance is relative so that large betas still compare.
    EXPECT_NEAR(alphaX, -r / std::sqrt(1 - r * r), 1e-4 * (1 + std::fabs(alphaX))) << at;
    EXPECT_NEAR(betaX, s / (sp * std::sqrt(1 - r * r)), 1e-4 * (1 + betaX)) << at;
    const GraphicDataReader::BeamInfo& kept = reader.GetBeamInfo();
    // The emittance is s*s'*sqrt(1-r^2), so multiplying it by beta cancels everything but s^2.
    EXPECT_NEAR(kept.emittanceX * kept.betaX, s * s, 1e-4 * s * s) << at;
    for (int i = 0; i < 23; ++i)
      EXPECT_LT(std::strlen(reader.GetBeamInfoLine(i)), kOldOutputLine) << at << " " << i;
    EXPECT_EQ(std::string(reader.GetBeamInfoLine(20)).substr(17), " mrad/mm") << at;
  }
  EXPECT_GE(elements, 15);
}

}  // namespace
