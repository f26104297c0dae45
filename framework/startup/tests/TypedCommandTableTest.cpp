/*
 * Checks the typed command language end to end. The two string-table strings must split into the
 * 44 keywords, in the order users know them. It also tests BuildKeywordList's joining and stopping
 * rules, each keyword's lookup with and without arguments, and answers that must find nothing.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "StringTable.h"
#include "TypedCommandTable.h"
#include "res/FrameworkIds.h"

namespace {

// The command language as the users know it, keyword by keyword.
const std::pair<const char*, int32_t> kLanguage[] = {
    {"EXIT", 103},  {"T", 7011},    {"TFO", 7010},  {"R", 7040},     {"TIJK", 7021}, {"EDIT", 7009},
    {"COPY", 7024}, {"DEL", 7029},  {"DELF", 7028}, {"OQ", 7015},    {"OBL", 7018},  {"OB", 7016},
    {"OBE", 7017},  {"OF", 7019},   {"OS", 7020},   {"EL", 7023},    {"OQD", 7035},  {"OQA", 7036},
    {"OBD", 7037},  {"OBA", 7038},  {"QOI", 7025},  {"BOI", 7026},   {"LOI", 7027},  {"Q", 7030},
    {"SI", 7031},   {"LI", 7039},   {"BR", 7033},   {"I", 7034},     {"BI", 7022},   {"D", 7041},
    {"PRINT", 108}, {"PS", 109},    {"A", 102},     {"DTM", 7042},   {"E", 7043},    {"EDT", 7009},
    {"SAVE", 7044}, {"GD", 7045},   {"32", 7048},   {"16", 7047},    {"EXE", 7050},  {"DLL", 7049},
    {"FXY", 7046},  {"PLW", 110},
};

// Builds the table as the program does, from the two string-table strings, so a change to either
// string shows up in every lookup test.
std::vector<TypedCommand> Table() {
  return BuildTypedCommandTable(
      BuildKeywordList(ResText(IDS_KEYWORDS_1), ResText(IDS_KEYWORDS_2)));
}

// The keyword count must also equal the id count. BuildTypedCommandTable silently drops the
// surplus of either list, which would shift or lose commands.
TEST(TypedCommands, TheTwoStringsGiveThe44KeywordsInOrder) {
  std::vector<std::string> keywords =
      BuildKeywordList(ResText(IDS_KEYWORDS_1), ResText(IDS_KEYWORDS_2));
  ASSERT_EQ(keywords.size(), std::size(kLanguage));
  for (size_t i = 0; i < keywords.size(); ++i) {
    EXPECT_EQ(keywords[i], kLanguage[i].first) << "position " << i + 1;
    // Every keyword in the language is at most five characters, well inside kTypedWordMax.
    EXPECT_LE(keywords[i].size(), 5u) << keywords[i];
  }
  EXPECT_EQ(TypedCommandIds().size(), std::size(kLanguage));
}

TEST(TypedCommands, KeywordListSplitting) {
  struct {
    const char* first;
    const char* second;
    std::vector<std::string> keywords;
  } cases[] = {
      {"A|B|", "C|", {"A", "B", "C"}},
      {"A|B", "C|", {"A", "BC"}},           // joined, then split
      {"A||B|", "C|", {"A"}},               // an empty entry ends the list
      {"", "C|", {"C"}},
      {"|A|", "B|", {}},                    // a leading bar: nothing
      {"A|B", "", {"A", "B"}},              // no final bar
  };
  // The "|A|" case gives nothing because the leading bar makes an empty first entry, which ends
  // the list at once.
  for (const auto& c : cases) EXPECT_EQ(BuildKeywordList(c.first, c.second), c.keywords) << c.first << c.second;
}

TEST(TypedCommands, EachKeywordFindsItsCommand) {
  std::vector<TypedCommand> table = Table();
  for (const auto& [keyword, id] : kLanguage) {
    EXPECT_EQ(LookupTypedCommand(table, keyword), id) << keyword;
    // Arguments after a blank do not change the result, because only the first word is looked up.
    EXPECT_EQ(LookupTypedCommand(table, std::string(keyword) + " 1 2"), id) << keyword << " with arguments";
  }
}

TEST(TypedCommands, WhatIsNoKeyword) {
  std::vector<TypedCommand> table = Table();
  struct {
    const char* answer;
    int32_t id;
  } cases[] = {
      {"t", 7011},                       // lower case: the answer is upper-cased
      {"tijk 2", 7021},
      {"  T", 7011},                     // leading blanks are skipped
      {"DEL\tA.DAT", 7029},              // any blank ends the word
      {"TIJKX", 0},                      // only begins with a keyword
      {"TI", 0},
      {"XYZ", 0},
      {"", 0},
      {"     ", 0},
      {"EXIT5", 0},
      {"ABCDEFGHIJKLMNOPQRS", 0},        // 19 characters, read whole, no keyword
      {"TTTTTTTTTTTTTTTTTTTT", 0},       // 20: no keyword
      {"EXITEXITEXITEXITEXIT 1", 0},
  };
  // "TI" and "TIJKX" show the comparison is exact, with no match on a prefix in either direction.
  // "EXITEXITEXITEXITEXIT" is 20 characters, over the limit, so its argument never matters.
  for (const auto& c : cases) EXPECT_EQ(LookupTypedCommand(table, c.answer), c.id) << "'" << c.answer << "'";

  // A keyword of 19 characters would still be found; one of 20 never.
  std::vector<TypedCommand> longWords = {{std::string(19, 'K'), 1}, {std::string(20, 'L'), 2}};
  EXPECT_EQ(LookupTypedCommand(longWords, std::string(19, 'k')), 1);
  EXPECT_EQ(LookupTypedCommand(longWords, std::string(20, 'L')), 0);
}

}  // namespace
