// The output tables' row formatters of GraphicDataReader: one per table
// kind, each reading records from the current position with the pass state
// of TableState.
#include <cmath>
#include <cstdio>
#include <memory>

#include "DisplayFormat.h"
#include "ElementTypeName.h"
#include "GraphicDataReader.h"
#include "RecordValues.h"
#include "ResFormat.h"
#include "StringTable.h"

namespace {

// String-table ids of the rows' texts. Each row formatter passes one to FormatDisplayResText or
// ResText and fills it with the record's values and the run's unit texts.
constexpr int32_t kQuadFormat = 6118;
constexpr int32_t kBendFormat = 6119;
constexpr int32_t kPrismFormat = 16119;
constexpr int32_t kPoleFaceFormat = 6120;
constexpr int32_t kBeamlineFormat = 6121;
constexpr int32_t kFloorFormat = 16121;
constexpr int32_t kInitialZ = 6296;
constexpr int32_t kFailed = 6134;
constexpr int32_t kConstraintFormat = 6135;
constexpr int32_t kChiSquareFormat = 6136;
constexpr int32_t kVariedHead = 6137;
constexpr int32_t kSlitFormat = 6138;
constexpr int32_t kSlitOneCode = 6139;
constexpr int32_t kShiftFormat = 6140;
constexpr int32_t kElementPlain = 6141;
constexpr int32_t kElementPoleFace = 6142;
constexpr int32_t kElementBend = 6143;
constexpr int32_t kElementPrism = 16143;
constexpr int32_t kElementQuad = 6144;
constexpr int32_t kElementElectrostaticQuad = 16144;
constexpr int32_t kElementSlit = 6145;
constexpr int32_t kElementSlitOneCode = 6146;
constexpr int32_t kElementNameOnly = 6147;
constexpr int32_t kElementCavity = 16147;
constexpr int32_t kElementAccelerator = 6148;
constexpr int32_t kLengthRow = 6149;
constexpr int32_t kDacFormat = 6150;
constexpr int32_t kAmpFormat = 6153;
constexpr int32_t kQuadsFile = 6101;
constexpr int32_t kBendsFile = 6102;
constexpr int32_t kQuadsMissing = 6004;
constexpr int32_t kBendsMissing = 6005;
constexpr int32_t kNotImplemented = 6100;

// Texts the program keeps fixed rather than in its string table.
const char kFloorHeader[] = "                     l         x         y         z          theta       phi";
// FormatDisplay fills this with the record's label and the truncated word 3 for a slit record
// whose first code is 0. Only ElementRow uses it, and ShiftSlitRow skips such records.
const char kUpdateFormat[] = "*UPDATE*   %s     R%d";
// The value text of a calibration row whose element matched no record of the calibration table.
const char kNotAvailable[] = "not available";
// SlitUnit returns it for every code outside 1 to kUnitSlots, so a slit row still has a unit
// column when its code is 0, negative or no code.
const char kNoUnit[] = "?";  // a slit code without a coordinate

// Record type of the switch records. Word 2 holds a switch code and word 3 the value some codes
// carry. Every table consumes these records without emitting a row for them.
constexpr int32_t kTypeSwitch = 16;
// BendRow skips a type-2 record whose word 2 equals this value and leaves the bend/pole-face
// pairing as it was.
constexpr float kFringeMark = 1000.0f;
// FloorRow ends the table at the first named record whose word 40 is at least this value. That
// record itself gives no row.
constexpr float kFloorEnd = 7777.0f;
// FitRow keeps at most this many varied labels, even when word 9 of the record counts more.
constexpr size_t kMaxVaried = 20;
// Varied labels are 4 bytes each, starting at this word. Label i starts at byte 4 * (10 + i), so
// label 2 starts at byte 48.
constexpr int kFirstVariedWord = 10;
// InitialBeamRow emits the z row at phase 0 and value rows at phases 1 to 16. Reaching phase 17
// ends the table, so each pass gives 17 rows.
constexpr int32_t kInitialBeamRows = 17;

// Kept in tableState.previousRowKind. A pole face right after a bend row takes the exit curvature;
// after any other row it takes the entrance curvature.
enum RowKind : int32_t { kRowNone = 0, kRowBend = 1, kRowPoleFace = 2 };

// Shared by every reader in the process. CalibrationRow calls it with the missing-file text id
// when it is set; while it is null, a missing file stays silent.
GraphicDataReader::MessageSink gMessageSink = nullptr;

// A record's word as a code, rounded toward zero; a value beyond any code
// (or not a number) is no code, and never one that has a meaning.
int32_t Code(float value) { return RecordCode(value); }

// Whole degrees of the accumulated rotation, rounded toward zero.
bool RotatedByQuarter(float degrees) {
  // Truncation decides the match: 90.7 gives 90 and counts, 89.9 gives 89 and does not. Of the
  // values near 270, only -270 counts.
  const int32_t whole = Code(degrees);
  return whole == 90 || whole == -90 || whole == -270;
}

// The chi-square's %W.Pe, with the display rule's own exponent form (the C
// runtimes disagree on the exponent's digits). An invalid value is the
// display formats' marker.
std::string FixedExponent(double value, int width, int precision) {
  // Non-finite or too-large values go through FormatDisplay's width-padded %e, so they show as the
  // display formats' marker. All other values use ExponentForm, so every runtime prints the same
  // exponent digits.
  if (!std::isfinite(value) || std::fabs(value) >= kLargestShownValue) return FormatDisplay("%*e", width, value);
  std::string text = ExponentForm(value, precision);
  // Left-pads with spaces up to the width and never cuts a longer text. At width 10, an
  // 8-character exponent form gets two leading spaces.
  if (static_cast<int>(text.size()) < width) text.insert(0, static_cast<size_t>(width) - text.size(), ' ');
  return text;
}

// 96 sets the electrostatic-quad flag and 95 clears it. Any other switch value leaves the flag,
// which persists across records and calls.
void ApplyQuadSwitch(float value, bool* on) {
  if (value == 96.0f) *on = true;
  if (value == 95.0f) *on = false;
}

// 94 sets the electrostatic-prism flag and 93 clears it. Other values leave it unchanged.
void ApplyPrismSwitch(float value, bool* on) {
  if (value == 94.0f) *on = true;
  if (value == 93.0f) *on = false;
}

}  // namespace

