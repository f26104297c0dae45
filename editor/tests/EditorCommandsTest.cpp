#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "EditorCommands.h"

namespace {

// Lines whose display text is "<" plus the line, so a test sees which text
// an item shows and that display texts travel with their lines.
class FakeStore : public EditorLineStore {
public:
  std::vector<std::string> lines, displays;
  explicit FakeStore(int32_t n) : lines(EditorCommands::kMaxLines), displays(EditorCommands::kMaxLines) {
    for (int32_t i = 0; i < n; ++i) {
      lines[i] = "L" + std::to_string(i) + ";";
      displays[i] = Classify(lines[i]);
    }
  }
  std::string Line(int32_t i) override { return lines.at(i); }
  std::string Display(int32_t i) override { return displays.at(i); }
  void Store(int32_t i, const std::string& line, const std::string& display) override {
    lines.at(i) = line;
    displays.at(i) = display;
  }
  std::string Classify(const std::string& line) override { return "<" + line; }
};

// Behaves as a list box: items shift with their selection; a replaced item
// is a new, unselected one.
class FakeList : public EditorListView {
public:
  struct Item {
    std::string text;
    bool selected;
  };
  std::vector<Item> items;
  void InsertItem(int32_t i, const std::string& text) override { items.insert(items.begin() + i, {text, false}); }
  void DeleteItem(int32_t i) override { items.erase(items.begin() + i); }
  void ReplaceItem(int32_t i, const std::string& text) override { items.at(i) = {text, false}; }
  void Select(int32_t i, bool on) override {
    if (i >= 0 && i < static_cast<int32_t>(items.size())) items[i].selected = on;
  }
  void ClearSelection() override {
    for (Item& item : items) item.selected = false;
  }
  std::vector<int32_t> Selected() const {
    std::vector<int32_t> out;
    for (size_t i = 0; i < items.size(); ++i)
      if (items[i].selected) out.push_back(static_cast<int32_t>(i));
    return out;
  }
};

class EditorCommandsTest : public ::testing::Test {
protected:
  void Load(int32_t n) {
    store = FakeStore(n);
    count = n;
    list.items.clear();
    for (int32_t i = 0; i < n; ++i) list.InsertItem(i, commands.ItemText(i));
  }
  void Select(std::vector<int32_t> indices) {
    list.ClearSelection();
    for (int32_t i : indices) list.Select(i, true);
  }
  void Load(const std::vector<std::string>& deck) {
    Load(static_cast<int32_t>(deck.size()));
    for (size_t i = 0; i < deck.size(); ++i) {
      store.lines[i] = deck[i];
      store.displays[i] = store.Classify(deck[i]);
      list.items[i].text = commands.ItemText(static_cast<int32_t>(i));
    }
  }
  std::vector<std::string> Lines() const {
    return std::vector<std::string>(store.lines.begin(), store.lines.begin() + count);
  }
  // Model and list in step: every item shows its line's text.
  void ExpectInStep() {
    ASSERT_EQ(static_cast<int32_t>(list.items.size()), count);
    for (int32_t i = 0; i < count; ++i) {
      EXPECT_EQ(store.displays[i], "<" + store.lines[i]) << "display text of line " << i;
      EXPECT_EQ(list.items[i].text, shortView ? store.displays[i] : store.lines[i]) << "item " << i;
    }
  }

  FakeStore store{0};
  FakeList list;
  int32_t count = 0;
  int32_t shortView = 0;
  std::vector<std::string> buffer;
  EditorCommands commands{store, list, count, shortView, buffer};
};

using Source = EditorCommands::Source;

const char kSequenceTop[] = "Top of the sequence reached: its cards stay below its indicator !";
const char kSequenceBottom[] = "Bottom of the sequence reached: its cards stay above its SENTINEL !";

TEST_F(EditorCommandsTest, InsertPositionNeedsOneSelectedLine) {
  Load(6);
  int32_t at = -1;
  EditorNotice n = commands.InsertPosition({1, 2}, Source::kPaste, false, &at);
  EXPECT_EQ(n.kind, EditorNotice::kError);
  EXPECT_EQ(n.text, "More than 1 line selected.");
  EXPECT_EQ(n.caption, "OSTREL: Paste mode error");
  EXPECT_EQ(commands.InsertPosition({1, 2}, Source::kInsert, false, &at).caption, "OSTREL: Insert mode error");
  EXPECT_EQ(commands.InsertPosition({1, 2}, Source::kTypeButton, false, &at).caption, "OSTREL: Insert mode error");
  n = commands.InsertPosition({}, Source::kTypeButton, false, &at);
  EXPECT_EQ(n.kind, EditorNotice::kMessage);
  EXPECT_EQ(n.text, "No Position Selected !");
  EXPECT_EQ(commands.InsertPosition({}, Source::kInsert, false, &at).text, "No Element Selected !");
  EXPECT_EQ(commands.InsertPosition({}, Source::kPaste, false, &at).text, "No Element Selected !");
  EXPECT_EQ(at, -1);

  EXPECT_FALSE(commands.InsertPosition({4}, Source::kPaste, true, &at));
  EXPECT_EQ(at, 4);
  EXPECT_FALSE(commands.InsertPosition({4}, Source::kPaste, false, &at));
  EXPECT_EQ(at, 5);

  Load(0);  // an empty list needs no selection
  at = -1;
  EXPECT_FALSE(commands.InsertPosition({}, Source::kTypeButton, false, &at));
  EXPECT_EQ(at, 0);
}

TEST_F(EditorCommandsTest, PasteGoesAfterOrBeforeTheSelectedLine) {
  for (bool before : {false, true}) {
    SCOPED_TRACE(before ? "before" : "after");
    Load(8);
    Select({1, 2, 3});
    ASSERT_FALSE(commands.Copy({1, 2, 3}));
    EXPECT_EQ(list.Selected(), std::vector<int32_t>{3}) << "only the last copied line stays selected";
    Select({4});
    ASSERT_FALSE(commands.Paste({4}, before));
    std::vector<std::string> want = {"L0;", "L1;", "L2;", "L3;", "L4;", "L1;", "L2;", "L3;", "L5;", "L6;", "L7;"};
    if (before) want = {"L0;", "L1;", "L2;", "L3;", "L1;", "L2;", "L3;", "L4;", "L5;", "L6;", "L7;"};
    EXPECT_EQ(Lines(), want);
    EXPECT_EQ(list.Selected(), std::vector<int32_t>{before ? 6 : 7});
    ExpectInStep();
    EXPECT_EQ(commands.CopyBuffer().size(), 3u) << "the buffer stays for further pastes";
  }
}

TEST_F(EditorCommandsTest, PasteOfAnEmptyBufferIsRefused) {
  Load(3);
  EditorNotice n = commands.Paste({1}, false);
  EXPECT_EQ(n.text, "Paste buffer is empty !");
  EXPECT_EQ(count, 3);
}

struct DeleteCase {
  std::vector<int32_t> selection;
  bool before;
  int32_t selectedAfter;
};

TEST_F(EditorCommandsTest, DeleteSelectsWhereTheNextInsertionGoes) {
  const DeleteCase cases[] = {
      {{3, 4, 5}, false, 2}, {{3, 4, 5}, true, 3}, {{0}, false, 0}, {{0}, true, 1}, {{2, 5}, false, 1},
  };
  for (const DeleteCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.selection) + (c.before ? " before" : " after"));
    Load(8);
    Select(c.selection);
    ASSERT_FALSE(commands.Delete(c.selection, c.before));
    EXPECT_EQ(count, 8 - static_cast<int32_t>(c.selection.size()));
    EXPECT_EQ(list.Selected(), std::vector<int32_t>{c.selectedAfter});
    ExpectInStep();
    std::vector<std::string> buffer;
    for (int32_t i : c.selection) buffer.push_back("L" + std::to_string(i) + ";");
    EXPECT_EQ(commands.CopyBuffer(), buffer);
  }
  Load(8);
  Select({3, 4, 5});
  commands.Delete({3, 4, 5}, true);
  EXPECT_EQ(store.lines[3], "L6;") << "Before mode selects the line after the deleted ones";
}

