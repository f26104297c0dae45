// FLIPL32's reversed line run by the engine stand-in: every element keeps
// the state it had in the original line (bend settings, bend modes,
// switches, charge, mass, units), so the reversed line is the original's
// optics taken backwards in the frame of a beam retracing its path
// (ReversedOptics.h); a line whose reversal the rules cannot give is
// refused with the reason, the deck untouched.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "../../deck/tests/ToolTestKit.h"
#include "InversionMain.h"
#include "ReversedOptics.h"
#include "TextFile.h"
#include "ToolConsole.h"

namespace flipl {
namespace {

// One run of the inversion on a deck: the exit code (-1 until InversionMain returns), the console
// transcript and the deck's lines as read back from the file afterwards.
struct InversionRun {
  int code = -1;
  std::string shown;
  std::vector<std::string> lines;  // the deck afterwards
};

// Writes the deck to a scratch file, runs InversionMain on it with a scripted console that answers
// "Y" to the modify prompt, then reads the file back and deletes it. The lines are read back
// whether or not the run succeeded, so a refused deck can be compared to the deck that was given.
InversionRun Reversed(const std::vector<std::string>& deck) {
  // Every call uses this one path: it is written fresh, read back and removed within the call, so
  // runs must follow one another and no file is left between cases.
  const std::string path = "flipl_optics_test_FOR001.DAT";
  EXPECT_TRUE(textfile::WriteLines(path, deck));
  tooltest::Dialogue d;
  // The prompt text has to match what InversionMain prints for the scripted "Y" to be the reply.
  d.On(" Modify FOR001.DAT [Y/N] ? ", {"Y"});
  InversionRun run;
  // The writer is passed in as a callback; here it simply forwards to textfile::WriteLines, so the
  // deck on disk is what the inversion chose to write.
  run.code = InversionMain(path, d.in(), d.out(),
                           [](const std::string& p, const std::vector<std::string>& lines, std::string* error) {
                             return textfile::WriteLines(p, lines, error);
                           });
  run.shown = d.Transcript();
  // Reading back after a refusal is what lets the refusal test check that the file is line for
  // line the deck it wrote.
  EXPECT_TRUE(textfile::ReadLines(path, run.lines));
  // Removing the file keeps one case's deck from being read as the next case's input.
  std::remove(path.c_str());
  return run;
}

// Joins lines with a newline after each, including the last; used only to show decks in failure
// messages. An empty deck gives an empty string.
std::string Text(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\n";
  return text;
}

// A bend with its pole faces, of a field that gives a real fringe correction.
std::vector<std::string> Bend(const char* label, const char* face = "10.", const char* index = "0.2") {
  // Three cards: a pole face, the bend with its label and field index, and the same pole face
  // again. For example, Bend("B1") gives "2. 10. ;", "4. 1.0 5.0 0.2 /B1/ ;" and "2. 10. ;".
  return {std::string("2. ") + face + " ;", std::string("4. 1.0 5.0 ") + index + " /" + label + "/ ;",
          std::string("2. ") + face + " ;"};
}

std::vector<std::string> Deck(const std::vector<std::vector<std::string>>& parts) {
  std::vector<std::string> lines = {"/Optics/", "0"};
  for (const auto& part : parts) lines.insert(lines.end(), part.begin(), part.end());
  lines.push_back("SENTINEL");
  lines.push_back("SENTINEL");
  return lines;
}

// The beam card the cases start from. In some cases cards are placed before it to test set-ups
// that lie ahead of the line.
const std::vector<std::string> kBeam = {"1. 0.5 1.0 0.5 1.0 0.0 0.1 1.0 ;"};
const std::vector<std::string> kDrift = {"3. 1.0 ;"};
// The focusing and defocusing quadrupoles differ in the sign of their second value (4.0 and -5.2).
// The labels /Q1/ and /Q2/ appear in the refusal reasons.
const std::vector<std::string> kQuad = {"5. 0.3 4.0 5.0 /Q1/ ;"};
const std::vector<std::string> kDefocus = {"5. 0.4 -5.2 5.0 /Q2/ ;"};

// A described deck: parts are card groups that Deck flattens in order.
struct Case {
  const char* what;
  std::vector<std::vector<std::string>> parts;
};

// The reversed line runs, and its first-order matrix, its centroid and (with
// a 17. card) its second-order terms are the original's taken backwards;
// reversed once more, it is the original line again.
void ExpectReversedOptics(const Case& c) {
  // Each ASSERT below returns from this helper only, so a failing case stops its own checks, but
  // the table loop goes on to the next case.
  std::vector<std::string> deck = Deck(c.parts);
  reversedoptics::LineOptics original, reversed, twice;
  std::string why;
  ASSERT_TRUE(reversedoptics::Optics(deck, &original, &why)) << c.what << ": " << why;
  InversionRun run = Reversed(deck);
  ASSERT_EQ(run.code, toolconsole::kDone) << c.what << "\n" << run.shown;
  std::string text = Text(run.lines);
  ASSERT_TRUE(reversedoptics::Optics(run.lines, &reversed, &why)) << c.what << ": " << why << "\n" << text;
  // The reversed deck is fed back through the same inversion; its result should carry the original
  // line's optics.
  InversionRun again = Reversed(run.lines);
  ASSERT_EQ(again.code, toolconsole::kDone) << c.what << "\n" << again.shown;
  ASSERT_TRUE(reversedoptics::Optics(again.lines, &twice, &why)) << c.what << ": " << why << "\n" << Text(again.lines);
  // FirstOrderSize is at least 1, so the tolerances never fall below their absolute values for
  // lines whose terms are small.
  const double size = reversedoptics::FirstOrderSize(original);
  double back = 0;
  // The largest absolute difference between the twice-reversed line and the original, taken over
  // the centroid and every matrix term.
  for (int i = 0; i < 6; ++i) {
    back = std::fmax(back, std::fabs(twice.centroid[i] - original.centroid[i]));
    for (int j = 0; j < 6; ++j) back = std::fmax(back, std::fabs(twice.r[i][j] - original.r[i][j]));
  }
  EXPECT_LT(back, 1e-6 * size) << c.what << ", reversed twice:\n" << Text(again.lines);
  // Mismatch multiplies two matrices of about this size, hence the tolerance in size squared. The
  // centroid check is a matrix times a vector, so it scales with size once.
  EXPECT_LT(reversedoptics::Mismatch(original.r, reversed.r), 1e-6 * size * size) << c.what << "\n" << text;
  EXPECT_LT(reversedoptics::CentroidMismatch(original, reversed), 1e-6 * size) << c.what << "\n" << text;
  // The engine's chromatic terms are differences of matrices: a few digits less.
  EXPECT_LT(reversedoptics::SecondOrderMismatch(original, reversed),
            1e-5 * size * size * reversedoptics::SecondOrderSize(original))
      << c.what << "\n" << text;
}

// Each case is one kind of element or setting placed in a short line. Every case must reverse, and
// the reversal must give back the optics to the tolerances in ExpectReversedOptics.
TEST(ReversedOptics, EveryElementKindIsItsOwnReversalInTheRetracingFrame) {
  const Case cases[] = {
      {"a drift, a quadrupole doublet", {kBeam, kDrift, kQuad, kDrift, kDefocus, kDrift}},
      {"a sextupole", {kBeam, kDrift, {"18. 0.2 3.0 5.0 /S1/ ;"}, kDrift}},
      {"a solenoid", {kBeam, kDrift, {"19. 0.5 3.0 /SO/ ;"}, kDrift, kQuad, kDrift}},
      {"a solenoid, a quadrupole turned by 30 degrees",
       {kBeam, {"3. 1.0 ;", "19. 0.5 3.0 /SO/ ;", "3. 0.3 ;", "20. 30.0 ;", "5. 0.4 -5.2 50.0 /Q2/ ;", "20. -30.0 ;",
                "3. 0.5 ;"}}},
      {"a beam rotation between two quadrupoles", {kBeam, kDrift, kQuad, {"20. 30. ;"}, kDrift, kDefocus, kDrift}},
      {"a vertical bend", {kBeam, kDrift, {"20. 90. ;"}, Bend("B1"), {"20. -90. ;"}, kDrift, kQuad, kDrift}},
      {"a solenoid, a turned quadrupole and a vertical bend",
       {kBeam, kDrift, {"19. 0.5 3.0 /SO/ ;"}, kDrift, {"20. 30. ;"}, kQuad, {"20. -30. ;"}, kDrift, {"20. 90. ;"},
        Bend("B1"), {"20. -90. ;"}, kDrift}},
      {"bends without a pole face, with one, with both",
       {kBeam, kDrift, {"4. 1.0 5.0 0.0 /B1/ ;"}, kDrift, {"2. 5. ;", "4. 1.0 5.0 0.0 /B2/ ;"}, kDrift,
        {"4. 1.0 -5.0 0.0 /B3/ ;", "2. 5. ;"}, kQuad, Bend("B4"), kDrift}},
      {"a bend with unequal pole faces and a field index",
       {kBeam, kDrift, {"2. 5. ;", "4. 1.0 5.0 0.5 /B1/ ;", "2. 20. ;"}, kDrift}},
      {"the bend's second value an angle from 13. 48. on",
       {kBeam, kDrift, Bend("B1"), kDrift, {"13. 48. ;"}, {"2. 10. ;", "4. 1.0 0.2 0.0 /B2/ ;", "2. 10. ;"},
        kDrift}},
      {"automatic pole faces of every kind",
       {kBeam, kDrift, {"13. 41. ;", "4. 1.0 5.0 0.0 /B1/ ;"}, kDrift, {"13. 42. ;", "4. 1.0 5.0 0.0 /B2/ ;"},
        kDrift, {"13. 43. ;", "4. 1.0 5.0 0.0 /B3/ ;"}, kDrift, {"13. 40. ;"}, Bend("B4"), kDrift}},
      {"a gap set before the beam card, another before the second bend",
       {{"16. 5. 2.5 ;", "16. 7. 0.5 ;"}, kBeam, kDrift, Bend("B1"), kDrift, {"16. 5. 3.0 ;"}, Bend("B2"), kDrift}},
      {"a bend with no setting of its own behind one with all of them",
       {kBeam, kDrift, Bend("B0"), kDrift,
        {"16. 5. 2.0 ;", "16. 7. 0.4 ;", "16. 8. 0.3 ;", "16. 12. 0.5 ;", "16. 13. 0.2 ;"}, Bend("B1"), kDrift,
        {"16. 12. 0.7 ;"}, Bend("B2"), kDrift}},
      {"a setting written with a vary digit",
       {{"16. 7. 0.5 ;"}, kBeam, kDrift, Bend("B1"), {"16.0 5. 4.0 ;"}, kDrift, Bend("B2"), kDrift}},
      {"lengths in millimetres from the middle of the line on",
       {kBeam, kDrift, kQuad, kDrift, {"15. 8. /MM/ ;"}, {"3. 500. ;"}, {"5. 300. 4.0 5.0 /Q2/ ;"}, {"3. 700. ;"}}},
      {"a gap given in millimetres, the units changed behind it",
       {kBeam, {"16. 7. 0.5 ;", "15. 1. /MM/ ;", "16. 5. 30. ;", "15. 1. /CM/ ;"}, kDrift, Bend("B1"), kDrift,
        {"16. 5. 2.0 ;"}, Bend("B2"), kDrift}},
      {"the vertical class following the horizontal one",
       {kBeam, {"16. 7. 0.5 ;", "16. 5. 2.0 ;"}, kDrift, Bend("B1"), kDrift, {"15. 1. /MM/ ;"}, {"16. 5. 20. ;"},
        Bend("B2"), {"15. 3. /CM/ ;"}, kDrift, Bend("B3"), kDrift}},
      {"angles in radians: the rotations around the bends stay 180 degrees",
       {{"15. 7. /R/ ;"}, kBeam, kDrift, Bend("B1", "0.17"), kDrift, {"20. 0.5 ;"}, kQuad, kDrift}},
      {"an electrostatic quadrupole between magnetic ones",
       {kBeam, kDrift, kQuad, kDrift, {"16. 96. ;"}, {"5. 0.3 4.0 5.0 /E1/ ;"}, {"16. 95. ;"}, kDrift, kQuad,
        kDrift}},
      {"a plasma lens", {kBeam, kDrift, {"16. 98. ;", "5. 0.3 4.0 5.0 /P1/ ;", "16. 97. ;"}, kDrift, kQuad, kDrift}},
      {"an electrostatic prism of a slow beam",
       {{"16. 3. 1836. ;"}, kBeam, kDrift, {"16. 94. ;", "4. 1.0 20.0 1.0 /EP/ ;", "16. 93. ;"}, kDrift, Bend("B1"),
        kDrift}},
      {"a Wien filter", {{"16. 3. 1836. ;"}, kBeam, kDrift, {"21. 0.5 1.0 /W1/ ;"}, kDrift, kQuad, kDrift}},
      {"a buncher (no energy change)", {{"16. 3. 1836. ;"}, kBeam, kDrift, {"23. 100. 90. 200. ;"}, kDrift}},
      {"an accelerator section without energy gain", {kBeam, kDrift, {"11. 1.0 0.0 ;"}, kDrift}},
      {"shifts of the centroid, one of them in a bend's rotations",
       {kBeam, kDrift, {"7. 0.1 0.2 0.3 0.4 0.5 0.6 ;"}, kQuad, kDrift, {"7. -0.2 0.1 -0.3 0.2 0.0 0.1 ;"}, Bend("B1"),
        kDrift}},
      {"a charge card behind the beam card", {kBeam, {"16. 29. -1.0 ;"}, kDrift, kQuad, kDrift, Bend("B1"), kDrift}},
      {"the charge changed inside the line",
       {kBeam, kDrift, kQuad, {"16. 29. 2.0 ;"}, kDrift, Bend("B1"), kDrift, kDefocus, kDrift}},
      {"a mass card behind the beam card, masses in MeV",
       {kBeam, {"15. 10. /MEV/ ;", "16. 3. 938.3 ;"}, kDrift, {"21. 0.5 1.0 /W1/ ;"}, kDrift,
        {"16. 96. ;", "5. 0.3 40.0 5.0 /E1/ ;"}, kDrift}},
      {"a repeat block of a cell", {kBeam, {"9. 3. ;"}, kDrift, kQuad, kDrift, Bend("B1"), kDefocus, {"9. 0. ;"}, kDrift}},
      {"two repeat blocks in a row",
       {kBeam, {"9. 2. ;"}, kDrift, kQuad, {"9. 0. ;"}, kDrift, {"9. 3. ;"}, Bend("B1"), kDefocus, {"9. 0. ;"}}},
      {"a repeat block inside a repeat block, another behind it",
       {kBeam, {"9. 2. ;"}, kQuad, {"9. 3. ;"}, kDrift, Bend("B1"), {"9. 0. ;"}, kDefocus, {"9. 0. ;"}, {"9. 2. ;"},
        kDrift, kQuad, {"9. 0. ;"}, kDrift}},
      {"settings inside a repeat block, each before its bend",
       {kBeam, {"9. 3. ;"}, kDrift, {"16. 7. 0.5 ;"}, Bend("B1"), {"16. 7. 0.0 ;"}, Bend("B2"), {"9. 0. ;"}, kDrift}},
      {"second order: quadrupoles, a sextupole, a solenoid",
       {kBeam, {"17. ;"}, kDrift, kQuad, kDrift, {"18. 0.2 3.0 5.0 /S1/ ;"}, kDrift, {"19. 0.5 3.0 /SO/ ;"}, kDrift,
        kDefocus, kDrift}},
      {"two cards on a line, the second of them a quadrupole that an electrostatic one follows",
       {kBeam, {"3. 0.5 ; 5. 0.3 4.0 5.0 /Q3/ ;"}, {"16. 96. ;", "5. 0.3 40.0 5.0 /E4/ ;", "16. 95. ;"},
        {"2. 5. ;", "4. 1.0 -5.0 0.3 /B5/ ;"}, kDrift}},
      {"type fields without their point", {kBeam, {"3 1.0 ;", "16 96. ;", "5 0.3 40.0 5.0 /E1/ ;", "16 95. ;"},
                                            kQuad, {"7 0.1 0.2 0.3 0.4 0.5 0.6 ;"}, Bend("B1"), kDrift}},
      {"settings written with their code in exponent form",
       {kBeam, {"17. ;"}, kDrift, {"16. 1.2E+01 0.3 ;", "16. 1.3E1 0.1 ;", "13. 0.42E2 ;"}, Bend("B1"), kDrift}},
      {"a shift at the end of the line", {kBeam, kDrift, kQuad, kDrift, {"7. 0.1 0.2 0.3 0.4 0.5 0.6 ;"}}},
      {"automatic entrance faces and an entrance curvature set before the beam card",
       {{"13. 42. ;", "16. 12. 0.3 ;"}, kBeam, kDrift, {"4. 1.0 5.0 0.2 /B1/ ;"}, kDrift, kQuad, kDrift}},
      {"a pole face between two bends",
       {kBeam, kDrift, {"4. 1.0 5.0 0.2 /B1/ ;", "2. 10. ;", "4. 0.5 8.0 0.0 /B2/ ;"}, kDrift}},
      {"a setting of 0 read in other units in the second pass of its block",
       {kBeam, {"16. 12. 0.3 ;"}, Bend("B0"), {"9. 2. ;", "16. 12. 0.0 ;", "15. 8. /MM/ 0.001 ;"},
        {"2. 10. ;", "4. 1000.0 5.0 0.2 /B1/ ;", "2. 10. ;"}, {"9. 0. ;", "15. 8. /M/ 1.0 ;"}, kDrift}},
      {"second order: a bend between turned faces",
       {kBeam, {"17. ;"}, kDrift, {"2. 5. ;", "4. 1.0 5.0 0.3 /B1/ ;", "2. 15. ;"}, kDrift, kQuad, kDrift}},
  };
  // SecondOrderMismatch is 0 unless both lines hold a 17. card, so only the cases with "17. ;"
  // test second-order terms.
  for (const auto& c : cases) ExpectReversedOptics(c);
}

// What the rules cannot reverse is refused, with the reason and the card's
// line; the deck stays as it was.
TEST(ReversedOptics, LineWhoseReversalIsNotKnownIsRefused) {
  // Each reason is matched as a substring of the console text. It may therefore be only part of
  // the message, as in the inner-block case, which leaves out the leading line number.
  const struct {
    const char* what;
    std::vector<std::vector<std::string>> parts;
    const char* reason;
  } cases[] = {
      {"a setting inside a repeat block behind the bend it reaches in the next pass",
       {kBeam, kDrift, {"9. 3. ;"}, Bend("B1"), {"16. 7. 0.5 ;"}, kDrift, {"9. 0. ;"}, kDrift},
       "Line 6 in the repeat block of line 5 runs with '16. 7. 0.5 ;' in pass 2 but not in pass 1"},
      {"units changed inside a repeat block behind the quadrupole",
       {kBeam, {"9. 2. ;"}, kQuad, {"15. 8. /MM/ ;"}, {"3. 1000. ;"}, {"9. 0. ;"}, kDrift},
       "Line 5 (/Q1/) in the repeat block of line 4 runs with '15. 8. /MM/ ;' in pass 2"},
      {"the charge changed inside an inner block",
       {kBeam, {"9. 2. ;"}, kDrift, {"9. 2. ;"}, kQuad, {"16. 29. -1. ;"}, {"9. 0. ;"}, {"9. 0. ;"}, kDrift},
       "in the repeat block of line 6 runs with '16. 29. -1. ;' in pass 2 but not in pass 1"},
      {"correlations set inside the line", {kBeam, kDrift, {"12. 0.1 0. 0. 0. 0. 0. 0. 0. 0. 0. 0. 0. 0. 0. 0. /K1/ ;"}, kDrift},
       "Line 5 (/K1/) sets the beam's correlations (12.) inside the line"},
      {"a pole face between an electrostatic prism and a bend, set apart by a switch",
       {{"16. 3. 1836. ;"}, kBeam, kDrift, {"16. 94. ;", "4. 1.0 20.0 1.0 /R1/ ;", "16. 93. ;", "2. 10. ;"},
        {"4. 1.0 5.0 0.2 /B2/ ;", "2. 10. ;"}, kDrift},
       "Line 9 is a pole face of the bend of line 7: in the reversed line it would stand next to another one"},
      {"a matrix", {kBeam, kDrift, {"14. 1. 0.5 0. 0. 0. 0. 1. /M1/ ;"}, kDrift},
       "Line 5 (/M1/) holds a matrix (14.)"},
      {"an accelerator section", {kBeam, kDrift, {"11. 1.0 0.05 ;"}, kDrift}, "Line 5 changes the beam's energy (11.)"},
      {"an RF cavity off its zero crossing", {kBeam, kDrift, {"23. 100. 30. 200. /RF/ ;"}, kDrift},
       "Line 5 (/RF/) changes the beam's energy (23.)"},
  };
  // Each deck is built with Deck, so the line numbers in the reasons count from the two header
  // lines.
  for (const auto& c : cases) {
    std::vector<std::string> deck = Deck(c.parts);
    InversionRun run = Reversed(deck);
    // A refusal must report kDeckNotWritten, not kDone or kDeckNotRead.
    EXPECT_EQ(run.code, toolconsole::kDeckNotWritten) << c.what << "\n" << run.shown;
    // Newlines become spaces and any run of spaces is cut to one. For example, "runs with\n  '16."
    // becomes "runs with '16.", so a reason wrapped across console lines still matches.
    std::string shown;
    // The message is broken over console lines: read it as one text.
    for (char ch : run.shown) {
      if (ch == '\n') ch = ' ';
      if (ch == ' ' && !shown.empty() && shown.back() == ' ') continue;
      shown += ch;
    }
    EXPECT_NE(shown.find(c.reason), std::string::npos) << c.what << "\n" << run.shown;
    // Besides the reason, the console must say that the file was left alone.
    EXPECT_NE(shown.find("FOR001.DAT not modified."), std::string::npos) << c.what << "\n" << run.shown;
    // The file read back must equal the deck as written, which shows that the inversion did not
    // write the file.
    EXPECT_EQ(run.lines, deck) << c.what;
  }
}

}  // namespace
}  // namespace flipl