// Returns the previous sink so a caller can restore it. The sink is process-wide, not per reader.
GraphicDataReader::MessageSink GraphicDataReader::SetMessageSink(MessageSink sink) {
  MessageSink old = gMessageSink;
  gMessageSink = sink;
  return old;
}

// Each row function fills row and returns 1, or returns 0 when its table has no more rows. Unknown
// kinds report an error and give an empty table.
int32_t GraphicDataReader::NextTableRow(int32_t kind, std::string* row) {
  switch (kind) {
    case kTableQuads: return QuadRow(row);
    case kTableBeamline: return BeamlineRow(row);
    case kTableBends: return BendRow(row);
    case kTableInitialBeam: return InitialBeamRow(row);
    case kTableFits: return FitRow(row);
    case kTableShiftsSlits: return ShiftSlitRow(row);
    case kTableElements: return ElementRow(row);
    case kTableQuadDacs: return QuadDacRow(row);
    case kTableQuadAmps: return QuadAmpRow(row);
    case kTableBendDacs: return BendDacRow(row);
    case kTableBendAmps: return BendAmpRow(row);
    case kTableFloor: return FloorRow(row);
    default: return NotImplementedRow(row);
  }
}

// Only switch code 5 changes the remembered aperture. Its word-3 value stays in use for later
// type-19 quads and bends until another code-5 switch.
void GraphicDataReader::RememberAperture(const Record& r) {
  if (r.Word(2) == 5.0f) tableState.aperture = r.Word(3);
}

// Each recognised code stores word 3 in its own field, and other codes change nothing. The values
// persist in tableState for every later bend and pole-face row.
void GraphicDataReader::RememberBendParameters(const Record& r) {
  const float code = r.Word(2), value = r.Word(3);
  TableState& s = tableState;
  if (code == 5.0f) s.aperture = value;
  if (code == 7.0f) s.fringeK1 = value;
  if (code == 8.0f) s.fringeK2 = value;
  if (code == 12.0f) s.entranceCurvature = value;
  if (code == 13.0f) s.exitCurvature = value;
}

// ---- quadrupoles, sextupoles and solenoids ------------------------------------

int32_t GraphicDataReader::QuadRow(std::string* row) {
  // Reads forward from the current position, one row per call. The next call resumes after the
  // record that produced this row.
  Record r;
  while (ReadNextRecord(&r)) {
    const int32_t type = r.Type();
    if (type == kTypeSwitch) {
      ApplyQuadSwitch(r.Word(2), &electrostaticQuads);
      RememberAperture(r);
      continue;
    }
    // Only types 5, 18 and 19 give rows. Everything else except switches is skipped silently.
    if (type != 5 && type != 18 && type != 19) continue;
    // While the electrostatic flag is set, all three types share the electrostatic name and field
    // unit instead of their own.
    const char* name = electrostaticQuads ? ElementTypeName(kTypeElectrostaticQuad) : ElementTypeName(type);
    const char* fieldUnit = electrostaticQuads ? ::units::kElectrostaticField : units[8].c_str();
    // Type 19 carries no aperture of its own, so it shows the one remembered from the last code-5
    // switch. The other types carry theirs in word 4.
    const float aperture = type == 19 ? tableState.aperture : r.Word(4);
    *row = FormatDisplayResText(kQuadFormat, name, r.Label().c_str(), Printable(r.Word(2)), units[7].c_str(),
                         Printable(r.Word(3)), fieldUnit, Printable(aperture), units[0].c_str());
    return 1;
  }
  return 0;
}

