// The standard run's listing: page form, the listing test of the first 50
// bytes, and the plot section walked as the sigma-matrix listing walks it.
#include <cctype>
#include <cstdio>
#include <cstring>

#include "EngineFixture.h"

namespace kalv {
namespace test {
namespace {

const char* const kPrefixes[17] = {"*DR", "*QU", "*BE", "*SO", "*SE", "*RO", "*SC", "*BE", "*CO",
                                   "*SL", "*Z ", "*AC", "*WI", "*RF", "*FR", "*AX", "*EL"};

bool IsHead(const std::string& l) {
  if (l.size() < 4) return false;
  for (const char* p : kPrefixes)
    if (l.compare(1, 3, p) == 0) return true;
  return false;
}

// Exactly five fields of "%f %s %f %f %s %f", or ten of the long shape.
bool IsPosition(const std::string& l) {
  float a, b, c, d;
  char s1[200], s2[200];
  int n = std::sscanf(l.c_str(), "%f %199s %f %f %199s %f", &a, s1, &b, &c, s2, &d);
  return n == 5;
}

struct Block {
  std::string label;
  float z;
  std::vector<std::string> sigma;
  std::vector<std::string> transform;
};

std::vector<Block> WalkPlotSection(const std::vector<std::string>& lines) {
  std::vector<Block> blocks;
  size_t i = 0;
  while (i < lines.size() && lines[i].compare(1, 6, "*PLOT*") != 0) ++i;
  for (++i; i < lines.size(); ++i) {
    if (!IsHead(lines[i])) continue;
    Block b;
    b.label = lines[i].size() >= 37 ? lines[i].substr(33, 4) : std::string();
    size_t p = i + 1;
    while (p < lines.size() && !IsPosition(lines[p])) {
      EXPECT_FALSE(IsHead(lines[p])) << "block without a position line at " << i;
      ++p;
    }
    if (p + 6 > lines.size()) break;
    EXPECT_EQ(p, i + 1) << lines[i];
    std::sscanf(lines[p].c_str(), "%f", &b.z);
    for (size_t k = 0; k < 6; ++k) b.sigma.push_back(lines[p + k].size() > 70 ? lines[p + k].substr(70) : std::string());
    i = p + 5;
    if (i + 1 < lines.size() && lines[i + 1].compare(1, 13, "*TRANSFORM 1*") == 0) {
      for (size_t k = 0; k < 6; ++k) b.transform.push_back(lines[i + 2 + k].substr(9));
      i += 7;
    }
    blocks.push_back(b);
  }
  return blocks;
}

const char* const kDeck =
    "/*PLOT* Listing test/\n 0\n"
    "1. 2.0 1.0 2.0 1.0 1.0 0.1 1.0 /BM/ ;\n"
    "3. 1.0 /D1/ ;\n"
    "5. 0.3 3.0 30. /Q1/ ;\n"
    "13. 4. ;\n"
    "3. 0.3 ;\n"
    "13. 5. ;\n"
    "5. 0.3 -3.0 30. /Q2/ ;\n"
    "4. 1.0 5.0 0. /B1/ ;\n"
    "13. 6. ;\n"
    "3. 2.0 /D2/ ;\n"
    "10. 1. 1. 2.0 0.1 /W1/ ;\n"
    "SENTINEL\nSENTINEL\n";

TEST_F(ScratchDirectory, ListingIsRecognisedAndKeepsItsPageForm) {
  Deck(kDeck);
  ASSERT_EQ(Run(RunMode::Standard).status, 0);
  std::string head = Slurp(dir_ + "FOR002.DAT").substr(0, 50);
  char f[11][64];
  int n = std::sscanf(head.c_str(), "%63s %63s %63s %63s %63s %63s %63s %63s %63s %63s %63s", f[0], f[1], f[2],
                      f[3], f[4], f[5], f[6], f[7], f[8], f[9], f[10]);
  EXPECT_FALSE(n == 11 && std::isalpha(static_cast<unsigned char>(f[0][0])) &&
               std::isalpha(static_cast<unsigned char>(f[2][0])));
  std::vector<std::string> lines = ListingLines();
  ASSERT_GT(lines.size(), 20u);
  EXPECT_EQ(lines[0][0], '1');
  for (const std::string& l : lines) {
    EXPECT_LE(l.size(), 151u) << l;
    ASSERT_FALSE(l.empty());
    EXPECT_TRUE(l[0] == ' ' || l[0] == '1') << l;
  }
}

TEST_F(ScratchDirectory, PlotSectionBlocksHaveSigmaAndTransformWhereAsked) {
  Deck(kDeck);
  ASSERT_EQ(Run(RunMode::Standard).status, 0);
  std::vector<Block> blocks = WalkPlotSection(ListingLines());
  std::vector<std::string> labels;
  for (const Block& b : blocks) labels.push_back(b.label);
  EXPECT_EQ(labels, (std::vector<std::string>{"BM  ", "D1  ", "Q1  ", "    ", "Q2  ", "B1  ", "D2  "}));
  float z = -1;
  for (const Block& b : blocks) {
    EXPECT_GE(b.z, z);
    z = b.z;
    ASSERT_EQ(b.sigma.size(), 6u);
    const char* names[6] = {"x", "x'", "y", "y'", "l", "dp/p"};
    for (int k = 0; k < 6; ++k) {
      char word[16];
      ASSERT_EQ(std::sscanf(b.sigma[static_cast<size_t>(k)].c_str(), "%15s", word), 1);
      EXPECT_STREQ(word, names[k]);
    }
  }
  // 13. 4. after Q1 gives Q1 its transform; 13. 5. gives every block one
  // until 13. 6.
  std::vector<bool> transform;
  for (const Block& b : blocks) transform.push_back(!b.transform.empty());
  EXPECT_EQ(transform, (std::vector<bool>{false, false, true, false, true, true, false}));
  // R11 of the drift-quadrupole product in the first transform line.
  double r[6];
  ASSERT_EQ(std::sscanf(blocks[2].transform[0].c_str(), "%lf %lf %lf %lf %lf %lf", &r[0], &r[1], &r[2], &r[3], &r[4], &r[5]), 6);
  // The same terms as the graphic run's record of Q1 (R11, R12).
  ASSERT_EQ(Run(RunMode::Graphic).status, 0);
  GraphicFile g = Graphic();
  long q1 = g.Find(5, "Q1  ");
  EXPECT_NEAR(r[0], g.Word(q1, 24), 1e-4);
  EXPECT_NEAR(r[1], g.Word(q1, 25), 1e-4);
  EXPECT_LT(r[0], 1.0);
}

TEST_F(ScratchDirectory, DeckErrorEndsTheListingWithWhatAndWhere) {
  Deck("/E/\n 0\n1. 1 1 1 1 1 1 1 ;\n3. 1. ;\n5. 0.5 2.0 0. /QZ/ ;\n3. 1. ;\nSENTINEL\nSENTINEL\n");
  RunOutcome r = Run(RunMode::StandardAfterError);
  EXPECT_EQ(r.status, 1);
  std::vector<std::string> lines = ListingLines();
  ASSERT_GE(lines.size(), 3u);
  std::string tail;
  for (size_t i = lines.size() - 4; i < lines.size(); ++i) tail += lines[i] + "\n";
  EXPECT_NE(tail.find("ERROR"), std::string::npos) << tail;
  EXPECT_NE(tail.find("line 5"), std::string::npos) << tail;
  EXPECT_NE(tail.find("half-aperture"), std::string::npos) << tail;
  // Grammar errors list the deck up to the broken line.
  Deck("/E/\n 0\n1. 1 1 1 1 1 1 1 ;\n3. 1. ;\n99. 1. ;\n3. 7. /LAST/ ;\nSENTINEL\nSENTINEL\n");
  EXPECT_EQ(Run(RunMode::Standard).status, 1);
  std::string text = Slurp(dir_ + "FOR002.DAT");
  EXPECT_NE(text.find("type code 99"), std::string::npos);
  EXPECT_EQ(text.find("/LAST/"), std::string::npos);
}

// A deck error's message longer than a listing line is listed whole, on
// more lines (the listing cuts a line at its width).
TEST_F(ScratchDirectory, ALongDeckErrorIsListedWhole) {
  Deck("/E/\n 0\n1. 1 1 1 1 1 1 1 ;\n16. 7. 0.45 ;\n16. 5. 1E30 ;\n2. 10. /E1/ ;\n4. 1. 10. 0. ;\n3. 1. ;\n"
       "SENTINEL\nSENTINEL\n");
  ASSERT_EQ(Run(RunMode::StandardAfterError).status, 1);
  std::string text;
  bool within = true;
  for (const std::string& l : ListingLines()) {
    within = within && l.size() <= 151;
    text += l + " ";
  }
  EXPECT_TRUE(within);
  std::string words;
  for (size_t at = text.find("line 6:"); at != std::string::npos && at < text.size(); ++at)
    if (text[at] != ' ' || (!words.empty() && words.back() != ' ')) words += text[at];
  EXPECT_NE(words.find("line 6: the type-2 card /E1/: the fringe correction of the half gap (16. 5.) with K1, K2 "
                       "(16. 7., 16. 8.) would turn the pole face by 90 degrees or more"),
            std::string::npos)
      << text;
}

// A parameter card's value too large for five decimals in its column is
// listed in the exponent form.
TEST_F(ScratchDirectory, AHugeParameterValueKeepsItsColumn) {
  Deck("/E/\n 0\n1. 1 1 1 1 1 1 1 ;\n16. 5. 1E30 ;\n3. 1. ;\nSENTINEL\nSENTINEL\n");
  ASSERT_EQ(Run(RunMode::Standard).status, kRunDone);
  size_t found = 0;
  for (const std::string& l : ListingLines())
    if (l.find("*SPEC*") != std::string::npos && l.find("code   5") != std::string::npos) {
      ++found;
      EXPECT_NE(l.find("value  1.0000E+30"), std::string::npos) << l;
    }
  EXPECT_GE(found, 1u);
}

// Cards the engine reads but does not act on say so on their listing line,
// in the element list and in the plot section alike; the ones it models
// say nothing of the kind.
TEST_F(ScratchDirectory, CardsTheEngineDoesNotModelAreMarkedInTheListing) {
  struct Case {
    const char* card;
    const char* words;  // null: modelled
  } cases[] = {
      {"16. 12. 0.5 ;", "not modelled by the stand-in engine: entrance pole-face curvature"},
      {"16. 13. -0.2 ;", "not modelled by the stand-in engine: exit pole-face curvature"},
      {"16. 9. 1. ;", "not modelled by the stand-in engine: periodic solution"},
      {"16. 25. 0.3 ;", "not modelled by the stand-in engine: quadrupole fringe integrals"},
      {"16. 31. 1. ;", "not modelled by the stand-in engine: random optimizer"},
      {"8. 0.1 0.1 ;", "not modelled by the stand-in engine: misalignments"},
      {"16. 5. 2. ;", nullptr},
      {"16. 7. 0.45 ;", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.card);
    // The basic sequence is listed as elements, the empty fit sequence
    // after it as the plot section.
    Deck(std::string("/E/\n 0\n1. 1 1 1 1 1 1 1 ;\n") + c.card + "\n2. 10. ;\n4. 1. 10. 0. /B1/ ;\n2. 10. ;\n"
         "SENTINEL\n -1\nSENTINEL\nSENTINEL\n");
    ASSERT_EQ(Run(RunMode::Standard).status, kRunDone);
    size_t marked = 0, unmarked = 0;
    for (const std::string& l : ListingLines()) {
      if (c.words && l.find(c.words) != std::string::npos) ++marked;
      if (l.find("not modelled") != std::string::npos) ++unmarked;
    }
    if (c.words) EXPECT_EQ(marked, 2u);
    else EXPECT_EQ(unmarked, 0u);
  }
}

// A graphic run that fails leaves the listing of the failure in FOR002.DAT:
// the same listing a standard run gives (but for the run's name), whether
// the deck breaks when the line is laid out, in its fit, in a later fit
// sequence or while it is tracked, in first or in second order.
TEST_F(ScratchDirectory, AFailedGraphicRunListsWhatTheStandardRunLists) {
  const char* const kBeam = "1. 2 1.5 2 1.5 5 0.05 0.59 /BM/ ;\n";
  struct Case {
    const char* what;
    std::string deck;
  } cases[] = {
      {"layout", std::string("/L/\n 0\n") + kBeam + "3. 1. ;\n5. 0.5 2.0 0. /QZ/ ;\nSENTINEL\nSENTINEL\n"},
      {"tracking, nothing fitted",
       std::string("/T/\n 0\n") + kBeam + "3. 1. /D1/ ;\n5. 1.0 -30.0 1.0 /Q1/ ;\n3. 1. ;\n5. 1.0 -30.0 1.0 /Q2/ ;\n"
       "3. 1. ;\n5. 1.0 -30.0 1.0 /Q3/ ;\n3. 1. ;\n5. 1.0 -30.0 1.0 /Q4/ ;\n3. 1. ;\n5. 1.0 -30.0 1.0 /Q5/ ;\n"
       "3. 1. ;\n5. 1.0 -30.0 1.0 /Q6/ ;\n3. 1. ;\n5. 1.0 -30.0 1.0 /Q7/ ;\n3. 1. ;\n5. 1.0 -30.0 1.0 /Q8/ ;\n"
       "SENTINEL\nSENTINEL\n"},
      {"second order after a fit",
       std::string("/S/\n 0\n17. ;\n") + kBeam + "3. 1.5 /D1/ ;\n5.01 0.3 4.1 50. /Q1/ ;\n3. 1. ;\n"
       "10. 1. 1. 0.8 0.01 /W1/ ;\n18. 0.2 1E307 5.0 /SX/ ;\n3. 1. ;\nSENTINEL\nSENTINEL\n"},
      {"a fit sequence naming no element",
       std::string("/F/\n 0\n") + kBeam + "3. 1. /D1/ ;\nSENTINEL\n -1\n3.1 1.0 /NO/ ;\nSENTINEL\nSENTINEL\n"},
      {"a constraint that reaches no number",
       std::string("/C/\n 0\n") + kBeam + "3. 1. ;\n10. 1. 1. 1E300 1E-300 ;\nSENTINEL\nSENTINEL\n"},
  };
  // Without the lines naming the run, which differ.
  auto body = [](const std::vector<std::string>& lines) {
    std::vector<std::string> kept;
    for (const std::string& l : lines)
      if (l.find("graphic run") == std::string::npos && l.find("standard run") == std::string::npos) kept.push_back(l);
    return kept;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Deck(c.deck);
    RunOutcome standard = Run(RunMode::Standard);
    std::vector<std::string> listed = ListingLines();
    ASSERT_EQ(standard.status, kRunDeckError);
    RunOutcome graphic = Run(RunMode::Graphic);
    EXPECT_EQ(graphic.status, standard.status);
    EXPECT_EQ(graphic.message, standard.message);
    std::vector<std::string> failed = ListingLines();
    EXPECT_EQ(failed.size(), listed.size());
    EXPECT_EQ(body(failed), body(listed));
    EXPECT_NE(Slurp(dir_ + "FOR002.DAT").find("*** ERROR IN FOR001.DAT ***"), std::string::npos);
  }
}

}  // namespace
}  // namespace test
}  // namespace kalv
