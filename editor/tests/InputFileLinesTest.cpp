/*
 * Exercises InputFileLines through temporary deck files. Each test writes lines to disk with LF or
 * CR LF ends and builds the model from that path. It then checks slot text, display text, kind
 * codes and mode flags, or writes the slots back and compares the bytes. Join and ReadBytes turn
 * line vectors into file text and read output files whole. Model ties a TempFile to an
 * InputFileLines built from it, so the file exists before the model reads it. The groups cover
 * reading and classification, labels, short descriptions, templates, size limits, writing,
 * electrostatic switches and mode flags after edits.
 */
#include "InputFileLines.h"

#include <gtest/gtest.h>

#include <memory>

#include "Fixtures.h"
#include "TextFile.h"

using fixtures::TempFile;

namespace {

// Ends every line with a single LF, the last one included, so {"a","b"} gives "a\nb\n" and an
// empty vector gives an empty string.
std::string Join(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\n";
  return out;
}

// Reads in binary mode so CR LF pairs and bytes such as 0x1A come back unchanged. A file that
// cannot be opened yields an empty string instead of an error, and the byte comparison of the
// calling test then fails.
std::string ReadBytes(const std::string& path) {
  std::string bytes;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return bytes;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
  std::fclose(f);
  return bytes;
}

// A model read from the lines (LF ends; the reader takes CR LF the same).
struct Model {
  // ends only picks LF or CR LF. The text always comes from Join, so every line, the last
  // included, ends with a line end.
  explicit Model(const std::vector<std::string>& lines, const std::string& ends = "\n")
      : file("LINES.DAT", Convert(Join(lines), ends)), lines(file.path()) {}
  static std::string Convert(const std::string& text, const std::string& ends) {
    // Any ends other than "\n" selects the CR LF conversion of the fixture. The ends string itself
    // is never inserted.
    return ends == "\n" ? text : fixtures::WithCrLf(text);
  }
  // Must stay declared before lines, because members initialize in declaration order and lines
  // reads file.path() in its constructor.
  TempFile file;
  InputFileLines lines;
};

// One expected slot: the raw text GetLine returns, and the text GetDisplayText shows for it.
struct SlotCase {
  std::string text;
  std::string display;
};

void ExpectSlots(InputFileLines& model, const std::vector<SlotCase>& expected) {
  // ASSERT so that a wrong slot count stops here before either side is indexed past its end. Each
  // EXPECT below names its slot index.
  ASSERT_EQ(model.LineCount(), static_cast<int32_t>(expected.size()));
  for (size_t i = 0; i < expected.size(); ++i) {
    int32_t index = static_cast<int32_t>(i);
    EXPECT_EQ(model.GetLine(index), expected[i].text) << "slot " << i;
    EXPECT_EQ(model.GetDisplayText(index), expected[i].display) << "slot " << i;
  }
}

// Runs one deck with LF and with CR LF ends and expects identical slots. The drift's trailing
// comment moves into a slot of its own: the card keeps " 3. 1.0 ; " with its trailing blank, and
// "_(drift into the hall)" follows it. So 17 file lines give 18 slots. The same QUAD card shows as
// Quadrupole before the 16. 96. card and as ElstatQuad after it. The trailing blanks of " SENTINEL
// " stay in the slot.
TEST(InputFileLinesReading, KalvionDeckIsClassifiedLineByLine) {
  for (std::string ends : {"\n", "\r\n"}) {
    Model m({" /Test line (with parens)/",
             " 0",
             " 1. .1 10. .1 10. 0. 0. 1. /BEAM/ ;",
             " 1. .1 10. .1 10. 0. 0. 1. 0. /ADD/ ;",
             " 3. 1.0 ; (drift into the hall)",
             "   (a comment of its own)",
             " 5. 0.5 5.0 100.0 /QUAD/ ;",
             " 16. 96. ;",
             " 5. 0.5 5.0 100.0 /QUAD/ ;",
             " 6. 0. 1. ;",
             " 28. 1. ;",
             " 29. 0.3 20.0 20.0 25.0 25.0 10.0 300.0 ;",
             " 45. 1. ;",
             "",
             " nonsense",
             " -1",
             " SENTINEL   "},
            ends);
    InputFileLines& model = m.lines;
    ExpectSlots(model, {{" /Test line (with parens)/", "TITLE"},
                        {" 0", "INDICATOR"},
                        {" 1. .1 10. .1 10. 0. 0. 1. /BEAM/ ;", "Beam : BEAM"},
                        {" 1. .1 10. .1 10. 0. 0. 1. 0. /ADD/ ;", "Add to Beam : ADD"},
                        {" 3. 1.0 ; ", "Drift"},
                        {"_(drift into the hall)", "COMMENT"},
                        {"   (a comment of its own)", "COMMENT"},
                        {" 5. 0.5 5.0 100.0 /QUAD/ ;", "Quadrupole : QUAD"},
                        {" 16. 96. ;", "Special Parameter"},
                        {" 5. 0.5 5.0 100.0 /QUAD/ ;", "ElstatQuad : QUAD"},
                        {" 6. 0. 1. ;", "Update Rx"},
                        {" 28. 1. ;", "Fragment"},
                        {" 29. 0.3 20.0 20.0 25.0 25.0 10.0 300.0 ;", "Jump over Collimator"},
                        {" 45. 1. ;", "Fragment"},
                        {"", ""},
                        {" nonsense", "????"},
                        {" -1", "INDICATOR"},
                        {" SENTINEL   ", "SENTINEL"}});
    // The second line " 0" is an indicator and not a ray count, so the deck is not Zembra input
    // and update mode stays on; that is why the 6. card reads as Update Rx.
    EXPECT_FALSE(model.IsZembraInput());
    EXPECT_TRUE(model.IsUpdateMode());
    EXPECT_EQ(model.LinesLostOnReading(), 0);
  }
}

// ClassifyLine returns a kind and fills display. In these cases SENTINEL gives -2, comments give
// -3, and blank or unreadable lines give -4. A card gives the absolute integer part of its first
// number, so " -5." gives 5. A first number beyond int32 gives INT32_MAX and "Fragment". A label
// longer than ten characters is cut to ten in the display.
TEST(InputFileLinesReading, KindCodes) {
  Model m({" /T/"});
  InputFileLines& model = m.lines;
  struct Case {
    const char* line;
    int32_t kind;
    const char* display;
  } cases[] = {
      {" SENTINEL", -2, "SENTINEL"},
      {" SENTINEL  (rest not read) 3. ;", -2, "SENTINEL"},
      {"SENTINEL\r\r 0", -2, "SENTINEL"},  // behind any blank the readers take
      {" SENTINEL\f", -2, "SENTINEL"},
      {" SENTINELS", -4, "????"},
      {"'quoted title", 0, "TITLE"},
      {"\"double quoted", 0, "TITLE"},
      {"(comment", -3, "COMMENT"},
      {"_(continued", -3, "COMMENT"},
      {"   ", -4, ""},
      {" abc ;", -4, "????"},
      {" 0.5 ;", -4, "????"},
      {" 45. 1. ;", 45, "Fragment"},
      {" -5. 1. 2. 3. /Q1/ ;", 5, "Quadrupole : Q1"},
      {" 13. 48. ;", 13, "I/O Code"},
      {" 99999999999999. 1. ;", INT32_MAX, "Fragment"},
      {" -2147483648. ;", INT32_MAX, "Fragment"},
      {" 51. 1.0 -10.0 10.0 1.0 ;", 51, "x-Axis 2-dim Histogramm"},
      {" 16. 5. 1. /ABCDEFGHIJKLMNOPQRSTUVWX/ ;", 16, "Special Parameter : ABCDEFGHIJ"},
  };
  // All cases share one model, so the 13. 48. card among them leaves its flag set after the loop.
  for (const Case& c : cases) {
    std::string display;
    EXPECT_EQ(model.ClassifyLine(c.line, display), c.kind) << c.line;
    EXPECT_EQ(display, c.display) << c.line;
  }
  EXPECT_TRUE(model.IsBendAngleMode());  // the 13. 48. card
}

TEST(InputFileLinesReading, RayCountOnlyAmongTheFirstLines) {
  // A bare integer on the second line is the ray count: the deck becomes Zembra input and update
  // mode goes off.
  Model zembra({" /Z/", "10000", " 3. 1. ;", " SENTINEL"});
  EXPECT_EQ(zembra.lines.GetDisplayText(1), "Number of Rays");
  EXPECT_TRUE(zembra.lines.IsZembraInput());
  EXPECT_FALSE(zembra.lines.IsUpdateMode());

  // The same integer as the eighth line is only an INDICATOR and changes no mode.
  Model late({" /K/", " 0", " 3. 1. ;", " 3. 1. ;", " 3. 1. ;", " 3. 1. ;", " 3. 1. ;",
              "10000"});
  EXPECT_EQ(late.lines.GetDisplayText(7), "INDICATOR");
  EXPECT_FALSE(late.lines.IsZembraInput());
  EXPECT_TRUE(late.lines.IsUpdateMode());

  // The last line that can hold the ray count is at index 5.
  Model fifth({" /Z/", " (a)", " (b)", " (c)", " (d)", "500", " 3. 1. ;", " SENTINEL"});
  EXPECT_EQ(fifth.lines.GetDisplayText(5), "Number of Rays");
  EXPECT_TRUE(fifth.lines.IsZembraInput());
  EXPECT_FALSE(fifth.lines.IsUpdateMode());
  // With five comment lines ahead of it, the integer lands at index 6, one past the last index
  // that can hold the ray count.
  Model sixth({" /K/", " (a)", " (b)", " (c)", " (d)", " (e)", "500", " 3. 1. ;", " SENTINEL"});
  EXPECT_EQ(sixth.lines.GetDisplayText(6), "INDICATOR");
  EXPECT_FALSE(sixth.lines.IsZembraInput());
}

// A lone integer below the indicator begins (or goes on with) a card over
// several lines; only the indicator's line is the ray count.
TEST(InputFileLinesReading, ALoneIntegerBelowTheIndicatorIsNoRayCount) {
  Model kalvion({" /K/", " 0", " 5", " 0.5 5.0 100.0 /Q/ ;", " 1. 1. 2. 3.", " 4", " 5. 6. 7. ;", " SENTINEL",
                 " SENTINEL"});
  EXPECT_FALSE(kalvion.lines.IsZembraInput());
  EXPECT_TRUE(kalvion.lines.IsUpdateMode());
  EXPECT_EQ(kalvion.lines.GetDisplayText(2), "INDICATOR");
  EXPECT_EQ(kalvion.lines.GetDisplayText(5), "INDICATOR");
  // Classified again where it stands (as the list's drawing does), still none.
  std::string display;
  // Before each ClassifyLine the test calls GetLine for the slot it means the line to stand at:
  // slot 2, then slot 1, the indicator's own slot. At neither slot may " 5" become a ray count.
  kalvion.lines.GetLine(2);
  EXPECT_EQ(kalvion.lines.ClassifyLine(" 5", display), InputFileLines::kIndicator);
  EXPECT_EQ(display, "INDICATOR");
  kalvion.lines.GetLine(1);
  kalvion.lines.ClassifyLine(" 5", display);
  EXPECT_FALSE(kalvion.lines.IsZembraInput()) << "the text is not the indicator line's";
}

// The first line is the title to both readers of the deck, whatever it
// begins with: shown as the title, kept whole.
TEST(InputFileLinesReading, TheFirstLineIsTheTitle) {
  // A comment, a '#' line, a code card and a bare integer are each tried as the first line. Each
  // must stay a whole TITLE slot, and the integer must not make the deck Zembra input.
  for (const char* first : {"(My beam line)", "#T# (first run)", " 16. 14. ;", "10000"}) {
    Model m({first, " 0", " 6. 1. 8.0 ;", " SENTINEL", " SENTINEL"});
    EXPECT_EQ(m.lines.LineCount(), 5) << first;
    EXPECT_EQ(m.lines.GetLine(0), first);
    EXPECT_EQ(m.lines.GetDisplayText(0), "TITLE") << first;
    EXPECT_EQ(m.lines.ShortText(0, 0), "TITLE") << first;
    EXPECT_FALSE(m.lines.IsZembraInput()) << first;
    EXPECT_TRUE(m.lines.IsUpdateMode()) << first;
  }
}

// Only a numeric ninth token makes a 1. card an addition: '.5' and '2' count. Eight numbers
// followed by the label, or a ninth token 'x', leave it a plain Beam.
TEST(InputFileLinesReading, NinthValueOfABeamCardMarksAnAddition) {
  Model m({" /T/", " 0",
           " 1. .1 10. .1 10. 0. 0. 1. .5 /A1/ ;",   // a value that begins with '.'
           " 1. .1 10. .1 10. 0. 0. 1. 2 /A2/ ;",    // an integer
           " 1. .1 10. .1 10. 0. 0. 1. /B1/ ;",      // eight numbers and the label
           " 1. .1 10. .1 10. 0. 0. 1. x /B2/ ;"});  // a ninth token that is no number
  EXPECT_EQ(m.lines.GetDisplayText(2), "Add to Beam : A1");
  EXPECT_EQ(m.lines.GetDisplayText(3), "Add to Beam : A2");
  EXPECT_EQ(m.lines.GetDisplayText(4), "Beam : B1");
  EXPECT_EQ(m.lines.GetDisplayText(5), "Beam : B2");
}

// After 16. 14. update mode is off, so 6. cards are slits, told apart by their token count. Three
// numbers and the ';' make a 1-dim slit. The template for code 6 then becomes a slit card.
TEST(InputFileLinesReading, SlitsAfterTheUpdateSwitch) {
  Model m({" /T/", " 0", " 16. 14. ;", " 6. 1. 5. 3. 5. ;", " 6. 1. 5. 3. 5. /S2/ ;",
           " 6. 1. 5. ;"});
  EXPECT_FALSE(m.lines.IsUpdateMode());
  EXPECT_EQ(m.lines.GetDisplayText(3), "2-dim-Slit");    // six tokens with the ';'
  EXPECT_EQ(m.lines.GetDisplayText(4), "2-dim-Slit : S2");
  EXPECT_EQ(m.lines.GetDisplayText(5), "1-dim-Slit");
  EXPECT_EQ(m.lines.ElementTemplate(6), " 6. 1.0 50.0 3.0 50.0 /SLIT/ ;");
}

// The 16. 165. card turns multiple scattering on. The 1. card standing between the slit and the
// drift then reads as Multiple Scattering, while the 1. card after the drift stays Beam.
TEST(InputFileLinesReading, MultipleScatteringBeamBetweenSlitAndDrift) {
  Model m({" /Z/", "1000", " 16. 165. ;", " 6. 1. 5. 3. 5. ;", " 1. .1 .2 .3 .4 .5 .6 .7 .8 /MS/ ;",
           " 3. 1. ;", " 1. .1 10. .1 10. 0. 0. 1. /BEAM/ ;", " SENTINEL"});
  InputFileLines& model = m.lines;
  EXPECT_TRUE(model.IsZembraInput());
  EXPECT_TRUE(model.IsMultipleScattering());
  EXPECT_EQ(model.GetDisplayText(4), "Multiple Scattering : MS");
  EXPECT_EQ(model.GetDisplayText(6), "Beam : BEAM");

  // Classified later at its own index, with the drift after it known.
  std::string display;
  model.GetLine(4);
  // Classified again at index 4 after the whole deck is read, the line still gives kind 1 and the
  // same display.
  EXPECT_EQ(model.ClassifyLine(model.GetLine(4), display), 1);
  EXPECT_EQ(display, "Multiple Scattering : MS");
}

// Reading splits trailing comments off into '_' slots, and "_(x" takes two slots, "_" and "_(x".
// So the 8 file lines fill 11 slots. Writing must join them back and reproduce the deck line for
// line with CR LF ends.
TEST(InputFileLinesReading, ContinuationsAreJoinedOnWriting) {
  const std::vector<std::string> deck = {
      " /Title (not split)/", " 0", " 3. 1.0 ; (drift into the hall)", "(own line)",
      "_abc", "_(x", "  4. 1. 2. 3. /B/ ;(c1)(c2)", " SENTINEL"};
  Model m(deck);
  EXPECT_EQ(m.lines.LineCount(), 11);
  EXPECT_EQ(m.lines.GetLine(5), "_abc");
  EXPECT_EQ(m.lines.GetLine(6), "_");
  EXPECT_EQ(m.lines.GetLine(7), "_(x");
  TempFile out("LINES.OUT");
  ASSERT_TRUE(m.lines.WriteInputFile(out.path(), m.lines.LineCount()));
  EXPECT_EQ(ReadBytes(out.path()), textfile::ToWindowsText(deck));
}

// What stands behind the deck's end-of-file mark, which no reader sees, is
// written back behind the lines as it was.
TEST(InputFileLinesReading, BytesBehindTheEndOfFileMarkAreWrittenBack) {
  // Everything from the first 0x1A byte on, including a second 0x1A and a 0xFF byte, must come
  // back byte for byte after the written lines.
  const std::string text = " /T/\r\n 0\r\n 3. 1.0 /D1/ ;\r\n SENTINEL\r\n SENTINEL\r\n";
  const std::string tail = "\x1anotes behind the mark\r\n\x1a\xff";
  TempFile in("TAIL.DAT", text + tail);
  InputFileLines model(in.path());
  TempFile out("TAIL.OUT");
  ASSERT_TRUE(model.WriteInputFile(out.path(), model.LineCount()));
  EXPECT_EQ(ReadBytes(out.path()), text + tail);
}

// A copied continuation pasted where no card line precedes it (after a
// comment line, after another continuation, at the top) is written as a
// comment line of its own, not as a "_(" line that no reader takes.
// A '(' inside a label is part of the label, as the readers take it: the
// line's comment begins at the first '(' outside one.
TEST(InputFileLinesReading, ParenthesisInALabelBeginsNoComment) {
  // The card keeps its blank after the ';', and only the "(c)" behind that ';' becomes a '_(c)'
  // slot, so the five file lines give six slots.
  Model m({" /T/", " 0", " 3. 1.0 /D(1/ ;", " 5. 0.5 5.0 100.0 'Q(2' ; (c)", " SENTINEL"});
  ExpectSlots(m.lines, {{" /T/", "TITLE"},
                        {" 0", "INDICATOR"},
                        {" 3. 1.0 /D(1/ ;", "Drift : D(1"},
                        {" 5. 0.5 5.0 100.0 'Q(2' ; ", "Quadrupole : Q(2"},
                        {"_(c)", "COMMENT"},
                        {" SENTINEL", "SENTINEL"}});
}

// The rest of a SENTINEL line, which the readers skip, is no comment item
// (copied elsewhere it would be read there).
TEST(InputFileLinesReading, RestOfASentinelLineStaysOnIt) {
  // The parenthesised text after SENTINEL stays in the SENTINEL slot, so five file lines give
  // exactly five slots.
  Model m({" /T/", " 0", " 3. 1.0 ;", " SENTINEL (basic)TINEL (x)", " SENTINEL"});
  ExpectSlots(m.lines, {{" /T/", "TITLE"},
                        {" 0", "INDICATOR"},
                        {" 3. 1.0 ;", "Drift"},
                        {" SENTINEL (basic)TINEL (x)", "SENTINEL"},
                        {" SENTINEL", "SENTINEL"}});
}

// A line of several cards is no one element: its ';'s outside labels and
// comments are counted.
TEST(InputFileLinesReading, LinesOfSeveralCards) {
  const struct {
    const char* line;
    bool several;
  } cases[] = {
      {" 16. 5. ; 5. 0.5 5.0 100.0 ;", true},  {" 3. 1.0 ; 3. 2.0 ; (c)", true},
      {" 3. 1.0 ;", false},                    {" 3. 1.0 /A;B/ ;", false},
      {" 3. 1.0 ; (a; b)", false},             {" 3. 1.0 <x;y> ;", false},
      {" (a; b; c)", false},                   {" 3. 1.0", false},
  };
  // HoldsSeveralCards is static. It counts ';' only outside /…/ labels, <…> text and parenthesised
  // comments. Two cards on one line give true; a ';' inside a label or comment, or no ';' at all,
  // gives false.
  for (const auto& c : cases) EXPECT_EQ(InputFileLines::HoldsSeveralCards(c.line), c.several) << c.line;
}

// SetLine fills slots 0 to 8, past the six read. In LinesToWrite a '_' slot joins the line above
// only when that line is a card. The '_' slots at the top, after another continuation and after
// "(c2)" lose the '_' and become comment lines. So nine slots give eight lines.
TEST(InputFileLinesWriting, PastedContinuationBecomesACommentLine) {
  Model m({" /T/", " 0", " 3. 1.0 ; (c1)", "(c2)", " SENTINEL"});
  ASSERT_EQ(m.lines.GetLine(3), "_(c1)");
  const std::vector<std::string> edited = {"_(c1)", " /T/", " 0", " 3. 1.0 ; ", "_(c1)", "_(c1)",
                                           "(c2)", "_(c1)", " SENTINEL"};
  for (size_t i = 0; i < edited.size(); ++i) m.lines.SetLine(edited[i], static_cast<int32_t>(i));
  EXPECT_EQ(m.lines.LinesToWrite(static_cast<int32_t>(edited.size())),
            (std::vector<std::string>{"(c1)", " /T/", " 0", " 3. 1.0 ; (c1)", "(c1)", "(c2)", "(c1)",
                                      " SENTINEL"}));
}

// A count of zero or below writes nothing, still returns true, and leaves the existing file's
// bytes as they were.
TEST(InputFileLinesWriting, NothingIsWrittenForNoLines) {
  Model m({" /T/", " 0"});
  TempFile out("LINES.OUT", "old content\r\n");
  EXPECT_TRUE(m.lines.WriteInputFile(out.path(), 0));
  EXPECT_TRUE(m.lines.WriteInputFile(out.path(), -3));
  EXPECT_EQ(ReadBytes(out.path()), "old content\r\n");
}

// A folder that does not exist makes the write return false and fills the optional error string.
TEST(InputFileLinesWriting, FailureLeavesNoFileAndSaysSo) {
  Model m({" /T/", " 0"});
  std::string error;
  EXPECT_FALSE(m.lines.WriteInputFile("no_such_folder/FOR001.DAT", 2, &error));
  EXPECT_FALSE(error.empty());
}

TEST(InputFileLinesWriting, EditedLinesAreWrittenAsTheyStand) {
  Model m({" /T/", " 0", " 3. 1. ;", " SENTINEL"});
  // The line is 13 + 200 = 213 characters long. The slot keeps kSlotLength of them, and the
  // written line is 132 long. Slots 3 and 4 are set below, so five lines are written although only
  // four were read.
  m.lines.SetLine(" 5. 1. 2. 3. " + std::string(200, 'x'), 2);
  EXPECT_EQ(m.lines.GetLine(2).size(), InputFileLines::kSlotLength);
  m.lines.SetLine(" SENTINEL", 3);
  m.lines.SetLine(" SENTINEL", 4);
  TempFile out("LINES.OUT");
  ASSERT_TRUE(m.lines.WriteInputFile(out.path(), 5));
  std::vector<std::string> lines;
  ASSERT_TRUE(textfile::ReadLines(out.path(), lines));
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[2].size(), 132u);
  EXPECT_EQ(lines[4], " SENTINEL");
}

