/*
 * Answers the editor's questions about element type codes from constant tables, with no state kept
 * between calls. Each function takes the absolute value of the code first, so a negative code gets
 * the same answers as its positive one. The mode flags (update, bend angle, Zembra, electrostatic
 * quadrupole and prism) are passed in on each call; they pick alternative label sets, dialog sizes
 * and help pages. The flat label table is read through the per-code counts, so the counts and the
 * labels must stay in step.
 */
#include "TypeCatalogue.h"

#include <cstring>

// Indexed by the absolute code from 0 to 60. The counts add up to 132, the size of
// ParameterLabelTable, and ParameterLabel finds a code's labels through these counts. Changing one
// count without adding or removing the same number of labels shifts the labels of every larger
// code.
const int32_t DialogParameterCounts[61] = {
    0,                                                // 0
    8, 1, 1, 3, 3, 4, 6, 7, 1, 4,                     // 1-10
    2, 15, 1, 7, 3, 3, 1, 3, 2, 1,                    // 11-20
    2, 4, 3, 3, 4, 3, 3, 0, 7, 11,                    // 21-30
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,                     // 31-40
    0, 0, 0, 0, 0, 0, 0, 0, 0, 4,                     // 41-50
    4, 4, 0, 0, 0, 0, 0, 0, 0, 4,                     // 51-60
};

// Only 60 entries, so VaryDigitCount checks code < 60 before reading it and gives code 60 zero.
// Code 50 never reads its entry, because VaryDigitCount answers it from the Zembra flag.
const int32_t DialogVaryDigits[60] = {
    0,                                                // 0
    6, 2, 1, 3, 3, 0, 6, 6, 0, 0,                     // 1-10
    0, 15, 0, 6, 0, 2, 0, 2, 2, 1,                    // 11-20
    2, 0, 1, 0, 0, 0, 0, 0, 0, 0,                     // 21-30
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,                     // 31-40
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,                     // 41-50
    1, 1, 1, 0, 0, 0, 0, 0, 0,                        // 51-59
};

// Labels grouped by code in ascending order, each group as long as that code's
// DialogParameterCounts entry. Codes with a count of zero (28, 31 to 49, 53 to 59) have no group.
// For example, code 5 starts at 8+1+1+3 = 13, so its second label is entry 14, "B-Field".
const char* const ParameterLabelTable[132] = {
    // 1
    "x", "x'", "y", "y'", "dl", "dp/p", "p0", " ",
    // 2, 3
    "Angle", "Length",
    // 4, 5
    "Leff", "B-Field", "n-value", "Leff", "B-Field", "Half-Apperture",
    // 6
    "1 or 3", "half width x/y", "[ 3 ]", "[ half width y ]",
    // 7
    "x", "x'", "y", "y'", "dl", "dp/p",
    // 8
    "x-Displacem.", "x-Axis-Rot.", "y-Displacem.", "y-Axis-Rot.", "z-Displacem.", "z-Axis-Rot.",
    "3-Dig. Code",
    // 9
    "Code",
    // 10
    "Code 1", "Code 2", "Value", "Accuracy",
    // 11
    "Length", "Voltage",
    // 12
    "r21 <-", "r31", "r32", "r41", "r42", "r43 <-", "r51", "r52", "r53", "r54", "r61", "r62",
    "r63", "r64", "r65",
    // 13
    "Code digit  *",
    // 14
    "Ri1", "Ri2", "Ri3", "Ri4", "Ri5", "Ri6", "Line i",
    // 15
    "Coord. Code *", "Unit Name", "Scale Factor",
    // 16
    "Code digit  *", "Value", " ",
    // 17
    "  ",
    // 18, 19
    "Leff", "Field", "Half-Apperture", "Leff", "Field",
    // 20, 21
    "Angle", "Leff", "Magnet. Field",
    // 22
    "Length", "Current", "Bunch Frequ.", "Print Frequ.",
    // 23, 24
    "Voltage", "Phase", "Frequency", "Code i", "Code j", "Register #",
    // 25
    "Inp. Register 1", "Inp. Register 2", "Operation #", "Output Reg.",
    // 26, 27
    "Leff", "Field", "Half-Apperture", "Leff", "E-Field", "B-Field",
    // 29
    "Dz", "Dx-Entr", "Dy-Entr", "Dx-Exit", "Dy-Exit", "Dinst", "Dslits",
    // 30
    "E0", "dE/dx(E0)", "E1", "dE/dx(E1)", "E2", "dE/dx(E2)", "E3", "dE/dx(E3)", "E4", "dE/dx(E4)",
    "id",
    // 50, 51, 52
    "Coord. Code", "Min. Value", "Max. Value", " ", "Coord. Code", "Min. Value", "Max. Value",
    "Delta Value", "Coord. Code", "Min. Value", "Max. Value", "Delta Value",
    // 60
    "m.parent", "m.daughter.c", "m.daughter.n", "par.lifetime",
};

