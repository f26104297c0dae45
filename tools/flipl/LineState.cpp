#include "LineState.h"

#include <cmath>
#include <cstdio>

#include "NumberScanner.h"

namespace flipl {

namespace {

// Which cards need a setting, switch or mode.
enum class Group { kBend, kQuad, kParticle, kOnce };

struct SettingCode {
  int code;
  Group group;
  // The unit class its value is read in: 0 none, -1 every class (a value
  // whose dimension the engine's reading leaves open).
  int unitClass;
  const char* defaultValue;
};

const SettingCode kSettingCodes[kSettings] = {
    {5, Group::kBend, 3, "0.0"},      {7, Group::kBend, 0, "0.0"},      {8, Group::kBend, 0, "0.0"},
    {12, Group::kBend, -1, "0.0"},    {13, Group::kBend, -1, "0.0"},    {1, Group::kBend, 0, "0.0"},
    {4, Group::kBend, 1, "0.0"},      {25, Group::kQuad, 0, "0.0"},     {26, Group::kQuad, 0, "0.0"},
    {27, Group::kQuad, 0, "0.0"},     {28, Group::kQuad, 0, "0.0"},     {3, Group::kParticle, 10, "0.0"},
    {29, Group::kParticle, 0, "1.0"}, {21, Group::kOnce, 0, "0.0"},    {22, Group::kOnce, 0, "200.0"},
};

// Switch pairs: the code that switches off (the default) and the group.
struct SwitchCode {
  int off;
  Group group;
};
const SwitchCode kSwitchCodes[kSwitches] = {
    {93, Group::kBend}, {95, Group::kQuad}, {97, Group::kQuad}, {32, Group::kOnce}};

// The default unit of each class (15. cards of a Kalvion deck); class 12
// (a Zembra deck's energy) has none.
const char* const kDefaultUnits[kUnitClasses] = {"CM", "MR", "CM", "MR", "CM", "PC", "DEG", "M", "KG", "MO", "GEV", ""};

const char kUnknownValue[] = "\x01unknown";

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

int SettingIndex(int code, bool zembra) {
  for (int i = 0; i < kSettings; ++i)
    // A Zembra deck's 21 and 22 are beam distributions, no limits of a fit.
    if (kSettingCodes[i].code == code && !(zembra && kSettingCodes[i].group == Group::kOnce)) return i;
  return -1;
}

int SwitchIndex(int code, bool zembra) {
  for (int i = 0; i < kSwitches; ++i) {
    const SwitchCode& s = kSwitchCodes[i];
    bool pair = s.off == 32 ? code == 31 || code == 32 : code == s.off || code == s.off + 1;
    // A Zembra deck's 31 is its random generator, no switch of a fit.
    if (pair && !(s.group == Group::kOnce && zembra)) return i;
  }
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

enum class Part { kNone, kSetting, kSwitch, kMode, kUnits };

Part PartOf(const std::vector<std::string>& words, bool zembra, int* index) {
  if (words.empty()) return Part::kNone;
  int type = TypeCodeOfWord(words[0]);
  int code = 0;
  if (type == 16 && WholeNumber(words, &code)) {
    if ((*index = SettingIndex(code, zembra)) >= 0) return Part::kSetting;
    if ((*index = SwitchIndex(code, zembra)) >= 0) return Part::kSwitch;
  } else if (type == 13 && WholeNumber(words, &code)) {
    if ((*index = ModeIndex(code)) >= 0) return Part::kMode;
  } else if (type == 15 && UnitClassOf(words, &code)) {
    *index = code - 1;
    return Part::kUnits;
  }
  return Part::kNone;
}

// A value word as the number it is, so that '2.0' and '2.' are one value.
std::string NumberKey(const std::string& word) {
  double v = 0;
  if (!numbers::ParseNumber(word, &v)) return word;
  char text[40];
  std::snprintf(text, sizeof text, "%.9g", v);
  return text;
}

// A setting or switch as the engine takes it: its code, and its values up
// to the label or ';' (a missing value is 0, so trailing zeros are left
// out). *zero: every value is 0, whatever unit it was read in.
std::string SettingKey(const std::vector<std::string>& words, bool* zero) {
  std::vector<std::string> values;
  for (size_t i = 2; i < words.size() && i < 4; ++i) {
    if (!numbers::ParseNumber(words[i], nullptr)) break;
    values.push_back(NumberKey(words[i]));
  }
  while (!values.empty() && (values.back() == "0" || values.back() == "-0")) values.pop_back();
  *zero = values.empty();
  std::string key = NumberKey(words[1]);
  for (const std::string& value : values) key += " " + value;
  return key;
}

// A units card of one class written for another (class 1's for class 3).
StateEntry UnitsFor(int unitClass, const StateEntry& source) {
  if (source.IsUnknown()) return source;
  Card card(source.text);
  std::vector<std::string> words = WordsOf(card);
  words[1] = std::to_string(unitClass) + ".";
  return StateEntry{source.value, " " + Joined(words)};
}

StateEntry DefaultUnits(int unitClass) {
  const char* name = kDefaultUnits[unitClass - 1];
  if (!*name) return StateEntry();
  // With its factor (the default's own, 1): a units card that ends with its
  // name is read as a labelled card by the graphical editor.
  std::string rest = std::string("/") + name + "/ 1.0 ;";
  return StateEntry{rest, " 15. " + std::to_string(unitClass) + ". " + rest};
}

std::string DefaultSetting(int i) {
  return " 16. " + std::to_string(kSettingCodes[i].code) + ". " + kSettingCodes[i].defaultValue + " ;";
}

// What a setting's value means depends on the unit it was read in.
std::string UnitKey(const UnitEntries& units, int unitClass) {
  if (unitClass == 0) return std::string();
  UnitEntries effective = EffectiveUnits(units);
  if (unitClass > 0) return " @" + effective[unitClass - 1].value;
  std::string key;
  for (const StateEntry& entry : effective) key += " @" + entry.value;
  return key;
}

bool ForgetEntry(StateEntry* entry, const StateEntry& other) {
  if (*entry == other || entry->IsUnknown()) return false;
  *entry = StateEntry::Unknown();
  return true;
}

}  // namespace

StateEntry StateEntry::Unknown() { return StateEntry{kUnknownValue, std::string()}; }

bool StateEntry::IsUnknown() const { return value == kUnknownValue; }

std::vector<std::string> WordsOf(const Card& card) {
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

namespace {
// The code word (the second word of the card) made to say the other code:
// its digits changed where the form allows it (" 12." -> " 13.",
// "0.42E2" -> "0.43E2"), else the other code written plainly.
void ExchangeCode(std::string* word, int code, int other) {
  std::string changed = *word;
  size_t at = changed.find(std::to_string(code));
  double value = 0;
  if (at != std::string::npos) changed.replace(at, std::to_string(code).size(), std::to_string(other));
  if (at == std::string::npos || !numbers::ParseNumber(changed, &value) || value != other)
    changed = std::to_string(other) + ".";
  *word = changed;
}
}  // namespace

bool LineState::Take(const Card& card) {
  std::vector<std::string> words = WordsOf(card);
  int index = 0;
  switch (PartOf(words, zembra, &index)) {
    case Part::kNone:
      return false;
    case Part::kSetting: {
      int code = kSettingCodes[index].code;
      if (exchangeFaces && (code == 12 || code == 13)) {
        // Entrance and exit faces change places in the reversed line.
        int other = code == 12 ? 13 : 12;
        ExchangeCode(&words[1], code, other);
        index = SettingIndex(other, zembra);
      }
      bool zero = false;
      std::string key = SettingKey(words, &zero);
      // A zero is the same in every unit.
      settings[index] = StateEntry{key + (zero ? std::string() : UnitKey(units, kSettingCodes[index].unitClass)),
                                   " " + Joined(words)};
      settingUnits[index] = units;
      return true;
    }
    case Part::kSwitch: {
      int code = 0;
      WholeNumber(words, &code);
      switches[index] = StateEntry{std::to_string(code), " " + Joined(words)};
      return true;
    }
    case Part::kMode: {
      int code = 0;
      WholeNumber(words, &code);
      if (exchangeFaces && (code == 42 || code == 43)) {
        // Each face of the bend is the other one in the reversed line.
        int other = code == 42 ? 43 : 42;
        ExchangeCode(&words[1], code, other);
        code = other;
      }
      modes[index] = StateEntry{std::to_string(code), " " + Joined(words)};
      return true;
    }
    case Part::kUnits:
      units[index] = StateEntry{Joined(words, 2), " " + Joined(words)};
      return true;
  }
  return false;
}

bool LineState::Forget(const LineState& other) {
  bool forgot = false;
  for (int i = 0; i < kSettings; ++i) forgot = ForgetEntry(&settings[i], other.settings[i]) || forgot;
  for (int i = 0; i < kSwitches; ++i) forgot = ForgetEntry(&switches[i], other.switches[i]) || forgot;
  for (int i = 0; i < kModes; ++i) forgot = ForgetEntry(&modes[i], other.modes[i]) || forgot;
  for (int i = 0; i < kUnitClasses; ++i) forgot = ForgetEntry(&units[i], other.units[i]) || forgot;
  return forgot;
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

bool IsStateCard(const Card& card, bool zembra) {
  int index = 0;
  Part part = PartOf(WordsOf(card), zembra, &index);
  return part != Part::kNone;
}

bool IsSlitsCard(const Card& card) {
  std::vector<std::string> words = WordsOf(card);
  int code = 0;
  return !words.empty() && TypeCodeOfWord(words[0]) == 16 && WholeNumber(words, &code) && code == 14;
}

int TypeCodeOf(const Card& card) {
  std::vector<std::string> words = WordsOf(card);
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
  // Elements whose optics the beam's rigidity (the charge) or the particle's
  // mass enter: magnets, the electric elements, energy changes (and the
  // rotation in front of a bend, so that the cards go before it).
  needs.particle = needs.bend;
  switch (type) {
    case 2: case 4: case 5: case 11: case 18: case 19: case 21: case 23:
      needs.particle = true;
      break;
    default:
      break;
  }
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
  auto wants = [&needs](Group group) {
    switch (group) {
      case Group::kBend: return needs.bend;
      case Group::kQuad: return needs.quad;
      case Group::kParticle: return needs.particle;
      case Group::kOnce: return needs.once;
    }
    return false;
  };
  for (int i = 0; i < kSettings; ++i) {
    const SettingCode& setting = kSettingCodes[i];
    if (!wants(setting.group) || now->settings[i] == wanted.settings[i]) continue;
    // A setting's value is read in the units in force at its card.
    if (!wanted.settings[i].value.empty() && setting.unitClass != 0) bringUnits(wanted.settingUnits[i]);
    bring(wanted.settings[i], &now->settings[i], DefaultSetting(i));
    now->settingUnits[i] = wanted.settingUnits[i];
  }
  for (int i = 0; i < kSwitches; ++i) {
    const SwitchCode& s = kSwitchCodes[i];
    if (!wants(s.group)) continue;
    bring(wanted.switches[i], &now->switches[i], " 16. " + std::to_string(s.off) + ". 0.0 ;");
  }
  if (needs.bend) {
    bring(wanted.modes[0], &now->modes[0], " 13. 47. ;");
    bring(wanted.modes[1], &now->modes[1], " 13. 40. ;");
  }
  if (needs.units) bringUnits(wanted.units);
  return cards;
}

}  // namespace flipl
