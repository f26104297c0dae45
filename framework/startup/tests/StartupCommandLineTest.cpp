/*
 * Tests the start-up command-line parser against a table of lines. It checks that parts longer
 * than their fields are refused rather than cut. It also checks the start-up warning text, the
 * scratch file paths built from the parsed directory, the profile value readers, and the read-back
 * check of settings files. The defaults and scratch file names come from the string table through
 * ResText, so these expectations depend on its texts.
 */
#include <gtest/gtest.h>

#include <string>

#include "StringTable.h"
#include "ProfileSettings.h"
#include "ScratchPaths.h"
#include "StartupCommandLine.h"
#include "res/FrameworkIds.h"

namespace {

// Passes the two defaults strings from the string table, so each case gives only the line and,
// where it matters, the start directory. C:\\WORK holds no blank, so the blank-separated defaults
// apply.
StartupParameters Parse(const std::string& line, const std::string& startDirectory = "C:\\WORK") {
  return ParseCommandLine(line, startDirectory, ResText(IDS_DEFAULTS_BLANK),
                          ResText(IDS_DEFAULTS_PLUS));
}

// One row per command line, with the expected value of each StartupParameters field except
// refusal. Every row here expects refusal to be empty.
struct LineCase {
  const char* line;
  const char* startDirectory;
  const char* commandLine;  // after defaults
  bool defaultsTaken;
  char separator;
  const char* scratch;
  const char* port;
  const char* screen;
  const char* printer;
  // The string id expected in missingMessage: 0 when all four parameters were given or when the
  // empty line took the defaults.
  int message;
};

const LineCase kLines[] = {
    // Empty: the start directory with the defaults; '+' when it holds a blank.
    {"", "C:\\WORK", "C:\\WORK\\ COM2: C nC", true, ' ', "C:\\WORK\\", "COM2:", "C", "nC", 0},
    {"", "C:\\MY WORK", "C:\\MY WORK\\+COM2:+C+nC", true, '+', "C:\\MY WORK\\", "COM2:", "C", "nC", 0},
    {"", "C:\\", "C:\\ COM2: C nC", true, ' ', "C:\\", "COM2:", "C", "nC", 0},
    // One to four tokens.
    {"C:\\SCR", "C:\\WORK", "C:\\SCR", false, ' ', "C:\\SCR\\", "COM1:", "C", "nC", IDS_NO_PORT_AND_FLAGS},
    {"C:\\SCR\\ COM3:", "C:\\WORK", "C:\\SCR\\ COM3:", false, ' ', "C:\\SCR\\", "COM3:", "C", "nC",
     IDS_NO_COLOUR_FLAGS},
    {"C:\\SCR\\ COM3: nC", "C:\\WORK", "C:\\SCR\\ COM3: nC", false, ' ', "C:\\SCR\\", "COM3:", "nC", "nC",
     IDS_NO_PRINTER_FLAG},
    {"C:\\SCR\\ host$6000 C C", "C:\\WORK", "C:\\SCR\\ host$6000 C C", false, ' ', "C:\\SCR\\",
     "host$6000", "C", "C", 0},
    // Runs of separators are one, leading ones skipped, surplus tokens ignored.
    {"   D:\\S   COM1:  c   nC  X Y", "C:\\WORK", "   D:\\S   COM1:  c   nC  X Y", false, ' ', "D:\\S\\",
     "COM1:", "c", "nC", 0},
    // A '+' anywhere: split only at '+', so blanks inside the directory stay.
    {"C:\\My Dir+COM1:+C+nC", "C:\\WORK", "C:\\My Dir+COM1:+C+nC", false, '+', "C:\\My Dir\\", "COM1:",
     "C", "nC", 0},
    {"++C:\\A B\\++COM2: X", "C:\\WORK", "++C:\\A B\\++COM2: X", false, '+', "C:\\A B\\", "COM2: X", "C",
     "nC", IDS_NO_COLOUR_FLAGS},
    // Lower case is kept here (only the scratch directory is upper-cased, later).
    {"c:\\lower\\ com1: c c", "C:\\WORK", "c:\\lower\\ com1: c c", false, ' ', "c:\\lower\\", "com1:", "c",
     "c", 0},
    // Separators only: no scratch directory, the one-token defaults.
    {"    ", "C:\\WORK", "    ", false, ' ', "", "COM1:", "C", "nC", IDS_NO_PORT_AND_FLAGS},
    {"+", "C:\\WORK", "+", false, '+', "", "COM1:", "C", "nC", IDS_NO_PORT_AND_FLAGS},
    // Quotes around the whole line or around one token are no part of it.
    {"\"K:\\ COM1: C nC\"", "C:\\WORK", "K:\\ COM1: C nC", false, ' ', "K:\\", "COM1:", "C", "nC", 0},
    {"\"C:\\MY DIR\\\"+COM1:+C+nC", "C:\\WORK", "\"C:\\MY DIR\\\"+COM1:+C+nC", false, '+', "C:\\MY DIR\\",
     "COM1:", "C", "nC", 0},
};

TEST(CommandLine, TokensDefaultsAndMessages) {
  for (const LineCase& c : kLines) {
    // The loop reports every row from one place, so the trace names the failing line and start
    // directory.
    SCOPED_TRACE(std::string("line '") + c.line + "' from " + c.startDirectory);
    StartupParameters p = Parse(c.line, c.startDirectory);
    EXPECT_EQ(p.refusal, "");
    EXPECT_EQ(p.commandLine, c.commandLine);
    EXPECT_EQ(p.defaultsTaken, c.defaultsTaken);
    EXPECT_EQ(p.separator, c.separator);
    EXPECT_EQ(p.scratchDirectory, c.scratch);
    EXPECT_EQ(p.devicePort, c.port);
    EXPECT_EQ(p.screenColourFlag, c.screen);
    EXPECT_EQ(p.printerColourFlag, c.printer);
    EXPECT_EQ(p.missingMessage, c.message);
  }
}

// Each limit is tested at its edge. A field exactly at its width passes, and one character more is
// refused with a text naming the part, never shortened.
TEST(CommandLine, PartsThatDoNotFitAreRefusedNotCut) {
  // Three characters of drive and backslash plus 36 D's make 39. The backslash the parser appends
  // brings it to 40, kScratchDirectoryMax.
  std::string dir39 = "C:\\" + std::string(36, 'D');  // 39 + backslash = 40 columns
  EXPECT_EQ(Parse(dir39 + " COM1: C nC").refusal, "");
  // The stored directory is exactly 40 characters, so the backslash was added and nothing was
  // dropped.
  EXPECT_EQ(Parse(dir39 + " COM1: C nC").scratchDirectory.size(), kScratchDirectoryMax);

  // Each refused line carries a word its refusal must contain. The cases are a 40-character
  // directory that needs a backslash (41), a 41-character one already ending in a backslash, a
  // 12-character colour flag (limit 11), and an 86-character line (6 + 80, limit 79). The last is
  // a '$' in the directory, though "host$6000" as a port is accepted above.
  struct {
    std::string line;
    const char* what;
  } refused[] = {
      {dir39 + "D COM1: C nC", "Scratch directory"},
      {dir39 + "D\\", "Scratch directory"},
      {"C:\\S\\ COM1: " + std::string(12, 'C') + " nC", "Screen colour flag"},
      {"C:\\S\\ COM1: C " + std::string(12, 'n'), "Printer colour flag"},
      {"C:\\S\\ " + std::string(80, 'P'), "Command line"},
      {"C:\\A$B\\ COM1: C nC", "'$'"},
  };
  for (const auto& r : refused) {
    SCOPED_TRACE(r.line);
    StartupParameters p = Parse(r.line);
    // Only the part's name is pinned, not the whole wording of the refusal.
    EXPECT_NE(p.refusal.find(r.what), std::string::npos) << p.refusal;
  }
  // Two 11-character flags, each exactly kColourFlagMax, are accepted.
  std::string flags11 = "C:\\S\\ COM1: " + std::string(11, 'C') + " " + std::string(11, 'n');
  EXPECT_EQ(Parse(flags11).refusal, "");
  EXPECT_EQ(Parse("C:\\S\\ " + std::string(73, 'P')).refusal, "") << "79 characters fit";

  // The start directory limit is kStartDirectoryMax: 39 characters return an empty reason, 40 a
  // nonempty one.
  EXPECT_EQ(CheckStartDirectory(std::string(39, 'x')), "");
  EXPECT_NE(CheckStartDirectory(std::string(40, 'x')), "");
}

// The expected text embeds the defaults line between quotes. The whole text and caption are
// pinned, so any change to the wording must be made here too.
TEST(CommandLine, StartupWarningText) {
  EXPECT_EQ(StartupWarningText("C:\\WORK\\ COM2: C nC"),
            "Abnormal start-up:\nNone of the 4 needed parameters\npassed via the command line.\n"
            "Defaults 'C:\\WORK\\ COM2: C nC' taken.\n\nHint for proper start-up:\n"
            "Do not double-click at the KVDESK32.EXE icon.\n"
            "Use shortcut generated during installation instead.\nBy default it is in the APPS folder.");
  EXPECT_STREQ(kStartupWarningCaption, "Warning issued by Kalvon Framework");
}

// The parser leaves case alone. The caller upper-cases the scratch directory with UpperCaseAscii
// before building the paths.
TEST(ScratchPathsTest, SixPathsFromTheUpperCasedDirectory) {
  ScratchFileNames names;
  names.for000 = ResText(IDS_FOR000);
  names.for001 = ResText(IDS_FOR001);
  names.for002 = ResText(IDS_FOR002);
  names.for004 = ResText(IDS_FOR004);
  names.save0 = ResText(IDS_SAVE0);
  names.keep0 = ResText(IDS_KEEP0);
  // '+' splits this line, so the blank in "my scratch" survives. The parser's trailing backslash
  // means each path is the directory followed directly by the file name.
  StartupParameters p = Parse("z:\\tmp\\my scratch+COM1:+C+nC");
  ScratchPaths paths = BuildScratchPaths(UpperCaseAscii(p.scratchDirectory), names);
  EXPECT_EQ(paths.for000, "Z:\\TMP\\MY SCRATCH\\FOR000.DAT");
  EXPECT_EQ(paths.for001, "Z:\\TMP\\MY SCRATCH\\FOR001.DAT");
  EXPECT_EQ(paths.for002, "Z:\\TMP\\MY SCRATCH\\FOR002.DAT");
  EXPECT_EQ(paths.for004, "Z:\\TMP\\MY SCRATCH\\FOR004.DAT");
  EXPECT_EQ(paths.save0, "Z:\\TMP\\MY SCRATCH\\SAVE0.DAT");
  EXPECT_EQ(paths.keep0, "Z:\\TMP\\MY SCRATCH\\KEEP0.DAT");
  EXPECT_EQ(p.devicePort, "COM1:") << "only the scratch directory is upper-cased";

  // No scratch directory: the names alone, in the current directory.
  EXPECT_EQ(BuildScratchPaths("", names).for001, "FOR001.DAT");
}

// Only the first character counts, and only an upper-case Y means the GUI editor. So "Yep" passes,
// while "yes" and " YES" fail. The writer stores YES or NO, and the default is NO.
TEST(Profile, GuiEditorOnlyForAFirstY) {
  struct {
    const char* value;
    bool gui;
  } cases[] = {{"YES", true}, {"Y", true}, {"Yep", true}, {"yes", false}, {"NO", false},
               {"", false},   {" YES", false}, {"N", false}};
  for (const auto& c : cases) EXPECT_EQ(GuiEditorFromProfile(c.value), c.gui) << c.value;
  EXPECT_STREQ(GuiProfileValue(true), "YES");
  EXPECT_STREQ(GuiProfileValue(false), "NO");
  EXPECT_STREQ(kGuiDefault, "NO");
}

// As the cases show, leading blanks and a sign are allowed and reading stops at the first
// non-digit. No number gives 0, "0x10" reads only its 0, and an overflowing value is held at
// INT32_MAX.
TEST(Profile, LineWidthIsTheLeadingDecimalValue) {
  struct {
    const char* value;
    int32_t width;
  } cases[] = {{"1", 1},   {"3", 3},     {"  2", 2},  {"12abc", 12}, {"abc", 0},
               {"", 0},    {"-2", -2},   {"+4", 4},   {"0x10", 0},   {"99999999999", INT32_MAX}};
  for (const auto& c : cases) EXPECT_EQ(LineWidthFromProfile(c.value), c.width) << c.value;
  // The default texts give line width 1 and font size 6, which must equal kDefaultListingFont.
  EXPECT_EQ(LineWidthFromProfile(kLineWidthDefault), 1);
  EXPECT_EQ(FontSizeFromProfile(kFontSizeDefault), 6);
  EXPECT_EQ(FontSizeFromProfile(kFontSizeDefault), kDefaultListingFont);
  // Text after the number is ignored, so "9 pt" gives 9.
  EXPECT_EQ(FontSizeFromProfile("9 pt"), 9);
}

// FontSizeFromText, unlike FontSizeFromProfile, fails unless the value is one whole number with at
// most surrounding blanks. So "12pt", "1.5" and "1 2" fail. Of the sizes tried, 0 and 4 through 72
// are shown, while 1, 3, 73, 612 and -12 are not.
TEST(Profile, FontSizesTheListingShows) {
  struct {
    const char* value;
    bool shown;
  } cases[] = {{"6", true},  {"4", true},   {"72", true},  {"0", true},  {" 12 ", true}, {"+9", true},
               {"612", false}, {"73", false}, {"3", false}, {"1", false}, {"-12", false},
               {"99999999999", false},
               // No number: no size, though its leading digits (none) read as 0.
               {"abc", false}, {"", false}, {"12pt", false}, {"1.5", false}, {"-", false}, {"1 2", false}};
  for (const auto& c : cases) {
    // size starts at -1, so a failed read cannot pass through a leftover valid size. The && skips
    // ListingShowsFontSize when no number was read.
    int32_t size = -1;
    EXPECT_EQ(FontSizeFromText(c.value, &size) && ListingShowsFontSize(size), c.shown) << c.value;
  }
}

}  // namespace

