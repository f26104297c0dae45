// Values without meaning are refused as errors in the deck, with the card
// and its line, in a graphic and in a standard run alike.
#include <cmath>

#include "EngineFixture.h"

namespace kalv {
namespace test {
namespace {

const char kBeam[] = "1. 0.2 0.3 0.2 0.3 0.5 0.05 0.59 /BM/ ;\n";

// One deck to run. words must appear both in the run's message and in the listing file.
struct Refusal {
  const char* name;
  const char* cards;  // after the beam card, whose line is 3
  int line;           // 0: the deck runs
  const char* words;
};

std::string DeckOf(const char* cards) { return std::string("/R/\n 0\n") + kBeam + cards + "3. 0.5 ;\nSENTINEL\nSENTINEL\n"; }

TEST_F(ScratchDirectory, MeaninglessValuesAreRefusedWithCardAndLine) {
  const Refusal cases[] = {
      {"entrance face of 90 degrees", "3. 1. ;\n2. 90. /E1/ ;\n4. 1. 5. 0. ;\n", 5, "pole face"},
      {"exit face beyond 90 degrees", "4. 1. 5. 0. ;\n2. -95. /E2/ ;\n", 5, "pole face"},
      {"90 degrees in the DEG unit", "15. 7. /DEG/ ;\n4. 1. 5. 0. ;\n2. 90. ;\n", 6, "pole face"},
      {"pi/2 in radians", "15. 7. /R/ ;\n2. 1.5708 ;\n4. 1. 5. 0. ;\n", 5, "pole face"},
      {"automatic face of a half turn", "13. 42. ;\n13. 48. ;\n4. 2. 180. 0. /HT/ ;\n", 6, "automatic pole faces"},
      {"negative quadrupole aperture", "5. 0.3 2. -5. /Q1/ ;\n", 4, "half-aperture must not be negative"},
      {"zero quadrupole aperture", "5. 0.3 2. 0. /Q1/ ;\n", 4, "half-aperture must not be zero"},
      {"negative sextupole aperture", "18. 0.3 2. -5. ;\n", 4, "half-aperture must not be negative"},
      {"negative aperture, electrostatic", "16. 96. ;\n5. 0.3 2. -5. ;\n", 5, "half-aperture must not be negative"},
      {"negative plasma lens aperture", "16. 98. ;\n5. 0.3 2. -5. ;\n", 5, "half-aperture must not be negative"},
      {"negative slit half-width", "6. 1. -0.5 ;\n", 4, "slit half-width"},
      {"negative second slit half-width", "6. 1. 0.5 3. -0.5 ;\n", 4, "slit half-width"},
      {"negative bend half gap", "16. 5. -2. ;\n", 4, "bend half-aperture"},
      {"negative bend half-aperture", "16. 4. -2. ;\n", 4, "bend half-aperture"},
      {"negative bend length", "4. -1. 5. 0. ;\n", 4, "length must not be negative"},
      {"negative quadrupole length", "5. -0.3 2. 5. ;\n", 4, "length must not be negative"},
      {"negative sextupole length", "18. -0.3 2. 5. ;\n", 4, "length must not be negative"},
      {"negative solenoid length", "19. -1. 5. ;\n", 4, "length must not be negative"},
      {"negative Wien filter length", "16. 3. 1836. ;\n21. -1. 0.1 ;\n", 5, "length must not be negative"},
      {"negative accelerator length", "11. -1. 0.01 ;\n", 4, "length must not be negative"},
      {"negative prism length", "16. 94. ;\n4. -1. 10. 1. ;\n", 5, "length must not be negative"},
      {"half gap that turns an entrance face", "16. 7. 0.45 ;\n16. 5. 1E30 ;\n2. 10. /E1/ ;\n4. 1. 10. 0. ;\n", 6,
       "fringe correction of the half gap"},
      {"half gap that turns an exit face", "16. 7. 0.45 ;\n4. 1. 10. 0. ;\n16. 5. 1E30 ;\n2. 10. /E2/ ;\n", 7,
       "fringe correction of the half gap"},
      {"half gap that turns automatic faces", "13. 41. ;\n16. 7. 0.45 ;\n16. 5. 1E30 ;\n4. 1. 10. 0. /B1/ ;\n", 7,
       "fringe correction of the half gap"},
      {"second-order terms beyond any size", "17. ;\n3. 1. ;\n18. 0.3 1E37 5. /SX/ ;\n", 6, "beyond any size"},
      // Meaningful values next to the refused ones run.
      {"face of 89 degrees", "2. 89. ;\n4. 1. 5. 0. ;\n", 0, ""},
      {"a half gap of 2 cm", "16. 7. 0.45 ;\n16. 5. 2. ;\n2. 10. ;\n4. 1. 10. 0. ;\n2. 10. ;\n", 0, ""},
      {"negative drift", "3. 1. ;\n3. -0.5 ;\n", 0, ""},
      {"negative field and rotation", "5. 0.3 -2. 5. ;\n20. -90. ;\n19. 1. -5. ;\n", 0, ""},
      {"zero slit half-width", "6. 1. 0. ;\n", 0, ""},
  };
  // Each case writes one deck and runs it in both modes, so the two modes must agree on refusal
  // and line.
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.name);
    Deck(DeckOf(c.cards));
    for (RunMode mode : {RunMode::Graphic, RunMode::Standard}) {
      RunOutcome r = Run(mode);
      if (c.line == 0) {
        EXPECT_EQ(r.status, kRunDone) << r.message;
        continue;
      }
      EXPECT_EQ(r.status, kRunDeckError);
      EXPECT_NE(r.message.find("line " + std::to_string(c.line) + ":"), std::string::npos) << r.message;
      EXPECT_NE(r.message.find(c.words), std::string::npos) << r.message;
      // The refusal is checked in FOR002.DAT in the scratch directory as well as in the returned
      // message.
      EXPECT_NE(Slurp(dir_ + "FOR002.DAT").find(c.words), std::string::npos) << "the listing says it too";
    }
  }
}

// A fit that varies a length keeps it meaningful: steps that would make it
// negative count as no result, so the fit stops at zero and says it failed.
TEST_F(ScratchDirectory, AFitDoesNotDriveALengthBelowZero) {
  // The beam diverges (r12 0.9): only a negative length would make it smaller.
  Deck(std::string("/F/\n 0\n") + kBeam + "12. 0.9 ;\n5.1 0.5 0. 5. /QL/ ;\n10. 1. 1. 0.15 0.001 /W/ ;\n"
       "SENTINEL\nSENTINEL\n");
  // The run still completes even though the fit cannot reach its goal.
  ASSERT_EQ(Run(RunMode::Graphic).status, kRunDone);
  GraphicFile g = Graphic();
  // Word 2 of the QL record is taken as its length. Between 0 and 0.01 means the fit stopped at
  // zero and not below it.
  const float length = g.Word(g.Find(5, "QL  "), 2);
  EXPECT_GE(length, 0.0f);
  EXPECT_LT(length, 0.01f);
  // Word 30 of a type-10 record is the failure flag, at byte 120, the word the dump test sets to
  // show "failed yes".
  EXPECT_NE(g.Word(g.Find(10, "W   "), 30), 0.0f) << "flagged failed";
}

}  // namespace
}  // namespace test
}  // namespace kalv