// A file of more than 1000 lines is shown as its first 995; the others are
// kept as they stand and written after the slots, so a save never cuts the
// deck's end (its SENTINELs). Nothing is lost.
TEST(InputFileLinesLimits, LongFileShowsItsFirstLinesAndKeepsTheRest) {
  std::vector<std::string> deck = {" /Long/", " 0"};
  // Two header lines, 1196 commented drifts and two SENTINELs make 1200 file lines.
  for (int i = 0; i < 1196; ++i) deck.push_back(" 3. 1. ; (drift " + std::to_string(i) + ")");
  deck.push_back(" SENTINEL");
  deck.push_back(" SENTINEL (end, no line end)");
  // Cutting the last two bytes drops the final CR LF, so the last line has no line end.
  TempFile file("LINES.DAT", fixtures::WithCrLf(Join(deck)).substr(0, fixtures::WithCrLf(Join(deck)).size() - 2));
  InputFileLines model(file.path());
  EXPECT_EQ(model.FileLineCount(), 1200);
  EXPECT_EQ(model.LineCount(), 1000) << "995 lines, five of them with a comment slot";
  EXPECT_EQ(model.LinesNotLoaded(), 205);
  EXPECT_EQ(model.LinesLostOnReading(), 0);
  EXPECT_EQ(model.GetLine(999), deck[994]);
  TempFile out("LINES.OUT");
  ASSERT_TRUE(model.WriteInputFile(out.path(), model.LineCount()));
  // The written file must hold all 1200 lines, both SENTINELs among the 205 kept aside included.
  EXPECT_EQ(ReadBytes(out.path()), textfile::ToWindowsText(deck));
  // A new deck is no part of the long one.
  const int32_t fresh = model.NewFileTemplate();
  ASSERT_TRUE(model.WriteInputFile(out.path(), fresh));
  std::vector<std::string> lines;
  ASSERT_TRUE(textfile::ReadLines(out.path(), lines));
  EXPECT_EQ(lines.size(), static_cast<size_t>(fresh));
}

