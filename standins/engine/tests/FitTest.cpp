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

// A constraint's wanted value and tolerance are in the units in force at its
// card: units cards after it change the files' units, not what is fitted.
// Each case fits Q1 once as it stands and once with units cards of other
// names appended to the line; the field found and the constraint met must
// be the same, the record carrying the wanted value in the header's units.
TEST_F(ScratchDirectory, ConstraintsAreComparedInTheUnitsAtTheirCard) {
  struct Case {
    const char* name;
    const char* before;      // cards in front of the constraint
    const char* constraint;
    const char* after;       // units cards appended to the line
    double scale;            // the wanted value in the header's units per unit at the card
  } cases[] = {
      {"half-width x", "", "10. 1. 1. 0.5 0.0001 /C/ ;\n", "15. 1. /MM/ ;\n", 10.0},
      {"half-width y", "15. 3. /MM/ ;\n", "10. 3. 3. 3.0 0.001 /C/ ;\n", "15. 3. /M/ ;\n", 0.001},
      {"half-width x'", "", "10. 2. 2. 0.5 0.0001 /C/ ;\n", "15. 2. /R/ ;\n", 0.001},
      {"R12", "", "10. -1. 2. 0.1 0.0001 /C/ ;\n", "15. 1. /M/ ;\n15. 2. /R/ ;\n", 10.0},
      {"R34", "15. 3. /MM/ ;\n", "10. -3. 4. 3.0 0.001 /C/ ;\n", "15. 3. /CM/ ;\n15. 4. /R/ ;\n", 100.0},
      {"half-width y' (vertical only)", "", "10. 4. 4. 0.8 0.0001 /C/ ;\n", "15. 4. /R/ ;\n", 0.001},
      {"R16", "", "10. 0. 1. 1.5 0.0001 /C/ ;\n", "15. 1. /MM/ ;\n15. 6. /PM/ ;\n", 1.0},
      {"R26", "", "10. 0. 2. 1.0 0.0001 /C/ ;\n", "15. 2. /R/ ;\n15. 6. /N/ ;\n", 0.1},
      {"correlation r12", "15. 1. /MM/ ;\n", "10. 1. 2. 0.5 0.0001 /C/ ;\n", "15. 1. /M/ ;\n15. 2. /R/ ;\n", 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto deck = [&](const char* after) {
      return std::string("/Units/\n 0\n1. 0.2 0.3 0.2 0.3 0.5 0.05 0.59 /BM/ ;\n4. 1.0 5.0 0. /B1/ ;\n3. 1.5 ;\n") +
             c.before + "5.01 0.3 1.0 5. /Q1/ ;\n3. 1.0 ;\n" + c.constraint + "3. 0.5 ;\n" + after +
             "3. 0.1 ;\nSENTINEL\nSENTINEL\n";
    };
    float field[2], wanted[2];
    for (int run = 0; run < 2; ++run) {
      Deck(deck(run == 0 ? "" : c.after));
      ASSERT_EQ(Run(RunMode::Graphic).status, 0);
      GraphicFile g = Graphic();
      long w = g.Find(10, "C   ");
      ASSERT_GE(w, 0);
      EXPECT_EQ(g.Word(w, 30), 0.0f) << "the fit failed";
      EXPECT_LE(std::fabs(g.Word(w, 6) - g.Word(w, 4)), 1.001f * g.Word(w, 5));
      field[run] = g.Word(g.Find(5, "Q1  "), 3);
      wanted[run] = g.Word(w, 4);
    }
    EXPECT_NEAR(field[1], field[0], 1e-4 * std::fabs(field[0]));
    EXPECT_NEAR(wanted[1], wanted[0] * c.scale, 1e-5 * std::fabs(wanted[0] * c.scale));
  }
}

// The line of the issue that found units mixed up: x = 5 mm wanted behind a
// quadrupole of 5 cm half-aperture, the file's units turned to mm after the
// constraint. The field found must give that beam by the textbook thick lens
// (a drift, a defocusing quadrupole, a drift), and the files say 5 mm.
TEST_F(ScratchDirectory, AFitMeetsItsConstraintInThePhysicalBeam) {
  Deck("/u/\n 0\n1. 0.2 0.3 0.2 0.3 0.5 0.05 0.59 /BM/ ;\n3. 1.5 ;\n5.01 0.3 1.0 5. /Q1/ ;\n3. 1.0 ;\n"
       "10. 1. 1. 0.5 0.0001 /HX/ ;\n3. 0.5 ;\n15. 1. /MM/ ;\n3. 0.1 ;\nSENTINEL\nSENTINEL\n");
  ASSERT_EQ(Run(RunMode::Graphic).status, kRunDone);
  GraphicFile g = Graphic();
  const long q = g.Find(5, "Q1  "), c = g.Find(10, "HX  ");
  ASSERT_GE(q, 0);
  ASSERT_GE(c, 0);
  const double field = g.Word(q, 3);  // kG at the 5 cm pole tip
  const double k = -(field * 0.1 / 0.05) / (0.59 * 3.335641), w = std::sqrt(k), L = 0.3;
  ASSERT_GT(k, 0.0) << "a defocusing quadrupole, as only it reaches 5 mm";
  // x = (R11 x0, R12 x0') through drift 1.5, the quadrupole, drift 1.0.
  const double c1 = std::cosh(w * L), s1 = std::sinh(w * L) / w, c2 = w * std::sinh(w * L);
  const double r11 = c1 + 1.0 * c2, r12 = 1.5 * c1 + s1 + 1.0 * (1.5 * c2 + c1);
  const double x = std::hypot(r11 * 0.002, r12 * 0.0003);
  EXPECT_NEAR(x, 0.005, 0.005 * 2e-4);
  EXPECT_NEAR(g.Word(c, 4), 5.0, 1e-5) << "wanted, in the header's mm";
  EXPECT_NEAR(g.Word(c, 6), 5.0, 5e-4) << "reached";
  EXPECT_EQ(g.Word(c, 30), 0.0f) << "met";
}

// The fit report gives each value with its unit: a varied value in the
// units at its card (kG under a header in T), wanted, tolerance and reached
// in the header's; a figure that five decimals would leave with fewer than
// four digits (1e-6), or that is too wide for its column (1e30), takes the
// exponent form, so every row reads back as the numbers it holds.
// The digits of a figure that count: the mantissa's, after leading zeros.
int SignificantDigits(const std::string& figure) {
  std::string digits;
  for (char c : figure) {
    if (c == 'E' || c == 'e') break;
    if (c >= '0' && c <= '9' && !(digits.empty() && c == '0')) digits += c;
  }
  return static_cast<int>(digits.size());
}

TEST_F(ScratchDirectory, TheFitReportGivesEachValueItsUnitAndItsDigits) {
  Deck("/u/\n 0\n1. 0.2 0.3 0.2 0.3 0.5 0.05 0.59 /BM/ ;\n3. 1.5 ;\n5.01 0.3 1.0 5. /Q1/ ;\n3. 1.0 ;\n"
       "10. 1. 1. 0.5 0.000001 /HX/ ;\n10. 3. 3. 0.5 1E30 /HY/ ;\n10. -1. 2. 0.5 1E30 /RR/ ;\n"
       "15. 9. /T/ ;\n15. 1. /MM/ ;\n3. 10. ;\nSENTINEL\nSENTINEL\n");
  ASSERT_EQ(Run(RunMode::Standard).status, kRunDone);
  struct Row {
    const char* label;
    double tolerance;
    const char* unit;
  } rows[] = {{"HX", 1e-5, "MM"}, {"HY", 1e31, "MM"}, {"RR", 1e31, "MM/MR"}};
  bool varied = false;
  size_t constraints = 0;
  for (const std::string& l : ListingLines()) {
    char type[16], label[16], unit[16];
    int line = 0, value = 0, code = 0;
    double start = 0, final = 0;
    if (std::sscanf(l.c_str(), " %15s %15s line %d value %d %d %lf %lf %15s", type, label, &line, &value, &code,
                    &start, &final, unit) == 8) {
      varied = true;
      EXPECT_STREQ(unit, "KG") << l;
      EXPECT_DOUBLE_EQ(start, 1.0) << l;
      EXPECT_LT(final, -1.0) << "kG, not the T figure: " << l;
    }
    int i = 0, j = 0;
    double z = 0, deviation = 0;
    char zunit[16], wanted[64], tolerance[64], reached[64];
    for (const Row& r : rows) {
      if (l.compare(0, 6 + std::strlen(r.label), std::string("      ") + r.label) != 0) continue;
      ASSERT_EQ(std::sscanf(l.c_str(), " %15s %d %d %lf %15s %63s %63s %63s %15s %lf", label, &i, &j, &z, zunit, wanted,
                            tolerance, reached, unit, &deviation), 10) << l;
      ++constraints;
      EXPECT_STREQ(zunit, "M") << l;
      EXPECT_STREQ(unit, r.unit) << l;
      EXPECT_NEAR(std::strtod(tolerance, nullptr), r.tolerance, 1e-4 * r.tolerance) << "in the header's mm: " << l;
      for (const char* figure : {wanted, tolerance, reached}) {
        EXPECT_GE(SignificantDigits(figure), 4) << figure << " in " << l;
        EXPECT_LE(std::strlen(figure), 11u) << "wider than its column: " << l;
      }
    }
  }
  EXPECT_TRUE(varied);
  EXPECT_EQ(constraints, 3u);
}

}  // namespace
}  // namespace test
}  // namespace kalv
