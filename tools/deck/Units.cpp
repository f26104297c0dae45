/*
 * Holds the deck's units table and what is built on it: name lookup per unit class, conversion
 * factors, parsing of units cards (type 15), the units a deck's cards put in force, and the unit
 * names in a header's slots. Find is the one lookup under SiPerUnit, Knows, Factor, DeckName and
 * DisplayName. UnitSet starts from each class's default, and Apply changes one class. DeckUnits
 * keeps one UnitSet per accepted units card, in card order, so At gives the units in force before
 * a card. HeaderUnits maps a slot to class slot+1 and also recognises shortened names through
 * HeaderOrder.
 */
#include "Units.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

namespace units {

namespace {

// One row per deck unit name. Rows of one kind convert through their si values.
struct Entry {
  Kind kind;
  const char* deck;     // the deck's and the header's name
  const char* display;  // as the readers show it
  double si;            // size in the kind's standard unit
};

// The deck's units table. Mass, momentum and energy share one scale: T*m of
// rigidity per unit (3.335641 per GeV/c); MO is the electron mass on it.
const Entry kTable[] = {
    {Kind::Length, "MM", "mm", 0.001},
    {Kind::Length, "CM", "cm", 0.01},
    {Kind::Length, "M", "m", 1.0},
    {Kind::Length, "KM", "km", 1000.0},
    {Kind::Length, "IN", "in", 0.0254},
    {Kind::Length, "FT", "ft", 0.3048},
    {Kind::Angle, "R", "rad", 1.0},
    {Kind::Angle, "MR", "mrad", 0.001},
    {Kind::Angle, "DEG", "Deg", 0.01745329},
    {Kind::MomentumSpread, "N", "N", 1.0},
    {Kind::MomentumSpread, "PC", "% ", 0.01},
    {Kind::MomentumSpread, "PM", "%o", 0.001},
    {Kind::MomentumSpread, "P/10", "%o", 0.001},
    {Kind::MomentumSpread, "PPM", "ppm", 0.000001},
    {Kind::Field, "G", "G", 0.0001},
    {Kind::Field, "KG", "kG", 0.1},
    {Kind::Field, "T", "T", 1.0},
    {Kind::Energy, "KEV", "keV", 0.000003335641},
    {Kind::Energy, "MEV", "MeV", 0.003335641},
    {Kind::Energy, "GEV", "GeV", 3.335641},
    {Kind::Energy, "MO", "MO", 0.001704523},
};

// Blanks, tabs and NUL bytes are cut at both ends, so a name padded with NULs compares like the
// bare name.
std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\0')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\0')) --e;
  return s.substr(b, e - b);
}

// Compares whole strings without regard to case: "mm" matches "MM", but "MMX" and "M" do not.
bool SameLetters(const std::string& a, const char* b) {
  size_t n = 0;
  for (; b[n]; ++n) {
    if (n >= a.size()) return false;
    if (std::toupper(static_cast<unsigned char>(a[n])) != std::toupper(static_cast<unsigned char>(b[n])))
      return false;
  }
  return n == a.size();
}

// MO is an electron mass; it is a unit of class 10 alone.
bool ClassAllows(int unitClass, const Entry& e) {
  // A class of kind None matches no row.
  if (KindOf(unitClass) != e.kind) return false;
  return unitClass == kMass || std::string(e.deck) != "MO";
}

// The deck's names in any case (the engine upper-cases them), display names
// exactly: "RAD" or "MRAD" may be any unit a card gave by its factor.
const Entry* Find(int unitClass, const std::string& name) {
  // A blank or empty name finds nothing.
  const std::string n = Trim(name);
  if (n.empty()) return nullptr;
  for (const Entry& e : kTable) {
    if (!ClassAllows(unitClass, e)) continue;
    // The first row that matches wins. "%o" is the display name of both PM and P/10, so it finds
    // PM. "% " is trimmed, so "%" finds PC.
    if (SameLetters(n, e.deck) || n == Trim(e.display)) return &e;
  }
  return nullptr;
}