// A comment behind a card takes a slot of its own only while every later
// line still finds one: a file of up to 1000 lines is read whole, whatever
// its comments, and written back as it was.
TEST(InputFileLinesLimits, FileOfUpTo1000LinesIsReadWholeWhateverItsComments) {
  const struct {
    int32_t lines;
    int32_t slots;
  } cases[] = {{900, 1000}, {1000, 1000}, {500, 996}, {300, 596}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines);
    std::vector<std::string> deck = {" /T/", " 0"};
    // Adds c.lines - 4 drifts, so with the header and the two SENTINELs the deck has exactly
    // c.lines lines.
    for (int32_t i = 2; i < c.lines - 2; ++i) deck.push_back(" 3. 0.123 /D123/ ; (drift 123)");
    deck.push_back(" SENTINEL");
    deck.push_back(" SENTINEL");
    Model m(deck);
    EXPECT_EQ(m.lines.LineCount(), c.slots);
    EXPECT_EQ(m.lines.LinesNotLoaded(), 0);
    EXPECT_EQ(m.lines.LinesLostOnReading(), 0);
    EXPECT_EQ(m.lines.GetLine(c.slots - 1), " SENTINEL");
    EXPECT_EQ(m.lines.GetDisplayText(2), "Drift : D123");
    // Past the room for comment slots, a comment stays on its card's line.
    const bool whole = c.lines >= 900;
    // For 900 and 1000 lines, the slot two above the last holds a whole commented drift. For
    // smaller decks it holds the split-off comment of the drift above it.
    EXPECT_EQ(m.lines.GetLine(c.slots - 3), whole ? deck[c.lines - 3] : "_(drift 123)");
    if (whole) {
      EXPECT_EQ(m.lines.GetDisplayText(c.slots - 3), "Drift : D123");
    }
    TempFile out("LINES.OUT");
    ASSERT_TRUE(m.lines.WriteInputFile(out.path(), m.lines.LineCount()));
    EXPECT_EQ(ReadBytes(out.path()), textfile::ToWindowsText(deck));
  }
}

