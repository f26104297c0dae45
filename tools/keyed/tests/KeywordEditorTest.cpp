// KEYED32 in-process: a deck that cannot be replaced, a deck that another
// program saved while the user was editing it, and the small values of a
// deck nobody edited, read back by every reader of the deck.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "../../deck/tests/ToolTestKit.h"
#include "BeamLine.h"
#include "DeckReader.h"
#include "ElementCard.h"
#include "EngineDeckReader.h"
#include "FieldScanner.h"
#include "KeywordEditor.h"
#include "NumberScanner.h"
#include "TextFile.h"

namespace keyed {
namespace {

const char kDeck[] = "/T/\r\n 0\r\n3. 1. /D1/ ;\r\nSENTINEL\r\nSENTINEL\r\n";
const char kSaved[] = "/New title/\r\n 0\r\n3. 1.0 /D1/ ;\r\nSENTINEL\r\nSENTINEL\r\n";
const char kOther[] = "/Saved by another program/\r\n 0\r\n3. 2.0 ;\r\nSENTINEL\r\nSENTINEL\r\n";
const char kChanged[] = " FOR001.DAT was changed by another program since it was read.\n Overwrite it [Y/N] ? ";

// A new title, then the save prompt answered "Y"; atSave runs just before
// that answer.
void TitleAndSave(tooltest::Dialogue* d, std::function<void()> atSave = {}) {
  d->On(" Keyword or HELP<CR>  ", {"TITLE", ""});
  d->On(" Enter new title (D = as is) :\n", {"New title"});
  d->On(" Updating FOR001.DAT [Y/N] ? ", {"Y"}, std::move(atSave));
}

int RunEditor(tooltest::Dialogue* d) {
  KeywordEditor editor(d->in(), d->out());
  // The prefix of the deck's name, as the scratch folder is.
  return editor.Run("keyed_editor_test_");
}

class KeywordEditorSave : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override {
    tooltest::SetReadOnly(kPath, false);
    std::remove(kPath);
  }
  static void Reset() {
    tooltest::SetReadOnly(kPath, false);
    ASSERT_TRUE(testfiles::WriteAll(kPath, kDeck));
  }
  static constexpr const char* kPath = "keyed_editor_test_FOR001.DAT";
};

// A save that fails says why and goes back to the keyword prompt with the
// edits: the deck made writable meanwhile takes them at the next save; a No
// there ends without them, as a deck not written (code 2).
TEST_F(KeywordEditorSave, ReadOnlyDeckIsRefusedWithItsReasonAndTheEditsStay) {
  const std::string kRefused = " FOR001.DAT not written: keyed_editor_test_FOR001.DAT is read-only\n";
  struct Case {
    const char* secondAnswer;  // to the second " Updating FOR001.DAT [Y/N] ? "
    bool writableMeanwhile;
    int exit;
    bool written;
  } cases[] = {
      {"N", false, 2, false},
      {"n", true, 2, false},
      {"Y", true, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.secondAnswer);
    Reset();
    tooltest::SetReadOnly(kPath, true);
    tooltest::Dialogue d;
    int saves = 0;
    d.On(" Keyword or HELP<CR>  ", {"TITLE", "", ""});
    d.On(" Enter new title (D = as is) :\n", {"New title"});
    d.On(" Updating FOR001.DAT [Y/N] ? ", {"Y", c.secondAnswer}, [&] {
      if (++saves == 2 && c.writableMeanwhile) tooltest::SetReadOnly(kPath, false);
    });
    EXPECT_EQ(RunEditor(&d), c.exit);
    std::string shown = d.Transcript();
    EXPECT_NE(shown.find(kRefused + " Keyword or HELP<CR>  "), std::string::npos) << shown;
    EXPECT_EQ(shown.find("new FOR001.DAT written") != std::string::npos, c.written) << shown;
    if (c.written) {
      EXPECT_NE(testfiles::ReadAll(kPath).find("/New title/"), std::string::npos);
    } else {
      EXPECT_EQ(testfiles::ReadAll(kPath), kDeck);
    }
  }
}

// Another program saves the deck while KEYED32 waits at its save prompt:
// only Y or y replaces that save. Any other answer keeps it, says so, and
// goes back to the keyword prompt with the edits: a later save with Y
// writes them, a No there ends as a No does.
TEST_F(KeywordEditorSave, AnotherProgramsSaveIsKeptUnlessTheUserSaysYes) {
  const char kKept[] = " FOR001.DAT not written: the other program's deck is kept.\n";
  struct Case {
    std::vector<std::string> overwrite;  // answers to " Overwrite it [Y/N] ? "; past them the input ends
    std::vector<std::string> updating;   // answers to " Updating FOR001.DAT [Y/N] ? "
    int exit;
    const char* deck;
  } cases[] = {
      {{"N"}, {"Y", "N"}, 0, kOther},
      {{"n"}, {"Y", "N"}, 0, kOther},
      {{""}, {"Y", "N"}, 0, kOther},
      {{"x"}, {"Y", "N"}, 0, kOther},
      {{}, {"Y"}, 3, kOther},             // the input ends at the question
      {{"N", "Y"}, {"Y", "Y"}, 0, kSaved},  // the edits were kept for the second save
      {{"Y"}, {"Y"}, 0, kSaved},
      {{"y"}, {"Y"}, 0, kSaved},
  };
  for (const auto& c : cases) {
    Reset();
    std::string answer = c.overwrite.empty() ? "<end of input>" : c.overwrite[0];
    tooltest::Dialogue d;
    d.On(" Keyword or HELP<CR>  ", {"TITLE", "", ""});
    d.On(" Enter new title (D = as is) :\n", {"New title"});
    d.On(" Updating FOR001.DAT [Y/N] ? ", c.updating, [] { ASSERT_TRUE(testfiles::WriteAll(kPath, kOther)); });
    d.On(" Overwrite it [Y/N] ? ", c.overwrite);
    EXPECT_EQ(RunEditor(&d), c.exit) << answer;
    std::string shown = d.Transcript();
    EXPECT_NE(shown.find(kChanged), std::string::npos) << answer << "\n" << shown;
    bool refused = c.overwrite.empty() || (c.overwrite[0] != "Y" && c.overwrite[0] != "y");
    EXPECT_EQ(shown.find(kKept) != std::string::npos, refused) << answer << "\n" << shown;
    if (c.deck == kOther && c.exit == 0) {
      // Back at the keyword prompt after the message.
      EXPECT_NE(shown.find(std::string(kKept) + " Keyword or HELP<CR>  "), std::string::npos) << answer << "\n" << shown;
    }
    EXPECT_EQ(shown.find("new FOR001.DAT written") != std::string::npos, c.deck == kSaved) << answer;
    EXPECT_EQ(testfiles::ReadAll(kPath), c.deck) << answer;
  }
}

TEST_F(KeywordEditorSave, UnchangedDeckIsSavedWithoutAQuestion) {
  tooltest::Dialogue d;
  TitleAndSave(&d);
  EXPECT_EQ(RunEditor(&d), 0);
  std::string shown = d.Transcript();
  EXPECT_EQ(shown.find("Overwrite"), std::string::npos) << shown;
  EXPECT_EQ(testfiles::ReadAll(kPath), kSaved);
}

// A deck saved unedited: every value, however small, reads back in the
// deck library, the engine stand-in, the framework's field scanner and the
// graphical editor's card split as the value it was (within the form's
// fourth digit), and the engine still runs the deck.
TEST_F(KeywordEditorSave, SmallValuesOfAnUneditedDeckReadBackInEveryReader) {
  struct Case {
    const char* card;    // between the beam card and a drift
    size_t valueField;   // the field (1-based, type field 1) holding the small value
    float value;
  } cases[] = {
      {"15. 1. /UM/ 0.000001 ;", 4, 0.000001f},   // a unit factor: 0 was "no factor"
      {"10. 2. 1. 0. 0.000004 /W1/ ;", 5, 0.000004f},  // a tolerance: 0 was refused
      {"10. 2. 1. -0.000001 0.001 /W2/ ;", 4, -0.000001f},  // was -0.0
      {"10. 2. 1. 0.0000051 0.001 /W3/ ;", 4, 0.0000051f},  // was 0.00001, doubled
      {"3. 0.0012345 /D9/ ;", 2, 0.0012345f},      // five decimals held three digits
      {"16. 5. 1.0E-20 ;", 3, 1.0e-20f},
  };
  for (const auto& c : cases) {
    std::string deck = std::string("/U/\r\n 0\r\n1. 1 1 1 1 0 0.1 1 ;\r\n") + c.card +
                       "\r\n3. 1.0 ;\r\nSENTINEL\r\nSENTINEL\r\n";
    ASSERT_TRUE(testfiles::WriteAll(kPath, deck));
    tooltest::Dialogue d;
    d.On(" Keyword or HELP<CR>  ", {""});
    d.On(" Updating FOR001.DAT [Y/N] ? ", {"y"});
    ASSERT_EQ(RunEditor(&d), 0) << c.card << "\n" << d.Transcript();
    std::vector<std::string> lines;
    ASSERT_TRUE(textfile::ReadLines(kPath, lines));
    ASSERT_GE(lines.size(), 4u);
    const std::string& line = lines[3];
    SCOPED_TRACE(std::string(c.card) + " written " + line);
    auto near = [&](double back) {
      return back != 0.0 && std::fabs(back - c.value) <= 5.0e-4 * std::fabs(c.value);
    };

    deck::Deck read;
    ASSERT_EQ(deck::ReadDeck(lines, {}, &read).status, deck::DeckReadResult::Ok);
    ASSERT_FALSE(read.flushed);
    EXPECT_TRUE(near(read.elements[1].card.Field(c.valueField)));

    kalv::Deck engineDeck;
    kalv::DeckError error;
    ASSERT_TRUE(kalv::EngineDeckReader::Parse(lines, engineDeck, error)) << error.message;
    const kalv::DeckCard& card = engineDeck.sections[0].cards[1];
    // The engine holds the values after the type field, the unit name apart.
    size_t value = c.valueField - 2 - (card.type == 15 ? 1 : 0);
    EXPECT_TRUE(near(card.Value(value)));
    kalv::BeamLine beamLine;
    EXPECT_TRUE(beamLine.Build(engineDeck.sections[0].cards, error)) << error.message;

    // The framework: the numbers before the label, read with "%f".
    std::vector<ScannedField> fields;
    std::string numbers = line.substr(0, line.find_first_of("/;"));
    ScanFields(numbers, "%f %f %f %f %f", &fields);
    if (card.type != 15) {
      ASSERT_GE(fields.size(), c.valueField);
      EXPECT_TRUE(near(fields[c.valueField - 1].value));
    }
    // The graphical editor: the card's words, the unit name one of them.
    ElementCard split = ElementCard::Split(line);
    double back = 0;
    EXPECT_TRUE(numbers::ParseNumber(split.Parameter(c.valueField - 1), &back));
    EXPECT_TRUE(near(back));
  }
}

}  // namespace
}  // namespace keyed
