/*
 * Tests Summarise and DisplayText directly on in-memory text, without starting a window. The
 * tables pair inputs with the expected page count, flags or message. kJob is a full job whose page
 * count is deferred with "(atend)" and given in its trailer.
 */
#include <gtest/gtest.h>

#include <string>

#include "PostScriptSummary.h"

namespace {

using glance::DisplayText;
using glance::FileState;
using glance::Summarise;

// As a printer driver writes a job: the count deferred to the trailer.
const char kJob[] =
    "%!PS-Adobe-3.0\n"
    "%%Creator: Printer driver\n"
    "%%Title: Output of Data Listing from KALV\n"
    "%%CreationDate: Wed Dec 16 00:30:00 2026\n"
    "%%Pages: (atend)\n"
    "%%EndComments\n"
    "%%Page: 1 1\n"
    "(line 001) show\n"
    "%%Page: 2 2\n"
    "(line 055) show\n"
    "%%Trailer\n"
    "%%Pages: 2\n"
    "%%EOF\n";

// Each case traces one rule. The second keeps the %%Pages count of 3 despite a single %%Page line.
// The "-4" and 11-digit counts are both rejected, leaving -1 although %%EOF is present. The
// indented "%%Pages: 5" is skipped, so the one %%Page line gives a counted 1.
TEST(PostScriptSummary, PageCountComesFromTheCommentsOrTheirPages) {
  struct Case {
    const char* text;
    int32_t pages;
    bool counted;
    bool complete;
  } cases[] = {
      {kJob, 2, false, true},
      {"%!PS\n%%Pages: 3\n%%Page: 1 1\n%%EOF\n", 3, false, true},
      {"%!PS\r\n%%Pages: 7 0\r\n%%EOF\r\n", 7, false, true},  // CR LF, ordering field after the count
      {"%!PS\n%%Pages: (atend)\n%%Page: 1 1\n%%Page: 2 2\n%%Page: 3 3\n", 3, true, false},  // cut off
      {"%!PS\n%%Pages: (atend)\n", -1, false, false},
      {"%!PS\n%%Pages: 0\n%%EOF\n", 0, false, true},
      {"%!PS\n%%Pages: -4\n%%Pages: 12345678901\n%%EOF", -1, false, true},
      {"%!PS\n %%Pages: 5\n%%Page:1 1\n", 1, true, false},  // not a comment line when indented
      {"plain text\n", -1, false, false},
  };
  for (const Case& c : cases) {
    const auto s = Summarise(c.text);
    // Printing the case text identifies which table row failed.
    EXPECT_EQ(s.pages, c.pages) << c.text;
    EXPECT_EQ(s.counted, c.counted) << c.text;
    EXPECT_EQ(s.complete, c.complete) << c.text;
  }
}

TEST(PostScriptSummary, NamesOfTheDocument) {
  const auto s = Summarise(kJob);
  EXPECT_TRUE(s.postScript);
  EXPECT_EQ(s.title, "Output of Data Listing from KALV");
  EXPECT_EQ(s.creator, "Printer driver");
  EXPECT_EQ(s.date, "Wed Dec 16 00:30:00 2026");
  // A parenthesised text value, and the first of two titles.
  const auto p = Summarise("%!\n%%Title: (Output of Graphic Data from KALV)\n%%Title: later\n");
  // The surrounding parentheses are removed, and the later "%%Title: later" is ignored.
  EXPECT_EQ(p.title, "Output of Graphic Data from KALV");
  // "% " is not "%!", so this text is not PostScript.
  EXPECT_FALSE(Summarise("% not PostScript\n").postScript);
}

TEST(PostScriptSummary, DisplayTextLeadsWithTheSummaryThenTheWholeFile) {
  const std::string shown = DisplayText("c:\\ps810.prn", FileState::Read, kJob);
  // Position 0 proves the File line comes first, ahead of every other summary line.
  EXPECT_EQ(shown.find("File: c:\\ps810.prn\r\n"), 0u);
  EXPECT_NE(shown.find("\r\nTitle: Output of Data Listing from KALV\r\n"), std::string::npos);
  EXPECT_NE(shown.find("\r\nPages: 2\r\n"), std::string::npos);
  // kJob has its %%EOF line, so the warning about an unfinished file is absent. The job's own
  // "%%EOF" text does not contain " line", so it does not match.
  EXPECT_EQ(shown.find("%%EOF line"), std::string::npos);
  // The file's text, every line break CR LF, last.
  const std::string tail = "%%Trailer\r\n%%Pages: 2\r\n%%EOF\r\n";
  // The file's text comes last, with each "\n" turned into CR LF.
  EXPECT_EQ(shown.substr(shown.size() - tail.size()), tail);
  // The text starts right after a CR LF, the end of the hyphen rule.
  EXPECT_NE(shown.find("\r\n%!PS-Adobe-3.0\r\n%%Creator"), std::string::npos);
}

TEST(PostScriptSummary, DisplayTextSaysWhatIsWrongWithTheFile) {
  struct Case {
    FileState state;
    std::string text;
    const char* says;
  } cases[] = {
      {FileState::Missing, "", "The file c:\\ps810.prn does not exist."},
      {FileState::Empty, "", "The file c:\\ps810.prn is empty"},
      {FileState::Read, "%!PS\n%%Page: 1 1\n", "the printer may still be writing it"},
      {FileState::Read, "%!PS\n%%Page: 1 1\n", "Pages: 1 (counted)"},
      {FileState::Read, "%!PS\n", "Pages: not given"},
      {FileState::Read, "hello\n", "is not PostScript"},
  };
  // Every state and defect in the table must produce its own message somewhere in the shown text.
  for (const Case& c : cases) {
    const std::string shown = DisplayText("c:\\ps810.prn", c.state, c.text);
    EXPECT_NE(shown.find(c.says), std::string::npos) << shown;
  }
  // A NUL would end the edit control's text there.
  const std::string shown = DisplayText("x.ps", FileState::Read, std::string("%!\nA\0B\n", 7));
  // The literal holds a NUL, so the string is built with an explicit length of 7; a plain char
  // pointer would stop at that NUL.
  EXPECT_EQ(shown.find('\0'), std::string::npos);
  EXPECT_NE(shown.find("A.B\r\n"), std::string::npos);
}

}  // namespace