namespace {

// Maps INT32_MIN to INT32_MAX rather than negating it, which would overflow. The result is then
// past every table, so the callers answer as for an unknown code.
int32_t Abs(int32_t v) { return v < 0 ? (v == INT32_MIN ? INT32_MAX : -v) : v; }

template <size_t N>
const char* Pick(const char* const (&set)[N], int32_t index) {
  // Positions are counted from 1, as field indices are. An index of 0, a negative one, or one past
  // the set gives "", which is not a null pointer.
  return index >= 1 && static_cast<size_t>(index) <= N ? set[index - 1] : "";
}

// Each set replaces the table's labels for one code under one flag. ParameterLabel returns from it
// without checking ParameterCount, so a set may be longer than the code's count (four update
// labels for code 6, eight scattering labels for code 1).
const char* const kUpdateSet[] = {"Code 1", "Code 2", " ", " "};
const char* const kZembra50Set[] = {"Coord. Code", "Min. Value", "Max. Value", "Delta Value"};
const char* const kZembra17Set[] = {"3 for 3rd order"};
const char* const kZembra6Set[] = {"Coord.Code+id", "half width", "[ Coord.Code ]",
                                   "[ half width ]"};
const char* const kZembra16Set[] = {"Code digit  *", "Value", "Value"};
const char* const kScatteringSet[] = {"1/e scat.angle", "B Moliere distr", "Intera.length",
                                      "Absorb.prob",    "Nuc.el.scat.ang", "Width Land.dis",
                                      "Aver.Ener.loss", "id"};
const char* const kElstatQuadSet[] = {"Leff", "E-Field", "Half-Apperture"};
const char* const kElstatPrismSet[] = {"Leff", "Angle", "parameter"};
const char* const kAdditionSet[] = {"delta-x",  "delta-x'",   "delta-y",  "delta-y'",
                                    "delta-dl", "delta-dp/p", "delta-p0", "id"};

// A help page is numbered from 1 in the order of its lines, not by the codes printed in them; a
// line such as "13: .... 23: -" stands for a whole range of codes.
const char* const kIoKalvionHelp[] = {
    " 1:  Print Current Beam Matrix",
    " 2:  Automatic Printing of beam matrix suppressed",
    " 3:  Print Beam Matrix after every Element",
    " 4:  Print Current Transform Matrix R1",
    " 5:  Print Transform Matrix R1 after every Element",
    " 6:  Automatic Printing of Transform R1 suppressed",
    " 7:  Automatic Printing of Element Data suppressed",
    " 8:  Automatic Printing of Element Data resumed",
    " 9:  Print Misalignment Summary Table",
    "10: -",
    "11: -",
    "12: Print Beam Line Coordinate Layout",
    "13: .... 23: -",
    "24: Print Current Transform Matrix R2",
    "25: .... 39: -",
    "40: Bending Magnet: Restore normal options",
    "41: Bending Magnet: Beta1 = Beta2 = Bend-Angle/2",
    "42: Bending Magnet: Beta1 = 0, Beta2 = Bend-Angle",
    "43: Bending Magnet: Beta1 = Bend-Angle, Beta2 = 0",
    "44: -",
    "45: -",
    "46: -",
    "47: Bending Magnet: Second Parameter means Field",
    "48: Bending Magnet: Second Parameter means Angle",
};

const char* const kIoZembraHelp[] = {
    "10+id (true) or 11+id (false) : for aperture constraint observation",
    "  modifiable along beam line with :",
    " id =   0 : apertures for parent particles",
    " id = 100 : apertures for charged daughter particles",
    " id = 200 : apertures for neutral daughter particles",
};

const char* const kUnitsKalvionHelp[] = {
    " 1:  Horizontal and Vertical Transverse Dimensions",
    " 2:  Horizontal and Vertical Divergences",
    " 3:  Vertical Beam Extent only",
    " 4:  Vertical Beam Divergence only",
    " 5:  Pulsed Beam Length",
    " 6:  Momentum Spread",
    " 7:  Bend, Pole Face Rotation and Layout Angles",
    " 8:  Longitudinal Length",
    " 9:  Magnetic Fields",
    "10:  Particle Mass",
    "11:  Beam Momentum",
};

const char* const kUnitsZembraHelp[] = {
    " 1:  Horizontal and Vertical Transverse Dimensions",
    " 2:  Horizontal and Vertical Divergences",
    " 3:  -",
    " 4:  -",
    " 5:  -",
    " 6:  Momentum Spread",
    " 7:  Angle",
    " 8:  Longitudinal Length",
    " 9:  Magnetic Fields",
    "10:  Particle Mass",
    "11:  Beam Momentum",
    "12:  Particle Energy",
};

const char* const kSpecialKalvionHelp[] = {
    " 1:  Bending Magnet Field 2nd Derivative",
    " 2:  -",
    " 3:  Particle Mass (in units of electron mass)",
    " 4:  Bending Magnet horizontal Half-Aperture",
    " 5:  Bending Magnet vertical Half-Aperture",
    " 6:  Cumulative Length of System",
    " 7:  Bending Magnet Fringing Field Integral K1",
    " 8:  Bending Magnet Fringing Field Integral K2",
    " 9:  Periodic Solution Horizontal Emittance",
    "10: Periodic Solution Verticalal Emittance",
    "11: Periodic Solution Period-Length End-Mark",
    "12: Bending Magnet Entrance Face 1/Curvature Radius",
    "13: Bending Magnet Exit Face 1/Curvature Radius",
    "14: Slits instead of Update",
    "15: Tilt of Focal Plane",
    "16: Initial Beam Line Coordinate x0",
    "17: Initial Beam Line Coordinate y0",
    "18: Initial Beam Line Coordinate z0",
    "19: Initial Beam Line Direction theta0",
    "20: Initial Beam Line Direction phi0",
    "21: Limits to 1/Curvature Radius while Fitting",
    "22: Maximum Number of Fit Iterations",
    "23: -",
    "24: -",
    "25: Quadrupole Fringing Field Integral I1",
    "26: Quadrupole Fringing Field Integral I2",
    "27: Quadrupole Fringing Field Integral I3",
    "28: -",
    "29: Particle charge (in electron units, default=1)",
    "30: -",
    "31: Turn on Random Optimizer",
    "32: Turn off Random Optimizer, take Standard one",
    "...",
    "40: Accelerator extended plates feature",
    "...",
    "93: Bend is magnetic (reversal of 94)",
    "94: Bend is an electrostatic Prism",
    "95: Quadrupole is normal (reversal of 96)",
    "96: Quadrupole is an electrostatic Quadrupole",
    "97: Quadrupole is normal (reversal of 98)",
    "98: Quadrupole is a Lithium (Plasma) lens",
};

const char* const kSpecialZembraHelp[] = {
    " -N a b: multipole aberration in quadrupole",
    " 1     : Bending Magnet Field 2nd Derivative",
    " 2     : -",
    " 3     : Particle Mass (in Units of Electron mass)",
    " 4     : Bending Magnet horizontal Half-Aperture",
    " 5     : Bending Magnet vertical Half-Aperture",
    " 6  z  : Redefine z for histogramming.",
    " 7     : Bending Magnet Fringing Field Integral K1",
    " 8     : Bending Magnet Fringing Field Integral K2",
    " 9     : Zmax for Decay.",
    "10     : Take entries on beam card as energy instead of momentum.",
    "11     : p0 - design Momentum.",
    "12     : Bending Magnet Entrance Face 1/Curvature Radius",
    "13     : Bending Magnet Exit Face 1/Curvature Radius",
    "14 .... 19: -",
    "20     : Take homogeneous distribution for beam instead of gaussian.",
    "21 xm  : Binomial distribution for horizontal beam parameters.",
    "22 ym  : Binomial distribution for vertical beam parameters.",
    "23 zm  : Binomial distribution for longitudinal beam parameters.",
    "24     : Take 4Vol distribution for beam.",
    "25 I1  : 1st fringing field integral for quadrupoles",
    "26 I2  : 2nd fringing field integral for quadrupoles",
    "27 I3  : 3rd fringing field integral for quadrupoles",
    "28 I4  : 4th fringing field integral for quadrupoles",
    "29 Chg : Particle charge (in electron units, default=1)",
    "30 RAN : Seed for random generator.",
    "31     : Use Halton quasi-random generator for emittance",
    "35 dBQ : Random-add amplitude to Quad pole tip field",
    "36 dp0 : Random spread amplitude of p0 inside Bends",
    "93     : Bend is magnetic (reversal of 94)",
    "94     : Bend is an electrostatic Prism",
    "95     : Quadrupole is normal (reversal of 96)",
    "96     : Quadrupole is a electrostatic Quadrupole",
    "97     : Quadrupole is normal (reversal of 98)",
    "98     : Quadrupole is a Lithium (Plasma) lens",
    "100 a b: Elliptical quadrupole aperture.",
    "101 a  : Hyperbolic quadrupole aperture.",
    "160    : Slits are taken inverse.",
    "161    : Slits are taken normal (default).",
    "162    : Slit contours are taken rectangular.",
    "163    : Slit contours are taken elliptical (default).",
    "165    : Enable multiple scattering.",
    "166    : Disable multiple scattering. Restore RMS-scattering (default).",
    "170    : Sign of x'(y')-shift depends on sign of x(y) of rays.",
    "171    : Restore normal meaning of shifts.",
    "172    : x'(y')-shift applies only for positive x(y)-coordinates of rays.",
    "177 dx dy   : Increments for slit dimensions",
    "180 unit id : Output of particle beam vector on diskfile (append mode).",
    "181 unit id : same like above, but instead of Pz, Nr (number of ray) is taken.",
    "190 case unit : Store histogram information on metafile.",
    "191 unit cnt: 3dr order output for first cnt particles.",
    "195 /LABL/  : suppress entry in loss histogram.",
    "196    : Engage logical inversion of histogram flagging.",
    "197    : Restore normal meaning of histogram flagging (default).",
    "198 n  : Concatination factor for list of stopped particles by slits.",
};

template <size_t N>
const char* HelpLine(const char* const (&page)[N], int32_t line) {
  // Pages are numbered from 1 like the fields, but a line outside the page gives nullptr rather
  // than "", which lets the caller stop reading there.
  return line >= 1 && static_cast<size_t>(line) <= N ? page[line - 1] : nullptr;
}

}  // namespace

