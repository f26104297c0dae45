#include "InputDeck.h"

#include <algorithm>
#include <cmath>

#include "DeckLineText.h"
#include "ElementTypeName.h"
#include "NumberScanner.h"
#include "ResFormat.h"
#include "StringTable.h"
#include "TextFile.h"

InputDeck::InputDeck(const std::string& deckPath)
    : DeckReadStamp(deckPath), TextFileBuffer(deckPath, LastLine::Delivered), path(deckPath) {
  // Whole lines, so that a line the operations do not touch is written
  // back as it was read, however long it is.
  std::string line;
  while (NextWholeLine(&line)) lines.push_back(line);
  lineCount = static_cast<int32_t>(lines.size());
  readLines = lines;
  cards = ScanDeckCards(lines, &zembra);
  changeOps[0] = &InputDeck::TakeQuadFields;
  changeOps[1] = &InputDeck::TakeBeam;
  changeOps[2] = &InputDeck::TakeLengths;
  changeOps[3] = &InputDeck::ScaleFieldsByBrho;
}

InputDeck::~InputDeck() = default;

int32_t InputDeck::ApplyNextChange(int32_t kind, std::string* report) {
  if (kind < 0 || kind >= kChangeKinds) return 0;
  std::string scratch;
  if (!report) report = &scratch;
  report->clear();
  return (this->*changeOps[kind])(report);
}

bool InputDeck::NextRow(OutputTable table, OutputRow* row) {
  return outputRows && outputRows(table, row);
}

int32_t InputDeck::LineOfCard(size_t index) const {
  return index < cards.size() ? cards[index].firstLine : lineCount;
}

std::string InputDeck::TextOfCard(size_t index) const {
  return index < cards.size() ? CardText(lines, cards[index]) : std::string();
}

std::string InputDeck::TextAsRead(size_t index) {
  if (readCards.empty()) readCards = ScanDeckCards(readLines);
  return index < readCards.size() ? CardText(readLines, readCards[index]) : std::string();
}

bool InputDeck::IsPlainCard(const DeckCard& card, size_t shapeValues) const {
  if (!card.readable || !card.closed || card.firstLine != card.end.line || card.commentInside) return false;
  if (card.ValueCount() != shapeValues || card.labels.size() > 1) return false;
  const std::string& line = lines[static_cast<size_t>(card.firstLine)];
  if (line.find_first_not_of(" \t") != card.typeField.start) return false;
  // Behind its ';' only comments: a card begun there would be lost.
  const std::string rest = line.substr(card.end.end);
  for (size_t i = 0; i < rest.size(); ++i) {
    const char c = rest[i];
    if (c == '(' || c == '<') {
      i = rest.find(c == '(' ? ')' : '>', i + 1);
      if (i == std::string::npos) break;
    } else if (c != ' ' && c != '\t' && c != '\r' && c != '\f') {
      return false;
    }
  }
  return true;
}

