// What the graphical editor knows of each element type: the button that
// inserts it, the parameter count and dialog, the vary digits, the label of
// each parameter field, the icon cell, and the help pages of the I/O, units
// and special-parameter cards. Constant tables and functions without state.
#pragma once
#include <cstdint>
#include <string>

// Parameter values the editor handles per code 0 to 60.
extern const int32_t DialogParameterCounts[61];
// Vary digits per code 0 to 59 (code 50 in Kalvion mode).
extern const int32_t DialogVaryDigits[60];
// The labels of all codes in code order; a code's labels follow those of
// every smaller code.
extern const char* const ParameterLabelTable[132];

// Number of fields the element dialog shows; its resource is 8001 plus it.
int32_t DialogChoice(int32_t typeCode, int32_t updateFlag, int32_t zembraFlag,
                     int32_t parameterCount);
int32_t VaryDigitCount(int32_t typeCode, int32_t zembraFlag);
int32_t ParameterCount(int32_t typeCode);
// The label of parameter index (from 1) of the code; "" past its fields.
std::string ParameterLabel(int32_t typeCode, int32_t index, int32_t updateFlag,
                           int32_t bendAngleFlag, int32_t zembraFlag, int32_t elstatQuadFlag,
                           int32_t elstatPrismFlag, const std::string& displayText);

// Help lines from 1; nullptr past the end of the mode's page.
const char* IoCodeHelpLine(int32_t line, int32_t zembraFlag);
const char* UnitsHelpLine(int32_t line, int32_t zembraFlag);
const char* SpecialParameterHelpLine(int32_t line, int32_t zembraFlag);

// The type buttons of the main dialog, in dialog order.
struct TypeButton {
  int32_t id;          // control id
  int32_t typeCode;    // the type it inserts
  const char* caption;
  bool kalvion;        // enabled in a Kalvion deck
  bool zembra;         // enabled in a Zembra deck
};
extern const TypeButton TypeButtons[34];
// The button of an id, nullptr for another id.
const TypeButton* FindTypeButton(int32_t id);
// Whether the type button is enabled in the mode (false for another id).
bool IsTypeButtonEnabled(int32_t id, int32_t zembraFlag);

// Cell of the type-icon bitmaps (50 cells) for a line of the kind. A kind
// the bitmap has no cell for, and a code without a name, take cell 0, the
// fragment's.
enum : int32_t { kIconCells = 50 };
int32_t TypeIconCell(int32_t kind, int32_t zembraFlag, int32_t updateFlag, bool twoDimSlit);

// Where a help window of the given width goes beside a dialog (screen
// coordinates): same top (0 when above the screen) and height; left of the
// dialog when its centre is right of the screen's middle, else right of it,
// kept on the screen.
struct HelpPlace {
  int32_t x, y, height;
};
bool IsRightOfMiddle(int32_t left, int32_t right, int32_t screenWidth);
HelpPlace PlaceBesideRect(int32_t left, int32_t top, int32_t right, int32_t bottom,
                          int32_t screenWidth, int32_t width);

// Title of the help window of code 13, 15 or 16; nullptr for other codes.
const char* HelpWindowTitle(int32_t typeCode);
