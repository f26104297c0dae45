/*
 * Checks three things from the output-file side: the run title that OutputFileReader takes from a
 * deck's first line, ElementTypeName's table of names padded to 10 characters, and
 * IsGraphicRecordFile's test that tells a binary record file from a text listing. The record-file
 * cases build a real 50-byte header with RecordHeader and set it against short texts, each of
 * which breaks one rule of the test.
 */
#include "OutputFileReader.h"

#include <map>

#include <gtest/gtest.h>

#include "ElementTypeName.h"
#include "Fixtures.h"

using fixtures::Bytes;
using fixtures::TempFile;
using fixtures::WithCrLf;

namespace {

TEST(OutputFileReader, RunTitleFromTheDeck) {
  struct Case {
    std::string firstLine, title;
  } cases[] = {
      {" /*PLOT* A/", " A"},
      {" /*PLOT* Beam line A/", " Beam line A"},
      {"/ABC/ rest", "ABC"},
      {"no slash at all", "no slash at all"},
      {"/only the first slash", "only the first slash"},
      {"*PLOT*without slashes", "without slashes"},
      {"", ""},
      {"/" + std::string(150, 'x') + "/", std::string(99, 'x')},
  };
  for (bool crlf : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE("'" + c.firstLine + "'" + (crlf ? " CR LF" : ""));
      // The lines after the first show that only the first deck line feeds the title.
      std::string deck = c.firstLine + "\n 0\nSENTINEL\n";
      TempFile file("ofr_deck.dat", crlf ? WithCrLf(deck) : deck);
      OutputFileReader reader(file.path());
      EXPECT_EQ(std::string(reader.GetTitle()), c.title);
      EXPECT_EQ(reader.kind, 33);
    }
  }
}

TEST(OutputFileReader, MissingDeckGivesAnEmptyTitle) {
  TempFile file("ofr_missing.dat");
  OutputFileReader reader(file.path());
  EXPECT_STREQ(reader.GetTitle(), "");
}

// Codes 1 to 105 are checked one by one. Those not in named, such as 8 or 106, give an empty name,
// as do negative and very large codes.
TEST(ElementTypeName, EveryCode) {
  const std::map<int32_t, std::string> named = {
      {1, "*BEAM*    "},  {2, "*ROTAT*   "},  {3, "*DRIFT*   "},   {4, "*BEND*    "},  {5, "*QUAD*    "},
      {6, "*SLIT*    "},  {7, "*AXIS SHI*"},  {11, "*ACC*     "},  {12, "*CORR*    "}, {14, "*MATRIX*  "},
      {18, "*SEXT*    "}, {19, "*SOLO*    "}, {20, "*Z RO*    "},  {21, "*WIEN*    "}, {22, "*SP CH*   "},
      {23, "*RF CAV*  "}, {30, "*SCINT*   "}, {102, "*FRINGE*  "}, {104, "*E-PRISM* "}, {105, "*E-QUAD*  "},
  };
  for (int32_t code : {-1000000, -1, 0, 106, 1000, 2147483647}) EXPECT_STREQ(ElementTypeName(code), "") << code;
  for (int32_t code = 1; code <= 105; ++code) {
    auto it = named.find(code);
    EXPECT_EQ(std::string(ElementTypeName(code)), it == named.end() ? "" : it->second) << code;
    if (it != named.end()) {
      EXPECT_EQ(it->second.size(), 10u);
    }
  }
}

// A record file's header: eleven unit names, two unused words, the trailer.
std::string RecordHeader(const std::string& units) {
  // Bytes 0-43 hold the units, 44-47 are NULs and 48-49 are CR LF.
  return Bytes(50).Text(0, units).Text(44, std::string("\0\0\0\0\x0d\x0a", 6)).str();
}

// Only the text before byte 50 or a Ctrl-Z counts, and NULs separate fields like spaces do. It
// must hold eleven fields; a first field that starts with a digit, or a third that starts with a
// sign, makes it a listing, while the second field may start with anything.
TEST(IsGraphicRecordFile, TheListingTest) {
  struct Case {
    const char* name;
    std::string bytes;
    bool record;
  } cases[] = {
      {"record header", RecordHeader("CM  MR  CM  MR  CM  PC  DEG M   KG  XX  GEV "), true},
      {"record header and records", RecordHeader("MM  MR  MM  MR  MM  PM  DEG M   KG  XX  MEV ") + std::string(340, '\x01'),
       true},
      {"unit fields padded with NULs", RecordHeader(std::string("CM\0\0MR\0\0CM\0\0MR\0\0CM\0\0PC\0\0DEG\0M\0\0\0KG\0\0XX\0\0GEV\0", 44)), true},
      {"a listing", " KALVION  stand-in engine, standard run\n   title line\n\n *BEAM* 1.0 2.0\n", false},
      {"too few fields", " RUN ONE TWO\n", false},
      {"first field starts with a digit", "1CM MR CM MR CM PC DEG M KG XX GEV", false},
      {"third field starts with a sign", "CM MR -CM MR CM PC DEG M KG XX GEV", false},
      {"second field may start with anything", "CM 1 CM MR CM PC DEG M KG XX GEV", true},
      {"short file with eleven words", "A B C D E F G H I J K", true},
      {"short file", "CM MR", false},
      {"empty file", "", false},
      {"fields after byte 50 do not count",
       "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA B C D E F G H I J K", false},
      {"Ctrl-Z ends the text", "A B C\x1a D E F G H I J K", false},
  };
  for (const Case& c : cases) {
    TempFile file("ofr_probe.dat", c.bytes);
    EXPECT_EQ(IsGraphicRecordFile(file.path()), c.record) << c.name;
  }
  TempFile missing("ofr_probe_missing.dat");
  EXPECT_FALSE(IsGraphicRecordFile(missing.path()));
}

}  // namespace