TEST(InputFileLinesLimits, MarkedLineNearTheEndIsStillWrittenAsItsOwnLine) {
  // 997 drifts, a "_(x" line and a SENTINEL make 999 file lines, close to the slot limit.
  std::vector<std::string> deck(997, " 3. 1. ;");
  deck.push_back("_(x");
  deck.push_back(" SENTINEL");
  Model m(deck);
  EXPECT_EQ(m.lines.LinesLostOnReading(), 0);
  TempFile out("LINES.OUT");
  ASSERT_TRUE(m.lines.WriteInputFile(out.path(), m.lines.LineCount()));
  // The "_(x" line must come back as its own line, with no merging into the drift above it.
  EXPECT_EQ(ReadBytes(out.path()), textfile::ToWindowsText(deck));
}

// The list of a long deck ends before a card that goes on into the lines
// kept aside (a matrix card over two lines across the 995th line, a blank
// or comment line between its lines, a card begun behind a comment): no
// card is shown without its last lines. The deck is written back whole.
TEST(InputFileLinesLimits, LongFileEndsItsListBeforeACardItCannotShowWhole) {
  const struct {
    const char* what;
    std::vector<std::string> card;  // from the 995th line on
    int32_t shown;                   // file lines in the list
  } cases[] = {
      {"a matrix card over two lines", {" 14. 1. 0. 0. 0.", " 0. 0. 1. /M1/ ;"}, 994},
      {"over three lines", {" 14. 1. 0.", " 0. 0.", " 0. 0. 1. /M1/ ;"}, 993},
      {"a blank line inside it", {" 14. 1. 0. 0. 0. 0.", "", " 0. 1. ;"}, 993},
      {"a comment line inside it", {" 14. 1. 0. 0. 0. 0.", "(the matrix)", " 0. 1. ;"}, 993},
      {"begun behind a comment", {" 3. 1. ; (c) 14. 1. 0.", " 0. 0. 0. 0. 1. ;"}, 994},
      {"a lone type code", {" 14", " 1. 0. 0. 0. 0. 0. 1. ;"}, 994},
      {"a card that closes on its line", {" 14. 1. 0. 0. 0. 0. 0. 1. ; (whole)", " 3. 1. ;"}, 995},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> deck = {" /Long/", " 0", " 1. 1. 1. 1. 1. 0. 0. 1. /B/ ;"};
    // Places the card so that it runs past the first 995 file lines. A two-line card starts at
    // index 994 and a three-line card at 993. The closing card starts at 993, so the plain drift
    // after it at 994 is the last line shown.
    const size_t first = 994 - (c.card.size() - 2 + (c.shown == 995 ? 1 : 0));
    while (deck.size() < first) deck.push_back(" 3. 1. ;");
    deck.insert(deck.end(), c.card.begin(), c.card.end());
    while (deck.size() < 1100) deck.push_back(" 3. 2. ;");
    deck.push_back(" SENTINEL");
    deck.push_back(" SENTINEL");
    TempFile file("LINES.DAT", fixtures::WithCrLf(Join(deck)));
    InputFileLines model(file.path());
    // Every file line not shown counts as not loaded, and LinesKeptAside must begin exactly at the
    // first line not shown, the start of the cut card.
    EXPECT_EQ(model.LinesNotLoaded(), static_cast<int32_t>(deck.size()) - c.shown);
    EXPECT_EQ(model.LinesLostOnReading(), 0);
    const std::vector<std::string> kept = model.LinesKeptAside();
    ASSERT_FALSE(kept.empty());
    EXPECT_EQ(kept.front(), deck[static_cast<size_t>(c.shown)]);
    TempFile out("LINES.OUT");
    ASSERT_TRUE(model.WriteInputFile(out.path(), model.LineCount()));
    EXPECT_EQ(ReadBytes(out.path()), textfile::ToWindowsText(deck));
  }
}