// The Zembra check comes first, so a Kalvion deck loses one field on codes 16, 17 and 50 even when
// the update flag is set. Code 6 with the update flag loses two fields in either mode. For
// example, code 16 has 3 parameters, so a Kalvion deck gets 2 fields (resource 8003) and a Zembra
// deck gets 3. The value left without a field stays on the card.
int32_t DialogChoice(int32_t typeCode, int32_t updateFlag, int32_t zembraFlag,
                     int32_t parameterCount) {
  const int32_t code = Abs(typeCode);
  if (!zembraFlag && (code == 16 || code == 17 || code == 50)) return parameterCount - 1;
  if (code == 6 && updateFlag) return parameterCount - 2;
  return parameterCount;
}

int32_t VaryDigitCount(int32_t typeCode, int32_t zembraFlag) {
  const int32_t code = Abs(typeCode);
  // Code 50 is answered by mode alone: one digit in Zembra, none in Kalvion.
  if (code == 50) return zembraFlag ? 1 : 0;
  return code < 60 ? DialogVaryDigits[code] : 0;
}

int32_t ParameterCount(int32_t typeCode) {
  const int32_t code = Abs(typeCode);
  // Code 60 is the last valid index of the 61-entry table. Anything larger, including INT32_MAX
  // from Abs, has no parameters.
  return code <= 60 ? DialogParameterCounts[code] : 0;
}

