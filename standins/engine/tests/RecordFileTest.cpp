// The graphic data file and the second-order file, read back at explicit
// byte offsets.
#include <cmath>

#include "EngineFixture.h"

namespace kalv {
namespace test {
namespace {

const char* const kLine =
    "/Record test/\n 0\n"
    "1. 2.0 1.0 2.0 1.0 4.0 0.1 1.0 /BM/ ;\n"
    "3. 1.0 /D1/ ;\n"
    "5.01 0.3 3.0 30.0 /Q1/ ;\n"
    "3. 0.3 ;\n"
    "5.01 0.3 -3.0 30.0 /Q2/ ;\n"
    "3. 2.0 /D2/ ;\n"
    "10. 2. 1. 0. 0.001 /W1/ ;\n"
    "10. 4. 3. 0. 0.001 /W2/ ;\n"
    "2. 10. ;\n"
    "4. 2.0 10. 0.5 /B1/ ;\n"
    "2. 10. ;\n"
    "20. 90. /R90/ ;\n"
    "18. 0.3 2.0 30. /SX/ ;\n"
    "3. 1.0 ;\n"
    "SENTINEL\nSENTINEL\n";

TEST_F(ScratchDirectory, GraphicFileHasTheHeaderAndOneRecordPerCard) {
  Deck(kLine);
  ASSERT_EQ(Run(RunMode::Graphic).status, 0);
  GraphicFile g = Graphic();
  ASSERT_GE(g.bytes.size(), 50u);
  EXPECT_EQ((g.bytes.size() - 50) % 170, 0u);
  EXPECT_EQ(g.bytes.substr(0, 44), "CM  MR  CM  MR  CM  PC  DEG M   KG  MO  GEV ");
  EXPECT_EQ(g.bytes.substr(44, 4), "    ");
  EXPECT_EQ(g.bytes.substr(48, 2), "\r\n");
  ASSERT_EQ(g.Count(), 14u);
  for (size_t n = 0; n < g.Count(); ++n) EXPECT_EQ(g.bytes.substr(50 + 170 * n + 168, 2), "\r\n") << n;

  long beam = g.Find(1, "BM  ");
  ASSERT_GE(beam, 0);
  EXPECT_EQ(g.Word(beam, 6), 0.0f);
  EXPECT_FLOAT_EQ(g.Word(beam, 2), 1.0f);   // momentum
  EXPECT_FLOAT_EQ(g.Word(beam, 13), 2.0f);  // sigma x in cm
  EXPECT_FLOAT_EQ(g.Word(beam, 17), 4.0f);  // sigma l in cm
  // z never falls along the line (type-10 records carry the value reached there).
  float z = -1;
  for (size_t n = 0; n < g.Count(); ++n) {
    if (g.Type(n) == 10) continue;
    EXPECT_GE(g.Word(n, 6), z) << n;
    z = g.Word(n, 6);
  }
  long d1 = g.Find(3, "D1  ");
  ASSERT_GE(d1, 0);
  EXPECT_NEAR(g.Word(d1, 13), std::sqrt(4.0 + 0.1 * 0.1), 1e-5);  // 2 cm and 1 mrad over 1 m
  EXPECT_NEAR(g.Word(d1, 25), 0.1, 1e-6);  // R12 in cm/mrad
  EXPECT_EQ(g.Label(g.Find(3, "")), "D1  ");
  EXPECT_FLOAT_EQ(g.Word(d1, 36), 1.0f);  // dispersion divisor

  long bend = g.Find(4, "B1  ");
  ASSERT_GE(bend, 0);
  double brho = 1.0 * 3.335641;
  double angle = 1.0 / brho * 2.0 * 180.0 / 3.14159265358979;
  EXPECT_NEAR(g.Word(bend, 5), angle, 1e-3);           // degrees
  EXPECT_NEAR(g.Word(bend, 40), -angle, 1e-3);         // the floor turns with it
  EXPECT_NEAR(g.Word(bend, 2), 2.0, 1e-6);

  long rot = g.Find(20, "R90 ");
  ASSERT_GE(rot, 0);
  EXPECT_FLOAT_EQ(g.Word(rot, 2), 90.0f);
  // Sizes swap planes at a 90-degree rotation.
  EXPECT_NEAR(g.Word(rot, 13), g.Word(rot - 1, 15), 1e-4);

  // The fit overlay of a type-10 record.
  long w1 = g.Find(10, "W1  ");
  ASSERT_GE(w1, 0);
  EXPECT_NEAR(g.Word(w1, 6), 0.0, 0.001);                  // reached within tolerance
  EXPECT_FLOAT_EQ(g.Word(w1, 7), g.Word(w1 - 1, 6));       // the constraint's z
  EXPECT_GE(g.Word(w1, 8), 0.0f);                          // chi-square
  EXPECT_EQ(g.Word(w1, 9), 2.0f);                          // two varied elements
  EXPECT_EQ(g.bytes.substr(g.At(w1, 10), 8), "Q1  Q2  ");
  EXPECT_EQ(g.bytes.substr(g.At(w1, 12), 4), "    ");
  EXPECT_EQ(g.Word(w1, 30), 0.0f);
  EXPECT_EQ(g.Word(w1, 2), 2.0f);
  EXPECT_EQ(g.Word(w1, 3), 1.0f);
  EXPECT_FLOAT_EQ(g.Word(w1, 5), 0.001f);
  // The same chi-square on both records of the fit.
  EXPECT_EQ(g.Word(w1, 8), g.Word(g.Find(10, "W2  "), 8));

  // No 17. card: the second-order file holds its header alone.
  std::string s = SecondOrderBytes();
  ASSERT_EQ(s.size(), 46u);
  EXPECT_EQ(s.substr(0, 44), g.bytes.substr(0, 44));
}

TEST_F(ScratchDirectory, SecondOrderFileCarriesTermsAndTheRotation) {
  std::string deck = kLine;
  deck.replace(deck.find("3. 1.0 /D1/"), 0, "17. ;\n");
  Deck(deck);
  ASSERT_EQ(Run(RunMode::Graphic).status, 0);
  std::string s = SecondOrderBytes();
  ASSERT_GT(s.size(), 46u);
  EXPECT_EQ((s.size() - 46) % 438, 0u);
  size_t count = (s.size() - 46) / 438;
  bool rotationSeen = false, sextupoleTerm = false;
  float lastZ = -1;
  for (size_t n = 0; n < count; ++n) {
    size_t o = 46 + 438 * n;
    int type = I32(s, o);
    float z = F32(s, o + 4);
    EXPECT_GE(z, lastZ);
    lastZ = z;
    EXPECT_EQ(s.substr(o + 436, 2), "\r\n");
    float rotation = F32(s, o + 12);
    if (type == 20) {
      EXPECT_EQ(s.substr(o + 8, 4), "R90 ");
      EXPECT_FLOAT_EQ(rotation, 90.0f);
      rotationSeen = true;
    }
    if (rotationSeen) {
      EXPECT_FLOAT_EQ(rotation, 90.0f);
    }
    if (type == 18) {
      // Row x' (i = 2), term 11 at index 0 changes across the sextupole.
      float t211 = F32(s, o + 16 + 84 * 1);
      float before = F32(s, o - 438 + 16 + 84 * 1);
      sextupoleTerm = std::fabs(t211 - before) > 1e-6f;
    }
    if (type == 1) {
      for (int k = 0; k < 105; ++k) EXPECT_EQ(F32(s, o + 16 + 4 * static_cast<size_t>(k)), 0.0f);
    }
  }
  EXPECT_TRUE(rotationSeen);
  EXPECT_TRUE(sextupoleTerm);
}

TEST_F(ScratchDirectory, HeaderFollowsTheUnitsCardsEvenWhenTheFrameworkRefusesThem) {
  Deck("/U/\n 0\n15. 1. /M/ ;\n15. 3. /CM/ ;\n15. 6. /PM/ ;\n15. 8. /CM/ ;\n15. 11. /MEV/ ;\n"
       "1. 0.001 1 0.2 1 1 1 500 ;\n3. 100. ;\nSENTINEL\nSENTINEL\n");
  ASSERT_EQ(Run(RunMode::Graphic).status, 0);
  GraphicFile g = Graphic();
  EXPECT_EQ(g.bytes.substr(0, 44), "M   MR  CM  MR  CM  PM  DEG CM  KG  MO  MEV ");
  long drift = g.Find(3, "");
  ASSERT_GE(drift, 0);
  EXPECT_FLOAT_EQ(g.Word(drift, 6), 100.0f);  // z in cm
  EXPECT_FLOAT_EQ(g.Word(g.Find(1, ""), 2), 500.0f);
}

TEST_F(ScratchDirectory, InitialDispersionAndSwitchesStandInTheirRecords) {
  // A matrix row at z = 0 gives the beam its dispersion; correlations and
  // the electrostatic switch are records the framework's tables read.
  Deck("/Initial/\n 0\n1. 1.0 2.0 1.0 2.0 0.0 0.5 1.0 /BM/ ;\n12. 0.3 0 0 0 0 -0.2 ;\n"
       "14. 1 0 0 0 0 0.8 1. ;\n14. 0 1 0 0 0 0.1 2. ;\n16. 96. ;\n5. 0.2 5. 2. /EQ/ ;\n16. 95. ;\n"
       "3. 1. ;\nSENTINEL\nSENTINEL\n");
  ASSERT_EQ(Run(RunMode::Graphic).status, 0);
  GraphicFile g = Graphic();
  long corr = g.Find(12, "");
  ASSERT_GE(corr, 0);
  EXPECT_EQ(g.Word(corr, 6), 0.0f);
  EXPECT_NEAR(g.Word(corr, 19), 0.3, 1e-6);
  EXPECT_NEAR(g.Word(corr, 20), -0.2, 1e-6);
  long row1 = g.Find(14, ""), row2 = row1 + 1;
  EXPECT_EQ(g.Word(row1, 6), 0.0f);
  // The rows act as one matrix: both records carry its R16 and R26.
  for (long r : {row1, row2}) {
    EXPECT_NEAR(g.Word(r, 26), 0.8, 1e-6);
    EXPECT_NEAR(g.Word(r, 29), 0.1, 1e-6);
    EXPECT_NEAR(g.Word(r, 13), std::sqrt(1.0 + 0.16), 1e-5);  // dispersion widens the beam
  }
  EXPECT_EQ(g.Word(row2, 3), 2.0f);  // the row number
  long on = g.Find(16, "");
  EXPECT_EQ(g.Word(on, 2), 96.0f);
  EXPECT_EQ(g.Word(g.Find(5, "EQ  "), 3), 5.0f);  // kV/cm as given
}

TEST_F(ScratchDirectory, AccelerationRaisesTheMomentumAndDampsTheDivergence) {
  // 1 GeV/c electrons (mass 1 in electron units) gain 1 GeV over 2 m: the
  // momentum doubles, the divergence halves, the bends after it see the new
  // rigidity.
  Deck("/Linac/\n 0\n16. 3. 1. ;\n1. 1 1 1 1 1 1 1.0 ;\n11. 2.0 1.0 /AC/ ;\n4. 1.0 10.0 0. /B1/ ;\n"
       "23. 10. 0. 500. /RF/ ;\nSENTINEL\nSENTINEL\n");
  ASSERT_EQ(Run(RunMode::Graphic).status, 0);
  GraphicFile g = Graphic();
  long ac = g.Find(11, "AC  ");
  ASSERT_GE(ac, 0);
  double e0 = std::sqrt(1.0 + 0.000511 * 0.000511), p1 = std::sqrt((e0 + 1) * (e0 + 1) - 0.000511 * 0.000511);
  EXPECT_NEAR(g.Word(ac, 4), p1, 1e-5);                 // momentum after the section
  EXPECT_NEAR(g.Word(ac, 14), 1.0 / p1, 1e-4);          // x' damped by p0 / p1
  EXPECT_NEAR(g.Word(ac, 6), 2.0, 1e-6);
  long b1 = g.Find(4, "B1  ");
  double angle = 1.0 / (p1 * 3.335641) * 1.0 * 180.0 / 3.14159265358979;
  EXPECT_NEAR(g.Word(b1, 5), angle, 1e-3);
  // On the crest a 10 MV cavity adds 10 MeV and no length.
  long rf = g.Find(23, "RF  ");
  EXPECT_FLOAT_EQ(g.Word(rf, 6), g.Word(b1, 6));
  EXPECT_NEAR(g.Word(rf, 14), g.Word(b1, 14) * p1 / std::sqrt(std::pow(std::sqrt(p1 * p1 + 0.000511 * 0.000511) + 0.01, 2) - 0.000511 * 0.000511), 1e-4);
  // Below the rest mass is an error in the deck.
  Deck("/Stop/\n 0\n16. 3. 1836. ;\n1. 1 1 1 1 1 1 1.0 ;\n11. 2.0 -5.0 /AC/ ;\nSENTINEL\nSENTINEL\n");
  RunOutcome r = Run(RunMode::Graphic);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.message.find("rest mass"), std::string::npos) << r.message;
}

TEST_F(ScratchDirectory, RingOfBendsClosesItsFloorLayout) {
  // Eight 45-degree bends, drifts between them: back to the start, heading
  // the way it began.
  std::string deck = "/Ring/\n 0\n13. 48. ;\n1. 1 1 1 1 1 1 1 ;\n";
  for (int k = 0; k < 8; ++k) deck += "3. 0.7 ;\n4. 1.5 45. 0. ;\n";
  deck += "SENTINEL\nSENTINEL\n";
  Deck(deck);
  ASSERT_EQ(Run(RunMode::Graphic).status, 0);
  GraphicFile g = Graphic();
  size_t last = g.Count() - 1;
  EXPECT_NEAR(g.Word(last, 37), 0.0, 1e-4);
  EXPECT_NEAR(g.Word(last, 38), 0.0, 1e-4);
  EXPECT_NEAR(g.Word(last, 39), 0.0, 1e-4);
  EXPECT_NEAR(std::fmod(std::fabs(g.Word(last, 40)) + 1e-3, 360.0), 0.0, 2e-3);
  // Halfway round it stands across the ring, heading back.
  size_t half = 1 + 8;  // beam, then four drift-bend pairs (the 13. card comes first)
  EXPECT_NEAR(std::fabs(g.Word(half, 40)), 180.0, 1e-3);
}

// The sample's bend between its faces: the terms after the exit face are
// those of rays traced through the hard edges (T211 -3.976E-06 mrad/mm^2,
// T226 -1.294E-03 per %), the faces' own terms included.
TEST_F(ScratchDirectory, TermsAfterAPoleFaceIncludeTheFacesOwn) {
  Deck("/Faces/\n 0\n15. 1. /MM/ 0.1 ;\n15. 5. /MM/ 0.1 ;\n16. 5. 25.0 ;\n16. 7. 0.45 ;\n17. ;\n"
       "1. 2.0 1.5 2.0 1.5 5.0 0.05 0.59 /BM/ ;\n2. 11.25 /EN/ ;\n4. 1.6 9.74 0. /B1/ ;\n2. 11.25 /EX/ ;\n"
       "SENTINEL\nSENTINEL\n");
  ASSERT_EQ(Run(RunMode::Graphic).status, 0);
  const std::string b = SecondOrderBytes();
  ASSERT_EQ(b.size(), 46u + 4 * 438u);  // beam, faces and bend
  const size_t exitFace = 46 + 3 * 438;
  ASSERT_EQ(b.substr(exitFace + 8, 4), "EX  ");
  auto term = [&](int i, int j, int k) { return F32(b, exitFace + 16 + 84 * (i - 1) + 4 * ((k - 1) * k / 2 + j - 1)); };
  EXPECT_NEAR(term(2, 1, 1), -3.976e-6, 0.002e-6);
  EXPECT_NEAR(term(2, 2, 6), -1.294e-3, 0.001e-3);
}

// A pole face cuts across its bend's gradient: the 2. cards of a bend with a
// field index give the terms of the same bend's automatic faces (13. 41.),
// whose faces take the bend's own values.
TEST_F(ScratchDirectory, FacesOfAGradientBendTakeItsFieldIndex) {
  const std::string head = "/Faces/\n 0\n13. 48. ;\n17. ;\n1. 2.0 1.5 2.0 1.5 5.0 0.05 0.59 ;\n";
  std::string terms[2];
  const char* bends[2] = {"2. 10. ;\n4. 1.0 20. 0.6 ;\n2. 10. ;\n", "13. 41. ;\n4. 1.0 20. 0.6 ;\n13. 40. ;\n"};
  for (int k = 0; k < 2; ++k) {
    Deck(head + bends[k] + "3. 0.5 ;\nSENTINEL\nSENTINEL\n");
    ASSERT_EQ(Run(RunMode::Graphic).status, kRunDone);
    const std::string b = SecondOrderBytes();
    ASSERT_GE(b.size(), 46u + 438u);
    terms[k] = b.substr(b.size() - 438 + 16, 420);  // the last drift's
  }
  for (size_t t = 0; t < 105; ++t) {
    const float face = F32(terms[0], 4 * t), automatic = F32(terms[1], 4 * t);
    EXPECT_NEAR(face, automatic, 1e-5 * std::fabs(automatic) + 1e-7) << "row " << t / 21 + 1 << ", term " << t % 21;
  }
  EXPECT_NE(F32(terms[0], 84 + 0), 0.0f) << "T211 is there";
}

}  // namespace
}  // namespace test
}  // namespace kalv