// The 159-character card, the 143-character comment slot split from the 151-character line, and
// the 300-character line all exceed 132. Each is cut to 132 and counted lost, three in all. The
// comment slot at index 3 keeps its leading '_'.
TEST(InputFileLinesLimits, LongLinesAreCutAndCounted) {
  const std::string longCard = " 3. 1. ; " + std::string(150, 'x');
  const std::string longComment = " 3. 1. ; (" + std::string(140, 'y') + ")";
  Model m({" /T/", longCard, longComment, std::string(300, 'z')});
  EXPECT_EQ(m.lines.GetLine(1).size(), 132u);
  EXPECT_EQ(m.lines.GetLine(3).size(), 132u);
  EXPECT_EQ(m.lines.GetLine(3)[0], '_');
  EXPECT_EQ(m.lines.LinesLostOnReading(), 3);
}

TEST(InputFileLinesLimits, LinesHoldingANulAreCounted) {
  // The byte strings take an explicit length because a literal would end at the NUL. A line
  // holding a NUL counts lost once, whether or not it has a line end and wherever the NUL stands.
  // Lines without a NUL, and empty lines, count zero.
  struct Case {
    std::string bytes;
    int32_t lost;
  } cases[] = {
      {std::string(" /T/\n 0!\0", 9), 1},           // last line, no line end
      {std::string(" /T/\n 0!\0\n", 10), 1},
      {std::string(" /T/\n\0 3. ;\n 0\n", 15), 1},
      {" /T/\n 0!\n", 0},
      {" /T/\n 0!", 0},
      {"\n\n", 0},
  };
  for (const Case& c : cases) {
    TempFile file("LINES.DAT", c.bytes);
    InputFileLines model(file.path());
    EXPECT_EQ(model.LinesLostOnReading(), c.lost) << c.bytes.size();
  }
}

