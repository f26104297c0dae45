// The line commands on the real line model: display texts follow their
// lines, new lines are classified, and the deck written afterwards holds
// the edited lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "EditorCommands.h"
#include "Fixtures.h"
#include "InputFileLines.h"
#include "ModelLineStore.h"
#include "TextFile.h"

namespace {

class NullList : public EditorListView {
public:
  std::vector<std::string> items;
  void InsertItem(int32_t i, const std::string& text) override { items.insert(items.begin() + i, text); }
  void DeleteItem(int32_t i) override { items.erase(items.begin() + i); }
  void ReplaceItem(int32_t i, const std::string& text) override { items.at(i) = text; }
  void Select(int32_t, bool) override {}
  void ClearSelection() override {}
};

const char kDeck[] =
    " /Test/\n"
    " 0\n"
    " 1. .1 10. .1 10. 0. 0. 1. /BEAM/ ;\n"
    " 3. 1.0 ; (drift into the hall)\n"
    " 5. 0.5 5.0 100.0 /QUAD/ ;\n"
    " SENTINEL\n"
    " SENTINEL\n";

TEST(ModelCommandsTest, EditsReachTheWrittenDeck) {
  fixtures::TempFile deck("MODELCMD.DAT", kDeck);
  fixtures::TempFile out("MODELOUT.DAT");
  InputFileLines* model = new InputFileLines(deck.path());
  ASSERT_EQ(model->LineCount(), 8);  // the comment has a slot of its own
  int32_t count = model->LineCount();
  int32_t shortView = 1;
  ModelLineStore store(model);
  NullList list;
  std::vector<std::string> buffer;
  EditorCommands commands(store, list, count, shortView, buffer);
  for (int32_t i = 0; i < count; ++i) list.InsertItem(i, commands.ItemText(i));

  // The quadrupole moves up over the drift and its comment in one step: the
  // comment stays on the drift's line.
  ASSERT_FALSE(commands.MoveUp({5}));
  EXPECT_EQ(model->GetLine(5), "_(drift into the hall)");
  EXPECT_EQ(model->GetDisplayText(3), "Quadrupole : QUAD");
  EXPECT_EQ(model->GetDisplayText(4), "Drift");
  EXPECT_EQ(list.items[3], "Quadrupole : QUAD");

  // A jump card after the beam: classified as it goes in.
  ASSERT_FALSE(commands.InsertLines(3, {" 29. 0.3 20.0 20.0 25.0 25.0 10.0 300.0 ;"}));
  EXPECT_EQ(model->GetDisplayText(3), "Jump over Collimator");
  EXPECT_EQ(list.items[3], "Jump over Collimator");

  // The beam card copied to the end, before the sentinels.
  ASSERT_FALSE(commands.Copy({2}));
  ASSERT_FALSE(commands.Paste({6}, false));
  EXPECT_EQ(model->GetDisplayText(7), "Beam : BEAM");

  commands.ReplaceLine(0, " /Edited title/");
  EXPECT_EQ(model->GetDisplayText(0), "TITLE");

  ASSERT_TRUE(model->WriteInputFile(out.path(), count));
  std::vector<std::string> lines;
  ASSERT_TRUE(textfile::ReadLines(out.path(), lines));
  EXPECT_EQ(lines, (std::vector<std::string>{" /Edited title/", " 0", " 1. .1 10. .1 10. 0. 0. 1. /BEAM/ ;",
                                             " 29. 0.3 20.0 20.0 25.0 25.0 10.0 300.0 ;", " 5. 0.5 5.0 100.0 /QUAD/ ;",
                                             " 3. 1.0 ; (drift into the hall)", " 1. .1 10. .1 10. 0. 0. 1. /BEAM/ ;",
                                             " SENTINEL", " SENTINEL"}));
  delete model;
}

TEST(ModelCommandsTest, StoreFollowsANewModel) {
  fixtures::TempFile deck("MODELCMD.DAT", kDeck);
  InputFileLines* model = nullptr;
  ModelLineStore store(model);
  EXPECT_EQ(store.Line(0), "") << "no model yet";
  model = new InputFileLines(deck.path());
  EXPECT_EQ(store.Line(4), "_(drift into the hall)");
  EXPECT_EQ(store.Classify(store.Line(4)), "COMMENT");
  delete model;
}

// The model names some lines by where they stand: the first is the title,
// whatever it holds; the ray count is the indicator's line only, so a lone
// integer typed below it (a card's first line) leaves a Kalvion deck one.
TEST(ModelCommandsTest, LinesAreNamedByWhereTheyStand) {
  fixtures::TempFile deck("MODELCMD.DAT", kDeck);
  InputFileLines* model = new InputFileLines(deck.path());
  int32_t count = model->LineCount();
  int32_t shortView = 0;
  ModelLineStore store(model);
  NullList list;
  std::vector<std::string> buffer;
  EditorCommands commands(store, list, count, shortView, buffer);
  for (int32_t i = 0; i < count; ++i) list.InsertItem(i, commands.ItemText(i));

  ASSERT_FALSE(commands.InsertLines(3, {" 5", " 0.5 5.0 100.0 /Q2/ ;"}));
  EXPECT_EQ(model->GetDisplayText(3), "INDICATOR");
  EXPECT_FALSE(model->IsZembraInput());
  EXPECT_TRUE(model->IsUpdateMode());
  // Typed, the title is one every reader takes for the title.
  EXPECT_TRUE(commands.ReplaceLine(0, "(Edited title)"));
  ASSERT_FALSE(commands.ReplaceLine(0, "'Edited title'"));
  EXPECT_EQ(model->GetDisplayText(0), "TITLE");
  delete model;

  // Typed into an empty list, the second line is the deck's ray count.
  fixtures::TempFile none("MODELNONE.DAT");
  model = new InputFileLines(none.path());
  count = 0;
  list.items.clear();
  ASSERT_FALSE(commands.InsertLines(0, {" /Z/", " 1000", " 3. 1. ;", " SENTINEL", " SENTINEL"}));
  EXPECT_EQ(model->GetDisplayText(1), "Number of Rays");
  EXPECT_TRUE(model->IsZembraInput());
  delete model;
}

}  // namespace