// ---- beamline and floor layout ---------------------------------------------------

int32_t GraphicDataReader::BeamlineRow(std::string* row) {
  Record r;
  while (ReadNextRecord(&r)) {
    // Switches are applied to every record, named or not, before its type is derived.
    ApplySwitches(r);
    // Rotation is added before the quarter-turn test, so a type-20 record's own row already uses
    // the new total. The total lives in tableState across calls.
    if (r.Type() == 20) tableState.accumulatedRotation += r.Word(2);
    const char* name = ElementTypeName(DerivedType(r));
    // A record whose derived type has an empty name gives no row. Its switches and rotation still
    // count.
    if (!*name) continue;
    const std::string label = r.Label();
    const char* u = units[0].c_str();
    // At a quarter turn the x and y columns trade places. Word 15 becomes the first size with the
    // y unit, word 13 the second, and the negated word 32 takes the first angle slot ahead of word
    // 26.
    if (RotatedByQuarter(tableState.accumulatedRotation)) {
      *row = FormatDisplayResText(kBeamlineFormat, name, label.c_str(), Printable(r.Word(6)), units[7].c_str(),
                           ShownSize(r.Word(15)), units[2].c_str(), ShownSize(r.Word(13)), u,
                           Printable(-r.Word(32)), units[2].c_str(), units[5].c_str(), Printable(r.Word(26)), u,
                           units[5].c_str());
    } else {
      *row = FormatDisplayResText(kBeamlineFormat, name, label.c_str(), Printable(r.Word(6)), units[7].c_str(),
                           ShownSize(r.Word(13)), u, ShownSize(r.Word(15)), units[2].c_str(), Printable(r.Word(26)),
                           u, units[5].c_str(), Printable(r.Word(32)), units[2].c_str(), units[5].c_str());
    }
    return 1;
  }
  return 0;
}

int32_t GraphicDataReader::FloorRow(std::string* row) {
  TableState& s = tableState;
  // Once the end marker is seen, later calls return 0 without reading. The first call gives only
  // the fixed header.
  if (s.tableEnded) return 0;
  if (s.firstCall) {
    s.firstCall = false;
    *row = kFloorHeader;
    return 1;
  }
  Record r;
  while (ReadNextRecord(&r)) {
    ApplySwitches(r);
    const char* name = ElementTypeName(DerivedType(r));
    if (!*name) continue;
    // Checked after the name test, so only a named record can end the table.
    if (r.Word(40) >= kFloorEnd) {
      s.tableEnded = true;
      return 0;
    }
    *row = FormatDisplayResText(kFloorFormat, name, r.Label().c_str(), Printable(r.Word(6)), units[7].c_str(),
                         Printable(r.Word(37)), Printable(r.Word(38)), Printable(r.Word(39)), units[7].c_str(),
                         Printable(r.Word(40)), Printable(r.Word(41)), units[6].c_str());
    return 1;
  }
  return 0;
}

// ---- bending magnets -----------------------------------------------------------

int32_t GraphicDataReader::BendRow(std::string* row) {
  TableState& s = tableState;
  Record r;
  while (ReadNextRecord(&r)) {
    const int32_t type = r.Type();
    const std::string label = r.Label();
    if (type == kTypeSwitch) {
      ApplyPrismSwitch(r.Word(2), &electrostaticPrisms);
      RememberBendParameters(r);
      // A switch between a bend and a pole face breaks the pairing, so that face takes the
      // entrance curvature.
      s.previousRowKind = kRowNone;
      continue;
    }
    if (type == 4) {
      // Both forms show the remembered aperture, not a record word. The prism row has no type name
      // and lists words 5, 4, 3 where the magnetic row lists 3, 4, 5.
      if (electrostaticPrisms)
        *row = FormatDisplayResText(kPrismFormat, label.c_str(), Printable(r.Word(2)), units[7].c_str(),
                             Printable(s.aperture), units[2].c_str(), Printable(r.Word(5)), units[6].c_str(),
                             Printable(r.Word(4)), Printable(r.Word(3)));
      else
        *row = FormatDisplayResText(kBendFormat, ElementTypeName(4), label.c_str(), Printable(r.Word(2)),
                             units[7].c_str(), Printable(s.aperture), units[2].c_str(), Printable(r.Word(3)),
                             units[8].c_str(), Printable(r.Word(4)), Printable(r.Word(5)), units[6].c_str());
      s.previousRowKind = kRowBend;
      return 1;
    }
    // Records of any other type, and fringe marks, are skipped without changing previousRowKind.
    if (type == 2 && r.Word(2) != kFringeMark) {
      // A bend then a face gives the exit curvature. A face after another face, or after a switch,
      // gives the entrance curvature.
      const float curvature = s.previousRowKind == kRowBend ? s.exitCurvature : s.entranceCurvature;
      *row = FormatDisplayResText(kPoleFaceFormat, ElementTypeName(2), label.c_str(), Printable(r.Word(2)),
                           units[6].c_str(), Printable(s.fringeK1), Printable(s.fringeK2), Printable(curvature));
      s.previousRowKind = kRowPoleFace;
      return 1;
    }
  }
  return 0;
}

