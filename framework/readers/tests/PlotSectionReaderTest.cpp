/*
 * Runs PlotSectionReader over a listing built as column-placed text, with a deck file beside it.
 * Columns places text at fixed columns. Head, Sigma and Transform use it to write a block head, a
 * position line with five more sigma lines, and a transform part. Listing joins them into one
 * listing with a decoy block before the *PLOT* line and several awkward layouts after it. The
 * fixture writes both files before the reader opens them. Each parameterised case runs once with
 * LF line ends and once with CRLF.
 */
#include "PlotSectionReader.h"

#include <gtest/gtest.h>

#include "Fixtures.h"

using fixtures::TempFile;
using fixtures::WithCrLf;

namespace {

// A line with each text starting at its 1-based column.
std::string Columns(std::initializer_list<std::pair<size_t, std::string>> parts) {
  // Pads with spaces up to the part's column and then overwrites from there. For
  // {{2,"ab"},{5,"c"}} this gives " ", then " ab", then " ab ", then " ab c". A part that starts
  // inside earlier text overwrites that text.
  std::string line;
  for (const auto& p : parts) {
    if (line.size() < p.first - 1) line.resize(p.first - 1, ' ');
    line.replace(p.first - 1, p.second.size(), p.second);
  }
  return line;
}

std::string Head(const std::string& name, const std::string& label) {
  // The expected lines show the label at column 34 coming back as a four-character field, so " Q1
  // " and "Q1" are different labels.
  return Columns({{2, name}, {20, "3."}, {34, label}, {40, "L = 1.0"}}) + "\n";
}

// The position line and five more sigma lines; sigma text from column 71.
std::string Sigma(const std::string& z, const std::string& tag, bool twoUnits = false) {
  // The two-unit form is used for the *Z RO* block and ends at column 68, before the sigma text at
  // 71.
  std::string position = twoUnits ? Columns({{2, z}, {14, "M"}, {18, "CM"}, {22, "0.0"}, {30, "0.0"}, {38, "0.0"},
                                             {46, "MR"}, {50, "0.0"}, {58, "0.0"}, {66, "GEV"}})
                                  : Columns({{2, z}, {14, "M"}, {19, "0.0000"}, {30, "0.0000"}, {41, "CM   centre"}});
  // Placing the text at column 71 and cutting off the first 70 characters leaves only "x  <tag>0".
  // The next line then places that text after the position line.
  std::string text = Columns({{71, "x  " + tag + "0"}}).substr(70);
  std::string out = Columns({{1, position}, {71, text}}) + "\n";
  // Text before column 71 must be dropped, so GetSigmaLine(5) gives "s5 <tag>".
  for (int i = 1; i < 6; ++i) out += Columns({{4, "left part"}, {71, "s" + std::to_string(i) + " " + tag}}) + "\n";
  return out;
}

std::string Transform(const std::string& tag) {
  std::string out = " *TRANSFORM 1*\n";
  for (int i = 1; i <= 6; ++i) out += Columns({{3, "X"}, {10, "t" + std::to_string(i) + " " + tag}}) + "\n";
  return out;
}

// Before the plot section a block head that must not be found.
std::string Listing() {
  // Each part after *PLOT* tests a different way of reaching the next head: the passed-over line,
  // the *XX* line, the block with no transform part, and the head that follows the sigma lines
  // directly. The block before *PLOT* must never be found.
  return std::string(" KALVION standard run\n") + Head("*DRIFT*", "XX") + Sigma("0.500", "before") +
         "\n *PLOT*   Beam line A\n\n" +
         Head("*DRIFT*", "D1") + "   passed-over line\n" + Sigma("1.500", "D1") + Transform("D1") +
         " *XX* not a block\n" +
         Head("*QUAD*", " Q1 ") + Sigma("1.800", "QA") +        // no transform part
         Head("*QUAD*", "Q1") + Sigma("2.400", "QB") +          // head right after the sigma lines
         Head("*Z RO*", "ROT") + Sigma("3.000", "Z", true) + Transform("Z") +
         "\n  end of the plot section\n";
}

class PlotSectionReaderTest : public ::testing::TestWithParam<bool> {
protected:
  PlotSectionReaderTest()
      : listing("psr_listing.dat", GetParam() ? WithCrLf(Listing()) : Listing()),
        deck("psr_deck.dat", " /*PLOT* Beam line A/\n"),
        reader(listing.path(), deck.path()) {}