// The names a header slot is recognised by, in the order they are tried:
// millimetres before metres, and in the z slot any name starting with M is
// metres once millimetres had their turn.
std::vector<std::pair<std::string, size_t>> HeaderOrder(int slot) {
  // The number is how many leading letters must match; 0 keeps a name out of the prefix pass in
  // HeaderName. Slot 7: "METR" fails MM and CM, skips KM, IN and FT, then matches M on one letter.
  // Slot 0 gives "" for the same text.
  switch (slot) {
    case 0: case 2: case 4: return {{"MM", 2}, {"CM", 2}, {"KM", 0}, {"IN", 0}, {"FT", 0}, {"M", 0}};
    case 7: return {{"MM", 2}, {"CM", 2}, {"KM", 0}, {"IN", 0}, {"FT", 0}, {"M", 1}};
    case 1: case 3: return {{"MR", 2}, {"R", 0}, {"DEG", 3}};
    case 6: return {{"DEG", 3}, {"MR", 2}, {"R", 0}};
    case 5: return {{"PC", 2}, {"PM", 2}, {"P/10", 0}, {"PPM", 0}, {"N", 0}};
    case 8: return {{"KG", 2}, {"G", 0}, {"T", 0}};
    case 9: return {{"MO", 0}, {"KEV", 0}, {"MEV", 3}, {"GEV", 3}};
    case 10: return {{"GEV", 3}, {"MEV", 3}, {"KEV", 0}};
    default: return {};
  }
}

bool InRange(int unitClass) { return unitClass >= kFirstClass && unitClass <= kLastClass; }

}  // namespace

// Unknown classes give Kind::None, which ClassAllows rejects for every row.
Kind KindOf(int unitClass) {
  switch (unitClass) {
    case kX: case kY: case kL: case kLength: return Kind::Length;
    case kXp: case kYp: case kAngle: return Kind::Angle;
    case kDp: return Kind::MomentumSpread;
    case kField: return Kind::Field;
    case kMass: case kMomentum: case kEnergy: return Kind::Energy;
    default: return Kind::None;
  }
}

// 0.0 stands for an unknown name, and every caller tests for it.
double SiPerUnit(int unitClass, const std::string& name) {
  const Entry* e = Find(unitClass, name);
  return e ? e->si : 0.0;
}

bool Knows(int unitClass, const std::string& name) { return Find(unitClass, name) != nullptr; }

// 0.0 when either name is unknown. From CM to MM in a length class the factor is 0.01 / 0.001,
// which is 10 up to rounding.
double Factor(int unitClass, const std::string& from, const std::string& to) {
  const Entry* a = Find(unitClass, from);
  const Entry* b = Find(unitClass, to);
  if (!a || !b) return 0.0;
  return a == b ? 1.0 : a->si / b->si;
}

std::string DeckName(int unitClass, const std::string& name) {
  const Entry* e = Find(unitClass, name);
  return e ? e->deck : "";
}

// An unknown name comes back unchanged, where DeckName gives "".
std::string DisplayName(int unitClass, const std::string& name) {
  const Entry* e = Find(unitClass, name);
  return e ? e->display : name;
}

// Names come in table order, MO only for kMass.
std::vector<std::string> DeckNames(int unitClass) {
  std::vector<std::string> names;
  for (const Entry& e : kTable)
    if (ClassAllows(unitClass, e)) names.push_back(e.deck);
  return names;
}

std::string DefaultName(int unitClass) {
  switch (unitClass) {
    case kX: case kY: case kL: return "CM";
    case kXp: case kYp: return "MR";
    case kDp: return "PC";
    case kAngle: return "DEG";
    case kLength: return "M";
    case kField: return "KG";
    case kMass: return "MO";
    case kMomentum: case kEnergy: return "GEV";
    default: return "";
  }
}

// The DEG card factor of class 7 is therefore 0.01745329 over this float value, close to 1 but not
// exactly 1.
double DefaultSi(int unitClass) {
  // Class 7's default is the engine's single-precision degree.
  if (unitClass == kAngle) return static_cast<double>(0.0174533f);
  return SiPerUnit(unitClass, DefaultName(unitClass));
}

// For kX, whose default is CM, "MM" gives 0.001 / 0.01 = 0.1. An unknown name gives 0.
double CardFactor(int unitClass, const std::string& name) {
  const double si = SiPerUnit(unitClass, name);
  return si == 0.0 ? 0.0 : si / DefaultSi(unitClass);
}

// Slot s belongs to class s+1; ClassSlot is the inverse for kX through kMomentum, and -1 means no
// slot or class.
int SlotClass(int slot) { return slot >= 0 && slot < kSlots ? slot + 1 : -1; }

int ClassSlot(int unitClass) { return unitClass >= kX && unitClass <= kMomentum ? unitClass - 1 : -1; }

