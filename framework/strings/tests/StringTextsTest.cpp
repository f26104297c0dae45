/*
 * Compares framework texts from the generated string table with the exact characters they must
 * hold. One test covers control characters, backslashes, tabs and trailing blanks; the other
 * covers each toolbar command's tooltip. Both loop over a table of id and expected text, and
 * report the id on a mismatch.
 */
#include <gtest/gtest.h>

#include <string>

#include "StringTable.h"

namespace {

// The escapes of the resource must arrive as the characters they stand for.
TEST(FrameworkTexts, ControlCharactersBackslashesAndBlanks) {
  // The expected texts are C literals, so "\n", "\t" and "\\" here are the single characters that
  // a resource escape must arrive as.
  struct {
    int32_t id;
    const char* text;
  } cases[] = {
      {6035, "Kalvion Framework"},
      {6016, "Unknown command, Help ?"},
      {6017, "List of all keyboard commands"},
      {6026, "No colorflag for printer given\nDefault nC (for b/w) taken."},
      {6028, "No serial port and colorflags given\nDefault COM1:, C (color) for screen\nand nC (b/w) for printer taken."},
      {6050, "c:\\ps810.prn"},
      {6235, "%[^\n]"},
      {6250, "\n%s\n"},
      {6204, "to File\tCtlr+F"},
      {6256, "    "},
      {6283, "*AXIS SHI*"},
      {6299, " COM2: C nC"},
      {16299, "+COM2:+C+nC"},
      {5102, "Go to Previous Kalvion Element "},
      {6019, "(*.dat*)|*.dat*|(*.lis*)|*.lis*|(*.txt*)|*.txt*|(*.*)|*.*|"},
      {6033, "Updating FOR001.DAT [Y/N] ?"},
  };
  // EXPECT_STREQ compares contents, so an id missing from the table fails against the empty text
  // that ResText gives for it.
  for (const auto& c : cases) EXPECT_STREQ(ResText(c.id), c.text) << c.id;
}

// Each toolbar button's tooltip is the string of its command id.
TEST(FrameworkTexts, ToolbarTooltips) {
  struct {
    int32_t command;
    const char* tip;
  } cases[] = {
      {7999, "Edit Input File"}, {7024, "Copy Input File"}, {7041, "Show Graphic Display Parameters"},
      {7030, "Run Editor for Fit-Sequences"}, {7011, "Run Kalvion in Graphic Mode"},
      {7040, "Redraw Envelopes"}, {7043, "Draw Ellipses"}, {7042, "Display Second Order Effects"},
      {7044, "Save Envelope for Multi Display"}, {7022, "Show BeamInfo"},
      {7015, "Show Quadrupole Output Data"}, {7016, "Show Bending Magnet Output Data"},
      {7025, "Transfer Quadrupole Fields Output->Input"},
      {7026, "Transfer Initial Beam Parameters Output->Input"}, {108, "Print File"},
      {7028, "Delete Scratch Files"}, {7010, "Run Kalvion in Standard Mode"},
      {7039, "Show Formatted Kalvion Output"}, {7018, "Show Beamline Output Data"},
      {7017, "Show Initial Beam Output Data"}, {7020, "Show Shifts and Slits Output Data"},
      {7019, "Show Fit Conditions Output Data"},
  };
  // The command id is used directly as the string id, so a tooltip fails here when its command's
  // string is not under that same id.
  for (const auto& c : cases) EXPECT_STREQ(ResText(c.command), c.tip) << c.command;
}

}  // namespace