  // Declared before reader, so both files exist when reader's constructor runs. Members initialise
  // in declaration order.
  TempFile listing, deck;
  PlotSectionReader reader;
};

TEST_P(PlotSectionReaderTest, WalksTheBlocks) {
  EXPECT_STREQ(reader.GetTitle(), " Beam line A");
  ASSERT_TRUE(reader.IsOpen());
  const char* s = reader.Next();
  ASSERT_NE(s, nullptr);
  // The block before *PLOT* is skipped. z is given in ten columns with three decimals, followed by
  // "m" and the label field.
  EXPECT_STREQ(s, "     1.500 m     D1  ");
  EXPECT_STREQ(reader.GetSigmaLine(0), "x  D10");
  EXPECT_STREQ(reader.GetSigmaLine(5), "s5 D1");
  EXPECT_EQ(reader.GetSigmaLine(6), nullptr);
  EXPECT_EQ(reader.GetSigmaLine(-1), nullptr);
  EXPECT_STREQ(reader.GetTransformLine(0), "      *TRANSFORM 1*");
  EXPECT_STREQ(reader.GetTransformLine(1), "t1 D1");
  EXPECT_STREQ(reader.GetTransformLine(6), "t6 D1");
  EXPECT_EQ(reader.GetTransformLine(7), nullptr);

  ASSERT_NE(s = reader.Next(), nullptr);
  EXPECT_STREQ(s, "     1.800 m      Q1 ");
  EXPECT_STREQ(reader.GetSigmaLine(1), "s1 QA");
  // A block with no transform part gives null, not the D1 block's lines.
  EXPECT_EQ(reader.GetTransformLine(0), nullptr) << "no transform part";
  EXPECT_EQ(reader.GetTransformLine(3), nullptr);

  ASSERT_NE(s = reader.Next(), nullptr) << "the head after the sigma lines is read again";
  EXPECT_STREQ(s, "     2.400 m     Q1  ");

  ASSERT_NE(s = reader.Next(), nullptr);
  EXPECT_STREQ(s, "     3.000 m     ROT ") << "a position line with two unit columns";
  EXPECT_STREQ(reader.GetTransformLine(2), "t2 Z");

  EXPECT_EQ(reader.Next(), nullptr);
  EXPECT_EQ(reader.Next(), nullptr);
}

TEST_P(PlotSectionReaderTest, StepsByPositionAndLabel) {
  // NextAtZ moves to the next block whose z is not below the argument. From 1.500, a z of 2.0
  // skips 1.800 and lands on 2.400, and a z of 2.4 also gives 2.400.
  const char* s = reader.NextAtZ(0.0f);
  ASSERT_NE(s, nullptr);
  EXPECT_STREQ(s, "     1.500 m     D1  ");
  reader.Rewind();
  ASSERT_NE(s = reader.NextAtZ(-5.0f), nullptr);
  EXPECT_STREQ(s, "     1.500 m     D1  ");
  ASSERT_NE(s = reader.NextAtZ(2.0f), nullptr);
  EXPECT_STREQ(s, "     2.400 m     Q1  ");
  reader.Rewind();
  ASSERT_NE(s = reader.NextAtZ(2.4f), nullptr);
  EXPECT_STREQ(s, "     2.400 m     Q1  ") << "at z counts";

  reader.Rewind();
  ASSERT_NE(s = reader.NextWithLabel("Q1"), nullptr);
  EXPECT_STREQ(s, "     2.400 m     Q1  ") << "' Q1 ' is another label";
  reader.Rewind();
  ASSERT_NE(s = reader.NextWithLabel("ROT"), nullptr);
  EXPECT_STREQ(s, "     3.000 m     ROT ");
  reader.Rewind();
  EXPECT_EQ(reader.NextWithLabel("ROTATE"), nullptr) << "longer than any label";
  reader.Rewind();
  EXPECT_EQ(reader.NextWithLabel("XX"), nullptr) << "before the plot section";
}

// Previous first gives back the block just shown, then each earlier one. It also reloads that
// block's transform lines, as the checks at 1.800 and 1.500 show.
TEST_P(PlotSectionReaderTest, PreviousTakesBackTheLastStep) {
  ASSERT_NE(reader.Next(), nullptr);
  const char* s = reader.Previous();
  ASSERT_NE(s, nullptr);
  EXPECT_STREQ(s, "     1.500 m     D1  ");
  EXPECT_EQ(reader.Previous(), nullptr);

  reader.Rewind();
  reader.Next();
  reader.Next();
  reader.Next();
  ASSERT_NE(s = reader.Previous(), nullptr);
  EXPECT_STREQ(s, "     2.400 m     Q1  ") << "the block just shown";
  ASSERT_NE(s = reader.Previous(), nullptr);
  EXPECT_STREQ(s, "     1.800 m      Q1 ");
  EXPECT_EQ(reader.GetTransformLine(0), nullptr);
  ASSERT_NE(s = reader.Previous(), nullptr);
  EXPECT_STREQ(s, "     1.500 m     D1  ");
  EXPECT_STREQ(reader.GetTransformLine(0), "      *TRANSFORM 1*");
  EXPECT_EQ(reader.Previous(), nullptr);
}

TEST_P(PlotSectionReaderTest, RewindEmptiesTheSavedPositions) {
  reader.Next();
  reader.Next();
  reader.Rewind();
  EXPECT_EQ(reader.Previous(), nullptr);
  const char* s = reader.Next();
  ASSERT_NE(s, nullptr);
  EXPECT_STREQ(s, "     1.500 m     D1  ");
}

INSTANTIATE_TEST_SUITE_P(LineEnds, PlotSectionReaderTest, ::testing::Values(false, true));

// Only 1000 steps are kept. The 1001st step by Next, NextAtZ or NextWithLabel gives null, and one
// Previous frees a place for block 1001.
TEST(PlotSectionReader, TheThousandAndFirstStepGivesNoLine) {
  std::string text = " *PLOT* many\n";
  for (int i = 1; i <= 1002; ++i) text += Head("*DRIFT*", "D") + Sigma(std::to_string(i) + ".0", "D");
  TempFile listing("psr_many.dat", text);
  TempFile deck("psr_many_deck.dat");
  PlotSectionReader reader(listing.path(), deck.path());
  for (int i = 1; i <= 1000; ++i) ASSERT_NE(reader.Next(), nullptr) << i;
  EXPECT_EQ(reader.Next(), nullptr);
  EXPECT_EQ(reader.NextAtZ(1.0f), nullptr);
  EXPECT_EQ(reader.NextWithLabel("D"), nullptr);
  const char* s = reader.Previous();
  ASSERT_NE(s, nullptr);
  EXPECT_STREQ(s, "  1000.000 m     D   ");
  ASSERT_NE(s = reader.Next(), nullptr) << "one position free again";
  EXPECT_STREQ(s, "  1001.000 m     D   ");
}

TEST(PlotSectionReader, ListingsWithoutBlocks) {
  TempFile deck("psr_deck2.dat");
  struct Case {
    const char* name;
    std::string text;
  } cases[] = {
      {"no *PLOT* line", Head("*DRIFT*", "D1") + Sigma("1.0", "D1")},
      {"*PLOT* not in columns 2-7", "*PLOT*\n" + Head("*DRIFT*", "D1") + Sigma("1.0", "D1")},
      {"head without position line", " *PLOT*\n" + Head("*DRIFT*", "D1") + "  1.0 m only\n"},
      {"end mark before the block", " *PLOT*\n\x1a" + Head("*DRIFT*", "D1") + Sigma("1.0", "D1")},
      {"empty", ""},
  };
  for (const Case& c : cases) {
    TempFile listing("psr_none.dat", c.text);
    PlotSectionReader reader(listing.path(), deck.path());
    EXPECT_EQ(reader.Next(), nullptr) << c.name;
  }
  // The reader on this path is expected not to open, and then every step gives null.
  TempFile missing("psr_missing.dat");
  PlotSectionReader reader(missing.path(), deck.path());
  EXPECT_FALSE(reader.IsOpen());
  EXPECT_EQ(reader.Next(), nullptr);
  EXPECT_EQ(reader.Previous(), nullptr);
}

// The expectations show each field cut to 99 characters. A line shorter than its field's column
// gives "", and so does a transform line past the end of the file.
TEST(PlotSectionReader, LongAndShortLinesStayInTheirFields) {
  std::string longSigma = Columns({{2, "1.0"}, {14, "M"}, {19, "0.0"}, {30, "0.0"}, {41, "CM x"},
                                   {71, std::string(150, 's')}}) + "\n";
  std::string text = " *PLOT*\n" + Columns({{2, "*QU"}, {34, "Q9"}, {300, "tail"}}) + "\n" + longSigma +
                     " short\n \n \n \n \n" +  // sigma lines shorter than column 71
                     " *TRANSFORM 1*\n" + Columns({{10, std::string(150, 't')}}) + "\n x\n";
  TempFile listing("psr_long.dat", text);
  TempFile deck("psr_long_deck.dat");
  PlotSectionReader reader(listing.path(), deck.path());
  const char* s = reader.Next();
  ASSERT_NE(s, nullptr);
  EXPECT_STREQ(s, "     1.000 m     Q9  ");
  EXPECT_EQ(std::string(reader.GetSigmaLine(0)), std::string(99, 's'));
  EXPECT_STREQ(reader.GetSigmaLine(1), "");
  EXPECT_EQ(std::string(reader.GetTransformLine(1)), std::string(99, 't'));
  EXPECT_STREQ(reader.GetTransformLine(2), "") << "shorter than column 10";
  EXPECT_STREQ(reader.GetTransformLine(6), "") << "the listing ends inside the transform part";
}

}  // namespace
