// The carry-over of a graphic run's results into the deck: fields of
// quadrupoles, sextupoles and solenoids, the initial beam, element lengths.
// A row goes only into a card of its own type and label: where they differ
// the pairing stops, since every later row would meet the wrong card.
#include <cmath>
#include <cstdio>
#include <initializer_list>

#include "DeckLineText.h"
#include "ElementTypeName.h"
#include "FieldScanner.h"
#include "InputDeck.h"
#include "NumberScanner.h"
#include "ResFormat.h"
#include "StringTable.h"

namespace {

constexpr int32_t kStopText = 6346, kTypeMismatchText = 6347, kLengthTypeMismatchText = 6348;

// A row of an output table: the type name in its field of ten columns, one
// blank, the label in its four columns (blanks inside kept), then the rest.
struct OutputRow {
  std::string name, label, rest;
};

bool SplitOutputRow(const std::string& row, OutputRow* out) {
  const size_t begin = row.find_first_not_of(' ');
  if (begin == std::string::npos) return false;
  const size_t nameEnd = row.find(' ', begin);
  if (nameEnd == std::string::npos) return false;
  const size_t field = nameEnd > begin + 10 ? nameEnd : begin + 10;
  if (row.size() <= field || row[field] != ' ') return false;
  out->name = row.substr(begin, nameEnd - begin);
  out->label = TrimmedLabel(row.substr(field + 1, 4));
  out->rest = field + 5 < row.size() ? row.substr(field + 5) : std::string();
  return true;
}

// The type name of a code as the rows print it, trailing blanks cut.
std::string TypeName(int32_t code) { return TrimmedLabel(ElementTypeName(code)); }

// The deck's card type of a row's type name among codes; 0 for none.
// Electrostatic quadrupoles and prisms are cards 5 and 4.
int32_t CardTypeOfRow(const std::string& name, std::initializer_list<int32_t> codes) {
  for (int32_t code : codes)
    if (name == TypeName(code))
      return code == kTypeElectrostaticQuad ? 5 : code == kTypeElectrostaticPrism ? 4 : code;
  return 0;
}

}  // namespace

int32_t InputDeck::TakeQuadFields(std::string* report) {
  if (pairingEnded) {
    if (pairingStopCard.empty()) return 0;
    *report = ResText(kStopText) + pairingStopCard;
    pairingStopCard.clear();
    return 1;
  }
  std::string row;
  OutputRow r;
  std::vector<ScannedField> f;
  // The rest: length, unit, field, field unit, aperture, unit. A row that
  // holds no field is no row of the table: the next card is paired with the
  // next row, whose type and label still have to agree with it.
  do {
    if (!NextRow(OutputTable::Quads, &row)) return 0;
  } while (!SplitOutputRow(row, &r) || ScanFields(r.rest, "%f %s %f %s", &f) < 4);
  const int32_t rowType = CardTypeOfRow(r.name, {5, 18, 19, kTypeElectrostaticQuad});
  for (; static_cast<size_t>(cursor) < cards.size(); ++cursor) {
    const size_t index = static_cast<size_t>(cursor);
    const DeckCard& card = cards[index];
    if (card.type != 5 && card.type != 18 && card.type != 19) continue;
    if (!card.HasValue(1)) continue;  // an update card: no field to take
    const std::string label = card.Label();
    if (rowType == 0 || label != r.label || card.type != rowType) {
      if (rowType != 0 && label == r.label)
        *report = FormatResText(kTypeMismatchText, TypeName(card.type).c_str(), label.c_str(), r.name.c_str(),
                                r.label.c_str());
      else
        *report = ResText(6094) + label + ResText(6095) + r.label + ResText(6096);
      pairingEnded = true;
      pairingStopCard = TextOfCard(index);
      ++cursor;
      return 1;
    }
    const float field = static_cast<float>(f[2].value);
    Rebuild rebuild;
    rebuild.formats = {ResText(6090), ResText(6090)};
    if (card.type != 19) rebuild.formats.push_back(ResText(6088));
    if (ChangeCard(index, {{1, field, ResText(6090)}}, rebuild, report)) {
      ++changeCount;
      *report = ResText(6092) + label + FormatResText(6093, static_cast<double>(f[2].value), f[3].text.c_str());
    }
    ++cursor;
    return 1;
  }
  return 0;
}

int InputDeck::BeamValueIndex(const std::string& name) const {
  for (int i = 0; i < kBeamValues; ++i)
    if (name == ResText(6108 + i)) return i;
  return -1;
}

