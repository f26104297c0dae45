// SEQED32 saving decks built from the table of card shapes (Enter alone,
// which writes the deck with the *PLOT* mark on the last active sequence):
// the deck it writes is read by every reader that read the deck it was
// given as the others did (the engine stand-in, KEYED32, SEQED32,
// ostrel32), all of them alike, as the deck it was given: the same cards
// in the basic sequence and in each fit sequence, each fit sequence active
// or deactivated as it was. A deck it does not read it refuses with the
// reason and leaves as it was. Its own reading of a deck that the engine
// stand-in reads too is the engine's.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "../../../fuzz/DeckReadings.h"
#include "../../../fuzz/DeckShapes.h"
#include "../../deck/tests/ToolTestKit.h"
#include "SequenceEditor.h"
#include "TextFile.h"
#include "ToolConsole.h"

namespace seqed {
namespace {

const std::string kPath = "seqed_readings_test_FOR001.DAT";
const std::string kScratch = "seqed_readings_test_read.dat";

struct Save {
  int code = -1;
  std::string shown;
  std::string bytes;  // the deck afterwards
};

Save SaveUnedited(const std::string& bytes) {
  EXPECT_TRUE(testfiles::WriteAll(kPath, bytes));
  tooltest::Dialogue d;
  d.On(" >Enter code or press HELP : ", {""});
  Save save;
  {
    SequenceEditor editor(d.in(), d.out(),
                          [](const std::string& path, const std::vector<std::string>& lines, std::string* error) {
                            return textfile::WriteLines(path, lines, error);
                          });
    save.code = editor.Run(kPath);
  }
  save.shown = d.Transcript();
  save.bytes = testfiles::ReadAll(kPath);
  std::remove(kPath.c_str());
  return save;
}

TEST(SavedDeckReadings, EveryReaderReadsTheSavedDeckAsTheDeckItWasGiven) {
  const uint32_t kDecks = 1500;
  int saved = 0, refused = 0;
  for (uint32_t n = 0; n < kDecks; ++n) {
    const fuzz::ShapedDeck deck = fuzz::MakeShapedDeck(n, {n % 3 == 0});
    const std::string bytes = deck.Bytes();
    SCOPED_TRACE(deck.what + "\n" + bytes);
    const fuzz::Readings before = fuzz::ReadAll(bytes, kScratch);
    const std::vector<fuzz::Reader> agreeing = fuzz::AgreeingReaders(before);
    SCOPED_TRACE("given:\n" + fuzz::Describe(before));
    // Its own reading is the engine's wherever both read the deck.
    if (before.Of(fuzz::Reader::Engine).read && before.Of(fuzz::Reader::Seqed).read) {
      EXPECT_EQ(fuzz::Difference(before.Of(fuzz::Reader::Engine), before.Of(fuzz::Reader::Seqed)), "");
    }
    Save save = SaveUnedited(bytes);
    if (save.code != toolconsole::kDone) {
      // Refused: the reason on the console, the deck as it was.
      ++refused;
      EXPECT_FALSE(before.Of(fuzz::Reader::Seqed).read);
      EXPECT_EQ(save.code, toolconsole::kDeckNotRead) << save.shown;
      EXPECT_EQ(save.bytes, bytes);
      continue;
    }
    ++saved;
    SCOPED_TRACE("saved:\n" + save.bytes);
    const fuzz::Readings after = fuzz::ReadAll(save.bytes, kScratch);
    SCOPED_TRACE("saved:\n" + fuzz::Describe(after));
    EXPECT_EQ(fuzz::ReadAlike(agreeing, after), "");
    // Each reader that read the deck given reads the deck saved as it.
    for (fuzz::Reader reader : agreeing)
      EXPECT_EQ(fuzz::Difference(before.Of(reader), after.Of(reader)), "") << fuzz::ReaderName(reader);
    if (::testing::Test::HasFailure()) break;
  }
  std::printf("%u decks: %d saved, %d refused\n", kDecks, saved, refused);
  EXPECT_GT(saved, 500);
}

}  // namespace
}  // namespace seqed