// A settings file read back after a write: what it held, with the one
// change, as the profile writers write it (blank lines gone, blanks around
// '=' gone, names in the case they had); anything lost or changed else (a
// write the disk cut) is no such file.
TEST(Profile, AFileReadBackHoldsTheWriteOrNot) {
  // The starting file has a comment line, a line without '=', blank lines, and blanks around '='
  // in GUI = YES. Every expected result drops the blank lines and those blanks.
  const std::string before =
      "; note\r\n[Editor]\r\nGUI = YES\r\nbare line\r\n\r\n[Printing]\r\nline_width=1\r\n\r\n[Vilde]\r\nfont_size=12\r\n";
  // holds is true only when after equals before with this one write applied. Section and key match
  // without regard to case, and the file keeps its own spelling of the names. A null value removes
  // the key, and a null key removes the whole section with its lines.
  const struct {
    const char* section;
    const char* key;
    const char* value;
    const char* after;
    bool holds;
  } cases[] = {
      {"Printing", "line_width", "100000",
       "; note\r\n[Editor]\r\nGUI=YES\r\nbare line\r\n[Printing]\r\nline_width=100000\r\n[Vilde]\r\nfont_size=12\r\n", true},
      {"printing", "LINE_WIDTH", "2",
       "; note\r\n[Editor]\r\nGUI=YES\r\nbare line\r\n[Printing]\r\nline_width=2\r\n[Vilde]\r\nfont_size=12\r\n", true},
      // A new key at its section's end, a new section at the file's end.
      {"Printing", "copies", "3",
       "; note\r\n[Editor]\r\nGUI=YES\r\nbare line\r\n[Printing]\r\nline_width=1\r\ncopies=3\r\n[Vilde]\r\nfont_size=12\r\n",
       true},
      {"Plots", "colour", "blue",
       "; note\r\n[Editor]\r\nGUI=YES\r\nbare line\r\n[Printing]\r\nline_width=1\r\n[Vilde]\r\nfont_size=12\r\n"
       "[Plots]\r\ncolour=blue\r\n",
       true},
      {"Editor", "Gui", nullptr, "; note\r\n[Editor]\r\nbare line\r\n[Printing]\r\nline_width=1\r\n[Vilde]\r\nfont_size=12\r\n",
       true},
      {"Editor", nullptr, nullptr, "; note\r\n[Printing]\r\nline_width=1\r\n[Vilde]\r\nfont_size=12\r\n", true},
      // Cut by a full disk: the last line short, or gone.
      {"Printing", "line_width", "100000",
       "; note\r\n[Editor]\r\nGUI=YES\r\nbare line\r\n[Printing]\r\nline_width=100000\r\n[Vilde]\r\nfont_size=1", false},
      {"Printing", "line_width", "100000",
       "; note\r\n[Editor]\r\nGUI=YES\r\nbare line\r\n[Printing]\r\nline_width=100000\r\n[Vilde]\r\nfont_size", false},
      {"Printing", "line_width", "100000",
       "; note\r\n[Editor]\r\nGUI=YES\r\nbare line\r\n[Printing]\r\nline_width=100000\r\n[Vil", false},
      {"Printing", "line_width", "100000", "; note\r\n[Editor]\r\nGUI=YES\r\nbare line\r\n[Printing]\r\nline_width=10", false},
      {"Printing", "line_width", "100000", "", false},
      // The value not written, or a comment lost.
      {"Printing", "line_width", "100000",
       "; note\r\n[Editor]\r\nGUI=YES\r\nbare line\r\n[Printing]\r\nline_width=1\r\n[Vilde]\r\nfont_size=12\r\n", false},
      {"Printing", "line_width", "100000",
       "[Editor]\r\nGUI=YES\r\nbare line\r\n[Printing]\r\nline_width=100000\r\n[Vilde]\r\nfont_size=12\r\n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.after);
    EXPECT_EQ(ProfileHoldsWrite(before, c.after, c.section, c.key, c.value), c.holds);
  }
  // A file made by the write.
  EXPECT_TRUE(ProfileHoldsWrite("", "[Vilde]\r\nfont_size=9\r\n", "Vilde", "font_size", "9"));
  // Starting from no file, a write cut short is still caught.
  EXPECT_FALSE(ProfileHoldsWrite("", "[Vilde]\r\nfont_si", "Vilde", "font_size", "9"));
  // A file in UTF-16 is taken as written.
  EXPECT_TRUE(ProfileHoldsWrite(std::string("\xFF\xFE[\0", 4), std::string("\xFF\xFE", 2), "Vilde", "font_size", "9"));
}
