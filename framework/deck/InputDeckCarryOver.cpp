// The carry-over of a graphic run's results into the deck: fields of
// quadrupoles, sextupoles and solenoids, the initial beam, element lengths.
// Each value is the float of the run's record, and goes into the card the
// run computed it for: the rows follow the line as the engine runs it (a
// repeat block's cards take the rows of its first pass), and a row goes
// only into a card of its own type and label. Whatever keeps a row from
// its card (another type or label, a card or a row too many, a card that
// cannot take the value) refuses the whole carry-over: half a fit written
// is a beam line nobody computed. The records are in the units in force at
// the end of the line, each card is read in the units in force at it: a
// value goes from the one to the other (a unit nobody knows refuses).
#include <cmath>
#include <cstdio>
#include <initializer_list>

#include "DeckLineText.h"
#include "ElementTypeName.h"
#include "InputDeck.h"
#include "NumberScanner.h"
#include "ResFormat.h"
#include "StringTable.h"

namespace {

constexpr int32_t kStopText = 6346, kTypeMismatchText = 6347, kLengthTypeMismatchText = 6348;
constexpr int32_t kNoData = 6045, kNoResultFor = 6380, kNoCardFor = 6381, kWrittenFieldText = 6382;
constexpr int32_t kFieldText = 6093;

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

// A value the record holds as the card does, but for the last bits a
// conversion between units may leave: the card keeps its own text.
bool SameValue(float record, float card) {
  return record == card || std::fabs(record - card) <= 4e-7f * std::fmax(std::fabs(record), std::fabs(card));
}

// The name and label of a row as the refusals say them.
std::string RowName(const InputDeck::OutputRow& row) {
  return row.label.empty() ? row.name : row.name + " /" + row.label + "/";
}

}  // namespace

bool InputDeck::NextLineCard(const std::function<bool(const DeckCard&)>& takes, size_t* at, size_t* card,
                             bool* first) {
  if (!lineExpanded) {
    line = ExpandedBasicLine(cards);
    paired.assign(cards.size(), false);
    lineExpanded = true;
  }
  while (*at < line.size()) {
    const size_t index = line[(*at)++];
    if (index >= cards.size() || !takes(cards[index])) continue;
    *card = index;
    *first = !paired[index];
    paired[index] = true;
    return true;
  }
  return false;
}

int32_t InputDeck::StopCarryOver(std::string* report, const std::string& why, const std::string& card) {
  *report = why;
  pairingEnded = true;
  pairingStopCard = card;
  refused = true;
  return 1;
}

int32_t InputDeck::TakeQuadFields(std::string* report) {
  if (pairingEnded) {
    if (pairingStopCard.empty()) return 0;
    *report = ResText(kStopText) + pairingStopCard;
    pairingStopCard.clear();
    return 1;
  }
  auto quad = [](const DeckCard& c) { return c.type == 5 || c.type == 18 || c.type == 19; };
  OutputRow r;
  size_t index = 0;
  bool first = false;
  while (true) {
    if (!NextRow(OutputTable::Quads, &r)) {
      // Every row taken: a card still waiting for one was not in the run.
      size_t at = lineAt;
      if (NextLineCard(quad, &at, &index, &first))
        return StopCarryOver(report, ResText(kNoResultFor) + TextAsRead(index), std::string());
      pairingEnded = true;
      return 0;
    }
    const int32_t rowType = CardTypeOfRow(r.name, {5, 18, 19, kTypeElectrostaticQuad});
    if (!NextLineCard(quad, &lineAt, &index, &first))
      return StopCarryOver(report, FormatResText(kNoCardFor, RowName(r).c_str()), std::string());
    const DeckCard& card = cards[index];
    const std::string label = card.Label();
    if (rowType == 0 || label != r.label || card.type != rowType) {
      const std::string why =
          rowType != 0 && label == r.label
              ? FormatResText(kTypeMismatchText, TypeName(card.type).c_str(), label.c_str(), r.name.c_str(),
                              r.label.c_str())
              : ResText(6094) + label + ResText(6095) + r.label + ResText(6096);
      return StopCarryOver(report, why, TextAsRead(index));
    }
    if (first) break;  // a card met again in a repeat block has its field already
  }
  const DeckCard& card = cards[index];
  const std::string label = card.Label();
  const double factor = RunToCard(outputUnits.get(), r.unitClass, 0, index);
  if (factor == 0.0) return StopCarryOver(report, UnknownUnitText(outputUnits.get(), r.unitClass, 0), std::string());
  float field = static_cast<float>(static_cast<double>(r.value) * factor);
  if (card.HasValue(1) && SameValue(field, card.numbers[1])) field = card.numbers[1];
  // The unit listed is the card's.
  const std::string unit = r.unitClass != 0 ? UnitsOfCard(index).Display(r.unitClass) : r.unit;
  Rebuild rebuild;
  rebuild.formats = {ResText(6090), ResText(6090)};
  if (card.type != 19) rebuild.formats.push_back(ResText(6088));
  std::string why;
  if (!ChangeCard(index, {{1, field, ResText(6090)}}, rebuild, &why))
    return StopCarryOver(report, why, std::string());
  ++changeCount;
  // The value listed is the value written.
  const std::string written = DeckValueText(ResText(6090), field);
  char fixed[64];
  std::snprintf(fixed, sizeof fixed, "%.5f", static_cast<double>(field));
  double back = 0.0, shown = 0.0;
  const bool fiveDecimals = numbers::ParseNumber(written, &back) && numbers::ParseNumber(fixed, &shown) && back == shown;
  *report = ResText(6092) + label +
            (fiveDecimals ? FormatResText(kFieldText, static_cast<double>(field), unit.c_str())
                          : FormatResText(kWrittenFieldText, written.c_str(), unit.c_str()));
  return 1;
}