bool InputDeck::ChangeCard(size_t index, const std::vector<ValueChange>& changes, const Rebuild& rebuild,
                           std::string* report) {
  if (index >= cards.size()) return false;
  const DeckCard& card = cards[index];
  if (!card.readable) {
    if (report) *report = ResText(6340) + TextOfCard(index);
    return false;
  }
  // A value the change leaves as it stands is no change: a card none of
  // whose values changes keeps its line as written, comments and all.
  std::vector<ValueChange> real;
  for (const ValueChange& c : changes) {
    if (!card.HasValue(c.index)) {
      // A card without the value's place cannot take it.
      if (report) *report = ResText(6340) + TextOfCard(index);
      return false;
    }
    if (card.numbers[c.index] != c.value) real.push_back(c);
  }
  if (real.empty()) return true;
  std::vector<std::pair<int32_t, std::string>> changedLines;
  if (IsPlainCard(card, rebuild.formats.size())) {
    std::vector<float> values = card.numbers;
    std::vector<bool> changed(values.size(), false);
    for (const ValueChange& c : real) {
      values[c.index] = c.value;
      changed[c.index] = true;
    }
    std::string text;
    if (rebuild.wholeType)
      StartDeckLine(text, static_cast<float>(card.type));
    else
      text = card.typeField.text;
    for (size_t i = 0; i < rebuild.formats.size(); ++i) {
      // A value the change leaves alone is written in the operation's form
      // only where that reads back as the same number; else (an aperture
      // 2.5437 in three decimals, a length of nine digits) it keeps its own
      // text: the user did not change it.
      std::string value = changed[i] ? DeckValueText(rebuild.formats[i], values[i])
                                     : FixedDeckValueText(rebuild.formats[i], values[i]);
      double back = 0.0;
      if (!changed[i] && !(numbers::ParseNumber(value, &back) && static_cast<float>(back) == values[i]))
        value = card.values[i].text;
      text += ' ' + value;
    }
    const std::string word = rebuild.labelWord.empty() ? card.LabelWord() : rebuild.labelWord;
    if (rebuild.keepClosingWord && !card.labels.empty() && card.labels[0].end == card.end.start)
      text += ' ' + word + ';';
    else
      EndDeckLineWithWord(text, word);
    // What stood behind the ';' (only comments, IsPlainCard) stays there.
    const std::string& line = lines[static_cast<size_t>(card.firstLine)];
    const size_t rest = line.find_first_not_of(" \t\r\f", card.end.end);
    if (rest != std::string::npos) {
      const size_t last = line.find_last_not_of(" \t\r\f");
      text += line.substr(card.end.end, last + 1 - card.end.end);
    }
    changedLines.push_back({card.firstLine, text});
  } else {
    // Each new text in the place of its field, the rightmost first on a
    // line, so that the columns of the others still hold.
    std::vector<std::pair<DeckField, std::string>> edits;
    for (const ValueChange& c : real) {
      edits.push_back({card.values[c.index], DeckValueText(c.format, c.value)});
    }
    if (rebuild.wholeType) {
      std::string type;
      StartDeckLine(type, static_cast<float>(card.type));
      edits.push_back({card.typeField, type});
    }
    std::sort(edits.begin(), edits.end(), [](const auto& a, const auto& b) {
      return a.first.line != b.first.line ? a.first.line < b.first.line : a.first.start > b.first.start;
    });
    for (const auto& e : edits) {
      if (changedLines.empty() || changedLines.back().first != e.first.line)
        changedLines.push_back({e.first.line, lines[static_cast<size_t>(e.first.line)]});
      std::string& text = changedLines.back().second;
      text.replace(e.first.start, e.first.end - e.first.start, e.second);
    }
  }
  for (const auto& changed : changedLines) {
    if (changed.second.size() > kSignificantColumns) {
      if (report) *report = ResText(6321) + TextOfCard(index);
      return false;
    }
  }
  for (const auto& changed : changedLines) lines[static_cast<size_t>(changed.first)] = changed.second;
  RescanAround(index);
  return true;
}

void InputDeck::RescanAround(size_t index) {
  // The cards sharing a line with this one, and theirs, are read again.
  size_t low = index, high = index;
  int32_t first = cards[index].firstLine, last = cards[index].lastLine;
  while (low > 0 && cards[low - 1].lastLine >= first) {
    --low;
    if (cards[low].firstLine < first) first = cards[low].firstLine;
  }
  while (high + 1 < cards.size() && cards[high + 1].firstLine <= last) {
    ++high;
    if (cards[high].lastLine > last) last = cards[high].lastLine;
  }
  std::vector<DeckCard> again = ScanCardLines(lines, first, last, cards[index].section);
  if (again.size() != high - low + 1) {
    // Not the cards they were: the whole deck is read again.
    cards = ScanDeckCards(lines, &zembra);
    return;
  }
  std::copy(again.begin(), again.end(), cards.begin() + static_cast<std::ptrdiff_t>(low));
}

