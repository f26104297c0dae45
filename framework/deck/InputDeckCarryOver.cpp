// The carry-over of a graphic run's results into the deck: fields of
// quadrupoles, sextupoles and solenoids, the initial beam, element lengths.
#include <cmath>
#include <cstdio>

#include "DeckLineText.h"
#include "InputDeck.h"
#include "NumberScanner.h"
#include "ResFormat.h"
#include "StringTable.h"

int32_t InputDeck::TakeQuadFields(std::string* report) {
  std::string row;
  if (!NextRow(OutputTable::Quads, &row)) return 0;
  std::vector<ScannedField> r;
  // An element without a label shifts the row's words: its field is then
  // not where the row is read, and the paired card is left as it stands.
  bool hasField = ScanFields(row, ResText(6085), &r) >= 6;
  std::vector<ScannedField> f;
  for (; cursor < lineCount; ++cursor) {
    int32_t type = CardType(lines[static_cast<size_t>(cursor)]);
    ScannedField token;
    if (type == 5 || type == 18) {
      if (ReadLine(cursor, 6076, &f) < 5) continue;
      token = f[4];
    } else if (type == 19) {
      if (ReadLine(cursor, 6084, &f) < 4) continue;
      token = f[3];
    } else {
      continue;
    }
    const std::string word = LabelWord(lines[static_cast<size_t>(cursor)], token);
    std::string label = LabelName(word);
    std::string rowLabel = hasField ? r[1].text : std::string();
    if (hasField) {
      float field = static_cast<float>(r[4].value);
      std::string text;
      StartCard(text, f[0]);
      AppendDeckValue(text, static_cast<float>(f[1].value));
      AppendDeckValue(text, field);
      if (type != 19) AppendDeckValueFormat(text, ResText(6088), static_cast<float>(f[3].value));
      EndDeckLineWithWord(text, word);
      if (!ReplaceLine(cursor, text, report)) {
        ++cursor;
        return 1;
      }
    }
    if (hasField && label == rowLabel) {
      *report = ResText(6092) + label + FormatResText(6093, static_cast<double>(r[4].value), r[5].text.c_str());
    } else {
      *report = ResText(6094) + label + ResText(6095) + rowLabel + ResText(6096);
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
  // Only the head of the deck holds the beam cards.
  int32_t end = MinInt(20, lineCount);
  std::vector<ScannedField> f;
  for (; cursor < end; ++cursor) {
    int32_t type = CardType(lines[static_cast<size_t>(cursor)]);
    int numbersRead = 0;
    // Position on the card of each value the output supplies.
    std::vector<std::pair<int, int>> replace;
    if (type == 1) {
      numbersRead = 8;
      if (ReadLine(cursor, 6082, &f) < numbersRead + 1) continue;
      replace = {{1, X}, {2, XP}, {3, Y}, {4, YP}, {6, DPP}, {7, P}};
    } else if (type == 12) {
      numbersRead = 16;
      if (ReadLine(cursor, 6081, &f) < numbersRead + 1) continue;
      replace = {{1, R12}, {6, R34}};
    } else if (type == 14) {
      numbersRead = 8;
      if (ReadLine(cursor, 6082, &f) < numbersRead + 1) continue;
      if (f[7].value == 1.0)
        replace = {{6, R16}};
      else if (f[7].value == 2.0)
        replace = {{6, R26}};
      else
        continue;
    } else {
      continue;
    }
    std::vector<float> values;
    for (int i = 0; i < numbersRead; ++i) values.push_back(static_cast<float>(f[static_cast<size_t>(i)].value));
    // A value the output did not supply keeps the card's own.
    for (const auto& at : replace)
      if (beamSupplied[at.second]) values[static_cast<size_t>(at.first)] = beamValues[at.second];
    std::string text;
    StartCard(text, f[0]);
    for (int i = 1; i < numbersRead; ++i) AppendDeckValueFormat(text, ResText(6091), values[static_cast<size_t>(i)]);
    const std::string& next = f[static_cast<size_t>(numbersRead)].text;
    double nextValue = 0.0;
    if (type == 14 && numbers::ParseNumber(next, &nextValue) && nextValue == 0.0) {
      // The long form of a matrix card goes on over the following lines.
      text += ' ';
      text += next;
    } else if (next == ";") {
      text += " ;";
    } else if (next[0] == '/' || next[0] == '\'' || next[0] == '"') {
      // The label whole, blanks inside too, and the card's end as it stood.
      const std::string& line = lines[static_cast<size_t>(cursor)];
      const ScannedField& token = f[static_cast<size_t>(numbersRead)];
      const std::string word = LabelWord(line, token);
      text += ' ';
      text += word;
      const size_t after = token.start + word.size();
      text += after < line.size() && line[after] == ';' && line.compare(token.start, word.size(), word) == 0 ? ";" : " ;";
    } else {
      text += ' ';
      text += next;
      // A token that closes the card itself needs no second semicolon.
      if (next.back() != ';') text += " ;";
    }
    if (ReplaceLine(cursor, text, report)) *report = text;
    ++cursor;
    return 1;
  }
  return 0;
}

int32_t InputDeck::TakeLengths(std::string* report) {
  std::string row;
  std::vector<ScannedField> r, f;
  while (true) {
    if (!NextRow(OutputTable::Elements, &row)) break;
    if (ScanFields(row, ResText(6080), &r) != 3) continue;
    bool known = false;
    for (int32_t id = 6103; id <= 6107; ++id) known = known || r[0].text == ResText(id);
    if (!known) continue;
    std::string rowLabel = r[1].text;
    float rowLength = static_cast<float>(r[2].value);
    // The next labelled drift, bend, quadrupole, sextupole or solenoid.
    int numbersRead = 0;
    for (; cursor < lineCount; ++cursor) {
      int32_t type = CardType(lines[static_cast<size_t>(cursor)]);
      if (type == 3)
        numbersRead = ReadLine(cursor, 6079, &f) == 3 ? 2 : 0;
      else if (type == 4 || type == 5 || type == 18)
        numbersRead = ReadLine(cursor, 6078, &f) == 5 ? 4 : 0;
      else if (type == 19)
        numbersRead = ReadLine(cursor, 6077, &f) == 4 ? 3 : 0;
      else
        numbersRead = 0;
      if (numbersRead > 0 && f[static_cast<size_t>(numbersRead)].text[0] != ';') break;
    }
    if (cursor >= lineCount) break;
    const std::string word = LabelWord(lines[static_cast<size_t>(cursor)], f[static_cast<size_t>(numbersRead)]);
    std::string label = LabelName(word);
    if (label != rowLabel) {
      *report = label + ResText(6098) + rowLabel;
      ++cursor;
      return 1;
    }
    if (rowLength == static_cast<float>(f[1].value)) {
      ++cursor;
      continue;
    }
    std::string text;
    StartCard(text, f[0]);
    AppendDeckValueFormat(text, ResText(6091), rowLength);
    for (int i = 2; i < numbersRead; ++i)
      AppendDeckValueFormat(text, ResText(6091), static_cast<float>(f[static_cast<size_t>(i)].value));
    EndDeckLineWithWord(text, word);
    if (ReplaceLine(cursor, text, report)) {
      ++changeCount;
      *report = ResText(6097) + text;
    }
    ++cursor;
    return 1;
  }
  if (changeCount != 0) return 0;
  changeCount = 1;
  *report = ResText(6099);
  return 1;
}