int InputDeck::BeamValueIndex(const std::string& name) const {
  for (int i = 0; i < kBeamValues; ++i)
    if (name == ResText(6108 + i)) return i;
  return -1;
}

int32_t InputDeck::TakeBeam(std::string* report) {
  enum { X, XP, R12, Y, YP, R34, R16, R26, P, DPP };
  if (pairingEnded) return 0;
  if (changeCount == 0) {
    OutputRow r;
    while (NextRow(OutputTable::InitialBeam, &r)) {
      beamRowsSeen = true;
      const int i = BeamValueIndex(r.name);
      if (i < 0) continue;
      beamValues[i] = r.value;
      beamSupplied[i] = r.card >= 0;
      beamCards[i] = r.card;
      beamClass[i] = r.unitClass;
      beamPer[i] = r.perClass;
      *report = r.text;
      return 1;
    }
    changeCount = 10;
    // No beam in the run: nothing to carry over, and nothing to ask.
    if (!beamRowsSeen) return StopCarryOver(report, ResText(kNoData), std::string());
  }
  // The cards of the values, one a call: the beam card, the correlation
  // card, the matrix rows of R16 and R26.
  auto nthOfType = [this](int32_t type, int32_t n, size_t* index) {
    size_t at = 0;
    bool first = false;
    int32_t seen = 0;
    while (NextLineCard([type](const DeckCard& c) { return c.type == type; }, &at, index, &first))
      if (seen++ == n) return true;
    return false;
  };
  while (changeCount < 14) {
    const int32_t step = changeCount++ - 10;
    std::vector<ValueChange> changes;
    size_t index = 0;
    size_t shape = 7;
    const char* name = "";
    std::vector<std::pair<size_t, int>> values;  // value index on the card, beam value
    int32_t n = -1;
    // The card of the first value the run gives of the card's.
    auto cardOf = [this](std::initializer_list<int> of) {
      for (int i : of)
        if (beamSupplied[i]) return beamCards[i];
      return -1;
    };
    if (step == 0) {
      n = cardOf({X, XP, Y, YP, DPP, P});
      name = ElementTypeName(1);
      values = {{0, X}, {1, XP}, {2, Y}, {3, YP}, {5, DPP}, {6, P}};
      if (n >= 0 && !nthOfType(1, n, &index)) n = -2;
    } else if (step == 1) {
      n = cardOf({R12, R34});
      name = ElementTypeName(12);
      shape = 15;
      values = {{0, R12}, {5, R34}};
      if (n >= 0 && !nthOfType(12, n, &index)) n = -2;
    } else {
      // R16 into the matrix's first row, R26 into its second: the rows of
      // the matrix whose record the run gives, the cards of one run of
      // matrix rows.
      const int value = step == 2 ? R16 : R26;
      n = beamSupplied[value] ? beamCards[value] : -1;
      name = ElementTypeName(14);
      size_t matrix = 0;
      if (n >= 0 && !nthOfType(14, n, &matrix)) n = -2;
      if (n >= 0) {
        size_t at = 0;
        while (at < line.size() && line[at] != matrix) ++at;
        size_t begin = at, end = at;
        while (begin > 0 && cards[line[begin - 1]].type == 14) --begin;
        while (end + 1 < line.size() && cards[line[end + 1]].type == 14) ++end;
        const float row = step == 2 ? 1.0f : 2.0f;
        bool found = false;
        for (size_t k = begin; k <= end && k < line.size() && !found; ++k) {
          const DeckCard& c = cards[line[k]];
          if (c.HasValue(6) && c.numbers[6] == row) {
            index = line[k];
            found = true;
          }
        }
        if (!found) continue;  // the matrix has no such row: nothing to take
      }
      values = {{5, value}};
    }
    if (n == -1) continue;  // the run does not give these values
    if (n == -2) return StopCarryOver(report, FormatResText(kNoCardFor, TrimmedLabel(name).c_str()), std::string());
    const DeckCard& card = cards[index];
    for (const auto& v : values) {
      if (!beamSupplied[v.second]) continue;
      const int cls = beamClass[v.second], per = beamPer[v.second];
      const double factor = RunToCard(outputUnits.get(), cls, per, index);
      if (factor == 0.0) return StopCarryOver(report, UnknownUnitText(outputUnits.get(), cls, per), std::string());
      float value = static_cast<float>(static_cast<double>(beamValues[v.second]) * factor);
      if (card.HasValue(v.first) && SameValue(value, card.numbers[v.first])) value = card.numbers[v.first];
      changes.push_back({v.first, value, ResText(6091)});
    }
    Rebuild rebuild;
    rebuild.formats.assign(shape, ResText(6091));
    rebuild.keepClosingWord = true;
    std::string why;
    if (!ChangeCard(index, changes, rebuild, &why)) return StopCarryOver(report, why, std::string());
    *report = TextOfCard(index);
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
  // Every labelled drift, bend, quadrupole, sextupole and solenoid has a
  // row: the elements without a label are no rows of the carry-over.
  auto lengthCard = [](const DeckCard& c) {
    const bool type = c.type == 3 || c.type == 4 || c.type == 5 || c.type == 18 || c.type == 19;
    return type && !c.Label().empty();
  };
  OutputRow r;
  while (NextRow(OutputTable::Elements, &r)) {
    const int32_t rowType =
        CardTypeOfRow(r.name, {3, 4, 5, 18, 19, kTypeElectrostaticQuad, kTypeElectrostaticPrism});
    if (rowType == 0 || r.label.empty()) continue;
    size_t index = 0;
    bool first = false;
    if (!NextLineCard(lengthCard, &lineAt, &index, &first))
      return StopCarryOver(report, FormatResText(kNoCardFor, RowName(r).c_str()), std::string());
    const DeckCard& card = cards[index];
    const std::string label = card.Label();
    if (label != r.label || card.type != rowType) {
      const std::string why = label == r.label ? FormatResText(kLengthTypeMismatchText, TypeName(card.type).c_str(),
                                                               label.c_str(), r.name.c_str(), r.label.c_str())
                                               : label + ResText(6098) + r.label;
      return StopCarryOver(report, why, TextAsRead(index));
    }
    if (!first) continue;  // a repeat block's card has its length already
    if (!card.HasValue(0)) return StopCarryOver(report, ResText(6340) + TextAsRead(index), std::string());
    const double factor = RunToCard(outputUnits.get(), r.unitClass, 0, index);
    if (factor == 0.0) return StopCarryOver(report, UnknownUnitText(outputUnits.get(), r.unitClass, 0), std::string());
    const float length = static_cast<float>(static_cast<double>(r.value) * factor);
    if (SameValue(length, card.numbers[0])) continue;  // no fit changed it: the card keeps its text
    Rebuild rebuild;
    rebuild.formats.assign(card.type == 3 ? 1 : card.type == 19 ? 2 : 3, ResText(6091));
    std::string why;
    if (!ChangeCard(index, {{0, length, ResText(6091)}}, rebuild, &why))
      return StopCarryOver(report, why, std::string());
    ++changeCount;
    lengthReported = true;
    *report = ResText(6097) + TextOfCard(index);
    return 1;
  }
  size_t index = 0;
  bool first = false;
  size_t at = lineAt;
  if (NextLineCard(lengthCard, &at, &index, &first))
    return StopCarryOver(report, ResText(kNoResultFor) + TextAsRead(index), std::string());
  if (lengthReported) return 0;
  lengthReported = true;
  *report = ResText(6099);
  return 1;
}