int32_t InputDeck::ChangeElementValue(const ElementChange& change, std::string* why) {
  if (why) why->clear();
  const int32_t type = change.type;
  const bool magnet = type == 4 || type == 5 || type == 18;
  if (!magnet && type != 19 && type != 21) return 0;
  const std::string wanted = TrimmedLabel(change.label);
  // The element is the occurrence-th card of its type and label as the
  // engine runs the line; the bend modes are those in force there.
  bool angles = false, prisms = false, equads = false, found = false;
  int32_t seen = 0;
  size_t index = 0;
  for (size_t at : ExpandedBasicLine(cards)) {
    const DeckCard& card = cards[at];
    if ((card.type == 13 || card.type == 16) && card.HasValue(0)) {
      const float code = card.numbers[0];
      if (card.type == 13 && code == 47.0f) angles = false;
      if (card.type == 13 && code == 48.0f) angles = true;
      if (card.type == 16 && code == 94.0f) prisms = true;
      if (card.type == 16 && code == 93.0f) prisms = false;
      if (card.type == 16 && code == 96.0f) equads = true;
      if (card.type == 16 && code == 95.0f) equads = false;
    }
    if (card.type != type || card.Label() != wanted || seen++ != change.occurrence) continue;
    index = at;
    found = true;
    break;
  }
  if (!found) return 0;
  cursor = static_cast<int32_t>(index);
  const DeckCard& card = cards[index];
  // A card whose length is not the run's was changed since the run: it is
  // not the element clicked any more (a length of 0 asks nothing).
  if (change.length != 0.0f && card.readable && card.HasValue(0)) {
    const double factor = RunToCard(change.runUnits, units::kLength, 0, index);
    const double runLength = static_cast<double>(change.length) * factor;
    const double cardLength = card.numbers[0];
    if (factor != 0.0 && std::fabs(runLength - cardLength) > 1e-5 * std::fmax(std::fabs(runLength), std::fabs(cardLength)))
      return 0;
  }
  const std::string name = TrimmedLabel(ElementTypeName(type == 4 && prisms ? kTypeElectrostaticPrism : type));
  if (!card.readable || !card.HasValue(1)) {
    if (why) *why = ResText(6340) + TextOfCard(index);
    return 0;
  }
  float value = change.newField;
  if (type == 4 && prisms) {
    // An electrostatic prism's second value is its angle, and its record
    // shows no field: none can be entered for it.
    if (why) *why = FormatResText(6383, name.c_str(), wanted.c_str());
    return 0;
  }
  if (type == 4 && angles) {
    // The card holds the angle; for its length and momentum the angle goes
    // with the field (both fields in the run's unit).
    const float ratio = change.newField / change.field;
    if (change.field == 0.0f || !std::isfinite(ratio)) {
      if (why) *why = FormatResText(6384, name.c_str(), wanted.c_str());
      return 0;
    }
    value = card.numbers[1] * ratio;
  } else {
    // The field entered is in the run's unit (the record's); the card is
    // read in the unit in force at it. An electrostatic field is kV/cm in both.
    units::CardContext context;
    context.electrostaticQuads = equads;
    const int unitClass = units::ValueClass(type, 1, {}, context);
    const double factor = RunToCard(change.runUnits, unitClass, 0, index);
    if (factor == 0.0) {
      if (why) *why = UnknownUnitText(change.runUnits, unitClass, 0);
      return 0;
    }
    value = static_cast<float>(static_cast<double>(change.newField) * factor);
  }
  Rebuild rebuild;
  rebuild.formats = {ResText(6090), ResText(6090)};
  if (magnet) rebuild.formats.push_back(ResText(6088));
  std::string reason;
  if (!ChangeCard(index, {{1, value, ResText(6090)}}, rebuild, &reason)) {
    if (why) *why = reason;
    return 0;
  }
  return 1;
}

bool InputDeck::WriteDeck(std::string* error) {
  if (!HasText()) {
    if (error) *error = "the deck could not be read";
    return false;
  }
  // What followed a 0x1A in the file was never part of the text: it goes
  // back behind the lines as it was, right behind the last one when the
  // text ended without a line end.
  std::string bytes = textfile::ToWindowsText(lines);
  const std::string& tail = GetTailAfterText();
  if (!tail.empty() && !TextEndsWithLineEnd() && bytes.size() >= 2) bytes.resize(bytes.size() - 2);
  if (!textfile::WriteReplacing(path, bytes + tail, error)) return false;
  // The file on disk is now this deck's own.
  readStamp = textfile::StampOf(path);
  return true;
}