TEST_F(EditorCommandsTest, MovesKeepTheSelectionOnTheMovedLines) {
  Load(6);
  Select({2, 4});
  ASSERT_FALSE(commands.MoveUp({2, 4}));
  EXPECT_EQ(Lines(), (std::vector<std::string>{"L0;", "L2;", "L1;", "L4;", "L3;", "L5;"}));
  EXPECT_EQ(list.Selected(), (std::vector<int32_t>{1, 3}));
  ExpectInStep();

  Load(6);
  Select({2, 3});  // a block moves as a whole
  ASSERT_FALSE(commands.MoveDown({2, 3}));
  EXPECT_EQ(Lines(), (std::vector<std::string>{"L0;", "L1;", "L4;", "L2;", "L3;", "L5;"}));
  EXPECT_EQ(list.Selected(), (std::vector<int32_t>{3, 4}));
  ExpectInStep();

  shortView = 1;  // items show display texts in the short view
  Load(4);
  Select({1});
  ASSERT_FALSE(commands.MoveUp({1}));
  ExpectInStep();
}

TEST_F(EditorCommandsTest, MovesStopAtTheEnds) {
  Load(4);
  EXPECT_EQ(commands.MoveUp({0, 2}).text, "Top reached !");
  EXPECT_EQ(commands.MoveDown({1, 3}).text, "Bottom reached !");
  EXPECT_EQ(commands.MoveUp({}).text, "No Element Selected !");
  EXPECT_EQ(commands.MoveDown({}).text, "No Element Selected !");
  EXPECT_EQ(commands.Delete({}, false).text, "No Element Selected !");
  EXPECT_EQ(commands.Copy({}).text, "No Element Selected !");
  EXPECT_EQ(Lines(), (std::vector<std::string>{"L0;", "L1;", "L2;", "L3;"}));
}

TEST_F(EditorCommandsTest, InsertedTextSkipsEmptyLines) {
  EXPECT_EQ(EditorCommands::SplitLines("a\r\n\r\nb"), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(EditorCommands::SplitLines("\r\na\rb\n\nc\r\n"), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_TRUE(EditorCommands::SplitLines("").empty());
  EXPECT_TRUE(EditorCommands::SplitLines("\r\n\n").empty());

  Load(3);
  ASSERT_FALSE(commands.InsertLines(1, EditorCommands::SplitLines(" 3. 1.0 ;\r\n\r\n 3. 2.0 ;")));
  EXPECT_EQ(Lines(), (std::vector<std::string>{"L0;", " 3. 1.0 ;", " 3. 2.0 ;", "L1;", "L2;"}));
  EXPECT_EQ(list.Selected(), std::vector<int32_t>{2});
  ExpectInStep();
}

// A card longer than a slot goes on over further lines, whole: every value
// and the label stay, no line of it begins with the label (the editor would
// take it for a title); other text longer than a slot is refused.
TEST_F(EditorCommandsTest, LongCardsGoOnOverLinesOtherLongTextIsRefused) {
  std::string card = " 12.";
  for (int32_t i = 1; i <= 15; ++i) card += " -0.12345678901234" + std::to_string(i % 10);  // 18 characters, as a field takes
  card += " /CORR/ ;";
  ASSERT_GT(card.size(), 2 * EditorCommands::kLineLength);
  const std::vector<std::string> lines = EditorCommands::SlotLines(card);
  ASSERT_EQ(lines.size(), 3u);
  std::string joined;
  for (const std::string& line : lines) {
    EXPECT_LE(line.size(), EditorCommands::kLineLength) << line;
    joined += line;
  }
  EXPECT_EQ(lines[0].compare(0, 5, " 12. "), 0);
  EXPECT_EQ(lines[1][0], ' ');
  EXPECT_EQ(lines[2].substr(lines[2].size() - 9), " /CORR/ ;");
  EXPECT_EQ(joined, card) << "one blank where each line was broken";

  // Stored: the card's further lines go in after it, before the comment
  // split off its line, which stays on the card's last line.
  Load(4);
  store.lines[2] = "_(note)";
  list.items[2].text = store.lines[2];
  store.displays[2] = "<" + store.lines[2];
  ASSERT_FALSE(commands.ReplaceLine(1, card));
  // A blank keeps the comment behind the line from gluing to its last word.
  EXPECT_EQ(Lines(), (std::vector<std::string>{"L0;", lines[0], lines[1], lines[2] + " ", "_(note)", "L3;"}));
  ExpectInStep();
  // A line OK'd as it stands stays as it stands.
  store.lines[3] = lines[2];
  ASSERT_FALSE(commands.ReplaceLine(3, lines[2]));
  EXPECT_EQ(store.lines[3], lines[2]);
  store.lines[3] = lines[2] + " ";
  int32_t inserted = 0;
  ASSERT_FALSE(commands.InsertLine(0, card, &inserted));
  EXPECT_EQ(inserted, 3);
  EXPECT_EQ(count, 9);

  // A word no line can hold is refused, nothing stored.
  Load(2);
  const std::string oneWord = " 3. " + std::string(140, '1') + " ;";
  EXPECT_TRUE(EditorCommands::SlotLines(oneWord).empty());
  EXPECT_EQ(commands.ReplaceLine(0, oneWord).kind, EditorNotice::kMessage);
  EXPECT_EQ(commands.InsertLine(1, oneWord).kind, EditorNotice::kMessage);
  EXPECT_TRUE(commands.InsertLines(1, {" 3. 1. ;", oneWord}));
  EXPECT_EQ(Lines(), (std::vector<std::string>{"L0;", "L1;"}));

  // A comment, a title or a SENTINEL's remark cut would lose its closing
  // bracket or quote: refused on every road that stores a line, nothing
  // stored. A comment typed over a line's comment counts its '_'.
  const std::string kRefused = "This line is longer than 132 characters: not stored !";
  const std::vector<std::string> kBefore = {"L0;", "L1;", "_(note)", "L3;"};
  const struct {
    const char* what;
    std::string text;
  } texts[] = {
      {"a comment", "(" + std::string(200, 'c') + ")"},
      {"a comment in <>", "<" + std::string(140, 'c') + ">"},
      {"a title", "/" + std::string(140, 't') + "/"},
      {"a SENTINEL's remark", " SENTINEL " + std::string(130, 'r')},
  };
  for (const auto& t : texts) {
    SCOPED_TRACE(t.what);
    Load(kBefore);
    EXPECT_EQ(commands.ReplaceLine(1, t.text).text, kRefused) << "raw line";
    EXPECT_EQ(commands.ReplaceLines({1, 3}, "L1;\r\n" + t.text + "\r\n").text, kRefused) << "several lines";
    EXPECT_EQ(commands.InsertLine(1, t.text).text, kRefused) << "one line";
    EXPECT_EQ(commands.InsertLines(1, {" 3. 1. ;", t.text}).text, kRefused) << "typed lines";
    EXPECT_EQ(Lines(), kBefore);
    ExpectInStep();
  }
  Load(kBefore);
  const std::string fits = "(" + std::string(129, 'c') + ")";  // 131: with its '_', a slot
  EXPECT_EQ(commands.ReplaceLine(2, fits + "c").text, kRefused) << "over the comment of a line";
  ASSERT_FALSE(commands.ReplaceLine(2, fits));
  EXPECT_EQ(store.lines[2], "_" + fits);
  ASSERT_FALSE(commands.ReplaceLine(1, "(" + std::string(130, 'c') + ")"));
  ExpectInStep();
}

TEST_F(EditorCommandsTest, InsertionsBeyondTheLastSlotAreRefused) {
  Load(EditorCommands::kMaxLines - 2);
  EXPECT_FALSE(commands.RoomFor(2));
  EditorNotice n = commands.InsertLines(0, {"a", "b", "c"});
  EXPECT_EQ(n.kind, EditorNotice::kMessage);
  // The limit as the list counts its lines, not the deck's file.
  EXPECT_EQ(n.text,
            "No room for more lines: the list holds at most 1000, a comment behind a card counting as a line of its own !");
  EXPECT_EQ(count, EditorCommands::kMaxLines - 2) << "refused whole";
  Select({0, 1, 2});
  commands.Copy({0, 1, 2});
  EXPECT_TRUE(commands.Paste({0}, false));
  EXPECT_EQ(count, EditorCommands::kMaxLines - 2);
  EXPECT_FALSE(commands.InsertLines(0, {"a", "b"}));
  EXPECT_EQ(count, EditorCommands::kMaxLines);
  EXPECT_TRUE(commands.RoomFor(1));
  ExpectInStep();
}

TEST_F(EditorCommandsTest, SeveralLinesAreEditedAsOneText) {
  Load(5);
  std::string joined;
  ASSERT_FALSE(commands.JoinLines({1, 3}, &joined));
  EXPECT_EQ(joined, "L1;\r\nL3;\r\n");
  Select({1, 3});
  commands.ReplaceLines({1, 3}, "A\r\n\r\nB\r\nC\r\n");  // a third line is ignored
  EXPECT_EQ(Lines(), (std::vector<std::string>{"L0;", "A", "L2;", "B", "L4;"}));
  EXPECT_EQ(list.Selected(), (std::vector<int32_t>{1, 3}));
  ExpectInStep();

  commands.ReplaceLines({2, 4}, "only\r\n");  // a selected line without a piece stays
  EXPECT_EQ(Lines(), (std::vector<std::string>{"L0;", "A", "only", "B", "L4;"}));
  EXPECT_EQ(list.Selected(), std::vector<int32_t>{2});
}

// The text given back as it was shown changes nothing, also where a
// selected line is empty (its piece would be skipped and the lines below
// shift up).
TEST_F(EditorCommandsTest, UnchangedTextOfSeveralLinesChangesNothing) {
  Load(4);
  store.lines[1] = "";
  std::string joined;
  ASSERT_FALSE(commands.JoinLines({0, 1, 2}, &joined));
  Select({0, 1, 2});
  commands.ReplaceLines({0, 1, 2}, joined);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"L0;", "", "L2;", "L3;"}));
  EXPECT_EQ(list.Selected(), (std::vector<int32_t>{0, 1, 2}));
}

