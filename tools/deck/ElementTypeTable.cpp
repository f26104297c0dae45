/*
 * Holds the element type rows in one table built on first use and answers questions about a type
 * code by searching it. Find is the lookup most queries go through; KeywordEditorAccepts tests
 * fixed code ranges and never reads the rows, and WrittenVaryCount reads them only for codes 1 to
 * 22.
 */
#include "ElementTypeTable.h"

namespace deck {

const std::vector<ElementType>& ElementTypeTable::Rows() {
  // A function-local static is built once, on the first call, and lives until the program ends.
  // The language makes that first build thread-safe. So the reference from Rows and the pointers
  // from Find never dangle.
  static const std::vector<ElementType> rows = {
      {1, "BEAM", nullptr, {"Beam", "Add to Beam", "Multiple Scattering"}, 8, 6, true, true},
      {2, "EDGE", nullptr, {"Pole Face"}, 2, 1, true, true},
      {3, "DRIFT", nullptr, {"Drift"}, 2, 1, true, true},
      {4, "BEND", nullptr, {"Bending Magnet", "ElstatPrism"}, 4, 3, true, true},
      {5, "QUAD", nullptr, {"Quadrupole", "ElstatQuad"}, 4, 2, true, true},
      {6, "UPDAT", "SLIT", {"Update Rx", "1-dim-Slit", "2-dim-Slit"}, 5, 0, true, true},
      {7, "SHIFT", nullptr, {"Shift"}, 7, 0, true, true},
      {8, "TOLER", nullptr, {"Tolerance"}, 8, 6, true, false},
      {9, "REPEAT", nullptr, {"Repeat Code"}, 2, 0, true, true},
      {10, "FIT", nullptr, {"Fit"}, 5, 1, true, false},
      {11, "ACCEL", nullptr, {"Accelerator"}, 3, 0, true, true},
      {12, "CORR", nullptr, {"Correlation"}, 16, 15, true, true},
      {13, "IO", nullptr, {"I/O Code"}, 2, 0, true, true},
      {14, "MATRIX", nullptr, {"Matrix"}, 8, 6, true, true},
      {15, "UNITS", nullptr, {"Units"}, 4, 0, true, true},
      {16, "SPEC", nullptr, {"Special Parameter"}, 4, 2, true, true},
      {17, "SEC", nullptr, {"Second Order"}, 1, 0, true, true},
      {18, "SEXT", nullptr, {"Sextupole"}, 4, 2, true, true},
      {19, "SOLO", nullptr, {"Solenoid"}, 3, 2, true, true},
      {20, "ROT", nullptr, {"Rotation"}, 2, 1, true, true},
      {21, "WIEN", nullptr, {"Wien Filter"}, 3, 2, true, true},
      {22, "SPACE", nullptr, {"Space Charge"}, 5, 0, true, false},
      {23, "RFCAV", nullptr, {"RF Cavity"}, 4, 1, true, false},
      {24, "LDREG", nullptr, {"Load Register"}, 4, 1, true, false},
      {25, "COMBIN", nullptr, {"Combination"}, 5, 1, true, false},
      {26, "", nullptr, {"Octupole"}, 4, -1, false, true},
      {27, "", "ExB", {"Separator"}, 4, 1, false, true},
      {29, "", "KOLSPZ", {"Jump over Collimator"}, 8, 1, false, true},
      {30, "", "dE/dx", {"dE/dx Table"}, 12, 1, false, true},
      {50, "", nullptr, {"Limits", "1-dim Histogram"}, 5, 1, true, true},
      {51, "", nullptr, {"x-Axis 2-dim Histogramm"}, 5, 1, false, true},
      {52, "", nullptr, {"y-Axis 2-dim Histogram"}, 5, 1, false, true},
      {53, "", nullptr, {"Flag for Histograms"}, 1, 1, false, true},
      {60, "", nullptr, {"Decay"}, 5, -1, false, true},
  };
  return rows;
}

const ElementType* ElementTypeTable::Find(int32_t code) {
  // Linear search in table order. Each code appears in one row, so the first match is the only
  // one.
  for (const auto& row : Rows()) {
    if (row.code == code) return &row;
  }
  return nullptr;
}

int ElementTypeTable::FieldCount(int32_t code) {
  const ElementType* row = Find(code);
  return row ? row->fields : 0;
}

int ElementTypeTable::WrittenVaryCount(int32_t code) {
  // Every code from 1 to 22 has a row, so Find never gives nullptr here. Any other code gets 1
  // whatever its row says: 26, whose row holds -1, gets 1, as do 60 and codes 0 and below.
  if (code >= 1 && code <= 22) return Find(code)->vary;
  return 1;
}

bool ElementTypeTable::KeywordEditorAccepts(int32_t code) {
  // Fixed ranges, not the rows: 26 and 60 have rows but are refused, and 28 has none and is
  // refused too.
  return (code >= 1 && code <= 25) || code == 27 || code == 29 || code == 30 ||
         (code >= 50 && code <= 53);
}

bool ElementTypeTable::IsKalvionCode(int32_t code) {
  const ElementType* row = Find(code);
  return row && row->kalvion;
}

bool ElementTypeTable::IsZembraCode(int32_t code) {
  const ElementType* row = Find(code);
  return row && row->zembra;
}

}  // namespace deck
