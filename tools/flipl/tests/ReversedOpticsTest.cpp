// FLIPL32's reversed line run by the engine stand-in: every element keeps
// the state it had in the original line (bend settings, bend modes,
// switches, units), so the reversed line's transfer matrix is the
// original's taken backwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../deck/tests/ToolTestKit.h"
#include "InversionMain.h"
#include "ReversedOptics.h"
#include "TextFile.h"

namespace flipl {
namespace {

std::vector<std::string> Reversed(const std::vector<std::string>& deck, std::string* shown) {
  const std::string path = "flipl_optics_test_FOR001.DAT";
  EXPECT_TRUE(textfile::WriteLines(path, deck));
  tooltest::Dialogue d;
  d.On(" Modify FOR001.DAT [Y/N] ? ", {"Y"});
  EXPECT_EQ(InversionMain(path, d.in(), d.out(),
                          [](const std::string& p, const std::vector<std::string>& lines, std::string* error) {
                            return textfile::WriteLines(p, lines, error);
                          }),
            0);
  *shown = d.Transcript();
  std::vector<std::string> lines;
  EXPECT_TRUE(textfile::ReadLines(path, lines));
  std::remove(path.c_str());
  return lines;
}

// A bend with its pole faces, of a field that gives a real fringe correction.
std::vector<std::string> Bend(const char* label, const char* face = "10.") {
  return {std::string("2. ") + face + " ;", std::string("4. 1.0 5.0 0.2 /") + label + "/ ;",
          std::string("2. ") + face + " ;"};
}

std::vector<std::string> Deck(const std::vector<std::vector<std::string>>& parts) {
  std::vector<std::string> lines = {"/Optics/", "0"};
  for (const auto& part : parts) lines.insert(lines.end(), part.begin(), part.end());
  lines.push_back("SENTINEL");
  lines.push_back("SENTINEL");
  return lines;
}

const std::vector<std::string> kBeam = {"1. 0.5 1.0 0.5 1.0 0.0 0.1 1.0 ;"};
const std::vector<std::string> kDrift = {"3. 1.0 ;"};
const std::vector<std::string> kQuad = {"5. 0.3 4.0 5.0 /Q1/ ;"};

TEST(ReversedOptics, EveryElementKeepsItsStateInTheReversedLine) {
  struct Case {
    const char* what;
    std::vector<std::vector<std::string>> parts;
  } cases[] = {
      {"bends without a pole face, with one, with both",
       {kBeam, kDrift, {"4. 1.0 5.0 0.0 /B1/ ;"}, kDrift, {"2. 5. ;", "4. 1.0 5.0 0.0 /B2/ ;"}, kDrift,
        {"4. 1.0 -5.0 0.0 /B3/ ;", "2. 5. ;"}, kQuad, Bend("B4"), kDrift}},
      {"a beam rotation between two quadrupoles", {kBeam, kDrift, kQuad, {"20. 30. ;"}, kDrift, kQuad, kDrift}},
      {"a beam rotation of its own in front of a bend", {kBeam, kDrift, {"20. 90. ;"}, Bend("B1"), {"20. -90. ;"}, kDrift}},
      {"a gap set before the beam card, another before the second bend",
       {{"16. 5. 2.5 ;", "16. 7. 0.5 ;"}, kBeam, kDrift, Bend("B1"), kDrift, {"16. 5. 3.0 ;"}, Bend("B2"), kDrift}},
      {"a bend with no setting of its own behind one with all of them",
       {kBeam, kDrift, Bend("B0"), kDrift,
        {"16. 5. 2.0 ;", "16. 7. 0.4 ;", "16. 8. 0.3 ;", "16. 12. 0.5 ;", "16. 13. 0.2 ;"}, Bend("B1"), kDrift,
        {"16. 12. 0.7 ;"}, Bend("B2"), kDrift}},
      {"a setting written with a vary digit",
       {{"16. 7. 0.5 ;"}, kBeam, kDrift, Bend("B1"), {"16.0 5. 4.0 ;"}, kDrift, Bend("B2"), kDrift}},
      {"the bend's second value an angle from 13. 48. on",
       {kBeam, kDrift, Bend("B1"), kDrift, {"13. 48. ;"}, {"2. 10. ;", "4. 1.0 0.2 0.0 /B2/ ;", "2. 10. ;"},
        kDrift}},
      {"automatic pole faces switched on for the second bend",
       {kBeam, kDrift, Bend("B1"), kDrift, {"13. 41. ;"}, {"4. 1.0 5.0 0.0 /B2/ ;"}, kDrift, Bend("B3"),
        kDrift}},
      {"lengths in millimetres from the middle of the line on",
       {kBeam, kDrift, kQuad, kDrift, {"15. 8. /MM/ ;"}, {"3. 500. ;"}, {"5. 300. 4.0 5.0 /Q2/ ;"}, {"3. 700. ;"}}},
      {"a gap given in millimetres, the units changed behind it",
       {kBeam, {"16. 7. 0.5 ;", "15. 1. /MM/ ;", "16. 5. 30. ;", "15. 1. /CM/ ;"}, kDrift, Bend("B1"), kDrift, {"16. 5. 2.0 ;"},
        Bend("B2"), kDrift}},
      {"the vertical class following the horizontal one",
       {kBeam, {"16. 7. 0.5 ;", "16. 5. 2.0 ;"}, kDrift, Bend("B1"), kDrift, {"15. 1. /MM/ ;"}, {"16. 5. 20. ;"}, Bend("B2"),
        {"15. 3. /CM/ ;"}, kDrift, Bend("B3"), kDrift}},
      {"angles in radians: the rotations around the bends stay 180 degrees",
       {{"15. 7. /R/ ;"}, kBeam, kDrift, Bend("B1", "0.17"), kDrift}},
      {"an electrostatic quadrupole between magnetic ones",
       {kBeam, kDrift, kQuad, kDrift, {"16. 96. ;"}, {"5. 0.3 4.0 5.0 /E1/ ;"}, {"16. 95. ;"}, kDrift, kQuad,
        kDrift}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> deck = Deck(c.parts);
    kalv::Matrix6 original, reversed;
    std::string why, shown;
    ASSERT_TRUE(reversedoptics::LineMatrix(deck, &original, &why)) << c.what << ": " << why;
    std::vector<std::string> lines = Reversed(deck, &shown);
    std::string text;
    for (const auto& line : lines) text += line + "\n";
    EXPECT_TRUE(reversedoptics::LineMatrix(lines, &reversed, &why)) << c.what << ": " << why << "\n" << text;
    EXPECT_LT(reversedoptics::Mismatch(original, reversed), 1e-4) << c.what << "\n" << text;
  }
}

}  // namespace
}  // namespace flipl