// A card whose line has no ';' goes on over the next lines up to the one
// with its ';' (the keyword editor's long matrix row); from any of its lines
// the whole card is found. Comments split off its lines belong to it (a
// comment itself is edited alone, as text).
TEST_F(EditorCommandsTest, CardOverSeveralLinesIsFoundFromAnyOfItsLines) {
  const std::vector<std::string> deck = {
      " /T/",                                      // 0
      " 0",                                        // 1
      "14.000000 1.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0", // 2
      " 0.1 0.2 0.3 0.4 0.5 0.6 ",                 // 3
      "_(note)",                                   // 4
      " 1.1 1.2 1.3 1.4 1.5",                      // 5
      " 2.0 /ROW/ ;",                              // 6
      " 3. 1.0 ;",                                 // 7
      " 3. 1.0",                                   // 8: no ';' before SENTINEL
      " SENTINEL",                                 // 9
      " 5. 0.5 5.0 100.0",                         // 10: goes on with a name, as the readers take it
      " /*PLOT*/",                                 // 11
      " 1. 2. 3.",                                 // 12: ends before a comment line
      "(c)",                                       // 13
      " 3. 1.0 ; 1",                               // 14: a card begun after the ';'
      " 2. 3. 4. 5. 6. 7. 8. /B/ ;",               // 15
  };
  Load(static_cast<int32_t>(deck.size()));
  for (size_t i = 0; i < deck.size(); ++i) store.lines[i] = deck[i];
  using Lines = EditorCommands::Selection;
  const Lines row = {2, 3, 4, 5, 6};
  for (int32_t i : {2, 3, 5, 6}) EXPECT_EQ(commands.CardLines(i), row) << "line " << i;
  const struct {
    int32_t index;
    Lines card;
  } alone[] = {{0, {0}}, {1, {1}}, {4, {4}}, {7, {7}}, {8, {8}}, {9, {9}}, {13, {13}}};
  for (const auto& c : alone) EXPECT_EQ(commands.CardLines(c.index), c.card) << "line " << c.index;
  for (int32_t i : {10, 11, 12}) EXPECT_EQ(commands.CardLines(i), (Lines{10, 11, 12})) << "line " << i;
  EXPECT_EQ(commands.CardLines(15), (Lines{14, 15}));
}

TEST_F(EditorCommandsTest, TooManyLinesForOneEdit) {
  Load(10);
  // Eight lines of 118 characters: 7 * 120 + 118 = 958 > 950 before the eighth.
  for (int32_t i = 0; i < 8; ++i) store.lines[i] = std::string(118, static_cast<char>('a' + i));
  std::string joined = "untouched";
  EditorNotice n = commands.JoinLines({0, 1, 2, 3, 4, 5, 6, 7}, &joined);
  EXPECT_EQ(n.kind, EditorNotice::kError);
  EXPECT_EQ(n.text, "Too many lines selected!");
  EXPECT_EQ(n.caption, "OSTREL: Edit mode error");
  EXPECT_EQ(joined, "untouched");
  // Seven of them: 6 * 120 + 118 = 838 <= 950.
  EXPECT_FALSE(commands.JoinLines({0, 1, 2, 3, 4, 5, 6}, &joined));
  EXPECT_EQ(joined.size(), 7u * 120u);
  // Exactly 950 with the last line still passes.
  store.lines[0] = std::string(830, 'x');
  store.lines[1] = std::string(118, 'y');
  EXPECT_FALSE(commands.JoinLines({0, 1}, &joined));  // 832 + 118 = 950
  store.lines[1] = std::string(119, 'y');
  EXPECT_TRUE(commands.JoinLines({0, 1}, &joined));
}

// A deck whose lines the commands must not break apart: the head, a line
// with a comment split off it, a card over three lines, fit sequence.
const std::vector<std::string> kDeck = {
    " /T/",                            // 0
    " 0",                              // 1
    " 3. 1.0 ; ",                      // 2
    "_(drift)",                        // 3: split off line 2
    "14. 1. 0. 0. 0. 0. 0. 0. 0.",     // 4: a card over lines 4 to 6
    " 0.1 0.2 0.3 0.4 0.5 0.6",        // 5
    " 2.0 /ROW/ ;",                    // 6
    " 5. 0.5 5.0 100.0 /Q/ ;",         // 7
    " SENTINEL",                       // 8
    " /*PLOT*/",                       // 9
    " -1",                             // 10
    " SENTINEL",                       // 11
    " SENTINEL",                       // 12
};

// An insertion never goes into the head, between a line and the comment
// split off it, or inside a card: the nearest place that keeps them whole.
TEST_F(EditorCommandsTest, InsertionsGoWhereNoLineBreaksApart) {
  Load(kDeck);
  const struct {
    int32_t selected;
    bool before;
    int32_t position;
  } cases[] = {
      {0, false, 2}, {0, true, 2}, {1, true, 2}, {1, false, 2},  // after the head
      {2, false, 4}, {3, true, 4},                              // after the drift's comment
      {4, true, 4},  {4, false, 7}, {5, true, 4}, {5, false, 7}, {6, true, 4}, {6, false, 7},  // around the card
      {7, false, 8}, {8, true, 8},  {10, false, 11},
  };
  for (const auto& c : cases) {
    int32_t at = -1;
    EXPECT_FALSE(commands.InsertPosition({c.selected}, Source::kPaste, c.before, &at));
    EXPECT_EQ(at, c.position) << "line " << c.selected << (c.before ? " before" : " after");
  }
  // Cards and comments go after an indicator, never after a SENTINEL or a
  // sequence's title; a pasted sequence of its own may.
  for (int32_t fits : {2, 4, 8, 11}) EXPECT_FALSE(commands.ElementsFit(fits)) << fits;
  for (int32_t refused : {9, 10, 12}) EXPECT_EQ(commands.ElementsFit(refused).text, "Elements go between an indicator and its SENTINEL only !") << refused;
  EXPECT_FALSE(commands.LinesFit(9, {" /FIT2/", " -1", " 10. 1. 1. 1. 0.1 ;", " SENTINEL"}));
  EXPECT_TRUE(commands.LinesFit(9, {" 3. 1. ;"}));
  // A sequence goes whole, and only where one begins.
  const std::vector<std::string> sequence = {" /FIT2/", " -1", " 10. 1. 1. 1. 0.1 ;", " SENTINEL", "(done)"};
  for (int32_t refused : {4, 8, 10})
    EXPECT_EQ(commands.LinesFit(refused, sequence).text, "A sequence goes after a SENTINEL, up to a SENTINEL of its own !")
        << refused;
  EXPECT_FALSE(commands.LinesFit(12, sequence));
  EXPECT_TRUE(commands.LinesFit(9, {" /FIT2/", " -1", " 10. 1. 1. 1. 0.1 ;"}));
}