// ---- initial beam ----------------------------------------------------------------

int32_t GraphicDataReader::InitialBeamForInput(std::string* row) {
  // The flag is set before the rows are built and is not cleared here, so it stays set for later
  // calls.
  tableState.forInput = true;
  return InitialBeamRow(row);
}

// Two stages. Phase 0 reads all remaining records, keeps the beam values and returns the z row;
// phases 1 to 16 read nothing and format the kept values.
int32_t GraphicDataReader::InitialBeamRow(std::string* row) {
  TableState& s = tableState;
  auto& b = s.initialBeam;
  if (s.initialBeamPhase == 0) {
    Record r;
    while (ReadNextRecord(&r)) {
      // Only records whose word 6 is zero feed the beam. A later such record of the same type
      // overwrites an earlier one.
      if (r.Word(6) != 0.0f) continue;
      const int32_t type = r.Type();
      // Type 1 sets the sizes and clears the correlations, so an uncorrelated beam gets emittance
      // = size * angle size and beta = size / angle size. Sizes 2 and 0.5 give emittance 1 and
      // beta 4.
      if (type == 1) {
        b.p = r.Word(2);
        b.dpp = r.Word(18);
        b.sigmaX = r.Word(13);
        b.sigmaXp = r.Word(14);
        b.sigmaY = r.Word(15);
        b.sigmaYp = r.Word(16);
        b.r12 = b.r34 = 0.0f;
        b.emittanceX = b.sigmaX * b.sigmaXp;
        b.emittanceY = b.sigmaY * b.sigmaYp;
        b.alphaX = b.alphaY = 0.0f;
        b.betaX = b.sigmaX * b.sigmaX / b.emittanceX;
        b.betaY = b.sigmaY * b.sigmaY / b.emittanceY;
      } else if (type == 12) {
        // A correlation of magnitude 1 or more leaves no ellipse: its alpha
        // is not a number rather than a huge or made-up one.
        auto plane = [](float r, float size, float sizeP, float* emittance, float* alpha, float* beta) {
          *emittance = std::sqrt(std::fabs(1.0f - r * r)) * size * sizeP;
          *alpha = std::fabs(r) < 1.0f ? 0.0f - std::tan(std::asin(r)) : std::nanf("");  // 0, not -0
          *beta = size * size / *emittance;
        };
        // Type 12 uses whatever sizes are stored at that moment. With r 0.6 and sizes 2 and 0.5:
        // emittance sqrt(0.64) * 1 = 0.8, alpha -tan(asin 0.6) = -0.75, beta 4 / 0.8 = 5.
        b.r12 = r.Word(19);
        b.r34 = r.Word(20);
        plane(b.r12, b.sigmaX, b.sigmaXp, &b.emittanceX, &b.alphaX, &b.betaX);
        plane(b.r34, b.sigmaY, b.sigmaYp, &b.emittanceY, &b.alphaY, &b.betaY);
      } else if (type == 14) {
        // Type 14 supplies the two dispersion terms from words 26 and 29. They are not reset, so
        // they keep the last values read.
        b.R16 = r.Word(26);
        b.R26 = r.Word(29);
      }
    }
    // Beta comes in x unit per x' unit and is shown in the unit of z.
    const UnitRatio inX = LengthPerAngle(units[0], units[1], units[7]);
    const UnitRatio inY = LengthPerAngle(units[2], units[3], units[7]);
    // Scaled once, after all records are read. The labels are kept so phases 14 and 16 can show
    // beta in the unit of z.
    b.betaX *= inX.factor;
    b.betaY *= inY.factor;
    s.betaXLabel = inX.label;
    s.betaYLabel = inY.label;
    // The z row (0 at the beam) in the unit of z: the string table's row
    // with its unit replaced.
    std::string zRow = ResText(kInitialZ);
    // Everything after the last space is replaced by the z unit text. A text without a space is
    // shown unchanged.
    const size_t unitAt = zRow.find_last_of(' ');
    *row = unitAt == std::string::npos ? zRow : zRow.substr(0, unitAt + 1) + units[7];
    // The z row is returned even when no record matched, in which case the value rows show
    // whatever the kept values hold.
    s.initialBeamPhase = 1;
    return 1;
  }
  const int32_t phase = s.initialBeamPhase;
  // After phase 16's row, the next call returns 0 and resets to phase 0, so a new pass rescans the
  // records.
  if (phase >= kInitialBeamRows) {
    s.initialBeamPhase = 0;
    return 0;
  }
  const char* u0 = units[0].c_str();
  const char* u1 = units[1].c_str();
  const char* u2 = units[2].c_str();
  const char* u3 = units[3].c_str();
  const char* u5 = units[5].c_str();
  // What is made of a plane's sizes and correlation is invalid with any of
  // them.
  const bool x = IsRecordSize(b.sigmaX) && IsRecordSize(b.sigmaXp) && ShownCorrelation(b.r12) != kInvalidValue;
  const bool y = IsRecordSize(b.sigmaY) && IsRecordSize(b.sigmaYp) && ShownCorrelation(b.r34) != kInvalidValue;
  // A derived value (emittance, alpha, beta) shows only when its plane is valid; otherwise it
  // shows the invalid marker.
  auto of = [](bool valid, float value) { return valid ? Printable(value) : kInvalidValue; };
  switch (phase) {
    // The phase picks the row's text. Default covers phase 16, the last before the end test.
    case 1: *row = FormatDisplayResText(6122, ShownSize(b.sigmaX), u0); break;
    case 2: *row = FormatDisplayResText(6123, ShownSize(b.sigmaXp), u1); break;
    case 3: *row = FormatDisplayResText(6124, ShownCorrelation(b.r12)); break;
    case 4: *row = FormatDisplayResText(6125, of(x, b.emittanceX), u0, u1); break;
    case 5: *row = FormatDisplayResText(6126, ShownSize(b.sigmaY), u2); break;
    case 6: *row = FormatDisplayResText(6127, ShownSize(b.sigmaYp), u3); break;
    case 7: *row = FormatDisplayResText(6128, ShownCorrelation(b.r34)); break;
    case 8: *row = FormatDisplayResText(6129, of(y, b.emittanceY), u2, u3); break;
    case 9: *row = FormatDisplayResText(6130, Printable(b.R16), u0, u5); break;
    case 10: *row = FormatDisplayResText(6131, Printable(b.R26), u1, u5); break;
    case 11: *row = FormatDisplayResText(6132, Printable(b.p), units[10].c_str()); break;
    case 12: *row = FormatDisplayResText(6133, ShownSize(b.dpp), u5); break;
    case 13: *row = FormatDisplayResText(16130, of(x, b.alphaX)); break;
    case 14: *row = FormatDisplayResText(16131, of(x, b.betaX), s.betaXLabel.c_str()); break;
    case 15: *row = FormatDisplayResText(16132, of(y, b.alphaY)); break;
    default: *row = FormatDisplayResText(16133, of(y, b.betaY), s.betaYLabel.c_str()); break;
  }
  s.initialBeamPhase = phase + 1;
  return 1;
}

