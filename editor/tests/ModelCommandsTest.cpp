// The line commands on the real line model: display texts follow their
// lines, new lines are classified, and the deck written afterwards holds
// the edited lines.
#include <gtest/gtest.h>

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

  ASSERT_FALSE(commands.InsertLines(2, {" 5", " 0.5 5.0 100.0 /Q2/ ;"}));
  EXPECT_EQ(model->GetDisplayText(2), "INDICATOR");
  EXPECT_FALSE(model->IsZembraInput());
  EXPECT_TRUE(model->IsUpdateMode());
  ASSERT_FALSE(commands.ReplaceLine(0, "(Edited title)"));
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