namespace {

// A deck whose cards each carry a comment behind them: read whole, the
// comments fill the list's 1000 lines.
std::vector<std::string> CommentedDeck(int32_t lines) {
  std::vector<std::string> deck = {" /Drifts/", " 0", " 1. 1. 1. 1. 1. 0. 0. 1. /B/ ;"};
  for (int32_t n = 0; static_cast<int32_t>(deck.size()) < lines - 2; ++n) {
    char line[64];
    std::snprintf(line, sizeof line, " 3. 0.%03d /D%03d/ ; (drift %d)", n, n, n);
    deck.push_back(line);
  }
  deck.push_back(" SENTINEL");
  deck.push_back(" SENTINEL");
  return deck;
}

}  // namespace

// Where the list is full, an insertion puts a comment split off its card
// back on the card's line to make room: the deck's other lines are
// written byte for byte, the new ones among them.
TEST(ModelCommandsTest, AFullListMakesRoomWithTheComments) {
  const std::vector<std::string> deck = CommentedDeck(600);
  fixtures::TempFile file("MODELFULL.DAT", textfile::ToWindowsText(deck));
  fixtures::TempFile out("MODELFULL.OUT");
  InputFileLines* model = new InputFileLines(file.path());
  ASSERT_EQ(model->LineCount(), 1000) << "400 comments in lines of their own";
  ASSERT_EQ(model->LinesLostOnReading(), 0);
  int32_t count = model->LineCount();
  int32_t shortView = 0;
  ModelLineStore store(model);
  NullList list;
  std::vector<std::string> buffer;
  EditorCommands commands(store, list, count, shortView, buffer);
  for (int32_t i = 0; i < count; ++i) list.InsertItem(i, commands.ItemText(i));

  // A type button's card after the beam card, three pasted lines near the
  // end, a card broken over two lines (the element dialog's long card), an
  // edit that grows a card over a line.
  ASSERT_FALSE(commands.RoomFor(1));
  ASSERT_FALSE(commands.InsertLine(3, " 5. 0.5 5.0 100.0 /QUAD/ ;"));
  EXPECT_EQ(model->GetLine(3), " 5. 0.5 5.0 100.0 /QUAD/ ;");
  EXPECT_EQ(count, 1000);
  ASSERT_FALSE(commands.Copy({4, 5}));  // the first drift and its comment
  ASSERT_FALSE(commands.Paste({990}, false));
  EXPECT_EQ(count, 1000);
  ASSERT_FALSE(commands.InsertLines(3, {" 18. 0.5 1.0 100.0 /SEXT/ ;", " 20. 30. ;"}));
  std::string correlation = " 12.";
  for (int k = 0; k < 15; ++k) correlation += " 0.123456";
  correlation += " /CORR/ ;";
  int32_t inserted = 0;
  ASSERT_FALSE(commands.InsertLine(3, correlation, &inserted));
  EXPECT_EQ(inserted, 2);
  EXPECT_EQ(count, 1000);
  for (int32_t i = 0; i < count; ++i) EXPECT_EQ(list.items[static_cast<size_t>(i)], model->GetLine(i)) << i;

  ASSERT_TRUE(model->WriteInputFile(out.path(), count));
  std::vector<std::string> written;
  ASSERT_TRUE(textfile::ReadLines(out.path(), written));
  std::vector<std::string> expected = deck;
  expected.insert(expected.begin() + 3, {correlation.substr(0, correlation.rfind(" 0.123456 /CORR/")),
                                         " 0.123456 /CORR/ ;", " 18. 0.5 1.0 100.0 /SEXT/ ;", " 20. 30. ;",
                                         " 5. 0.5 5.0 100.0 /QUAD/ ;"});
  // The pasted drift with its comment, after the drift the 990th item showed.
  const std::vector<std::string> after = {written.begin(), written.end()};
  EXPECT_EQ(after.size(), expected.size() + 1);
  std::vector<std::string> withoutPaste = after;
  const auto pasted = std::find(withoutPaste.begin() + 10, withoutPaste.end(), deck[3]);
  ASSERT_NE(pasted, withoutPaste.end()) << "the pasted drift, its comment on its line";
  withoutPaste.erase(pasted);
  EXPECT_EQ(withoutPaste, expected);
  delete model;
}