// ---- fit conditions ----------------------------------------------------------------

int32_t GraphicDataReader::FitRow(std::string* row) {
  TableState& s = tableState;
  // Three phases. Phase 0 reads a constraint; a new chi-square returns the chi-square row and
  // moves to phase 1 (varied labels), then phase 2 (the saved constraint row), then back to 0.
  if (s.fitPhase == 1) {
    std::string text = ResText(kVariedHead);
    for (const std::string& label : s.variedLabels) text += label + ", ";
    // Drops the trailing ", ". With no labels the heading stands alone.
    if (!s.variedLabels.empty()) text.erase(text.size() - 2);
    *row = text;
    s.fitPhase = 2;
    return 1;
  }
  if (s.fitPhase == 2) {
    *row = s.savedConstraintRow;
    s.fitPhase = 0;
    return 1;
  }
  Record r;
  while (ReadNextRecord(&r)) {
    if (r.Type() != 10) continue;
    const std::string constraint =
        FormatDisplayResText(kConstraintFormat, r.Label().c_str(), Printable(r.Word(7)), Printable(r.Word(2)),
                      Printable(r.Word(3)), Printable(r.Word(4)), Printable(r.Word(5)), Printable(r.Word(6)));
    const float chiSquare = r.Word(8);
    // An exactly equal chi-square counts as the same fit, so only the constraint row is returned.
    // The labels and saved row are kept.
    if (chiSquare == s.lastChiSquare) {
      *row = constraint;
      return 1;
    }
    s.lastChiSquare = chiSquare;
    s.savedConstraintRow = constraint;
    s.variedLabels.clear();
    // Word 9 is truncated to the label count. A count of zero or less adds no labels.
    const int32_t count = Code(r.Word(9));
    for (int32_t i = 0; i < count && s.variedLabels.size() < kMaxVaried; ++i)
      s.variedLabels.push_back(CharsAt(r.bytes, 4 * static_cast<size_t>(kFirstVariedWord + i), 4));
    std::string text = ResText(kChiSquareFormat);
    // When the string-table text holds %10.5e, those 6 characters are replaced by FixedExponent's
    // text. Otherwise the whole text is formatted the normal way.
    const size_t at = text.find("%10.5e");
    if (at != std::string::npos)
      text = text.substr(0, at) + FixedExponent(chiSquare, 10, 5) + text.substr(at + 6);
    else
      text = FormatDisplayResText(kChiSquareFormat, Printable(chiSquare));
    // A nonzero word 30 appends the failed-fit text to the chi-square row.
    if (r.Word(30) != 0.0f) text += ResText(kFailed);
    *row = text;
    s.fitPhase = 1;
    return 1;
  }
  return 0;
}