namespace {

// Unlike the blank test elsewhere, CR and form feed also count as blanks here.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f'; }

// A number of the deck's grammar: sign, digits, point, fraction, exponent.
bool ReadNumber(const std::string& text, double* value) {
  if (text.empty()) return false;
  size_t i = 0;
  if (text[i] == '+' || text[i] == '-') ++i;
  size_t digits = 0;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    size_t exponent = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++exponent;
    if (exponent == 0) return false;
  }
  if (i != text.size()) return false;
  *value = std::strtod(text.c_str(), nullptr);
  return std::isfinite(*value);
}

}  // namespace

// On any failure *card is left as it was, since it is set only at the end.
bool ParseUnitsCardLine(const std::string& line, UnitsCard* card) {
  // Words and the text between label delimiters, comments left out.
  std::vector<std::string> words;
  std::string name;
  bool named = false;
  size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (IsBlank(c)) { ++i; continue; }
    if (c == ';') break;
    // A bracketed label is skipped; an unclosed one runs to the end of the line.
    if (c == '(' || c == '<') {
      const size_t e = line.find(c == '(' ? ')' : '>', i + 1);
      i = e == std::string::npos ? line.size() : e + 1;
      continue;
    }
    // Only the first delimited text is the name; later ones are skipped. An unclosed delimiter
    // rejects the card.
    if (c == '/' || c == '"' || c == '\'') {
      const size_t e = line.find(c, i + 1);
      if (e == std::string::npos) return false;
      if (!named) {
        name = Trim(line.substr(i + 1, e - i - 1));
        named = true;
        if (words.size() != 2) return false;  // the name stands after the class
      }
      i = e + 1;
      continue;
    }
    size_t e = i;
    // A word ends at a blank or at any character that starts a comment, label or name.
    while (e < line.size() && !IsBlank(line[e]) && line[e] != ';' && line[e] != '(' && line[e] != '<' &&
           line[e] != '/' && line[e] != '"' && line[e] != '\'')
      ++e;
    words.push_back(line.substr(i, e - i));
    i = e;
  }
  // The name must have 1 to 4 characters after trimming.
  if (words.empty() || !named || name.empty() || name.size() > 4) return false;
  // The type field: 15, its point and vary digits; a minus switches it off.
  const std::string& type = words[0];
  // "15" and "15.1" pass; "150" and "-15" fail.
  if (type.compare(0, 2, "15") != 0 || (type.size() > 2 && type[2] != '.')) return false;
  double unitClass = 0.0;
  // The class must be a whole number no larger than 1000 in magnitude: "3.0" passes, "3.5" fails.
  // Whether the class exists is left to UnitSet::Apply.
  if (words.size() < 2 || !ReadNumber(words[1], &unitClass) || unitClass != std::floor(unitClass) ||
      std::fabs(unitClass) > 1000.0)
    return false;
  UnitsCard out;
  out.unitClass = static_cast<int>(unitClass);
  // Names are stored upper-cased, the way the deck's names are matched.
  for (char& ch : name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  out.name = name;
  // A third word is an optional factor; if it is not a number, the whole card fails.
  if (words.size() >= 3) {
    if (!ReadNumber(words[2], &out.factor)) return false;
    out.hasFactor = true;
  }
  *card = out;
  return true;
}

// Entry 0 has no default name (DefaultName gives "") and SI 1.0. Entries 1 and up start from their
// class defaults.
UnitSet::UnitSet() {
  for (int c = 0; c <= kLastClass; ++c) {
    name_[c] = DefaultName(c);
    si_[c] = c == 0 ? 1.0 : DefaultSi(c);
    named_[c] = false;
  }
}

// A known name takes its table SI. An unknown one needs a factor, and si = factor × the default
// SI: for kX (default CM, 0.01) an unknown "XX" with factor 2.54 gets 0.0254. Nothing changes on
// failure.
bool UnitSet::Apply(int unitClass, const std::string& name, double factor, std::string* why) {
  if (!InRange(unitClass)) {
    if (why) *why = "unit class " + std::to_string(unitClass) + " is not 1 to 12";
    return false;
  }
  std::string n = Trim(name);
  for (char& ch : n) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  if (n.empty()) {
    if (why) *why = "the units card names no unit";
    return false;
  }
  double si = SiPerUnit(unitClass, n);
  if (si == 0.0) {
    // The negated test also rejects NaN.
    if (!(factor > 0.0) || !std::isfinite(factor)) {
      if (why)
        *why = "unit '" + n + "' is not known for class " + std::to_string(unitClass) +
               " and the card gives no positive factor";
      return false;
    }
    si = factor * DefaultSi(unitClass);
  }
  name_[unitClass] = n;
  si_[unitClass] = si;
  named_[unitClass] = true;
  return true;
}

