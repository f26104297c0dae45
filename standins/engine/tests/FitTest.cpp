// Fitting varied values to the active constraints.
#include <cmath>

#include "EngineFixture.h"

namespace kalv {
namespace test {
namespace {

std::string Doublet(const std::string& q1, const std::string& q2, const std::string& constraints,
                    const std::string& extra = std::string()) {
  return "/Doublet/\n 0\n" + extra + "1. 2.0 1.0 2.0 1.0 0.0 0.0 1.0 ;\n3. 1.0 ;\n" + q1 +
         "\n3. 0.3 ;\n" + q2 + "\n3. 2.0 ;\n" + constraints + "SENTINEL\nSENTINEL\n";
}

TEST_F(ScratchDirectory, TwoQuadrupolesMatchToAWaist) {
  Deck(Doublet("5.01 0.3 3.0 30. /Q1/ ;", "5.01 0.3 -3.0 30. /Q2/ ;",
               "10. 2. 1. 0. 0.001 /WX/ ;\n10. 4. 3. 0. 0.001 /WY/ ;\n"));
  ASSERT_EQ(Run(RunMode::Graphic).status, 0);
  GraphicFile g = Graphic();
  for (const char* label : {"WX  ", "WY  "}) {
    long w = g.Find(10, label);
    ASSERT_GE(w, 0);
    EXPECT_LE(std::fabs(g.Word(w, 6) - g.Word(w, 4)), g.Word(w, 5)) << label;
    EXPECT_EQ(g.Word(w, 30), 0.0f);
    EXPECT_LT(g.Word(w, 8), 1.0f);
  }
  // The records carry the fitted fields, and the beam really has a waist
  // where the constraints stand.
  long q1 = g.Find(5, "Q1  ");
  EXPECT_NE(g.Word(q1, 3), 3.0f);
  long end = g.Find(10, "WX  ") - 1;
  EXPECT_NEAR(g.Word(end, 19), 0.0, 0.001);
  EXPECT_NEAR(g.Word(end, 20), 0.0, 0.001);
}

TEST_F(ScratchDirectory, ImpossibleConstraintIsFlaggedFailed) {
  // The beam starts at a waist of 2 cm: no drift length makes it smaller.
  Deck("/Impossible/\n 0\n1. 2.0 1.0 2.0 1.0 0.0 0.0 1.0 ;\n3.1 1.0 /DV/ ;\n"
       "10. 1. 1. 1.0 0.01 /SZ/ ;\nSENTINEL\nSENTINEL\n");
  ASSERT_EQ(Run(RunMode::Graphic).status, 0);
  GraphicFile g = Graphic();
  long w = g.Find(10, "SZ  ");
  ASSERT_GE(w, 0);
  EXPECT_NE(g.Word(w, 30), 0.0f);
  EXPECT_GT(g.Word(w, 8), 1.0f);
  EXPECT_EQ(g.Word(w, 9), 1.0f);
  EXPECT_EQ(g.Label(w + 0).size(), 4u);
  EXPECT_EQ(g.bytes.substr(g.At(w, 10), 4), "DV  ");
  EXPECT_NEAR(g.Word(g.Find(3, "DV  "), 2), 0.0, 1e-3);  // the closest it can get: no drift at all
}

TEST_F(ScratchDirectory, CoupledCodesMoveTogetherAndLimitsHold) {
  // Code 2 and -2: the two fields move by opposite amounts; the limits of
  // code 2 keep Q1 within 2.5 .. 3.2 kG.
  Deck(Doublet("5.02 0.3 3.0 30. /Q1/ ;", "5.0-2 0.3 -3.0 30. /Q2/ ;", "10. 2. 1. 0. 0.001 /WX/ ;\n",
               "50. 2. 2.5 3.2 ;\n"));
  ASSERT_EQ(Run(RunMode::Graphic).status, 0);
  GraphicFile g = Graphic();
  float b1 = g.Word(g.Find(5, "Q1  "), 3), b2 = g.Word(g.Find(5, "Q2  "), 3);
  EXPECT_NEAR(b1 + b2, 0.0, 1e-4);
  EXPECT_GE(b1, 2.5f - 1e-5f);
  EXPECT_LE(b1, 3.2f + 1e-5f);
  EXPECT_NE(b1, 3.0f);
}

TEST_F(ScratchDirectory, FitSequenceActivatesConstraintsAndVariesByLabel) {
  // The basic sequence fits nothing; the fit sequence frees Q1 and Q2 and
  // switches the waist constraints on; its title carries the plot mark.
  Deck("/Basic/\n 0\n1. 2.0 1.0 2.0 1.0 0.0 0.0 1.0 ;\n3. 1.0 ;\n5. 0.3 3.0 30. /Q1/ ;\n3. 0.3 ;\n"
       "5. 0.3 -3.0 30. /Q2/ ;\n3. 2.0 ;\n-10. 2. 1. 0. 0.001 /WX/ ;\n-10. 4. 3. 0. 0.001 /WY/ ;\n"
       "SENTINEL\n/*PLOT*Fit A/\n -1\n  10.0 /WX/ ;\n  10.0 /WY/ ;\n  5.01 /Q1/ ;\n  5.01 /Q2/ ;\n SENTINEL\n"
       " -9\n  5.0  /Q1/ ;\n SENTINEL\nSENTINEL\n");
  ASSERT_EQ(Run(RunMode::Graphic).status, 0);
  GraphicFile g = Graphic();
  long wx = g.Find(10, "WX  ");
  ASSERT_GE(wx, 0);
  EXPECT_EQ(g.Word(wx, 9), 2.0f);
  EXPECT_EQ(g.Word(wx, 30), 0.0f);
  EXPECT_LE(std::fabs(g.Word(wx, 6)), 0.001f);
  // A fit-sequence label that names nothing is an error in the deck.
  Deck("/B/\n 0\n1. 1 1 1 1 1 1 1 ;\n3. 1. ;\nSENTINEL\n -1\n  5.01 /QX/ ;\n SENTINEL\nSENTINEL\n");
  RunOutcome bad = Run(RunMode::Standard);
  EXPECT_EQ(bad.status, 1);
  EXPECT_NE(bad.message.find("/QX/"), std::string::npos) << bad.message;
}

}  // namespace
}  // namespace test
}  // namespace kalv