// ---- shifts and slits --------------------------------------------------------------

namespace {
// The unit text of a slit's coordinate code: code c is slot c - 1.
const char* SlitUnit(const UnitTexts& units, int32_t code) {
  // Code 1 gives units[0] and code 3 gives units[2]. Codes 0, negative, above kUnitSlots or no
  // code give "?".
  return code >= 1 && code <= kUnitSlots ? units[code - 1].c_str() : kNoUnit;
}
}  // namespace

int32_t GraphicDataReader::ShiftSlitRow(std::string* row) {
  Record r;
  while (ReadNextRecord(&r)) {
    const int32_t type = r.Type();
    const std::string label = r.Label();
    if (type == 6) {
      // Codes come from words 2 and 4; their values from words 3 and 5.
      const int32_t c1 = Code(r.Word(2)), c2 = Code(r.Word(4));
      if (c1 == 0) continue;  // an update
      // A code that is no code stays a slit, its code shown as invalid.
      const char* name = ElementTypeName(6);
      // A positive second code, or one that is no code, gives the two-coordinate row. Zero or
      // negative gives the one-code row.
      if (c2 > 0 || c2 == kNoCode)
        *row = FormatDisplayResText(kSlitFormat, name, label.c_str(), Printable(r.Word(6)), units[7].c_str(),
                                    static_cast<int>(c1), Printable(r.Word(3)), SlitUnit(units, c1),
                                    static_cast<int>(c2), Printable(r.Word(5)), SlitUnit(units, c2));
      else
        *row = FormatDisplayResText(kSlitOneCode, name, label.c_str(), Printable(r.Word(6)), units[7].c_str(),
                                    static_cast<int>(c1), Printable(r.Word(3)), SlitUnit(units, c1));
      return 1;
    }
    // Shift values in words 2 to 5 take unit slots 0 to 3 in that order.
    if (type == 7) {
      *row = FormatDisplayResText(kShiftFormat, ElementTypeName(7), label.c_str(), Printable(r.Word(6)),
                           units[7].c_str(), Printable(r.Word(2)), units[0].c_str(), Printable(r.Word(3)),
                           units[1].c_str(), Printable(r.Word(4)), units[2].c_str(), Printable(r.Word(5)),
                           units[3].c_str());
      return 1;
    }
  }
  return 0;
}

// ---- elements ------------------------------------------------------------------------