namespace {
// Y uses X's units, and Y' uses X''s, until their own class is named: a card that sets X to MM
// also gives Y millimetres.
int Followed(int unitClass, const bool* named) {
  if (unitClass == kY && !named[kY]) return kX;
  if (unitClass == kYp && !named[kYp]) return kXp;
  return unitClass;
}
}  // namespace

// Out of range gives 1.0, which leaves a value unscaled.
double UnitSet::Si(int unitClass) const {
  if (!InRange(unitClass)) return 1.0;
  return si_[Followed(unitClass, named_)];
}

std::string UnitSet::Name(int unitClass) const {
  if (!InRange(unitClass)) return std::string();
  return name_[Followed(unitClass, named_)];
}

std::string UnitSet::Display(int unitClass) const { return DisplayName(unitClass, Name(unitClass)); }

bool UnitSet::Named(int unitClass) const { return InRange(unitClass) && named_[unitClass]; }

// The current unit's SI over the named unit's; 0 when the name is unknown.
double UnitSet::FactorTo(int unitClass, const std::string& name) const {
  const double to = SiPerUnit(unitClass, name);
  return to == 0.0 ? 0.0 : Si(unitClass) / to;
}

// One name per slot, in slot order, with Y and Y' following X and X' as in Name.
std::vector<std::string> UnitSet::HeaderNames() const {
  std::vector<std::string> names;
  for (int s = 0; s < kSlots; ++s) names.push_back(Name(SlotClass(s)));
  return names;
}

bool IsPlotLength(const std::string& deckName) { return deckName == "MM" || deckName == "CM"; }

HeaderUnits::HeaderUnits() : names_(kSlots), deck_(kSlots) {}

// A whole deck or display name comes first, then a prefix by HeaderOrder; "" when neither fits.
std::string HeaderName(int slot, const std::string& text) {
  const std::string t = Trim(text);
  if (t.empty()) return "";
  const int unitClass = SlotClass(slot);
  // A display name or a deck name whole.
  if (const Entry* e = Find(unitClass, t)) return e->deck;
  for (const auto& candidate : HeaderOrder(slot)) {
    const size_t n = candidate.second;
    if (n == 0 || t.size() < n) continue;
    if (t.compare(0, n, candidate.first, 0, n) == 0) return candidate.first;
  }
  return "";
}

// Names beyond kSlots are ignored; slots without a name stay empty and unrecognised.
HeaderUnits::HeaderUnits(const std::vector<std::string>& names) : names_(kSlots), deck_(kSlots) {
  for (size_t s = 0; s < names.size() && s < names_.size(); ++s) {
    names_[s] = names[s];
    deck_[s] = HeaderName(static_cast<int>(s), names[s]);
  }
}

// Reads kSlots fields of 4 bytes, so bytes must hold 4 × kSlots. NULs become blanks, and the first
// blank-separated word is the name: "M M " gives "M".
HeaderUnits HeaderUnits::FromBytes(const unsigned char* bytes) {
  std::vector<std::string> names(kSlots);
  for (int s = 0; s < kSlots; ++s) {
    std::string field;
    for (int k = 0; k < 4; ++k) {
      const char c = static_cast<char>(bytes[4 * s + k]);
      field += c == '\0' ? ' ' : c;
    }
    size_t b = field.find_first_not_of(' ');
    if (b == std::string::npos) continue;
    size_t e = field.find(' ', b);
    names[static_cast<size_t>(s)] = field.substr(b, e == std::string::npos ? std::string::npos : e - b);
  }
  return HeaderUnits(names);
}

// Out of range gives a reference to a static empty string.
const std::string& HeaderUnits::Name(int slot) const {
  static const std::string kNone;
  return slot >= 0 && slot < kSlots ? names_[static_cast<size_t>(slot)] : kNone;
}

std::string HeaderUnits::Display(int slot) const {
  // An unrecognised slot shows its raw text.
  if (slot < 0 || slot >= kSlots || deck_[static_cast<size_t>(slot)].empty()) return Name(slot);
  return DisplayName(SlotClass(slot), deck_[static_cast<size_t>(slot)]);
}

double HeaderUnits::Si(int slot) const {
  if (slot < 0 || slot >= kSlots) return 0.0;
  return SiPerUnit(SlotClass(slot), deck_[static_cast<size_t>(slot)]);
}

// Each slot must be known; an empty list gives true.
bool HeaderUnits::Known(std::initializer_list<int> slots) const {
  for (int s : slots)
    if (!Known(s)) return false;
  return true;
}