std::string ParameterLabel(int32_t typeCode, int32_t index, int32_t updateFlag,
                           int32_t bendAngleFlag, int32_t zembraFlag, int32_t elstatQuadFlag,
                           int32_t elstatPrismFlag, const std::string& displayText) {
  const int32_t code = Abs(typeCode);
  // substr from position 0 never throws; a display text shorter than 4 characters gives the whole
  // text, which then matches neither "Mult" nor "Add ".
  const std::string head = displayText.substr(0, 4);
  // The order of these checks is the precedence of the flags. The update flag wins over the Zembra
  // set for code 6, the bend-angle override of code 4's second field comes before the
  // electrostatic prism set, and the "Add " addition set applies in either mode.
  if (code == 6 && updateFlag) return Pick(kUpdateSet, index);
  if (code == 4 && index == 2 && bendAngleFlag) return "Angle";
  if (zembraFlag && code == 50) return Pick(kZembra50Set, index);
  if (zembraFlag && code == 17) return Pick(kZembra17Set, index);
  if (zembraFlag && code == 6) return Pick(kZembra6Set, index);
  if (zembraFlag && code == 16) return Pick(kZembra16Set, index);
  if (zembraFlag && code == 1 && head == "Mult") return Pick(kScatteringSet, index);
  if (elstatQuadFlag && code == 5) return Pick(kElstatQuadSet, index);
  if (elstatPrismFlag && code == 4) return Pick(kElstatPrismSet, index);
  if (code == 1 && head == "Add ") return Pick(kAdditionSet, index);
  const int32_t count = ParameterCount(code);
  // Guards the flat table. A code with no labels, or an index past its count, returns "" before
  // the table is read. Because of this, position is only computed for codes 1 to 60.
  if (index < 1 || index > count) return "";
  int32_t position = 0;
  // Adds up the label counts of every smaller code to find where this code's labels begin. For
  // code 5 that is 8+1+1+3 = 13. The loop is linear in the code, at most 59 additions.
  for (int32_t c = 1; c < code; ++c) position += DialogParameterCounts[c];
  return ParameterLabelTable[position + index - 1];
}