int32_t GraphicDataReader::ElementRow(std::string* row) {
  TableState& s = tableState;
  Record r;
  while (ReadNextRecord(&r)) {
    const int32_t raw = r.Type();
    if (raw == kTypeSwitch) {
      // Switch records change the flags and remembered parameters, give no row, and break the
      // bend/pole-face pairing.
      ApplySwitches(r);
      RememberBendParameters(r);
      s.previousRowKind = kRowNone;
      continue;
    }
    // Rows are chosen by the derived type. The raw type is used only to catch switch records.
    const int32_t type = DerivedType(r);
    const char* name = ElementTypeName(type);
    const std::string labelText = r.Label();
    const char* label = labelText.c_str();
    const char* u7 = units[7].c_str();
    auto w = [&r](int word) { return Printable(r.Word(word)); };
    // For types that set this, word 2 is added to runningLength once the row is made. That sum
    // becomes the closing total row.
    bool addsLength = false;
    int32_t rowKind = kRowNone;
    switch (type) {
      case 1: *row = FormatDisplayResText(kElementPlain, name, label, w(2), units[10].c_str()); break;
      case 2: {
        // Same pairing rule as BendRow: a face right after a bend or prism row takes the exit
        // curvature.
        const float curvature = s.previousRowKind == kRowBend ? s.exitCurvature : s.entranceCurvature;
        *row = FormatDisplayResText(kElementPoleFace, name, label, w(2), units[6].c_str(), Printable(s.fringeK1),
                             Printable(s.fringeK2), Printable(curvature));
        rowKind = kRowPoleFace;
        break;
      }
      case 3:
      case 14:
        *row = FormatDisplayResText(kElementPlain, name, label, w(2), u7);
        addsLength = true;
        break;
      case 4:
        *row = FormatDisplayResText(kElementBend, name, label, w(2), u7, Printable(s.aperture), units[2].c_str(), w(3),
                             units[8].c_str(), w(4), w(5), units[6].c_str());
        addsLength = true;
        rowKind = kRowBend;
        break;
      case kTypeElectrostaticPrism:
        *row = FormatDisplayResText(kElementPrism, label, w(2), u7, Printable(s.aperture), units[2].c_str(), w(5),
                             units[6].c_str(), w(4), w(3));
        addsLength = true;
        rowKind = kRowBend;
        break;
      case 5:
      case 18:
        *row = FormatDisplayResText(kElementQuad, name, label, w(2), u7, w(4), units[0].c_str(), w(3), units[8].c_str());
        addsLength = true;
        break;
      case kTypeElectrostaticQuad:
        *row = FormatDisplayResText(kElementElectrostaticQuad, name, label, w(2), u7, w(4), units[0].c_str(), w(3));
        addsLength = true;
        break;
      case 19:
      case 21:
        *row = FormatDisplayResText(kElementQuad, name, label, w(2), u7, Printable(s.aperture), units[0].c_str(), w(3),
                             units[8].c_str());
        addsLength = true;
        break;
      // Slit rows show a length of 0 and add nothing to the running length.
      case 6: {
        const int32_t c1 = Code(r.Word(2)), c2 = Code(r.Word(4));
        // An update returns before the pairing and length updates, so previousRowKind and
        // runningLength stay as they were.
        if (c1 == 0) {
          // An update names its register; the row kind stays as it was.
          *row = FormatDisplay(kUpdateFormat, label, static_cast<int>(Code(r.Word(3))));
          return 1;
        }
        if (c2 > 0 || c2 == kNoCode)
          *row = FormatDisplayResText(kElementSlit, name, label, 0.0, u7, static_cast<int>(c1), w(3),
                                      SlitUnit(units, c1), static_cast<int>(c2), w(5), SlitUnit(units, c2));
        else
          *row = FormatDisplayResText(kElementSlitOneCode, name, label, 0.0, u7, static_cast<int>(c1), w(3),
                                      SlitUnit(units, c1));
        break;
      }
      case 7:
      case 23: *row = FormatDisplayResText(kElementNameOnly, name, label); break;
      case 11:
        *row = FormatDisplayResText(kElementAccelerator, name, label, w(2), u7, w(4), units[10].c_str(), w(3),
                             units[10].c_str());
        addsLength = true;
        break;
      case 20: *row = FormatDisplayResText(kElementPlain, name, label, w(2), units[6].c_str()); break;
      case 22: *row = FormatDisplayResText(kElementCavity, name, label, w(2), u7, w(3), w(4), w(5)); break;
      case kTypeFringeField:
        *row = FormatDisplayResText(kElementPoleFace, name, label, 0.0, units[6].c_str(), w(3), w(4), w(5));
        break;
      // Unlisted types give no row and reset the pairing, so a later pole face takes the entrance
      // curvature.
      default:
        s.previousRowKind = kRowNone;
        continue;  // type 30 and every record without a row of its own
    }
    if (addsLength) s.runningLength += r.Word(2);
    s.previousRowKind = rowKind;
    return 1;
  }
  // A length that is no number is still a length row, shown as invalid.
  if (s.runningLength > 0.0f || std::isnan(s.runningLength)) {
    *row = FormatDisplayResText(kLengthRow, Printable(s.runningLength), units[7].c_str());
    // Reset after the total row, so the next call returns 0. Lengths 1.5 and 2.5 give one total
    // row of 4 and then the end.
    s.runningLength = 0.0f;
    return 1;
  }
  return 0;
}

// ---- magnet settings and currents -------------------------------------------------------

int32_t GraphicDataReader::QuadDacRow(std::string* row) { return CalibrationRow(kTableQuadDacs, row); }
// Each wrapper passes its table kind to CalibrationRow, which derives bends versus quads and
// settings versus currents from it.
int32_t GraphicDataReader::QuadAmpRow(std::string* row) { return CalibrationRow(kTableQuadAmps, row); }
int32_t GraphicDataReader::BendDacRow(std::string* row) { return CalibrationRow(kTableBendDacs, row); }
int32_t GraphicDataReader::BendAmpRow(std::string* row) { return CalibrationRow(kTableBendAmps, row); }