TEST_F(EditorCommandsTest, PastedLinesKeepTheDeckWhole) {
  Load(kDeck);
  // A comment pasted inside the card goes after it, on its last line.
  ASSERT_FALSE(commands.Copy({3}));
  ASSERT_FALSE(commands.Paste({4}, false));
  EXPECT_EQ(store.lines[7], "_(drift)");
  EXPECT_EQ(store.lines[6], " 2.0 /ROW/ ;");
  // After the indicator it has no card line to go on: a comment line.
  ASSERT_FALSE(commands.Paste({0}, false));
  EXPECT_EQ(store.lines[2], "(drift)");
  ExpectInStep();
  // After a SENTINEL it is refused.
  const int32_t before = count;
  EXPECT_EQ(commands.Paste({10}, false).kind, EditorNotice::kMessage);  // the first SENTINEL, now at 10
  EXPECT_EQ(count, before);
  // One line of the card copies the whole card.
  ASSERT_FALSE(commands.Copy({6}));
  EXPECT_EQ(commands.CopyBuffer(), (std::vector<std::string>{kDeck[4], kDeck[5], kDeck[6]}));
}

TEST_F(EditorCommandsTest, TheHeadStaysInPlace) {
  // The indicator is the second line's first word: a remark behind it is
  // not read, and makes it no card.
  std::vector<std::string> remarked = kDeck;
  remarked[1] = " 0 /G/ remark";
  for (const std::vector<std::string>& deck : {kDeck, remarked}) {
    SCOPED_TRACE(deck[1]);
    Load(deck);
    for (int32_t i : {0, 1}) {
      EXPECT_EQ(commands.Delete({i}, false).text, "Title and indicator line stay in place !");
      EXPECT_EQ(commands.MoveUp({i}).text, "Title and indicator line stay in place !");
      EXPECT_EQ(commands.MoveDown({i, 2}).text, "Title and indicator line stay in place !");
    }
    EXPECT_EQ(commands.MoveUp({2}).text, "Top reached !");
    EXPECT_EQ(commands.CardLines(2).front(), 2) << "the first card begins below the indicator";
    EXPECT_EQ(Lines(), deck);
  }
}

// Moves take whole cards, with the comment split off their lines, over the
// whole card next to them, and stop at a section's lines.
TEST_F(EditorCommandsTest, MovesTakeWholeCards) {
  Load(kDeck);
  ASSERT_FALSE(commands.MoveUp({7}));
  EXPECT_EQ(Lines(), (std::vector<std::string>{kDeck[0], kDeck[1], kDeck[2], kDeck[3], kDeck[7], kDeck[4], kDeck[5],
                                               kDeck[6], kDeck[8], kDeck[9], kDeck[10], kDeck[11], kDeck[12]}));
  EXPECT_EQ(list.Selected(), std::vector<int32_t>{4});
  ASSERT_FALSE(commands.MoveUp({6}));  // a line of the card moves it whole
  EXPECT_EQ(Lines(), kDeck);
  EXPECT_EQ(list.Selected(), (std::vector<int32_t>{4, 5, 6}));
  ExpectInStep();

  ASSERT_FALSE(commands.MoveDown({2}));  // the drift takes its comment along
  EXPECT_EQ(Lines(), (std::vector<std::string>{kDeck[0], kDeck[1], kDeck[4], kDeck[5], kDeck[6], kDeck[2], kDeck[3],
                                               kDeck[7], kDeck[8], kDeck[9], kDeck[10], kDeck[11], kDeck[12]}));
  EXPECT_EQ(list.Selected(), (std::vector<int32_t>{5, 6}));

  Load(kDeck);
  EXPECT_EQ(commands.MoveDown({7}).text, kSequenceBottom) << "no card passes a SENTINEL";
  EXPECT_EQ(commands.MoveDown({8}).text, "A SENTINEL stays in place !");
  EXPECT_EQ(Lines(), kDeck);
  Load(kDeck);
  // The comment alone goes on a closed card line, else on a line of its own.
  ASSERT_FALSE(commands.MoveDown({3}));
  EXPECT_EQ(store.lines[5], kDeck[6]);
  EXPECT_EQ(store.lines[6], "_(drift)");
  Load(kDeck);
  ASSERT_FALSE(commands.MoveUp({3}));
  EXPECT_EQ(store.lines[2], "(drift)");
  EXPECT_EQ(store.lines[3], kDeck[2]);
  ExpectInStep();
}

TEST_F(EditorCommandsTest, DeleteTakesWholeCardsAndKeepsComments) {
  Load(kDeck);
  ASSERT_FALSE(commands.Delete({5}, false));
  EXPECT_EQ(commands.CopyBuffer(), (std::vector<std::string>{kDeck[4], kDeck[5], kDeck[6]}));
  EXPECT_EQ(count, 10);
  EXPECT_EQ(store.lines[4], kDeck[7]);
  // The drift deleted, its comment stays on a line of its own.
  ASSERT_FALSE(commands.Delete({2}, false));
  EXPECT_EQ(store.lines[2], "(drift)");
  ExpectInStep();
  // A comment deleted alone leaves its line.
  Load(kDeck);
  ASSERT_FALSE(commands.Delete({3}, false));
  EXPECT_EQ(store.lines[2], kDeck[2]);
  EXPECT_EQ(store.lines[3], kDeck[4]);
}

// A lone integer is an indicator only where a sequence begins; below the
// indicator it is a card's type going on over the next line, and moves,
// deletes and insertions take that card whole.
TEST_F(EditorCommandsTest, LoneIntegerInsideASequenceBeginsACard) {
  const std::vector<std::string> deck = {
      " /T/",                    // 0
      " 0",                      // 1
      " 5",                      // 2: a quadrupole over two lines
      " 0.5 5.0 100.0 /Q/ ;",    // 3
      " 3. 1.0 ;",               // 4
      " SENTINEL",               // 5
      " /FIT/",                  // 6
      " 5",                      // 7: this sequence's indicator
      " 10. 1. 1. 1. 0.1 ;",     // 8
      " SENTINEL",               // 9
      " SENTINEL",               // 10
  };
  Load(deck);
  using Card = EditorCommands::Selection;
  EXPECT_EQ(commands.CardLines(2), (Card{2, 3}));
  EXPECT_EQ(commands.CardLines(3), (Card{2, 3}));
  EXPECT_EQ(commands.CardLines(7), (Card{7}));
  int32_t at = -1;
  ASSERT_FALSE(commands.InsertPosition({2}, Source::kPaste, false, &at));
  EXPECT_EQ(at, 4) << "not between the type and its values";
  // Cards go after the second sequence's indicator, and not before it.
  EXPECT_FALSE(commands.ElementsFit(8));
  EXPECT_TRUE(commands.ElementsFit(7));
  // A typed lone integer is a card's type, refused where no card goes; with
  // a SENTINEL after it, it begins a sequence of its own.
  EXPECT_TRUE(commands.LinesFit(7, {" 5"}));
  EXPECT_FALSE(commands.LinesFit(6, {" /FIT3/", " 5", " SENTINEL"}));

  ASSERT_FALSE(commands.MoveDown({3}));
  EXPECT_EQ(Lines(), (std::vector<std::string>{deck[0], deck[1], deck[4], deck[2], deck[3], deck[5], deck[6], deck[7],
                                               deck[8], deck[9], deck[10]}));
  ASSERT_FALSE(commands.Delete({4}, false));
  EXPECT_EQ(Lines(), (std::vector<std::string>{deck[0], deck[1], deck[4], deck[5], deck[6], deck[7], deck[8], deck[9],
                                               deck[10]}));
  ExpectInStep();
}

// The readers pass over blank lines inside a card: the card is found across
// them, and its lines edited as one text come back in place, blank ones too.
TEST_F(EditorCommandsTest, BlankLinesInsideACardStayInIt) {
  const std::vector<std::string> deck = {
      " /T/", " 0", "14. 1. 0. 0. 0.", "", " 0.1 0.2", "   ", " 2.0 /ROW/ ;", " 3. 1.0 ;", " SENTINEL", " SENTINEL",
  };
  Load(deck);
  const EditorCommands::Selection card = {2, 3, 4, 5, 6};
  for (int32_t i : {2, 4, 6}) EXPECT_EQ(commands.CardLines(i), card) << "line " << i;
  int32_t at = -1;
  ASSERT_FALSE(commands.InsertPosition({3}, Source::kPaste, false, &at));
  EXPECT_EQ(at, 7);
  std::string joined;
  ASSERT_FALSE(commands.JoinLines(card, &joined));
  ASSERT_FALSE(commands.ReplaceLines(card, joined));
  EXPECT_EQ(Lines(), deck);
  // One value changed: each line keeps its place.
  ASSERT_FALSE(commands.ReplaceLines(card, "14. 1. 0. 0. 0.\r\n\r\n 0.1 0.9\r\n   \r\n 2.0 /ROW/ ;\r\n"));
  EXPECT_EQ(store.lines[4], " 0.1 0.9");
  EXPECT_EQ(store.lines[6], " 2.0 /ROW/ ;");
  EXPECT_EQ(store.lines[7], " 3. 1.0 ;");
}