int32_t InputDeck::TakeBeam(std::string* report) {
  enum { X, XP, R12, Y, YP, R34, R16, R26, P, DPP };
  if (changeCount == 0) {
    std::string row;
    while (NextRow(OutputTable::InitialBeam, &row)) {
      std::vector<ScannedField> r;
      if (ScanFields(row, ResText(6083), &r) < 2) continue;
      int i = BeamValueIndex(r[0].text);
      if (i < 0) continue;
      beamValues[i] = static_cast<float>(r[1].value);
      beamSupplied[i] = true;
      *report = row;
      return 1;
    }
    changeCount = 10;
  }
  // Only the cards that begin in the head of the deck hold the beam.
  for (; static_cast<size_t>(cursor) < cards.size(); ++cursor) {
    const size_t index = static_cast<size_t>(cursor);
    const DeckCard& card = cards[index];
    if (card.firstLine >= MinInt(20, lineCount)) return 0;
    size_t shape = 0;
    // Value index on the card of each value the output supplies.
    std::vector<std::pair<size_t, int>> replace;
    if (card.type == 1 && card.ValueCount() >= 7) {
      shape = 7;
      replace = {{0, X}, {1, XP}, {2, Y}, {3, YP}, {5, DPP}, {6, P}};
    } else if (card.type == 12 && card.ValueCount() >= 15) {
      shape = 15;
      replace = {{0, R12}, {5, R34}};
    } else if (card.type == 14 && card.ValueCount() >= 7) {
      shape = 7;
      if (card.numbers[6] == 1.0f)
        replace = {{5, R16}};
      else if (card.numbers[6] == 2.0f)
        replace = {{5, R26}};
      else
        continue;
    } else {
      continue;
    }
    // A value the output did not supply keeps the card's own.
    std::vector<ValueChange> changes;
    for (const auto& at : replace)
      if (beamSupplied[at.second]) changes.push_back({at.first, beamValues[at.second], ResText(6091)});
    Rebuild rebuild;
    rebuild.formats.assign(shape, ResText(6091));
    rebuild.keepClosingWord = true;
    if (ChangeCard(index, changes, rebuild, report)) *report = TextOfCard(index);
    ++cursor;
    return 1;
  }
  return 0;
}

int32_t InputDeck::TakeLengths(std::string* report) {
  if (pairingEnded) {
    if (pairingStopCard.empty()) return 0;
    *report = ResText(kStopText) + pairingStopCard;
    pairingStopCard.clear();
    return 1;
  }
  std::string row;
  std::vector<ScannedField> f;
  while (NextRow(OutputTable::Elements, &row)) {
    OutputRow r;
    if (!SplitOutputRow(row, &r) || ScanFields(r.rest, "%f", &f) < 1) continue;
    const int32_t rowType = CardTypeOfRow(r.name, {3, 4, 5, 18, 19, kTypeElectrostaticQuad, kTypeElectrostaticPrism});
    // An element without a label is never a row of the carry-over.
    if (rowType == 0 || r.label.empty()) continue;
    const float rowLength = static_cast<float>(f[0].value);
    // The next labelled drift, bend, quadrupole, sextupole or solenoid
    // that holds a length.
    for (; static_cast<size_t>(cursor) < cards.size(); ++cursor) {
      const DeckCard& card = cards[static_cast<size_t>(cursor)];
      const bool lengthCard =
          card.type == 3 || card.type == 4 || card.type == 5 || card.type == 18 || card.type == 19;
      if (lengthCard && card.HasValue(0) && !card.Label().empty()) break;
    }
    if (static_cast<size_t>(cursor) >= cards.size()) break;
    const size_t index = static_cast<size_t>(cursor);
    const DeckCard& card = cards[index];
    const std::string label = card.Label();
    if (label != r.label || card.type != rowType) {
      if (label == r.label)
        *report = FormatResText(kLengthTypeMismatchText, TypeName(card.type).c_str(), label.c_str(), r.name.c_str(),
                                r.label.c_str());
      else
        *report = label + ResText(6098) + r.label;
      pairingEnded = true;
      pairingStopCard = TextOfCard(index);
      ++cursor;
      return 1;
    }
    if (rowLength == card.numbers[0]) {
      ++cursor;
      continue;
    }
    Rebuild rebuild;
    rebuild.formats.assign(card.type == 3 ? 1 : card.type == 19 ? 2 : 3, ResText(6091));
    lengthReported = true;
    if (ChangeCard(index, {{0, rowLength, ResText(6091)}}, rebuild, report)) {
      ++changeCount;
      *report = ResText(6097) + TextOfCard(index);
    }
    ++cursor;
    return 1;
  }
  if (lengthReported) return 0;
  lengthReported = true;
  *report = ResText(6099);
  return 1;
}