TEST(InputFileLinesReading, MissingFileGivesAnEmptyModel) {
  // A path that does not exist gives zero slots and no text. GetLine returns an empty string for
  // index 0, a negative index or one far out, and does not fail.
  InputFileLines model("NO_SUCH_FILE.DAT");
  EXPECT_EQ(model.LineCount(), 0);
  EXPECT_FALSE(model.HasText());
  EXPECT_EQ(model.GetLine(0), "");
  EXPECT_EQ(model.GetLine(-1), "");
  EXPECT_EQ(model.GetLine(5000), "");
}

TEST(InputFileLinesReading, LastLineWithoutLineEndIsKept) {
  // The SENTINEL without CR LF after it must still fill slot 2.
  TempFile file("LINES.DAT", " /T/\r\n 0\r\n SENTINEL");
  InputFileLines model(file.path());
  EXPECT_EQ(model.LineCount(), 3);
  EXPECT_EQ(model.GetDisplayText(2), "SENTINEL");
}

// ExtractLabel returns the label's length and fills label. The label is the last quoted text (/, '
// or ") before the last ';', or the last one when there is no ';'. Text behind the ';' is ignored,
// a lone closing '/' gives none, and a number between the label and the ';' gives none. Blanks
// inside a label stay, and labels after nineteen or twenty values are still found.
TEST(InputFileLinesLabels, LabelIsTheLastQuotedTextBeforeTheLastSemicolon) {
  Model m({" /T/"});
  struct Case {
    const char* card;
    const char* label;
  } cases[] = {
      {" 5. 1. 2. 3. /Q1/ ;", "Q1"},
      {" 5. 1. 2. 3. 'Q2' ;", "Q2"},
      {" 5. 1. 2. 3. \"Q3\" ; /NOTLABEL/", "Q3"},
      {" 5. 1. 2. 3. /Q4/", "Q4"},
      {" 5. 1. 2. 3. ;", ""},
      {" 5. /A B/ ;", "A B"},  // a label holding a blank, as the readers take it
      {" 5. 1. /Q T1/ ;", "Q T1"},
      {" 5. 1. Q/ ;", ""},
      {" 15. 1.0 /MM/ 0.1 ;", ""},
      {" 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 /LATE/ ;", "LATE"},
      {" 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 /L20/ ;", "L20"},
  };
  for (const Case& c : cases) {
    std::string label;
    EXPECT_EQ(m.lines.ExtractLabel(c.card, label), static_cast<int32_t>(std::strlen(c.label)))
        << c.card;
    EXPECT_EQ(label, c.label) << c.card;
  }
  // The element dialog's caption: the display text with the label.
  std::string display;
  // The display joins the type name and the label with " : ", keeping the label's blank.
  EXPECT_EQ(m.lines.ClassifyLine(" 5. 0.5 5.0 100.0 /Q T1/ ;", display), 5);
  EXPECT_EQ(display, "Quadrupole : Q T1");
}