// A card may begin behind the comment a line begins with: that line is the
// card's first, and the card moves and goes whole.
TEST_F(EditorCommandsTest, CardBegunBehindAComment) {
  // The type code behind the comment with its point, or a lone integer.
  for (const char* first : {"(between the quads)3.", "(between the quads)3"}) {
    SCOPED_TRACE(first);
    const std::vector<std::string> deck = {
        " /T/", " 0", " 3. 1.5 ;", first, " 0.25 ;", "(only a comment)", " SENTINEL", " SENTINEL",
    };
    Load(deck);
    EXPECT_EQ(commands.CardLines(4), (EditorCommands::Selection{3, 4}));
    EXPECT_EQ(commands.CardLines(5), (EditorCommands::Selection{5}));
    int32_t position = 0;
    ASSERT_FALSE(commands.InsertPosition({3}, EditorCommands::Source::kInsert, false, &position));
    EXPECT_EQ(position, 5) << "an insertion goes after the card, not between its lines";
    ASSERT_FALSE(commands.MoveUp({4}));
    EXPECT_EQ(Lines(), (std::vector<std::string>{deck[0], deck[1], deck[3], deck[4], deck[2], deck[5], deck[6], deck[7]}));
    ASSERT_FALSE(commands.Delete({3}, false));
    EXPECT_EQ(Lines(), (std::vector<std::string>{deck[0], deck[1], deck[2], deck[5], deck[6], deck[7]}));
    ExpectInStep();
  }
}

// An indicator behind a comment ("(fit)-1") begins its sequence's cards as
// a bare one does.
TEST_F(EditorCommandsTest, IndicatorBehindAComment) {
  const std::vector<std::string> deck = {" /T/", " 0", " 3. 1. ;", " SENTINEL", " /FIT/", "(fit)-1",
                                         " 10. 1. 1. 1. 0.1 ;", " SENTINEL", " SENTINEL"};
  Load(deck);
  EXPECT_FALSE(commands.ElementsFit(6)) << "a card goes right below it";
  EXPECT_EQ(commands.MoveUp({6}).text, kSequenceTop);
  EXPECT_EQ(commands.ElementsFit(5).text, "Elements go between an indicator and its SENTINEL only !");
}

// A line whose first word is SENTINEL closes its sequence as a bare one
// does, behind any blank (a carriage return inside the line too): no card
// moves or goes past it.
TEST_F(EditorCommandsTest, SentinelWithMoreOnItsLine) {
  for (const char* sentinel : {" SENTINEL (basic)", "SENTINEL\r\r 0"}) {
    SCOPED_TRACE(sentinel);
    const std::vector<std::string> deck = {" /T/", " 0", " 3. 1. ;", sentinel, " /FIT/", " -1",
                                           " 10. 1. 1. 1. 0.1 ;", " SENTINEL", " SENTINEL"};
    Load(deck);
    EXPECT_EQ(commands.MoveDown({2}).text, kSequenceBottom);
    EXPECT_EQ(commands.MoveUp({6}).text, kSequenceTop);
    EXPECT_EQ(commands.ElementsFit(4).text, "Elements go between an indicator and its SENTINEL only !");
    EXPECT_EQ(commands.CardLines(6), (EditorCommands::Selection{6}));
    EXPECT_EQ(Lines(), deck);
  }
}

// A card whose label stands on a line of its own below blank lines is one
// card: nothing goes between its lines, and it moves whole.
TEST_F(EditorCommandsTest, CardGoingOnWithALabelLine) {
  const std::vector<std::string> deck = {" /T/", " 0", " 3. 1. ;", "4. 1.6 9.74 0.", "", " /B1/ ;", " SENTINEL",
                                         " SENTINEL"};
  Load(deck);
  EXPECT_EQ(commands.CardLines(5), (EditorCommands::Selection{3, 4, 5}));
  int32_t position = 0;
  ASSERT_FALSE(commands.InsertPosition({4}, EditorCommands::Source::kPaste, false, &position));
  EXPECT_EQ(position, 6);
  EXPECT_FALSE(commands.ElementsFit(6)) << "after the card, elements fit";
  ASSERT_FALSE(commands.MoveUp({5}));
  EXPECT_EQ(Lines(), (std::vector<std::string>{deck[0], deck[1], deck[3], deck[4], deck[5], deck[2], deck[6], deck[7]}));
  ExpectInStep();
  // Its name line down to the SENTINEL copied: the whole card and the
  // SENTINEL, which go nowhere inside a sequence.
  ASSERT_FALSE(commands.Copy({4, 5, 6}));
  EXPECT_EQ(commands.Paste({1}, false).text, "A sequence goes after a SENTINEL, up to a SENTINEL of its own !");
  EXPECT_EQ(Lines(), (std::vector<std::string>{deck[0], deck[1], deck[3], deck[4], deck[5], deck[2], deck[6], deck[7]}));
}

// A card whose type code stands alone on its line, copied down to the
// SENTINEL, is no sequence's body: it goes nowhere inside a sequence. A
// body fits only below a title that has none.
TEST_F(EditorCommandsTest, CardFromALoneTypeCodeToTheSentinelIsNoSequence) {
  const std::vector<std::string> deck = {" /T/", " 0", "1", "", " /B1/ ;", " SENTINEL", " SENTINEL"};
  Load(deck);
  ASSERT_FALSE(commands.Copy({4, 5}));
  EXPECT_EQ(buffer, (std::vector<std::string>{"1", "", " /B1/ ;", " SENTINEL"}));
  for (int32_t at : {3, 5}) {
    EXPECT_EQ(commands.Paste({at}, false).text, "A sequence goes after a SENTINEL, up to a SENTINEL of its own !")
        << "after line " << at;
  }
  EXPECT_EQ(Lines(), deck);
  Load({" /T/", " 0", " 3. 1. ;", " SENTINEL", " /FIT/"});
  buffer = {" -1", " 10. 1. 1. 1. 0.1 ;", " SENTINEL", " SENTINEL"};
  EXPECT_FALSE(commands.Paste({4}, false)) << "below a title with no body, at the end";
  EXPECT_EQ(count, 9);
}

// A card begun behind a card's comment goes on over the next line: the
// three slots are one card for insertions and moves.
TEST_F(EditorCommandsTest, CardBegunBehindACardsComment) {
  // Its type code with a point, or a lone integer.
  for (const char* comment : {"_(between)3.", "_(between)3"}) {
    SCOPED_TRACE(comment);
    const std::vector<std::string> deck = {" /T/", " 0", " 3. 1.5 ; ", comment, " 0.25 ;", " 3. 1. ;",
                                           " SENTINEL", " SENTINEL"};
    Load(deck);
    EXPECT_EQ(commands.CardLines(4), (EditorCommands::Selection{2, 3, 4}));
    int32_t position = 0;
    ASSERT_FALSE(commands.InsertPosition({3}, EditorCommands::Source::kInsert, false, &position));
    EXPECT_EQ(position, 5);
    ASSERT_FALSE(commands.MoveDown({2}));
    EXPECT_EQ(Lines(),
              (std::vector<std::string>{deck[0], deck[1], deck[5], deck[2], deck[3], deck[4], deck[6], deck[7]}));
    ExpectInStep();
    // The comment's slot, which holds the card's first word, is a line of
    // the card: it moves, goes and is copied with it.
    for (int32_t line : {4, 3}) {
      Load(deck);
      ASSERT_FALSE(commands.MoveDown({line})) << "line " << line << " moves the card whole";
      EXPECT_EQ(Lines(),
                (std::vector<std::string>{deck[0], deck[1], deck[5], deck[2], deck[3], deck[4], deck[6], deck[7]}));
    }
    Load(deck);
    ASSERT_FALSE(commands.Copy({3}));
    EXPECT_EQ(buffer, (std::vector<std::string>{deck[2], deck[3], deck[4]}));
    ASSERT_FALSE(commands.Delete({3}, false));
    EXPECT_EQ(Lines(), (std::vector<std::string>{deck[0], deck[1], deck[5], deck[6], deck[7]}));
    ExpectInStep();
  }
}

