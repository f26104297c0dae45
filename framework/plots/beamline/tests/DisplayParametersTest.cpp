/*
 * Tests DisplayParameters against real files made by TempFile. It checks the defaults when nothing
 * loads, the line grammar Load accepts, the fixed layout Save writes, that small values survive a
 * save and reload, that bytes behind an end-of-file mark are carried over, and that a save into a
 * missing directory fails. Each case builds its own object from a path, so no state passes between
 * cases.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Fixtures.h"
#include "DisplayParameters.h"

using fixtures::TempFile;

namespace {

TEST(DisplayParameters, DefaultsWithoutAFile) {
  TempFile missing("FOR004_missing.DAT");
  DisplayParameters p(missing.path());
  // A missing file makes Load return false but leaves every value at its default; two defaults are
  // pinned by value, so a change to the table shows here too.
  EXPECT_FALSE(p.Load());
  for (int i = 0; i < DisplayParameters::kCount; ++i) EXPECT_EQ(p.Get(i), DisplayParameters::kDefaults[i]) << i;
  EXPECT_EQ(p.Get(DisplayParameters::ZMAX), 10.0f);
  EXPECT_EQ(p.Get(DisplayParameters::XMPL), 100.0f);
}

// Load reports false when no terminated line was read, so a lone unterminated line and an empty
// file both leave the defaults. A terminated line with a bad number or an unknown key still counts
// as loaded.
TEST(DisplayParameters, ParseTable) {
  struct Case {
    const char* what;
    std::string text;
    bool loads;
    int index;
    float want;
  } cases[] = {
      {"one key", "XMPL 42.5\n", true, DisplayParameters::XMPL, 42.5f},
      {"CR LF and blanks", "  ZMAX     600.00\r\n", true, DisplayParameters::ZMAX, 600.0f},
      {"lower case is no key", "xmpl 42.5\n", true, DisplayParameters::XMPL, 100.0f},
      {"later line wins", "RAX 1\nRAX 2\n", true, DisplayParameters::RAX, 2.0f},
      {"no number skipped", "YMPL abc\nYMPL\n", true, DisplayParameters::YMPL, 100.0f},
      {"last line without newline ignored", "APFAC 3\nAPFAC -2", true, DisplayParameters::APFAC, 3.0f},
      {"no complete line", "ZMIN 5", false, DisplayParameters::ZMIN, 0.0f},
      {"empty file", "", false, DisplayParameters::ZMIN, 0.0f},
      {"over-long key", std::string(300, 'Z') + " 5\nBUNL 1\n", true, DisplayParameters::BUNL, 1.0f},
      {"key prefix only", "ZMAXX 5\nZMA 5\n", true, DisplayParameters::ZMAX, 10.0f},
      {"index 18 key", "BUNL 1.00\n", true, DisplayParameters::BUNL, 1.0f},
      // One number grammar on both builds: no inf or nan, and a value
      // beyond a float is none; a number's prefix counts, as "%f" takes it.
      {"inf is no number", "ZMAX inf\n", true, DisplayParameters::ZMAX, 10.0f},
      {"nan is no number", "XMPL nan\n", true, DisplayParameters::XMPL, 100.0f},
      {"beyond a float", "XMPL 1e39\n", true, DisplayParameters::XMPL, 100.0f},
      {"prefix of a number", "ZMAX 12.5abc\n", true, DisplayParameters::ZMAX, 12.5f},
      {"exponent and sign", "ZMAX +1.5e2\n", true, DisplayParameters::ZMAX, 150.0f},
      // A negative amplitude would draw the x plane into the y half: its
      // magnitude; a negative aperture factor means closed outlines.
      {"negative x amplitude", "XMPL -20\n", true, DisplayParameters::XMPL, 20.0f},
      {"negative y amplitude", "YMPL -0.5\n", true, DisplayParameters::YMPL, 0.5f},
      {"negative aperture factor", "APFAC -2\n", true, DisplayParameters::APFAC, -2.0f},
      {"negative z", "ZMAX -5\n", true, DisplayParameters::ZMAX, -5.0f},
  };
  // Each case gets a fresh file and object. Outside the ZMIN cases ZMIN must stay 0, so a line
  // never sets a key other than its own.
  for (const Case& c : cases) {
    TempFile file("FOR004_parse.DAT", c.text);
    DisplayParameters p(file.path());
    EXPECT_EQ(p.Load(), c.loads) << c.what;
    EXPECT_EQ(p.Get(c.index), c.want) << c.what;
    if (c.index != DisplayParameters::ZMIN) {
      EXPECT_EQ(p.Get(DisplayParameters::ZMIN), 0.0f) << c.what;
    }
  }
}

TEST(DisplayParameters, SaveWritesAllLinesInOrder) {
  TempFile file("FOR004_save.DAT");
  DisplayParameters p(file.path());
  // Set takes the value first, then the index.
  p.Set(0.4f, DisplayParameters::SPEZ);
  p.Set(1.23456f, DisplayParameters::ZMIN);
  p.Set(-12345.678f, DisplayParameters::XMPL);
  ASSERT_TRUE(p.Save(file.path()));
  const std::string bytes = fixtures::ReadAll(file.path(), "<missing>");
  // Every key is written in table order and ends in CR LF, with the name on the left and the value
  // on the right of an 18-character line with two decimals; -12345.678 rounds to -12345.68.
  const char* want =
      "ZMIN          1.23\r\nZMAX         10.00\r\nXMPL     -12345.68\r\nYMPL        100.00\r\n"
      "APFAC         1.00\r\nSPEZ          0.40\r\nSPEZ2         1.00\r\nAPLAB         1.00\r\n"
      "STEER         1.00\r\nDISP          1.00\r\nYDISP         1.00\r\nRAX           0.00\r\n"
      "RAY           0.00\r\nMEASX         0.00\r\nMEASY         0.00\r\nMEASD         0.00\r\n"
      "CSX           0.00\r\nCSY           0.00\r\nBUNL          0.00\r\n";
  EXPECT_EQ(bytes, want);
  EXPECT_EQ(DisplayParameters::FormatLine(DisplayParameters::ZMAX, 10.0f).size(), 18u);

  // What was saved loads back, to two decimals.
  DisplayParameters back(file.path());
  ASSERT_TRUE(back.Load());
  // 1.23456 was written as 1.23, so 1.23 is what comes back.
  EXPECT_FLOAT_EQ(back.Get(DisplayParameters::ZMIN), 1.23f);
  EXPECT_FLOAT_EQ(back.Get(DisplayParameters::SPEZ), 0.4f);
}

// A value that is not zero is never written as zero: where two decimals
// would show none, the exponent form, which loads back.
TEST(DisplayParameters, SmallValuesAreNotSavedAsZero) {
  struct {
    int index;
    float value;
    const char* line;
  } cases[] = {{DisplayParameters::XMPL, 0.004f, "XMPL      4.00e-03"},
               {DisplayParameters::ZMIN, -0.001f, "ZMIN     -1.00e-03"},
               {DisplayParameters::YMPL, 0.05f, "YMPL          0.05"},
               {DisplayParameters::ZMIN, 0.0f, "ZMIN          0.00"},
               {DisplayParameters::APFAC, 1e30f, "APFAC   1000000015047466219876688855040.00"}};
  // The 1e30 line runs past 18 characters: the fixed form is widened, not cut. The reload
  // tolerance is 1% of the value, so the zero case must come back exactly 0.
  for (const auto& c : cases) {
    EXPECT_EQ(DisplayParameters::FormatLine(c.index, c.value), c.line) << c.value;
    TempFile file("FOR004_small.DAT");
    DisplayParameters p(file.path());
    p.Set(c.value, c.index);
    ASSERT_TRUE(p.Save(file.path()));
    DisplayParameters back(file.path());
    ASSERT_TRUE(back.Load());
    EXPECT_NEAR(back.Get(c.index), c.value, std::fabs(c.value) * 0.01f) << c.line;
  }
}

// What stands behind the file's end-of-file mark stays behind the new lines.
TEST(DisplayParameters, BytesBehindTheEndOfFileMarkAreKept) {
  // The tail opens with the 0x1a mark and holds more text and a second mark; Load must stop at the
  // first mark and still read XMPL.
  const std::string tail = "\x1a" "notes of the user\r\n\x1a\xff";
  TempFile file("FOR004_tail.DAT", "XMPL 20.0\r\nYMPL 15.0\r\n" + tail);
  DisplayParameters p(file.path());
  ASSERT_TRUE(p.Load());
  EXPECT_EQ(p.Get(DisplayParameters::XMPL), 20.0f);
  ASSERT_TRUE(p.Save(file.path()));
  const std::string saved = fixtures::ReadAll(file.path(), "<missing>");
  ASSERT_GE(saved.size(), tail.size());
  // The saved file must end with the tail byte for byte, after the rewritten lines.
  EXPECT_EQ(saved.substr(saved.size() - tail.size()), tail);
  // A reload of the saved file still finds the rewritten value ahead of the mark.
  DisplayParameters back(file.path());
  ASSERT_TRUE(back.Load());
  EXPECT_EQ(back.Get(DisplayParameters::XMPL), 20.0f);
}

TEST(DisplayParameters, SaveToAnUnwritablePlaceFails) {
  // The directory does not exist, so Save cannot create the file and must report it by returning
  // false.
  DisplayParameters p("no_such_dir/FOR004.DAT");
  EXPECT_FALSE(p.Save("no_such_dir/FOR004.DAT"));
}

}  // namespace
