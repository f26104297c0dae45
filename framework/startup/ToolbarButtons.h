// The main window's toolbar: 26 button records, the first 22 on the bar at
// start, the last four only in the customize list. Portable data; the
// window turns it into the platform's button records.
#pragma once
#include <cstdint>

struct ToolbarButton {
  int32_t image;    // index into bitmap 1999, -1 for a separator
  int32_t command;  // command id (its tooltip is the string of that id), 0 for a separator
};

constexpr int kToolbarRecords = 26;
constexpr int kToolbarImages = 22;
constexpr int kButtonsAtStart = 22;      // records 0..21
constexpr int kCustomizeItems = 22;      // items 0..21; item 22 ends the list

extern const ToolbarButton kToolbarButtons[kToolbarRecords];

// The record that customize item i shows: the i-th non-separator record;
// -1 outside 0..21.
int ToolbarRecordOfItem(int item);

// The item's customize name from the packed list (names separated by NUL,
// walked from the start); empty outside 0..21.
const char* ToolbarButtonName(int item);
