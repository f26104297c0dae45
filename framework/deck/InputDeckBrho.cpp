// Scaling of the deck to another magnetic rigidity: the momentum on the beam
// card and every magnetic field by the same ratio.
#include <cmath>

#include "DeckLineText.h"
#include "InputDeck.h"
#include "NumberScanner.h"
#include "ResFormat.h"
#include "StringTable.h"

namespace {
bool IsNumberToken(const std::string& token) { return numbers::ScanNumber(token.data(), token.size(), 0) != 0; }
}  // namespace

bool InputDeck::IsBeamCard(int32_t index, std::vector<ScannedField>* fields) const {
  if (ReadLine(index, 6305, fields) < 9) return false;
  return !IsNumberToken((*fields)[8].text);
}

float InputDeck::FindMomentum() {
  std::vector<ScannedField> f;
  float momentum = 0.0f;
  for (; cursor < lineCount; ++cursor) {
    int32_t type = CardType(lines[static_cast<size_t>(cursor)]);
    if (type == 1 && IsBeamCard(cursor, &f)) {
      momentum = static_cast<float>(f[7].value);
      break;
    }
    if (type == 15 && ReadLine(cursor, 6309, &f) == 5 && std::trunc(static_cast<float>(f[1].value)) == 11.0f)
      momentumFactor = static_cast<float>(f[3].value);
  }
  cursor = 0;
  return momentum;
}

int32_t InputDeck::ScaleFieldsByBrho(std::string* report) {
  std::vector<ScannedField> f;
  for (; !scalingEnded && cursor < lineCount; ++cursor) {
    int32_t type = CardType(lines[static_cast<size_t>(cursor)]);
    if (type == 1) {
      if (!IsBeamCard(cursor, &f)) continue;
      float old = static_cast<float>(f[7].value);
      float ratio = newMomentum / old;
      // A momentum of 0 (or a ratio beyond a float) cannot be scaled: the
      // scaling ends here and the deck gets no value that is no number.
      if (old == 0.0f || !std::isfinite(ratio) || !std::isfinite(newMomentum)) {
        scalingEnded = true;
        *report = ResText(6322) + lines[static_cast<size_t>(cursor)].substr(0, kSignificantColumns);
        ++cursor;
        return 1;
      }
      std::string text;
      StartCard(text, f[0]);
      for (int i = 1; i < 7; ++i) AppendDeckValueFormat(text, ResText(6091), static_cast<float>(f[static_cast<size_t>(i)].value));
      AppendDeckValueFormat(text, ResText(6091), newMomentum);
      EndDeckLineWithWord(text, LabelWord(lines[static_cast<size_t>(cursor)], f[8]));
      // A beam card that cannot take the new momentum (too long, or over
      // two lines) ends the scaling: fields scaled to a momentum the deck
      // does not hold would be wrong.
      if (!ReplaceLine(cursor, text, report)) {
        scalingEnded = true;
        ++cursor;
        return 1;
      }
      oldMomentum = old;
      scaleRatio = ratio;
      ++changeCount;
      *report = text;
      ++cursor;
      return 1;
    }
    if (type == 13 || type == 16) {
      if (ReadLine(cursor, 6077, &f) >= 2) {
        double code = f[1].value;
        if (type == 13 && code == 47.0) bendAngleMode = 0;
        if (type == 13 && code == 48.0) bendAngleMode = 1;
        if (type == 16 && code == 96.0) electrostaticQuads = 1;
        if (type == 16 && code == 95.0) electrostaticQuads = 0;
      }
      continue;
    }
    int32_t nameId = 0;
    int numbersRead = 4;
    if (type == 4 && bendAngleMode == 0)
      nameId = 6104;
    else if (type == 5 && electrostaticQuads == 0)
      nameId = 6105;
    else if (type == 18)
      nameId = 6106;
    else if (type == 19)
      nameId = 6107, numbersRead = 3;
    if (nameId == 0) continue;
    int read = ReadLine(cursor, numbersRead == 4 ? 6078 : 6077, &f);
    float oldField = read > 2 ? static_cast<float>(f[2].value) : 0.0f;
    float newField = oldField * scaleRatio;
    // A card of another shape, or one that goes on over the next line, ends
    // the scaling: a later card could be a fit sequence's update card or the
    // rest of a card over lines. A label
    // token that is a number is one value more than the card's shape: the
    // rebuild would drop it and the label behind it.
    if (read != numbersRead + 1 || IsNumberToken(f[static_cast<size_t>(numbersRead)].text) ||
        !ClosesCard(lines[static_cast<size_t>(cursor)]) || !std::isfinite(newField)) {
      scalingEnded = true;
      return 0;
    }
    const std::string word = LabelWord(lines[static_cast<size_t>(cursor)], f[static_cast<size_t>(numbersRead)]);
    const std::string label = LabelName(word);
    std::string text;
    StartCard(text, f[0]);
    AppendDeckValueFormat(text, ResText(6091), static_cast<float>(f[1].value));
    AppendDeckValueFormat(text, ResText(6091), newField);
    if (numbersRead == 4) AppendDeckValueFormat(text, ResText(6091), static_cast<float>(f[3].value));
    EndDeckLineWithWord(text, word);
    if (ReplaceLine(cursor, text, report)) {
      ++changeCount;
      *report = FormatResText(6306, ResText(nameId), label.c_str(), static_cast<double>(oldField),
                              static_cast<double>(newField));
    }
    ++cursor;
    return 1;
  }
  return 0;
}