double HeaderUnits::FactorTo(int slot, const std::string& name) const {
  const double from = Si(slot), to = SiPerUnit(SlotClass(slot), name);
  return from == 0.0 || to == 0.0 ? 0.0 : from / to;
}

double HeaderUnits::FactorTo(int slot, const HeaderUnits& other) const {
  // Equal raw names give exactly 1, even when they are unrecognised and their Si would be 0.
  if (Name(slot) == other.Name(slot)) return 1.0;
  const double from = Si(slot), to = other.Si(slot);
  return from == 0.0 || to == 0.0 ? 0.0 : from / to;
}

// The last set is copied and changed, then appended; a card that fails adds nothing.
bool DeckUnits::Add(int cardIndex, const UnitsCard& card, std::string* why) {
  UnitSet next = AtEnd();
  if (!next.Apply(card, why)) return false;
  changes_.emplace_back(cardIndex, next);
  return true;
}

// A card's own change is not counted (first >= cardIndex stops), so At gives the units before that
// card. The changes are expected in increasing card order.
const UnitSet& DeckUnits::At(int cardIndex) const {
  const UnitSet* in = &defaults_;
  for (const auto& change : changes_) {
    if (change.first >= cardIndex) break;
    in = &change.second;
  }
  return *in;
}

const UnitSet& DeckUnits::AtEnd() const { return changes_.empty() ? defaults_ : changes_.back().second; }

// The card index is the line index. Lines stop at a SENTINEL line, leading blanks allowed, and
// rejected units cards are skipped silently.
DeckUnits DeckUnits::FromLines(const std::vector<std::string>& lines, size_t first) {
  DeckUnits units;
  for (size_t i = first; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    const size_t b = line.find_first_not_of(" \t");
    if (b != std::string::npos && line.compare(b, 8, "SENTINEL") == 0) break;
    UnitsCard card;
    if (ParseUnitsCardLine(line, &card)) units.Add(static_cast<int>(i), card);
  }
  return units;
}

// Beam coordinate order x, x', y, y', l, dp; any other k gives 0.
int CoordinateClass(int k) {
  static const int kClasses[6] = {kX, kXp, kY, kYp, kL, kDp};
  return k >= 0 && k < 6 ? kClasses[k] : 0;
}

// The unit class of the i-th value of a card of this type, 0 when it has none. Values beyond the
// list count as 0.
int ValueClass(int type, size_t i, const std::vector<double>& values, const CardContext& context) {
  auto value = [&values](size_t k) { return k < values.size() ? values[k] : 0.0; };
  switch (type) {
    case 1: {
      static const int kBeam[7] = {kX, kXp, kY, kYp, kL, kDp, kMomentum};
      return i < 7 ? kBeam[i] : 0;
    }
    case 2: case 20: return i == 0 ? kAngle : 0;
    case 3: return i == 0 ? kLength : 0;
    case 4:
      if (i == 0) return kLength;
      if (i == 1) return context.electrostaticPrisms || context.angleMode ? kAngle : kField;
      if (i == 3) return kAngle;
      return 0;
    case 5: case 18:
      if (i == 0) return kLength;
      if (i == 1) return type == 5 && context.electrostaticQuads ? 0 : kField;
      if (i == 2) return kX;
      return 0;
    case 6:
      // Value 0 picks a coordinate from 1: 3 gives CoordinateClass(2), which is kY. A negative
      // pick gives 0.
      if (i == 1 && value(0) != 0.0) return CoordinateClass(static_cast<int>(value(0)) - 1);
      if (i == 3 && value(2) > 0.0) return CoordinateClass(static_cast<int>(value(2)) - 1);
      return 0;
    case 7: return i < 6 ? CoordinateClass(static_cast<int>(i)) : 0;
    case 8: {
      static const int kTolerance[6] = {kX, kAngle, kY, kAngle, kLength, kAngle};
      return i < 6 ? kTolerance[i] : 0;
    }
    case 11:
      if (i == 0) return kLength;
      if (i == 1) return kMomentum;
      return 0;
    case 16:
      if (i != 1) return 0;
      switch (static_cast<int>(value(0))) {
        case 3: return kMass;
        case 4: return kX;
        case 5: return kY;
        case 6: case 16: case 17: case 18: return kLength;
        case 19: case 20: return kAngle;
        default: return 0;
      }
    case 19: case 21: case 22:
      if (i == 0) return kLength;
      if (i == 1 && type != 22) return kField;
      return 0;
    default: return 0;
  }
}

}  // namespace units
