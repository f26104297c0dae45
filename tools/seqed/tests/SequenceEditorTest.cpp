#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "MakeUpdateCard.h"
#include "ParseCode.h"
#include "SequenceEditor.h"
#include "TextFile.h"

namespace seqed {
namespace {

TEST(ParseCode, ReadsTheCommandForms) {
  struct Case {
    const char* text;
    int nr, mr, lr;
    bool comma, error;
  } cases[] = {
      {"2", 2, 0, 0, false, false},
      {"-2", -2, 0, 0, false, false},
      {"2,0", 2, 0, 0, true, false},
      {"2,-3:5", 2, -3, 5, true, false},
      {"2,-3:-5", 2, -3, -5, true, false},
      {" 3,12", 3, 12, 0, true, false},   // a command letter replaced by a blank
      {"  3", 0, 0, 0, false, false},     // scanning stops at the second blank
      {"", 0, 0, 0, false, false},
      {"2, junk", 2, 0, 0, true, false},  // only the text before the first blank counts
      {"+4", 4, 0, 0, false, false},
      {"2:5", 0, 0, 0, false, true},      // a colon without a comma
      {"2:3,4", 0, 0, 0, true, true},     // colon before the comma
      {"2,3,4", 0, 0, 0, true, true},
      {"x", 0, 0, 0, false, true},
      {"-", 0, 0, 0, false, true},
      {"12345", 0, 0, 0, false, true},    // more than 4 characters
      {"9999,-999", 9999, -999, 0, true, false},
      {"s   x", 0, 0, 0, false, true},
  };
  for (const auto& c : cases) {
    CommandCode code = ParseCode(c.text);
    EXPECT_EQ(code.error, c.error) << c.text;
    EXPECT_EQ(code.comma, c.comma) << c.text;
    if (!c.error) {
      EXPECT_EQ(code.nr, c.nr) << c.text;
      EXPECT_EQ(code.mr, c.mr) << c.text;
      EXPECT_EQ(code.lr, c.lr) << c.text;
    }
  }
}

TEST(MakeUpdateCard, FifteenColumnsPerList) {
  EXPECT_EQ(MakeUpdateCard(1, "F1  "), "  10.0 /F1/ ;  ");
  EXPECT_EQ(MakeUpdateCard(2, "FIT9"), " -10.0 /FIT9/ ;");
  EXPECT_EQ(MakeUpdateCard(3, "Q"), "  5.01 /Q/ ;   ");
  EXPECT_EQ(MakeUpdateCard(4, "Q12 "), "  5.0  /Q12/ ; ");
  EXPECT_EQ(MakeUpdateCard(1, " Q1 "), "  10.0 / Q1/ ; ");  // leading blanks are part of the label
}

class EditorWrite : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = "seqed_test_FOR001.DAT";
    std::ofstream(path_, std::ios::binary) << kDeck;
  }
  void TearDown() override { std::remove(path_.c_str()); }

  std::string Deck() const {
    std::ifstream in(path_, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  static constexpr const char* kDeck =
      "/T/\r\n 0\r\n3. 1. ;\r\nSENTINEL\r\n -1\r\n  10.0 /F1/ ;\r\n SENTINEL\r\nSENTINEL\r\n";
  std::string path_;
};

TEST_F(EditorWrite, FailedWriteKeepsDeckAndReturnsToPrompt) {
  int attempts = 0;
  std::vector<std::string> second;
  auto writer = [&](const std::string& path, const std::vector<std::string>& lines, std::string* error) {
    if (++attempts == 1) {
      *error = "disk full";
      return false;
    }
    second = lines;
    return textfile::WriteLines(path, lines, error);
  };
  std::istringstream in("\n\n");
  std::ostringstream out;
  SequenceEditor editor(in, out, writer);
  EXPECT_EQ(editor.Run(path_), 0);
  std::string text = out.str();
  size_t failed = text.find(" FOR001.DAT not modified: disk full\n");
  size_t modified = text.find(" FOR001.DAT modified.\n");
  ASSERT_NE(failed, std::string::npos) << text;
  ASSERT_NE(modified, std::string::npos) << text;
  EXPECT_LT(failed, modified);
  EXPECT_EQ(attempts, 2);
  // The retry writes the same deck: the failed attempt left the table alone
  // (the plot mark is placed once, not twice).
  std::vector<std::string> want{"/T/", " 0", "3. 1. ;", "SENTINEL", " /*PLOT*/", " -1", "  10.0 /F1/ ;",
                                " SENTINEL", "SENTINEL"};
  EXPECT_EQ(second, want);
}

TEST_F(EditorWrite, EndOfInputWritesNothing) {
  std::istringstream in("D2\n");
  std::ostringstream out;
  auto writer = [](const std::string&, const std::vector<std::string>&, std::string*) {
    ADD_FAILURE() << "no write expected";
    return false;
  };
  SequenceEditor editor(in, out, writer);
  EXPECT_EQ(editor.Run(path_), 0);
  EXPECT_EQ(Deck(), kDeck);
}

}  // namespace
}  // namespace seqed