// Several lines moved at once: a card's comment selected on its own moves
// alone, and the card above it passes only the card, not lines that move
// with another block (a card over lines stays whole).
TEST_F(EditorCommandsTest, SeveralBlocksPassOnlyTheLinesBetweenThem) {
  const std::vector<std::string> deck = {" /T/", " 0", " 13. 48. ;", " 3. 0.1 ;", "_(c)", " 3. 0.2 ;",
                                         "4. 1.6 9.74 0.", "", " /B1/ ;", " SENTINEL", " SENTINEL"};
  Load(deck);
  ASSERT_FALSE(commands.MoveDown({2, 4, 5}));
  EXPECT_EQ(Lines(), (std::vector<std::string>{deck[0], deck[1], deck[3], deck[2], deck[6], deck[7], deck[8], "(c)",
                                               deck[5], deck[9], deck[10]}));
  ExpectInStep();
  // Upwards: a card below two comments of the card above, the first of
  // them selected, passes the comment left, not the card: the selection
  // keeps its order.
  const std::vector<std::string> up = {" /T/", " 0", " 3. 0.1 ;", "_(a)", "_(b)", " 3. 0.2 ;", " SENTINEL",
                                       " SENTINEL"};
  Load(up);
  ASSERT_FALSE(commands.MoveUp({3, 5}));
  EXPECT_EQ(Lines(), (std::vector<std::string>{up[0], up[1], "(a)", up[2], up[5], up[4], up[6], up[7]}));
  ExpectInStep();
}

// A comment typed over a line's comment stays on that line, in parentheses (after a
// SENTINEL no comment line may stand); over a comment line it stays one.
TEST_F(EditorCommandsTest, CommentTypedOverACommentStaysWhereItWas) {
  Load({" /T/", " 0", " 3. 1. ;", "_(c)", "(only a comment)", " SENTINEL ", "_(basic)", " SENTINEL"});
  ASSERT_FALSE(commands.ReplaceLine(6, "(note)"));
  ASSERT_FALSE(commands.ReplaceLine(4, "<other>"));
  ASSERT_FALSE(commands.ReplaceLine(3, "<in brackets>"));
  EXPECT_EQ(Lines(), (std::vector<std::string>{" /T/", " 0", " 3. 1. ;", "_(in brackets)", "<other>", " SENTINEL ",
                                               "_(note)", " SENTINEL"}));
  ExpectInStep();
}

}  // namespace

namespace {

// A deck of three sequences: the basic one, a fit sequence with its title
// and one without.
const std::vector<std::string> kSequences = {
    " /T/",                     // 0
    " 0",                       // 1
    " 3. 1.0 /D1/ ;",           // 2
    " 5. 0.5 5.0 100.0 /Q/ ;",  // 3
    " SENTINEL",                // 4
    " /FIT1/",                  // 5
    " -1",                      // 6
    " 10. 1. 1. 1. 0.1 /F/ ;",  // 7
    " SENTINEL",                // 8
    " -9",                      // 9: a fit sequence without a title
    " 5.01 /Q/ ;",              // 10
    " SENTINEL",                // 11
    " SENTINEL",                // 12
};

const char kHeadStays[] = "Title and indicator line stay in place !";
const char kSentinelStays[] = "A SENTINEL stays in place !";
const char kGoesWhole[] = "A sequence's title, indicator and SENTINEL go only with the whole sequence !";

}  // namespace

// Every sequence's head (its title and indicator) and every SENTINEL stay
// in place: no move, no delete of them alone, also when the deck does not
// read (no closing SENTINEL). Nothing changes.
TEST_F(EditorCommandsTest, EverySequencesHeadAndSentinelStayInPlace) {
  std::vector<std::string> unclosed = kSequences;
  unclosed.pop_back();
  const struct {
    int32_t line;
    const char* refusal;
  } cases[] = {
      {4, kSentinelStays}, {5, kHeadStays}, {6, kHeadStays},     {8, kSentinelStays},
      {9, kHeadStays},     {11, kSentinelStays}, {12, kSentinelStays},
  };
  for (const std::vector<std::string>& deck : {kSequences, unclosed}) {
    for (const auto& c : cases) {
      if (c.line >= static_cast<int32_t>(deck.size())) continue;
      SCOPED_TRACE("line " + std::to_string(c.line) + (deck.size() < kSequences.size() ? ", unclosed" : ""));
      Load(deck);
      EXPECT_EQ(commands.MoveUp({c.line}).text, c.refusal);
      const bool last = c.line + 1 == static_cast<int32_t>(deck.size());
      EXPECT_EQ(commands.MoveDown({c.line}).text, last ? "Bottom reached !" : c.refusal);
      EXPECT_EQ(commands.MoveDown({2, c.line}).text, last ? "Bottom reached !" : c.refusal) << "with a card";
      EXPECT_EQ(commands.Delete({c.line}, false).text, kGoesWhole);
      EXPECT_EQ(Lines(), deck);
      ExpectInStep();
    }
  }
  // The cards between them still move, up to them.
  Load(kSequences);
  EXPECT_EQ(commands.MoveUp({7}).text, kSequenceTop);
  EXPECT_EQ(commands.MoveDown({7}).text, kSequenceBottom);
  ASSERT_FALSE(commands.MoveDown({2}));
  EXPECT_EQ(store.lines[3], kSequences[2]);
}

// A whole fit sequence, from its title (or indicator) to its SENTINEL, may
// go; a part of its head or its SENTINEL may not.
TEST_F(EditorCommandsTest, AFitSequenceIsDeletedWholeOnly) {
  const struct {
    std::vector<int32_t> selected;
    bool refused;
  } cases[] = {
      {{5, 6, 7, 8}, false}, {{9, 10, 11}, false}, {{5, 6}, true},  {{6, 7, 8}, true},
      {{5, 8}, true},        {{7, 8}, true},       {{8, 9, 10, 11}, true}, {{3, 4}, true},
      {{5, 6, 7, 8, 9, 10, 11}, false},
  };
  for (const auto& c : cases) {
    std::string selected;
    for (int32_t i : c.selected) selected += " " + std::to_string(i);
    SCOPED_TRACE("lines" + selected);
    Load(kSequences);
    const EditorNotice notice = commands.Delete(c.selected, false);
    if (c.refused) {
      EXPECT_EQ(notice.text, kGoesWhole);
      EXPECT_EQ(Lines(), kSequences);
    } else {
      EXPECT_FALSE(notice) << notice.text;
      EXPECT_EQ(count, static_cast<int32_t>(kSequences.size() - c.selected.size()));
      EXPECT_TRUE(commands.ReadSequences().sound) << commands.ReadSequences().problem;
    }
    ExpectInStep();
  }
  // Cut and pasted after the last fit sequence: the sequences read.
  Load(kSequences);
  ASSERT_FALSE(commands.Delete({5, 6, 7, 8}, false));
  ASSERT_FALSE(commands.Paste({7}, false));
  EXPECT_EQ(Lines(), (std::vector<std::string>{kSequences[0], kSequences[1], kSequences[2], kSequences[3],
                                               kSequences[4], kSequences[9], kSequences[10], kSequences[11],
                                               kSequences[5], kSequences[6], kSequences[7], kSequences[8],
                                               kSequences[12]}));
}