const char* IoCodeHelpLine(int32_t line, int32_t zembraFlag) {
  return zembraFlag ? HelpLine(kIoZembraHelp, line) : HelpLine(kIoKalvionHelp, line);
}

const char* UnitsHelpLine(int32_t line, int32_t zembraFlag) {
  return zembraFlag ? HelpLine(kUnitsZembraHelp, line) : HelpLine(kUnitsKalvionHelp, line);
}

const char* SpecialParameterHelpLine(int32_t line, int32_t zembraFlag) {
  return zembraFlag ? HelpLine(kSpecialZembraHelp, line) : HelpLine(kSpecialKalvionHelp, line);
}

// Each button has a control id and the type code it inserts, and the two differ by 5000 up to
// 5027. From 5028 on they part, since 5028 inserts code 29 and there is no button for code 28.
// Code lookups must therefore go through typeCode, never through id minus 5000.
const TypeButton TypeButtons[34] = {
    {5001, 1, "&Beam", true, true},        {5002, 2, "&Edge", true, true},
    {5003, 3, "&Drift", true, true},       {5004, 4, "&Bend", true, true},
    {5005, 5, "&Quad", true, true},        {5006, 6, "&Slit", true, true},
    {5007, 7, "&Shift", true, true},       {5008, 8, "&Align", true, false},
    {5009, 9, "&Repeat", true, true},      {5010, 10, "&Fit", true, false},
    {5011, 11, "&Accel", true, true},      {5012, 12, "&Correl", true, true},
    {5013, 13, "&I/O", true, true},        {5014, 14, "&Matrix", true, true},
    {5015, 15, "&Units", true, true},      {5016, 16, "&Special", true, true},
    {5017, 17, "&Second", true, true},     {5018, 18, "&Sext", true, true},
    {5019, 19, "&Solo", true, true},       {5020, 20, "&Rotat", true, true},
    {5021, 21, "&Wien", true, true},       {5022, 22, "&Space", true, false},
    {5023, 23, "RFCav", true, false},      {5024, 24, "Ld&Reg", true, false},
    {5025, 25, "&Combin", true, false},    {5026, 26, "&Octupole", false, true},
    {5027, 27, "&Separator", false, true}, {5028, 29, "&Jump", false, true},
    {5030, 30, "&dE/dx", false, true},     {5050, 50, "&Limits", true, true},
    {5051, 51, "Hist-2.&x", false, true},  {5052, 52, "Hist-2.&y", false, true},
    {5053, 53, "Flag", false, true},       {5060, 60, "Decay", false, true},
};