// On the first call the calibration file is loaded. An empty table sends the missing-file message
// and returns 0 with firstCall still set, so the next call tries again.
int32_t GraphicDataReader::CalibrationRow(int32_t kind, std::string* row) {
  TableState& s = tableState;
  const bool bends = kind == kTableBendDacs || kind == kTableBendAmps;
  // The amp tables show currents; the DAC tables show settings.
  const int32_t currents = kind == kTableQuadAmps || kind == kTableBendAmps ? 1 : 0;
  if (s.firstCall) {
    s.calibration = std::make_unique<CalibrationTable>(ResText(bends ? kBendsFile : kQuadsFile));
    if (s.calibration->RecordCount() == 0) {
      s.calibration.reset();
      if (gMessageSink) gMessageSink(bends ? kBendsMissing : kQuadsMissing);
      return 0;
    }
    s.firstCall = false;
  }
  // Without a loaded table no rows are given.
  if (!s.calibration) return 0;
  const int32_t result = bends ? BendCalibrationRow(currents, *s.calibration, row)
                               : QuadCalibrationRow(currents, *s.calibration, row);
  // At the end of the rows the table is released and firstCall is set again, so the next pass
  // reloads the file.
  if (!result) {
    s.calibration.reset();
    s.firstCall = true;
  }
  return result;
}

int32_t GraphicDataReader::QuadCalibrationRow(int32_t currents, const CalibrationTable& table, std::string* row) {
  return CalibratedRow(false, currents, table, row);
}

int32_t GraphicDataReader::BendCalibrationRow(int32_t currents, const CalibrationTable& table, std::string* row) {
  return CalibratedRow(true, currents, table, row);
}

int32_t GraphicDataReader::CalibratedRow(bool bends, int32_t currents, const CalibrationTable& table,
                                         std::string* row) {
  Record r;
  while (ReadNextRecord(&r)) {
    const int32_t type = r.Type();
    if (type == kTypeSwitch) {
      RememberAperture(r);
      continue;
    }
    // Bends accept only type 4 with the remembered aperture. Quads follow the same type and
    // aperture rule as QuadRow.
    float aperture;
    if (bends) {
      if (type != 4) continue;
      aperture = tableState.aperture;
    } else {
      if (type != 5 && type != 18 && type != 19) continue;
      aperture = type == 19 ? tableState.aperture : r.Word(4);
    }
    // The calibration files are in fixed units (kG, lengths in mm,
    // apertures in tenths of a mm) whatever the run's units are: the
    // record's length, aperture and field are taken to them. A size whose
    // unit is not known matches no record by size; a field whose unit is
    // not known has no setting.
    const int apertureSlot = bends || type == 19 ? 2 : 0;
    const double lengthSi = headerUnits.ToSi(7, r.Word(2)), apertureSi = headerUnits.ToSi(apertureSlot, aperture);
    const bool sized = headerUnits.Known({7, apertureSlot});
    const float length = sized ? ::units::CalibrationLength(lengthSi) : NAN;
    const float apertureMm = sized ? ::units::CalibrationAperture(apertureSi) : NAN;
    // A factor of 0 leaves converted false, so a matched element shows the invalid marker instead
    // of a setting.
    const double fieldFactor = headerUnits.FactorTo(8, ::units::kCalibrationField);
    const std::string label = r.Label();
    const int32_t count = table.RecordCount();
    int32_t index = 0;
    // Linear search for the first record matching label, length and aperture. Index equal to count
    // means none matched.
    while (index < count && !table.MatchesRecord(index, label, length, apertureMm))
      ++index;
    int32_t dac = 0;
    float current = 0.0f;
    // Without a record of its own an element has no setting: the end
    // record's default conversion would make one up. A field that no
    // setting within its record's range gives (past the curve's top or its
    // full scale, or no number) shows as invalid, and S never sends it.
    const bool converted = index < count && fieldFactor != 0.0 &&
                           table.FieldToDac(static_cast<float>(r.Word(3) * fieldFactor), index, &dac, &current);
    std::string value;
    // Three outcomes: no record gives "not available", a record without a conversion gives the
    // invalid marker, and otherwise the current or setting is shown.
    if (index >= count)
      value = kNotAvailable;
    else if (currents)
      value = FormatDisplayResText(kAmpFormat, converted ? static_cast<double>(current) : kInvalidValue);
    else
      value = FormatDisplayResText(kDacFormat, static_cast<long>(converted ? dac : kInvalidInteger));
    *row = label + " " + value;
    return 1;
  }
  return 0;
}

int32_t GraphicDataReader::NotImplementedRow(std::string*) {
  // The kind has no formatter, so the error is reported through the reader and the table is empty.
  ReportError(this, "%s", ResText(kNotImplemented));
  return 0;
}
