// The graphic run as the rows of the carry-over: the values are the floats
// of its records, read at their offsets, as the tables' rows are made of
// them, each with its unit class (the record header's units give their
// sizes); the initial beam's rows keep the table's text for the console.
#include <memory>
#include <vector>

#include "DeckCards.h"
#include "ElementTypeName.h"
#include "GraphicDataReader.h"
#include "InputDeck.h"
#include "RecordFile.h"
#include "StringTable.h"
#include "Units.h"

namespace {

// Records of this type switch the reading of the records after them by the code in word 2: 96 and
// 95 turn electrostatic quadrupoles on and off, 94 and 93 do the same for prisms.
constexpr int32_t kTypeSwitch = 16;

// Every 4-byte word of the record is kept as a float, so words[0] and words[1] hold the type and
// label bytes again, read as floats.
struct RunRecord {
  int32_t type = 0;
  std::string label;
  float words[GraphicDataReader::kRecordBytes / 4] = {};
};

// Record n is read at kHeaderBytes + n * kRecordStride, e.g. record 2 at kHeaderBytes + 2 *
// kRecordStride. The first failed read ends the list, so a short file yields fewer records than
// GetRecordCount. Without file 0 the list is empty.
std::vector<RunRecord> ReadRecords(GraphicDataReader& reader) {
  std::vector<RunRecord> records;
  RecordFile* file = reader.GetFile(0);
  if (!file) return records;
  for (int32_t n = 0; n < reader.GetRecordCount(); ++n) {
    unsigned char bytes[GraphicDataReader::kRecordBytes];
    const int64_t offset = GraphicDataReader::kHeaderBytes + static_cast<int64_t>(GraphicDataReader::kRecordStride) * n;
    if (!ReadBytesAt(file, offset, bytes, sizeof bytes)) break;
    RunRecord r;
    r.type = Int32At(bytes, 0);
    r.label = TrimmedLabel(CharsAt(bytes, 4, 4));
    for (size_t w = 0; w < GraphicDataReader::kRecordBytes / 4; ++w) r.words[w] = FloatAt(bytes, 4 * w);
    records.push_back(r);
  }
  return records;
}

std::string TypeName(int32_t code) { return TrimmedLabel(ElementTypeName(code)); }

// The rows of the three tables, made once.
struct RunRows {
  std::vector<InputDeck::OutputRow> quads, beam, elements;
  size_t quadAt = 0, beamAt = 0, elementAt = 0;
};

std::shared_ptr<RunRows> RowsOf(GraphicDataReader& reader) {
  auto rows = std::make_shared<RunRows>();
  const std::vector<RunRecord> records = ReadRecords(reader);
  const std::string fieldUnit = reader.GetUnit(8);
  bool quadsElectric = false, prismsElectric = false;
  // The initial beam: the last beam, correlation and matrix records at
  // z = 0, as the table takes them, each with its place among the records
  // of its type.
  int32_t beams = 0, correlations = 0, matrices = 0;
  const RunRecord* beam = nullptr;
  const RunRecord* correlation = nullptr;
  const RunRecord* matrix = nullptr;
  int32_t beamCard = -1, correlationCard = -1, matrixCard = -1;
  // Switch records affect only the records after them, so the same type-5 record is named as a
  // magnet or an electrostatic quadrupole depending on its place in the run.
  for (const RunRecord& r : records) {
    if (r.type == kTypeSwitch) {
      const float code = r.words[2];
      if (code == 96.0f) quadsElectric = true;
      if (code == 95.0f) quadsElectric = false;
      if (code == 94.0f) prismsElectric = true;
      if (code == 93.0f) prismsElectric = false;
      continue;
    }
    // A quadrupole's table value is word 3. An electrostatic one takes the electrostatic field
    // unit and class 0 instead of the header's field unit.
    if (r.type == 5 || r.type == 18 || r.type == 19) {
      InputDeck::OutputRow row;
      const bool electric = r.type == 5 && quadsElectric;
      row.name = TypeName(electric ? kTypeElectrostaticQuad : r.type);
      row.label = r.label;
      row.value = r.words[3];
      row.unit = electric ? units::kElectrostaticField : fieldUnit;
      row.unitClass = electric ? 0 : units::kField;
      rows->quads.push_back(row);
    }
    if (r.type == 3 || r.type == 4 || r.type == 5 || r.type == 18 || r.type == 19) {
      InputDeck::OutputRow row;
      const int32_t type = r.type == 4 && prismsElectric   ? kTypeElectrostaticPrism
                           : r.type == 5 && quadsElectric ? kTypeElectrostaticQuad
                                                           : r.type;
      row.name = TypeName(type);
      row.label = r.label;
      row.value = r.words[2];
      row.unitClass = units::kLength;
      rows->elements.push_back(row);
    }
    // A later record at z = 0 replaces an earlier one. Its card is its index among the records of
    // its type, e.g. the third beam record gives beamCard 2.
    const bool atStart = r.words[6] == 0.0f;
    if (r.type == 1) {
      // These pointers stay valid through the beam loop because records is not changed after this
      // loop.
      if (atStart) beam = &r, beamCard = beams;
      ++beams;
    } else if (r.type == 12) {
      if (atStart) correlation = &r, correlationCard = correlations;
      ++correlations;
    } else if (r.type == 14) {
      if (atStart) matrix = &r, matrixCard = matrices;
      ++matrices;
    }
  }
  // Without a beam record the run has no initial beam to take.
  if (!beam) return rows;
  // The enumerators' order follows the names ResText(6108 + i), so a row whose name equals string
  // 6108 + i takes case i: X is 0 and DPP is 9.
  enum { X, XP, R12, Y, YP, R34, R16, R26, P, DPP };
  std::string text;
  // Each line of the initial beam's text becomes one row, whose name is its first word. For text "
  // AB 3" the word starts at 2 and ends at 4, giving "AB"; a word with no space after it runs to
  // the end.
  while (reader.InitialBeamForInput(&text) == 1) {
    InputDeck::OutputRow row;
    row.text = text;
    const size_t begin = text.find_first_not_of(' ');
    if (begin != std::string::npos) row.name = text.substr(begin, text.find(' ', begin) - begin);
    int value = -1;
    // When several names match, the last one wins. A name matching none leaves value at -1, and
    // the row then carries only its text.
    for (int i = 0; i < InputDeck::kBeamValues; ++i)
      if (row.name == ResText(6108 + i)) value = i;
    const RunRecord* from = nullptr;
    int32_t card = -1;
    int word = 0;
    // R16 is x per dp/p, R26 x' per dp/p; the correlations have no unit.
    switch (value) {
      case X: from = beam, card = beamCard, word = 13, row.unitClass = units::kX; break;
      case XP: from = beam, card = beamCard, word = 14, row.unitClass = units::kXp; break;
      case Y: from = beam, card = beamCard, word = 15, row.unitClass = units::kY; break;
      case YP: from = beam, card = beamCard, word = 16, row.unitClass = units::kYp; break;
      case DPP: from = beam, card = beamCard, word = 18, row.unitClass = units::kDp; break;
      case P: from = beam, card = beamCard, word = 2, row.unitClass = units::kMomentum; break;
      case R12: from = correlation, card = correlationCard, word = 19; break;
      case R34: from = correlation, card = correlationCard, word = 20; break;
      case R16: from = matrix, card = matrixCard, word = 26, row.unitClass = units::kX, row.perClass = units::kDp; break;
      case R26:
        from = matrix, card = matrixCard, word = 29, row.unitClass = units::kXp, row.perClass = units::kDp;
        break;
      default: break;
    }
    // A row whose record is missing, such as a correlation absent at z = 0, keeps its text but
    // takes no value or card.
    if (from) {
      row.value = from->words[word];
      row.card = card;
    }
    rows->beam.push_back(row);
  }
  return rows;
}

}  // namespace

// A null reader clears the row source and the output units; otherwise the header's units are set
// first, and then every row is read from the run once, here, and shared with the closure below.
void InputDeck::SetOutputSource(GraphicDataReader* reader) {
  outputSource = reader;
  if (!reader) {
    outputRows = nullptr;
    outputUnits.reset();
    return;
  }
  SetOutputUnits(reader->GetHeaderUnits());
  std::shared_ptr<RunRows> rows = RowsOf(*reader);
  // Each call copies out the next row of the chosen table and advances that table's own position,
  // returning false once the table is used up. Any table other than Quads and InitialBeam reads
  // the element rows.
  outputRows = [rows](OutputTable table, OutputRow* row) {
    std::vector<OutputRow>& list = table == OutputTable::Quads ? rows->quads
                                   : table == OutputTable::InitialBeam ? rows->beam
                                                                       : rows->elements;
    size_t& at = table == OutputTable::Quads ? rows->quadAt
                 : table == OutputTable::InitialBeam ? rows->beamAt
                                                     : rows->elementAt;
    if (at >= list.size()) return false;
    *row = list[at++];
    return true;
  };
}
