// KEYED32 saving decks built from the table of card shapes with nothing
// edited: the deck it writes is read by every reader that read the deck it
// was given as the others did (the engine stand-in, KEYED32, SEQED32,
// ostrel32), all of them alike, as the deck it was given (each value within
// the written form's four digits); saved again it is the same deck byte for
// byte. A deck it does not read it refuses with the reason and leaves as it
// was.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "../../../fuzz/DeckReadings.h"
#include "../../../fuzz/DeckShapes.h"
#include "../../deck/tests/ToolTestKit.h"
#include "KeywordEditor.h"
#include "ToolConsole.h"

namespace keyed {
namespace {

const std::string kPrefix = "keyed_readings_test_";
const std::string kPath = kPrefix + "FOR001.DAT";
const std::string kScratch = "keyed_readings_test_read.dat";

struct Save {
  int code = -1;
  std::string shown;
  std::string bytes;  // the deck afterwards
};

Save SaveUnedited(const std::string& bytes) {
  EXPECT_TRUE(testfiles::WriteAll(kPath, bytes));
  tooltest::Dialogue d;
  d.On(" Keyword or HELP<CR>  ", {""});
  d.On(" Updating FOR001.DAT [Y/N] ? ", {"Y"});
  Save save;
  {
    KeywordEditor editor(d.in(), d.out());
    save.code = editor.Run(kPrefix);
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
    if (before.Of(fuzz::Reader::Engine).read && before.Of(fuzz::Reader::Keyed).read) {
      EXPECT_EQ(fuzz::Difference(before.Of(fuzz::Reader::Engine), before.Of(fuzz::Reader::Keyed)), "");
    }
    const fuzz::DeckReading& keyed = before.Of(fuzz::Reader::Keyed);
    SCOPED_TRACE("KEYED32's reading: " + (keyed.read ? std::string("read") : keyed.why));
    Save save = SaveUnedited(bytes);
    if (save.code != toolconsole::kDone) {
      // Refused: the reason on the console, the deck as it was.
      ++refused;
      EXPECT_FALSE(keyed.read);
      EXPECT_EQ(save.code, toolconsole::kDeckNotRead) << save.shown;
      EXPECT_NE(save.shown.find("FOR001.DAT"), std::string::npos) << save.shown;
      EXPECT_EQ(save.bytes, bytes);
      continue;
    }
    // Saved: a deck whose cards it stopped reading at a card it does not
    // take (the rest kept as text) among them.
    ++saved;
    SCOPED_TRACE("saved:\n" + save.bytes);
    const fuzz::Readings after = fuzz::ReadAll(save.bytes, kScratch);
    EXPECT_EQ(fuzz::ReadAlike(agreeing, after), "");
    EXPECT_EQ(fuzz::Difference(before.Of(fuzz::Reader::Keyed), after.Of(fuzz::Reader::Keyed),
                               fuzz::Values::WithinValueForm),
              "");
    Save again = SaveUnedited(save.bytes);
    EXPECT_EQ(again.code, toolconsole::kDone) << again.shown;
    EXPECT_EQ(again.bytes, save.bytes) << "a save of the saved deck differs";
    if (::testing::Test::HasFailure()) break;
  }
  std::printf("%u decks: %d saved, %d refused\n", kDecks, saved, refused);
  // The table reaches both outcomes.
  EXPECT_GT(saved, 300);
  EXPECT_GT(refused, 10);
}

}  // namespace
}  // namespace keyed