// A linear search over the 34 entries. An id with no entry gives nullptr.
const TypeButton* FindTypeButton(int32_t id) {
  for (const TypeButton& button : TypeButtons)
    if (button.id == id) return &button;
  return nullptr;
}

bool IsTypeButtonEnabled(int32_t id, int32_t zembraFlag) {
  const TypeButton* button = FindTypeButton(id);
  if (!button) return false;
  // Each button carries one flag per mode; the Zembra flag of the deck picks which one applies.
  return zembraFlag ? button->zembra : button->kalvion;
}

namespace {
// Type codes that the line model names; a card of any other code is a
// fragment and must not borrow the icon of the kind whose cell its code
// would reach (28 the limits', 41 the decay's).
bool IsNamedType(int32_t code) {
  // Accepts codes 1 to 30 except 28, 50 to 53, and 60. The check matters because kind + 4 and kind
  // - 15 would otherwise land any unnamed code in some other kind's icon cell.
  return (code >= 1 && code <= 30 && code != 28) || (code >= 50 && code <= 53) || code == 60;
}
}  // namespace

int32_t TypeIconCell(int32_t kind, int32_t zembraFlag, int32_t updateFlag, bool twoDimSlit) {
  // A kind of zero or below skips the name check and falls through to kind + 4. The final range
  // check sends any cell outside 0 to 49 to 0.
  if (kind > 0 && !IsNamedType(kind)) return 0;
  int32_t cell;
  // The update flag comes before the two-dimensional slit, so a code 6 line in update mode always
  // shows cell 40. Worked values: kind 5 gives 9, kind 6 with a two-dimensional slit gives 39, and
  // kind 50 gives 35 in Zembra and 32 in Kalvion.
  if (kind == 6 && updateFlag)
    cell = 40;
  else if (kind == 6 && twoDimSlit)
    cell = 39;
  else if (kind < 50)
    cell = kind + 4;
  else if (kind == 50)
    cell = zembraFlag ? 35 : 32;
  else
    cell = kind - 15;  // the histogram and decay cards have one icon in either mode
  return cell >= 0 && cell < kIconCells ? cell : 0;
}

bool IsRightOfMiddle(int32_t left, int32_t right, int32_t screenWidth) {
  // The sum is taken in 64 bits so that two large coordinates cannot overflow. The screen's half
  // uses integer division. For example, left 900 and right 1300 give a centre of 1100, which is
  // past 960 on a 1920 screen.
  return (static_cast<int64_t>(left) + right) / 2 > screenWidth / 2;
}

HelpPlace PlaceBesideRect(int32_t left, int32_t top, int32_t right, int32_t bottom,
                          int32_t screenWidth, int32_t width) {
  HelpPlace place;
  // Only the top is clamped. The height is still bottom - top from the unclamped rectangle, so a
  // dialog partly above the screen gets a help window of its full height, starting at 0.
  place.y = top < 0 ? 0 : top;
  place.height = bottom - top;
  if (IsRightOfMiddle(left, right, screenWidth)) {
    // With the dialog right of the middle, the window goes to its left, clamped at 0. For example,
    // left 900 and width 400 give x = 500.
    place.x = left - width;
    if (place.x < 0) place.x = 0;
  } else {
    // Otherwise the window starts at the dialog's right edge and is pulled back so that its right
    // side stays at screenWidth.
    place.x = right;
    if (place.x + width > screenWidth) place.x = screenWidth - width;
  }
  return place;
}

const char* HelpWindowTitle(int32_t typeCode) {
  // Only the I/O, units and special-parameter codes have help pages. Every other code gives
  // nullptr.
  switch (typeCode) {
    case 13: return "Help for Typecode 13:";
    case 15: return "Help for Typecode 15:";
    case 16: return "Help for Typecode 16:";
    default: return nullptr;
  }
}