// ShortText describes 13., 15. and 16. cards by their second value. A value without a description
// reads "unspecified", and a lone " 13." shows only the type name. Other cards show their display
// text. These expected strings, spelling and trailing blank included, must match the descriptions
// exactly.
TEST(InputFileLinesShortView, CodeCardsAreDescribed) {
  Model m({" /T/", " 0", " 13. 48. ;", " 15. 9. /kG/ 1. ;", " 16. 96. /E/ ;", " 16. 77. ;",
           " 13.", " 3. 1. /D1/ ;"});
  EXPECT_EQ(m.lines.ShortText(2, 0), "I/O : Bend 2nd parameter means angle");
  EXPECT_EQ(m.lines.ShortText(3, 0), "Units : Magnetig field dimension");
  EXPECT_EQ(m.lines.ShortText(4, 0), "Param : Elect.static quad on : E");
  EXPECT_EQ(m.lines.ShortText(5, 0), "Param : unspecified");
  EXPECT_EQ(m.lines.ShortText(6, 0), "I/O Code");
  EXPECT_EQ(m.lines.ShortText(7, 0), "Drift : D1");
  EXPECT_EQ(m.lines.ShortText(2, 1), "I/O : unspecified");

  EXPECT_EQ(InputFileLines::ParameterCodeDescription(-3, 1), "Param : Multipole aberration of quad");
  EXPECT_EQ(InputFileLines::ParameterCodeDescription(-3, 0), "Param : unspecified");
  EXPECT_EQ(InputFileLines::ParameterCodeDescription(1, 1), "Param : Bend field 2nd derivative ");
  EXPECT_EQ(InputFileLines::UnitsCodeDescription(12, 1), "Units : Particle energy dimension");
  EXPECT_EQ(InputFileLines::UnitsCodeDescription(3, 1), "Units : unspecified");
  EXPECT_EQ(InputFileLines::IoCodeDescription(211, 1),
            "I/O : Neutral daughter non-aperture observation");
}

TEST(InputFileLinesShortView, ShortNames) {
  struct Case {
    const char* text;
    int32_t kind;
  } cases[] = {
      {"Fragment", -4},          {"COMMENT", -3},          {"SENTINEL", -2},
      {"INDICATOR", -1},         {"Number of Rays", -1},   {"TITLE", 0},
      {"Beam : BEAM", 1},        {"Add to Beam", 1},       {"Multiple Scattering", 1},
      {"Pole Face", 2},          {"ElstatPrism : P", 4},   {"ElstatQuad", 5},
      {"1-dim-Slit", 6},         {"2-dim-Slit", 6},        {"Update Rx", 6},
      {"I/O : Each R1 matrix printing", 13},               {"Units : x", 15},
      {"Param : Plasma lens on", 16},                       {"Jump over Collimator", 29},
      {"dE/dx Table", 30},       {"Limits", 50},           {"1-dim Histogram", 50},
      {"x-Axis 2-dim Histogramm", 51},                      {"Decay : DCAY", 60},
      {"", -4},                  {"   ", -4},              {"Beamline", -4},
      {"????", -4},
  };
  for (const Case& c : cases) EXPECT_EQ(InputFileLines::TypeFromShortName(c.text), c.kind) << c.text;
}

// Every listed code's template must classify back as that code and not as Fragment. Codes 28 and 0
// have no template. In this non-Zembra deck in update mode, code 6 gives an update card and code
// 50 a histogram card with three values.
TEST(InputFileLinesTemplates, EveryTemplateClassifiesAsItsType) {
  Model m({" /T/", " 0"});
  const int32_t codes[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17,
                           18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 29, 30, 50, 51, 52, 53, 60};
  for (int32_t code : codes) {
    std::string line = m.lines.ElementTemplate(code);
    ASSERT_FALSE(line.empty()) << code;
    std::string display;
    EXPECT_EQ(m.lines.ClassifyLine(line, display), code) << line;
    EXPECT_NE(display, "Fragment") << line;
  }
  EXPECT_EQ(m.lines.ElementTemplate(28), "");
  EXPECT_EQ(m.lines.ElementTemplate(0), "");
  EXPECT_EQ(m.lines.ElementTemplate(6), " 6. 0. 1. ;");
  EXPECT_EQ(m.lines.ElementTemplate(50), " 50. 1.0 -10.0 10.0 ;");
  EXPECT_EQ(m.lines.ElementTemplate(53), "53.1 ;");
}

// NewFileTemplate replaces the slots with a fresh deck: 9 slots after the Kalvion deck and 7 after
// the Zembra deck. It turns update mode back on, bend angle and multiple scattering off, and keeps
// Zembra input where the loaded deck had it. In that case the histogram template gains a fifth
// value.
TEST(InputFileLinesTemplates, NewDeckKeepsTheModeOfTheLoadedDeck) {
  Model kalvion({" /K/", " 0", " 16. 14. ;", " 13. 48. ;"});
  EXPECT_FALSE(kalvion.lines.IsUpdateMode());
  ASSERT_EQ(kalvion.lines.NewFileTemplate(), 9);
  EXPECT_TRUE(kalvion.lines.IsUpdateMode());
  EXPECT_FALSE(kalvion.lines.IsBendAngleMode());
  EXPECT_EQ(kalvion.lines.GetLine(5), " /*PLOT*/");
  EXPECT_EQ(kalvion.lines.GetDisplayText(5), "TITLE");
  EXPECT_EQ(kalvion.lines.GetDisplayText(6), "INDICATOR");
  EXPECT_EQ(kalvion.lines.GetDisplayText(8), "SENTINEL");

  Model zembra({" /Z/", " 500", " 16. 165. ;"});
  ASSERT_EQ(zembra.lines.NewFileTemplate(), 7);
  EXPECT_TRUE(zembra.lines.IsZembraInput());
  EXPECT_FALSE(zembra.lines.IsUpdateMode());
  EXPECT_FALSE(zembra.lines.IsMultipleScattering());
  EXPECT_EQ(zembra.lines.GetDisplayText(1), "Number of Rays");
  EXPECT_EQ(zembra.lines.GetDisplayText(4), "1-dim Histogram");
  EXPECT_EQ(zembra.lines.ElementTemplate(50), " 50. 1.0 -10.0 10.0 1.0 ;");
}

