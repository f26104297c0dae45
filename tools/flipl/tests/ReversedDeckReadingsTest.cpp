// FLIPL32 on decks built from the table of card shapes: the reversed deck
// is read by every reader that read the deck it was given as the others
// did (the engine stand-in, KEYED32, SEQED32, ostrel32), all of them alike;
// where the engine stand-in ran the line, the reversed line is its optics
// taken backwards in the frame of a beam retracing its path (first order,
// centroid, second order: ReversedOptics.h), and reversed again it is the
// original's optics. A deck it does not reverse it refuses with the reason
// and leaves as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "../../../fuzz/DeckReadings.h"
#include "../../../fuzz/DeckShapes.h"
#include "../../deck/tests/ToolTestKit.h"
#include "InversionMain.h"
#include "ReversedOptics.h"
#include "TextFile.h"
#include "ToolConsole.h"

namespace flipl {
namespace {

const std::string kPath = "flipl_readings_test_FOR001.DAT";
const std::string kScratch = "flipl_readings_test_read.dat";

struct Inversion {
  int code = -1;
  std::string shown;
  std::string bytes;  // the deck afterwards
};

Inversion Reverse(const std::string& bytes) {
  EXPECT_TRUE(testfiles::WriteAll(kPath, bytes));
  tooltest::Dialogue d;
  d.On(" Modify FOR001.DAT [Y/N] ? ", {"Y"});
  Inversion run;
  run.code = InversionMain(kPath, d.in(), d.out(),
                           [](const std::string& p, const std::vector<std::string>& lines, std::string* error) {
                             return textfile::WriteLines(p, lines, error);
                           });
  run.shown = d.Transcript();
  run.bytes = testfiles::ReadAll(kPath);
  std::remove(kPath.c_str());
  return run;
}

std::vector<std::string> LinesOf(const std::string& bytes) {
  return textfile::SplitLines(textfile::FromWindowsText(bytes));
}

// The reversed line's optics against the original's; empty when they are
// its optics backwards.
std::string OpticsReversed(const reversedoptics::LineOptics& original, const reversedoptics::LineOptics& reversed,
                           bool secondOrder) {
  const double size = reversedoptics::FirstOrderSize(original);
  char text[160];
  double first = reversedoptics::Mismatch(original.r, reversed.r);
  if (!(first < 1e-6 * size * size)) {
    std::snprintf(text, sizeof text, "first order off by %g", first);
    return text;
  }
  double centroid = reversedoptics::CentroidMismatch(original, reversed);
  if (!(centroid < 1e-6 * size)) {
    std::snprintf(text, sizeof text, "centroid off by %g", centroid);
    return text;
  }
  double second = secondOrder ? reversedoptics::SecondOrderMismatch(original, reversed) : 0.0;
  if (!(second < 1e-5 * size * size * reversedoptics::SecondOrderSize(original))) {
    std::snprintf(text, sizeof text, "second order off by %g", second);
    return text;
  }
  return "";
}

std::string SameOptics(const reversedoptics::LineOptics& a, const reversedoptics::LineOptics& b) {
  const double size = reversedoptics::FirstOrderSize(a);
  double off = 0;
  for (int i = 0; i < 6; ++i) {
    off = std::fmax(off, std::fabs(a.centroid[i] - b.centroid[i]));
    for (int j = 0; j < 6; ++j) off = std::fmax(off, std::fabs(a.r[i][j] - b.r[i][j]));
  }
  if (off < 1e-6 * size) return "";
  char text[96];
  std::snprintf(text, sizeof text, "reversed twice, off the original by %g", off);
  return text;
}

// The code a card's first value gives (16. 29., 13. 48.): a small whole
// number; a huge value (3.4E38) is none.
int FirstCode(const fuzz::CardReading& card) {
  const double first = card.values.empty() ? 0.0 : card.values[0];
  return std::fabs(first) < 1e6 ? static_cast<int>(first) : 0;
}

// A shift or a matrix among the cards that follow the beam card before the
// line's first element is the beam's set-up: it stays where it is, and the
// line behind it is reversed alone. (What the first-card rule passes over;
// the 6. and 8. cards the inversion drops.) Nor is a line with an update
// compared.
bool SetUpMovesTheBeam(const fuzz::DeckReading& engine) {
  // An update (6.) starts the engine's matrix anew where it stands: the
  // inversion drops it, and the two lines' matrices are not of one line.
  for (const fuzz::CardReading& card : engine.cards)
    if (card.type == 6) return true;
  bool beam = false;
  for (const fuzz::CardReading& card : engine.cards) {
    if (card.type == 1) beam = true;
    if (!beam) continue;
    const int code = FirstCode(card);
    const bool passed = card.type == 1 || card.type == 6 || card.type == 7 || card.type == 8 || card.type == 12 || card.type == 13 || card.type == 14 ||
                        card.type == 15 || card.type == 17 || card.type == 22 ||
                        (card.type == 16 && (code == 3 || code == 9 || code == 10 || code == 14 || (code >= 16 && code <= 20)));
    if (!passed) return false;
    if (card.type == 7 || card.type == 14) return true;
  }
  return false;
}

// The stand-in's second-order terms of an RF cavity, an accelerator section,
// a Wien filter and the electrostatic quadrupoles and prisms are the
// differences of their matrices off the reference momentum, without the
// path length of the motion inside: no map that a reversal gives back. A
// line with one is compared to first order.
bool SecondOrderReverses(const fuzz::DeckReading& engine) {
  bool quads = false, prisms = false;
  for (const fuzz::CardReading& card : engine.cards) {
    const int code = FirstCode(card);
    if (card.type == 16 && (code == 95 || code == 96)) quads = code == 96;
    if (card.type == 16 && (code == 93 || code == 94)) prisms = code == 94;
    if (card.type == 11 || card.type == 21 || card.type == 23) return false;
    if ((card.type == 5 && quads) || (card.type == 4 && prisms)) return false;
  }
  return true;
}

TEST(ReversedDeckReadings, EveryReaderReadsTheReversedDeckAndItsOpticsAreTheOriginalsBackwards) {
  const uint32_t kDecks = 1500;
  int reversed = 0, refused = 0, compared = 0;
  for (uint32_t n = 0; n < kDecks; ++n) {
    const fuzz::ShapedDeck deck = fuzz::MakeShapedDeck(n, {n % 4 != 0});
    const std::string bytes = deck.Bytes();
    SCOPED_TRACE(deck.what + "\n" + bytes);
    const fuzz::Readings before = fuzz::ReadAll(bytes, kScratch);
    const std::vector<fuzz::Reader> agreeing = fuzz::AgreeingReaders(before);
    SCOPED_TRACE("given:\n" + fuzz::Describe(before));
    Inversion run = Reverse(bytes);
    if (run.code != toolconsole::kDone) {
      // Refused: the reason on the console, the deck as it was.
      ++refused;
      EXPECT_TRUE(run.code == toolconsole::kDeckNotRead || run.code == toolconsole::kDeckNotWritten)
          << run.code << "\n" << run.shown;
      EXPECT_NE(run.shown.find("FOR001.DAT"), std::string::npos) << run.shown;
      EXPECT_EQ(run.bytes, bytes);
      continue;
    }
    ++reversed;
    SCOPED_TRACE("reversed:\n" + run.bytes);
    const fuzz::Readings after = fuzz::ReadAll(run.bytes, kScratch);
    SCOPED_TRACE("reversed:\n" + fuzz::Describe(after));
    EXPECT_EQ(fuzz::ReadAlike(agreeing, after), "");
    reversedoptics::LineOptics original, backwards, twice;
    std::string why;
    if (!SetUpMovesTheBeam(before.Of(fuzz::Reader::Engine)) && reversedoptics::Optics(LinesOf(bytes), &original, &why)) {
      ASSERT_TRUE(reversedoptics::Optics(LinesOf(run.bytes), &backwards, &why)) << why;
      EXPECT_EQ(OpticsReversed(original, backwards, SecondOrderReverses(before.Of(fuzz::Reader::Engine))), "");
      Inversion again = Reverse(run.bytes);
      if (again.code == toolconsole::kDeckNotWritten &&
          again.shown.find("No beam line behind the beam card") != std::string::npos) {
        // A line of nothing but settings reverses to none.
        ++compared;
        continue;
      }
      ASSERT_EQ(again.code, toolconsole::kDone) << again.shown;
      ASSERT_TRUE(reversedoptics::Optics(LinesOf(again.bytes), &twice, &why)) << why << "\n" << again.bytes;
      EXPECT_EQ(SameOptics(original, twice), "") << again.bytes;
      ++compared;
    }
    if (::testing::Test::HasFailure()) break;
  }
  std::printf("%u decks: %d reversed (%d with their optics compared), %d refused\n", kDecks, reversed, compared,
              refused);
  // The table reaches every outcome.
  EXPECT_GT(compared, 200);
  EXPECT_GT(refused, 20);
  EXPECT_GT(reversed, 300);
}

}  // namespace
}  // namespace flipl
