/*
 * Holds the main window's toolbar button records and maps customize-list items to them. An item
 * counts only the records that are not separators, so ToolbarRecordOfItem skips separators to find
 * the record. ToolbarButtonName walks a packed list of names that follows the same bar order. Both
 * take only items 0..kCustomizeItems-1.
 */
#include "ToolbarButtons.h"

#include "res/FrameworkIds.h"

// The separators are the {-1, 0} records at 4, 10, 16 and 19. Every other record's image equals
// its customize item number, so records 20..25 carry images 16..21.
const ToolbarButton kToolbarButtons[kToolbarRecords] = {
    {0, CMD_EDIT_DECK},        {1, CMD_COPY_FILE},     {2, CMD_DISPLAY_PARAMETERS}, {3, CMD_SEQUENCE_EDITOR},
    {-1, 0},                   {4, CMD_GRAPHIC_RUN},   {5, CMD_REDRAW},             {6, CMD_ELLIPSES_XXP},
    {7, CMD_SECOND_ORDER},     {8, CMD_SAVE_RUN},      {-1, 0},                     {9, CMD_BEAM_INFO},
    {10, CMD_TABLE_QUADS},     {11, CMD_TABLE_BENDS},  {12, CMD_QUADS_OUT_IN},      {13, CMD_BEAM_OUT_IN},
    {-1, 0},                   {14, CMD_PRINT_FILE},   {15, CMD_DELETE_SCRATCH},    {-1, 0},
    {16, CMD_STANDARD_RUN},    {17, CMD_LISTING},      {18, CMD_TABLE_BEAMLINE},    {19, CMD_TABLE_BEAM},
    {20, CMD_TABLE_SHIFTS},    {21, CMD_TABLE_FITS},
};

namespace {
// Customize names in bar order, packed.
const char kPackedNames[] =
    "Edt\0Copy\0Dispar\0Seqed\0KalvGraf\0Redraw\0Ellipse\0Second\0Save\0BeamInfo\0Quads\0Bends\0"
    "Qoi\0Boi\0Print\0DelScra\0KalvStd\0Vilde\0Beamline\0Beam\0Shifts\0Fits\0";
}  // namespace

int ToolbarRecordOfItem(int item) {
  if (item < 0 || item >= kCustomizeItems) return -1;
  // seen counts the buttons passed so far. For example, item 4 passes the separator at record 4
  // and returns record 5.
  for (int record = 0, seen = 0; record < kToolbarRecords; ++record) {
    if (kToolbarButtons[record].command == 0) continue;
    if (seen++ == item) return record;
  }
  return -1;
}

const char* ToolbarButtonName(int item) {
  if (item < 0 || item >= kCustomizeItems) return "";
  const char* name = kPackedNames;
  for (int i = 0; i < item; ++i)
    while (*name++) {
    }
  return name;
}
