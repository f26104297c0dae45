#include "LineState.h"

#include <cmath>

#include "NumberScanner.h"

namespace flipl {

namespace {

const int kSettingCodes[kSettings] = {5, 7, 8, 12, 13, 1, 4};
const int kSwitchOff[kSwitches] = {93, 95, 97};
// The default unit of each class (15. cards of a Kalvion deck); class 12
// (a Zembra deck's energy) has none.
const char* const kDefaultUnits[kUnitClasses] = {"CM", "MR", "CM", "MR", "CM", "PC", "DEG", "M", "KG", "MO", "GEV", ""};

// The card's words as the readers take them: blank-separated, comments
// left out, a label whole with the blanks inside it.
std::vector<std::string> Words(const Card& card) {
  const std::string text = card.Uncommented();
  std::vector<std::string> words;
  size_t i = 0;
  while ((i = text.find_first_not_of(kBlanks, i)) != std::string::npos) {
    size_t start = i;
    while (i < text.size() && !IsBlankChar(text[i])) {
      i = OpensLabel(text[i]) ? SpanEnd(text, i, text.size()) : i + 1;
    }
    words.push_back(text.substr(start, i - start));
  }
  return words;
}

std::string Joined(const std::vector<std::string>& words, size_t from = 0) {
  std::string text;
  for (size_t i = from; i < words.size(); ++i) text += (i > from ? " " : "") + words[i];
  return text;
}

// The code or class a card names in its second word: a whole number.
bool WholeNumber(const std::vector<std::string>& words, int* value) {
  double v = 0;
  if (words.size() < 2 || !numbers::ParseNumber(words[1], &v) || v != std::floor(v) || std::fabs(v) > 1e6)
    return false;
  *value = static_cast<int>(v);
  return true;
}

int TypeCodeOfWord(const std::string& word) {
  size_t i = !word.empty() && word[0] == '-' ? 1 : 0;
  size_t digits = i;
  long code = 0;
  while (i < word.size() && word[i] >= '0' && word[i] <= '9') {
    if (code < 100000) code = code * 10 + (word[i] - '0');
    ++i;
  }
  if (i == digits || (i < word.size() && word[i] != '.')) return 0;
  return digits == 1 ? -1 : static_cast<int>(code);
}

int SettingIndex(int code) {
  for (int i = 0; i < kSettings; ++i)
    if (kSettingCodes[i] == code) return i;
  return -1;
}

int SwitchIndex(int code) {
  for (int i = 0; i < kSwitches; ++i)
    if (code == kSwitchOff[i] || code == kSwitchOff[i] + 1) return i;
  return -1;
}

int ModeIndex(int code) {
  if (code == 47 || code == 48) return 0;
  if (code >= 40 && code <= 43) return 1;
  return -1;
}

bool UnitClassOf(const std::vector<std::string>& words, int* unitClass) {
  int c = 0;
  if (!WholeNumber(words, &c) || c < 1 || c > kUnitClasses) return false;
  // The unit name stands delimited behind the class.
  if (words.size() < 3 || !OpensLabel(words[2][0])) return false;
  *unitClass = c;
  return true;
}

// What kind of state card: 0 none, else the part and its index.
enum class Part { kNone, kSetting, kSwitch, kMode, kUnits };

Part PartOf(const std::vector<std::string>& words, int* index) {
  if (words.empty()) return Part::kNone;
  int type = TypeCodeOfWord(words[0]);
  int code = 0;
  if (type == 16 && WholeNumber(words, &code)) {
    if ((*index = SettingIndex(code)) >= 0) return Part::kSetting;
    if ((*index = SwitchIndex(code)) >= 0) return Part::kSwitch;
  } else if (type == 13 && WholeNumber(words, &code)) {
    if ((*index = ModeIndex(code)) >= 0) return Part::kMode;
  } else if (type == 15 && UnitClassOf(words, &code)) {
    *index = code - 1;
    return Part::kUnits;
  }
  return Part::kNone;
}

StateEntry EntryOf(const std::vector<std::string>& words, size_t valueFrom = 0) {
  return StateEntry{Joined(words, valueFrom), " " + Joined(words)};
}

// A units card of one class written for another (class 1's for class 3).
StateEntry UnitsFor(int unitClass, const StateEntry& source) {
  Card card(source.text);
  std::vector<std::string> words = Words(card);
  words[1] = std::to_string(unitClass) + ".";
  return StateEntry{source.value, " " + Joined(words)};
}

StateEntry DefaultUnits(int unitClass) {
  const char* name = kDefaultUnits[unitClass - 1];
  if (!*name) return StateEntry();
  std::string rest = std::string("/") + name + "/ ;";
  return StateEntry{rest, " 15. " + std::to_string(unitClass) + ". " + rest};
}

std::string DefaultSetting(int i) { return " 16. " + std::to_string(kSettingCodes[i]) + ". 0.0 ;"; }

}  // namespace

bool LineState::Take(const Card& card) {
  std::vector<std::string> words = Words(card);
  int index = 0;
  switch (PartOf(words, &index)) {
    case Part::kNone:
      return false;
    case Part::kSetting: {
      int code = kSettingCodes[index];
      if (code == 12 || code == 13) {
        // Entrance and exit faces change places in the reversed line.
        int other = code == 12 ? 13 : 12;
        words[1].replace(words[1].find(std::to_string(code)), 2, std::to_string(other));
        index = SettingIndex(other);
      }
      settings[index] = EntryOf(words);
      settingUnits[index] = units;
      return true;
    }
    case Part::kSwitch:
      switches[index] = EntryOf(words);
      return true;
    case Part::kMode:
      modes[index] = EntryOf(words);
      return true;
    case Part::kUnits:
      units[index] = EntryOf(words, 2);
      return true;
  }
  return false;
}

UnitEntries EffectiveUnits(const UnitEntries& own) {
  UnitEntries effective;
  for (int c = 1; c <= kUnitClasses; ++c) {
    const StateEntry& entry = own[c - 1];
    if (!entry.value.empty()) {
      effective[c - 1] = entry;
    } else if ((c == 3 || c == 4) && !own[c - 3].value.empty()) {
      // The vertical classes follow the horizontal ones until set themselves.
      effective[c - 1] = UnitsFor(c, own[c - 3]);
    } else {
      effective[c - 1] = DefaultUnits(c);
    }
  }
  return effective;
}

bool IsStateCard(const Card& card) {
  int index = 0;
  return PartOf(Words(card), &index) != Part::kNone;
}

bool IsSlitsCard(const Card& card) {
  std::vector<std::string> words = Words(card);
  int code = 0;
  return !words.empty() && TypeCodeOfWord(words[0]) == 16 && WholeNumber(words, &code) && code == 14;
}

int TypeCodeOf(const Card& card) {
  std::vector<std::string> words = Words(card);
  return words.empty() ? 0 : TypeCodeOfWord(words[0]);
}

StateNeeds NeedsOf(const Card& card, const Card* next) {
  StateNeeds needs;
  int type = TypeCodeOf(card);
  if (type <= 0 || type == 9) return needs;
  needs.units = true;
  int nextType = next ? TypeCodeOf(*next) : 0;
  needs.bend = type == 2 || type == 4 || (type == 20 && (nextType == 2 || nextType == 4));
  needs.quad = type == 5;
  return needs;
}

std::vector<Card> StateCards(const LineState& wanted, const StateNeeds& needs, LineState* now) {
  std::vector<Card> cards;
  auto bringUnits = [&](const UnitEntries& own) {
    UnitEntries want = EffectiveUnits(own);
    // In class order: a class 1 card moves class 3 along while 3 has none of its own.
    for (int c = 0; c < kUnitClasses; ++c) {
      if (EffectiveUnits(now->units)[c] == want[c] || want[c].text.empty()) continue;
      cards.emplace_back(want[c].text);
      now->units[c] = want[c];
    }
  };
  auto bring = [&](const StateEntry& want, StateEntry* have, const std::string& defaultText) {
    if (*have == want) return false;
    cards.emplace_back(want.value.empty() ? defaultText : want.text);
    *have = want;
    return true;
  };
  if (needs.bend) {
    for (int i = 0; i < kSettings; ++i) {
      if (now->settings[i] == wanted.settings[i]) continue;
      // A setting's value is read in the units in force at its card; the
      // fringe integrals (7, 8) and the field's second derivative (1) have none.
      int code = kSettingCodes[i];
      bool unitless = code == 1 || code == 7 || code == 8;
      if (!wanted.settings[i].value.empty() && !unitless) bringUnits(wanted.settingUnits[i]);
      bring(wanted.settings[i], &now->settings[i], DefaultSetting(i));
      now->settingUnits[i] = wanted.settingUnits[i];
    }
    bring(wanted.switches[0], &now->switches[0], " 16. 93. 0.0 ;");
    bring(wanted.modes[0], &now->modes[0], " 13. 47. ;");
    bring(wanted.modes[1], &now->modes[1], " 13. 40. ;");
  }
  if (needs.quad) {
    bring(wanted.switches[1], &now->switches[1], " 16. 95. 0.0 ;");
    bring(wanted.switches[2], &now->switches[2], " 16. 97. 0.0 ;");
  }
  if (needs.units) bringUnits(wanted.units);
  return cards;
}

}  // namespace flipl