TEST(InputFileLinesElectrostatic, SwitchAtALineFollowsTheLastCardAboveIt) {
  Model m({" /T/", " 0", " 5. 1. 2. 3. ;", " 16. 96. ;", " 5. 1. 2. 3. ;", " 16. 94. ;",
           " 4. 1. 2. 3. ;", " 16. 95. ;", " 16. 196. ;", " 5. 1. 2. 3. ;", " 16. 93. ;",
           " 4. 1. 2. 3. ;"});
  InputFileLines& model = m.lines;
  struct Case {
    int32_t line, quad, prism;
  } cases[] = {{2, 0, 0}, {4, 1, 0}, {6, 1, 1}, {9, 0, 1}, {11, 0, 0}, {0, 0, 0}, {5000, 0, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(model.ElectrostaticQuadModeAt(c.line), c.quad) << c.line;
    EXPECT_EQ(model.ElectrostaticPrismModeAt(c.line), c.prism) << c.line;
  }
  EXPECT_EQ(model.GetDisplayText(6), "ElstatPrism");
  EXPECT_EQ(model.GetDisplayText(9), "Quadrupole");
  std::string display;
  model.ClassifyLine(" 5. 1. 2. 3. ;", display, 1, 0);
  EXPECT_EQ(display, "ElstatQuad");
  model.ClassifyLine(" 4. 1. 2. 3. ;", display, 0, 1);
  EXPECT_EQ(display, "ElstatPrism");
}

}  // namespace

namespace {

// After an edit every mode flag follows the cards that stand in the deck:
// a flag set by a card goes back to its initial value when the card is
// edited away (or deleted), and the display texts follow the flags.
TEST(InputFileLinesModes, FlagsFollowTheLinesInUse) {
  const struct {
    const char* what;
    const char* indicator;
    const char* card;  // at line 2; replaced by a drift
    int32_t (InputFileLines::*flag)() const;
    int32_t set;
  } cases[] = {
      {"slits instead of updates", " 0", " 16. 14. ;", &InputFileLines::IsUpdateMode, 0},
      {"bend angle", " 0", " 13. 48. ;", &InputFileLines::IsBendAngleMode, 1},
      {"electrostatic quadrupoles", " 0", " 16. 96. ;", &InputFileLines::ElectrostaticQuadFlag, 1},
      {"electrostatic prisms", " 0", " 16. 94. ;", &InputFileLines::ElectrostaticPrismFlag, 1},
      {"multiple scattering", " 10000", " 16. 165. ;", &InputFileLines::IsMultipleScattering, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Model m({" /T/", c.indicator, c.card, " 6. 1.0 2.0 ;", " 5. 0.5 5.0 100.0 /Q/ ;", " SENTINEL", " SENTINEL"});
    const int32_t count = m.lines.LineCount();
    EXPECT_EQ((m.lines.*c.flag)(), c.set) << "after reading";
    m.lines.SetLine(" 3. 1.0 ;", 2);
    m.lines.RefreshModeFlags(count);
    EXPECT_EQ((m.lines.*c.flag)(), 1 - c.set) << "the card edited away";
    m.lines.SetLine(c.card, 2);
    m.lines.RefreshModeFlags(count);
    EXPECT_EQ((m.lines.*c.flag)(), c.set) << "the card back";
  }
  // The display texts follow: an update turns slit, a quadrupole
  // electrostatic, and back.
  Model m({" /T/", " 0", " 3. 1.0 ;", " 6. 1.0 2.0 ;", " 5. 0.5 5.0 100.0 /Q/ ;", " SENTINEL", " SENTINEL"});
  EXPECT_EQ(m.lines.GetDisplayText(3), "Update Rx");
  m.lines.SetLine(" 16. 14. ;", 2);
  m.lines.RefreshModeFlags(7);
  EXPECT_EQ(m.lines.GetDisplayText(3), "1-dim-Slit");
  m.lines.SetLine(" 16. 96. ;", 2);
  m.lines.RefreshModeFlags(7);
  EXPECT_EQ(m.lines.GetDisplayText(3), "Update Rx");
  EXPECT_EQ(m.lines.GetDisplayText(4), "ElstatQuad : Q");
  // The indicator edited into a ray count makes the deck Zembra input, and
  // back: no update mode there.
  m.lines.SetLine(" 10000", 1);
  m.lines.RefreshModeFlags(7);
  EXPECT_EQ(m.lines.IsZembraInput(), 1);
  EXPECT_EQ(m.lines.IsUpdateMode(), 0);
  EXPECT_EQ(m.lines.GetDisplayText(1), "Number of Rays");
  m.lines.SetLine(" 0", 1);
  m.lines.RefreshModeFlags(7);
  EXPECT_EQ(m.lines.IsZembraInput(), 0);
  EXPECT_EQ(m.lines.IsUpdateMode(), 1);
}

// The list's drawing asks a line's kind only: the kind ClassifyLine gives,
// and no flag moves.
TEST(InputFileLinesModes, KindOfALineChangesNoFlag) {
  // KindOfLine is static and needs no model. Each case compares it with ClassifyLine on a fresh
  // model, and afterwards the first model's flags must be unchanged. "x. ;" gives kEmpty, and "
  // -10." gives 10.
  Model m({" /T/", " 0", " 3. 1.0 ;", " SENTINEL", " SENTINEL"});
  const struct {
    const char* line;
    int32_t kind;
  } cases[] = {
      {" 16. 14. ;", 16}, {" 13. 48. ;", 13}, {" 16. 96. ;", 16}, {" SENTINEL", InputFileLines::kSentinel},
      {" /T/", InputFileLines::kTitle}, {"(c)", InputFileLines::kComment}, {"_(c)", InputFileLines::kComment},
      {" -1", InputFileLines::kIndicator}, {"", InputFileLines::kEmpty}, {"x. ;", InputFileLines::kEmpty},
      {" 45. 1. ;", 45}, {" -10. 1. ;", 10},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(InputFileLines::KindOfLine(c.line), c.kind) << c.line;
    std::string display;
    // A new model per case keeps one case's switch card from setting flags that would change how
    // the next case classifies.
    InputFileLines other(m.file.path());
    EXPECT_EQ(other.ClassifyLine(c.line, display), c.kind) << c.line;
  }
  EXPECT_EQ(m.lines.IsUpdateMode(), 1);
  EXPECT_EQ(m.lines.IsBendAngleMode(), 0);
  EXPECT_EQ(m.lines.ElectrostaticQuadFlag(), 0);
}

}  // namespace