// A line edited as text (or several lines at once, or over an element
// dialog) keeps its place in the deck's sequences: a SENTINEL stays one, a
// title a title (or nothing), an indicator an indicator; and no card
// becomes a line that ends or begins a sequence. Refused whole, nothing
// changed.
TEST_F(EditorCommandsTest, EditedLinesKeepTheirPlaceInTheSequences) {
  const char kIndicatorStays[] = "An indicator stays an indicator (-1 or -9 in a fit sequence) !";
  const char kTitleStays[] = "A fit sequence's title stays a title between two '/' (/title/), or none !";
  const char kDeckIndicatorStays[] =
      "The deck's indicator stays 0 (a Kalvion deck) or a positive ray count (a Zembra deck) !";
  const char kDeckTitleStays[] =
      "The first line is the deck's title: its text between two delimiters (/title/), nothing after them but a comment !";
  const char kSentinelStaysOne[] = "A SENTINEL stays a SENTINEL !";
  const std::string kBreaks = "Not done: ";
  const struct {
    int32_t line;
    const char* text;
    std::string refusal;  // empty: done
  } cases[] = {
      {1, " 3. 1. ;", kDeckIndicatorStays},
      {1, " -1", kDeckIndicatorStays},
      {1, " -9 (off)", kDeckIndicatorStays},
      {1, " 10000", ""},
      {1, " 0 (Kalvion)", ""},
      {0, "no title", kDeckTitleStays},
      {0, " /open title", kDeckTitleStays},
      {0, " /T/ 0", kDeckTitleStays},
      {0, "(remark)", kDeckTitleStays},
      {0, "", kDeckTitleStays},
      {0, " 'Beam line' (remark)", ""},
      {0, "/New/", ""},
      {5, " 'FIT'", kTitleStays},
      {5, " /FIT", kTitleStays},
      {4, " 3. 1. ;", kSentinelStaysOne},
      {4, "(basic ends)", kSentinelStaysOne},
      {4, " SENTINEL (basic)", ""},
      {5, " 3. 1. ;", kTitleStays},
      {5, " -1", kTitleStays},
      {5, " /FIT ONE/", ""},
      {5, "", ""},  // the title may go: a fit sequence may have none
      {6, " 3. 1. ;", kIndicatorStays},
      {6, " 5", kIndicatorStays},
      {6, " -9", ""},
      {9, "/NEW/", kIndicatorStays},
      {11, " 5.0 /Q/ ;", kSentinelStaysOne},
      {12, "", kSentinelStaysOne},
      {3, " SENTINEL", kBreaks},
      {3, " /X/", kBreaks},
      {10, " -1", "Not done: the deck would not read"},  // a card going on over the SENTINEL
      {7, "(no fit)", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("line " + std::to_string(c.line) + " typed as '" + c.text + "'");
    Load(kSequences);
    const EditorNotice notice = commands.ReplaceLine(c.line, c.text);
    if (c.refusal.empty()) {
      EXPECT_FALSE(notice) << notice.text;
      EXPECT_EQ(store.lines[c.line], c.text);
      EXPECT_TRUE(commands.ReadSequences().sound) << commands.ReadSequences().problem;
    } else {
      EXPECT_EQ(notice.text.compare(0, c.refusal.size(), c.refusal), 0) << notice.text;
      EXPECT_EQ(Lines(), kSequences);
    }
    ExpectInStep();
  }
  // Several lines edited as one text: all or nothing.
  Load(kSequences);
  EXPECT_EQ(commands.ReplaceLines({5, 6, 7}, "/FIT1/\r\n 3. 1. ;\r\n 10. 1. 1. 1. 0.1 /F/ ;\r\n").text, kIndicatorStays);
  EXPECT_EQ(commands.ReplaceLines({2, 3}, " 3. 2.0 /D1/ ;\r\n SENTINEL\r\n").text.compare(0, kBreaks.size(), kBreaks), 0);
  EXPECT_EQ(Lines(), kSequences);
  ASSERT_FALSE(commands.ReplaceLines({5, 6}, " /FIT2/\r\n -9\r\n"));
  EXPECT_EQ(store.lines[6], " -9");
  // Nothing goes between a title and its indicator.
  Load(kSequences);
  EXPECT_EQ(commands.ElementsFit(6).text, "Elements go between an indicator and its SENTINEL only !");
  EXPECT_EQ(commands.InsertLine(6, " 3. 1. ;").text.compare(0, kBreaks.size(), kBreaks), 0);
  EXPECT_EQ(commands.InsertLines(6, {"(between)"}).text.compare(0, kBreaks.size(), kBreaks), 0);
  EXPECT_EQ(Lines(), kSequences);
}

// Lines copied from a SENTINEL on (the end of one sequence and the start
// of the next) go only where a sequence's cards end, before its SENTINEL,
// as lines that end with a SENTINEL go only after one; a SENTINEL alone
// only at the end of the list.
TEST_F(EditorCommandsTest, LinesThatBeginWithASentinelEndASequenceOnlyWhereItsCardsEnd) {
  const char kHere[] = "Lines that begin with a SENTINEL go only where a sequence's cards end, before its SENTINEL !";
  const char kPast[] =
      "Not done: lines would stand past the SENTINEL that closes the deck, where no reader reads them !";
  std::vector<std::string> unclosed = kSequences;
  unclosed.pop_back();
  const struct {
    const char* what;
    std::vector<std::string> block;
    int32_t after;  // pasted after this line
    bool unclosed;  // into the deck without its closing SENTINEL
    const char* refusal;  // null: it fits
  } cases[] = {
      {"inside the basic sequence", {" SENTINEL", " /FIT3/", " -1", " 10. 1. ;"}, 2, false, kHere},
      {"at the end of the basic one", {" SENTINEL", " /FIT3/", " -1", " 10. 1. ;"}, 3, false, nullptr},
      {"at the end of a fit sequence", {" SENTINEL", " -9", " 10. 1. ;"}, 10, false, nullptr},
      {"after a SENTINEL", {" SENTINEL", " /FIT3/", " -1", " 10. 1. ;"}, 4, false, kHere},
      {"between SENTINEL and closing one", {" SENTINEL", " /FIT3/", " -1"}, 11, false, kHere},
      {"with its own SENTINEL", {" SENTINEL", " /FIT3/", " -1", " SENTINEL"}, 3, false, kHere},
      {"without an indicator", {" SENTINEL", " /FIT3/", " 10. 1. ;"}, 3, false, kHere},
      {"a SENTINEL alone, inside", {" SENTINEL"}, 2, false, kHere},
      {"a SENTINEL alone, before the closing one", {" SENTINEL"}, 11, false, kHere},
      {"a SENTINEL alone, past the closing one", {" SENTINEL"}, 12, false, kPast},
      {"a SENTINEL alone closing a deck that lacks it", {" SENTINEL"}, 11, true, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<std::string>& deck = c.unclosed ? unclosed : kSequences;
    Load(deck);
    buffer = c.block;
    const EditorNotice notice = commands.Paste({c.after}, false);
    if (!c.refusal) {
      EXPECT_FALSE(notice) << notice.text;
      EXPECT_EQ(count, static_cast<int32_t>(deck.size() + c.block.size()));
      EXPECT_TRUE(commands.ReadSequences().sound) << commands.ReadSequences().problem;
    } else {
      EXPECT_EQ(notice.text, c.refusal);
      EXPECT_EQ(Lines(), deck);
    }
    ExpectInStep();
  }
  // Copied as the user selects them: from the basic SENTINEL to a fit card.
  Load(kSequences);
  ASSERT_FALSE(commands.Copy({4, 5, 6, 7}));
  EXPECT_EQ(commands.Paste({2}, false).text, kHere);
  EXPECT_EQ(Lines(), kSequences);
  // Typed into the line dialog: the same rule.
  EXPECT_EQ(commands.LinesFit(3, {" SENTINEL", " /FIT3/", " -1", " 10. 1. ;"}).text, kHere);
  EXPECT_FALSE(commands.LinesFit(4, {" SENTINEL", " /FIT3/", " -1", " 10. 1. ;"}));
}

// Past the SENTINEL that closes the deck no reader reads a line: what
// stands there is no sequence's head, and may change as the user likes; a
// line typed again as it was changes nothing anywhere.
TEST_F(EditorCommandsTest, LinesPastTheDecksEndAreNoSequencesHead) {
  std::vector<std::string> deck = kSequences;
  deck.push_back(" 10020");
  deck.push_back(" /OLD/");
  Load(deck);
  EXPECT_FALSE(commands.ReplaceLine(13, " 10020"));
  EXPECT_FALSE(commands.ReplaceLine(13, " 3. 1. ;"));
  EXPECT_FALSE(commands.ReplaceLine(14, "(old)"));
  for (int32_t i = 0; i < 13; ++i) EXPECT_FALSE(commands.ReplaceLine(i, kSequences[static_cast<size_t>(i)])) << i;
  EXPECT_EQ(Lines(), (std::vector<std::string>{kSequences[0], kSequences[1], kSequences[2], kSequences[3],
                                               kSequences[4], kSequences[5], kSequences[6], kSequences[7],
                                               kSequences[8], kSequences[9], kSequences[10], kSequences[11],
                                               kSequences[12], " 3. 1. ;", "(old)"}));
}

namespace {

// A deck for the optics engine: a state card may stand before the beam
// card, no element may.
const std::vector<std::string> kBeamLine = {
    " /Beam first/",                           // 0
    " 0",                                      // 1
    " 16. 5. 2.5 ;",                           // 2
    " 1. 1. 1. 1. 1. 0. 0. 1. /B/ ;",          // 3
    " 3. 0.5 /D1/ ;",                          // 4
    " 5. 0.5 5.0 100.0 /Q1/ ;",                // 5
    " SENTINEL",                               // 6
    " /FIT/",                                  // 7
    " -1",                                     // 8
    " 10. 1. 1. 0.5 0.01 /F/ ;",               // 9
    " SENTINEL",                               // 10
    " SENTINEL",                               // 11
};
const char kBeamFirst[] = "Not done: the beam line would not begin with its beam card (1.), line ";
const char kBeamLost[] = "Not done: the beam line would lose its beam card (1.) !";

}  // namespace

// No road puts an element before the beam card of a deck that began with
// it (the engine refuses such a deck): Up over it, Down of the beam card,
// an insertion or paste before it, its delete, an edit that makes it
// another card or switches it off. State cards may go there, and the beam
// card may pass them.
TEST_F(EditorCommandsTest, NoElementGoesBeforeTheBeamCard) {
  const struct {
    const char* what;
    std::function<EditorNotice(EditorCommands&)> command;
    const char* refusal;  // nullptr: done
  } cases[] = {
      {"Up on the first element", [](EditorCommands& c) { return c.MoveUp({4}); }, kBeamFirst},
      {"Up on two elements", [](EditorCommands& c) { return c.MoveUp({4, 5}); }, kBeamFirst},
      {"Down on the beam card", [](EditorCommands& c) { return c.MoveDown({3}); }, kBeamFirst},
      {"a drift inserted before it", [](EditorCommands& c) { return c.InsertLine(3, " 3. 1. ;"); }, kBeamFirst},
      {"typed lines before it", [](EditorCommands& c) { return c.InsertLines(2, {"(c)", " 18. 0.5 1. 100. ;"}); },
       kBeamFirst},
      {"a quadrupole pasted before it",
       [](EditorCommands& c) { return c.Copy({5}) ? c.Copy({5}) : c.Paste({3}, true); }, kBeamFirst},
      {"its delete", [](EditorCommands& c) { return c.Delete({3}, false); }, kBeamLost},
      {"its delete with the state card", [](EditorCommands& c) { return c.Delete({2, 3}, false); }, kBeamLost},
      {"made a drift", [](EditorCommands& c) { return c.ReplaceLine(3, " 3. 1. ;"); }, kBeamLost},
      {"switched off", [](EditorCommands& c) { return c.ReplaceLine(3, " -1. 1. 1. 1. 1. 0. 0. 1. /B/ ;"); }, kBeamLost},
      {"the state card made an element", [](EditorCommands& c) { return c.ReplaceLine(2, " 20. 30. ;"); }, kBeamFirst},
      {"the state card as lines", [](EditorCommands& c) { return c.ReplaceLines({2, 3}, " 3. 1. ;\r\n 1. 1. 1. 1. 1. 0. 0. 1. ;\r\n"); },
       kBeamFirst},
      // What the engine takes before the beam card.
      {"the beam card up over the state card", [](EditorCommands& c) { return c.MoveUp({3}); }, nullptr},
      {"a units card inserted before it", [](EditorCommands& c) { return c.InsertLine(3, " 15. 8. /MM/ ;"); }, nullptr},
      {"a switched-off drift before it", [](EditorCommands& c) { return c.InsertLine(3, " -3. 1. ;"); }, nullptr},
      {"a repeat block around it",
       [](EditorCommands& c) {
         if (EditorNotice n = c.InsertLine(6, " 9. 0. ;")) return n;
         return c.InsertLine(2, " 9. 2. ;");
       },
       nullptr},
      {"the first element's value changed", [](EditorCommands& c) { return c.ReplaceLine(4, " 3. 0.75 /D1/ ;"); },
       nullptr},
      {"a fit sequence's card moved", [](EditorCommands& c) { return c.InsertLine(9, " 3. 1. ;"); }, nullptr},
      {"its delete with another beam card behind it",
       [](EditorCommands& c) {
         if (EditorNotice n = c.InsertLine(4, " 1. 2. 2. 2. 2. 0. 0. 1. /B2/ ;")) return n;
         return c.Delete({3}, false);
       },
       nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Load(kBeamLine);
    const EditorNotice notice = c.command(commands);
    if (c.refusal) {
      EXPECT_EQ(notice.text.compare(0, std::strlen(c.refusal), c.refusal), 0) << notice.text;
      EXPECT_EQ(Lines(), kBeamLine);
    } else {
      EXPECT_FALSE(notice) << notice.text;
      EXPECT_TRUE(commands.Reading().beamFirst);
    }
    ExpectInStep();
  }
  // A deck that did not begin with its beam card is left to the user.
  std::vector<std::string> late = kBeamLine;
  std::swap(late[3], late[4]);
  Load(late);
  EXPECT_FALSE(commands.Reading().beamFirst);
  EXPECT_FALSE(commands.MoveUp({5}));
  // Nor does the rule hold a deck turned into the engine's by its
  // indicator: its beam line is the user's to set out.
  late[1] = " 10000";
  Load(late);
  EXPECT_FALSE(commands.ReplaceLine(1, " 0"));
  // The element dialog asks first, nothing changed.
  Load(kBeamLine);
  EXPECT_EQ(commands.TryReplaceLine(3, " 3. 1. ;").text, kBeamLost);
  EXPECT_EQ(commands.TryInsertLine(3, " 3. 1. ;").text.compare(0, std::strlen(kBeamFirst), kBeamFirst), 0);
  EXPECT_FALSE(commands.TryReplaceLine(4, " 3. 2. /D1/ ;"));
  EXPECT_EQ(Lines(), kBeamLine);
}

// A line typed or edited so that the keyword editor would stop reading
// the deck (a number written as only some readers take it, an open
// label) or SEQED32 would not see its SENTINEL is refused with the reason,
// on every road, in a deck that read.
TEST_F(EditorCommandsTest, LinesTheOtherReadersWouldNotTakeAreRefused) {
  const std::string kRead = "Not done: the deck would not read (";
  const struct {
    const char* what;
    std::function<EditorNotice(EditorCommands&)> command;
    std::string reason;  // empty: done
  } cases[] = {
      {"a lower-case exponent", [](EditorCommands& c) { return c.ReplaceLine(4, " 3. 1.5e-3 /D1/ ;"); },
       kRead + "KEYED32 stops at 'e-3' in column 8, line 5)"},
      {"a D exponent typed", [](EditorCommands& c) { return c.InsertLines(5, {" 3. 1.5D0 ;"}); },
       kRead + "KEYED32 stops at 'D0' in column 8, line 6)"},
      {"past single precision", [](EditorCommands& c) { return c.ReplaceLine(4, " 3. 1E39 /D1/ ;"); },
       kRead + "KEYED32 stops"},
      {"a label left open", [](EditorCommands& c) { return c.ReplaceLine(4, " 3. 0.65 /"); }, kRead},
      {"a SENTINEL past column 10", [](EditorCommands& c) { return c.ReplaceLine(6, "           SENTINEL"); },
       kRead + "SEQED32 sees a SENTINEL only in the first 10 columns, line 7)"},
      {"a value too many", [](EditorCommands& c) { return c.ReplaceLine(4, " 3. 1. 2. /D1/ ;"); },
       kRead + "a card holds more values than its type takes, line 5)"},
      {"a capital exponent", [](EditorCommands& c) { return c.ReplaceLine(4, " 3. 1.5E-3 /D1/ ;"); }, ""},
      {"a SENTINEL in column 10", [](EditorCommands& c) { return c.ReplaceLine(6, "         SENTINEL"); }, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Load(kBeamLine);
    const EditorNotice notice = c.command(commands);
    if (c.reason.empty()) {
      EXPECT_FALSE(notice) << notice.text;
    } else {
      EXPECT_EQ(notice.text.compare(0, c.reason.size(), c.reason), 0) << notice.text;
      EXPECT_EQ(Lines(), kBeamLine);
    }
  }
}
