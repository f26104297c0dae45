// The units of the deck's cards and of the run's records, for every value
// a deck change writes: the engine reads each card in the units in force at
// it (the units cards before it) and writes its records in the units in
// force at the end of the line (the record header's). Every factor comes
// from the units module.
#include <cctype>
#include <cmath>

#include "InputDeck.h"
#include "ResFormat.h"

namespace {

constexpr int32_t kUnknownUnitText = 6391;

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string Trimmed(const std::string& s) {
  const size_t b = s.find_first_not_of(' ');
  if (b == std::string::npos) return std::string();
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// A units card as the engine reads it: '15. class /name/ factor ;' (the
// factor may be missing), switched on, its class a whole number.
bool UnitsCardOf(const DeckCard& card, units::UnitsCard* out) {
  if (card.type != 15 || !card.readable || !card.HasValue(0) || card.labels.empty()) return false;
  const float cls = card.numbers[0];
  if (cls != std::floor(cls) || cls < units::kFirstClass || cls > units::kLastClass) return false;
  const std::string& word = card.labels[0].text;
  if (word.size() < 2) return false;
  const size_t end = word.back() == word[0] ? word.size() - 1 : word.size();
  out->unitClass = static_cast<int>(cls);
  out->name = Upper(Trimmed(word.substr(1, end - 1)));
  out->hasFactor = card.HasValue(1);
  out->factor = out->hasFactor ? static_cast<double>(card.numbers[1]) : 0.0;
  return !out->name.empty();
}

}  // namespace

void InputDeck::SetOutputUnits(const units::HeaderUnits& header) {
  outputUnits = std::make_unique<units::HeaderUnits>(header);
}

const units::DeckUnits& InputDeck::Units() {
  if (!deckUnits) {
    deckUnits = std::make_unique<units::DeckUnits>();
    for (size_t i = 0; i < cards.size() && cards[i].section == 0; ++i) {
      units::UnitsCard card;
      if (UnitsCardOf(cards[i], &card)) deckUnits->Add(static_cast<int>(i), card);
    }
  }
  return *deckUnits;
}

const units::UnitSet& InputDeck::UnitsOfCard(size_t index) {
  const units::DeckUnits& all = Units();
  if (index >= cards.size()) return all.AtEnd();
  const DeckCard& card = cards[index];
  if (card.section == 0) return all.At(static_cast<int>(index));
  // A fit sequence's card gives its values to the basic sequence's cards of
  // its type and label, which the engine reads in their units.
  const std::string label = card.Label();
  for (size_t i = 0; i < cards.size() && cards[i].section == 0; ++i)
    if (cards[i].type == card.type && !label.empty() && cards[i].Label() == label) return all.At(static_cast<int>(i));
  return all.AtEnd();
}

double InputDeck::RunToCard(const units::HeaderUnits* run, int unitClass, int perClass, size_t index) {
  if (unitClass == 0) return 1.0;
  const units::UnitSet& at = UnitsOfCard(index);
  const units::UnitSet& end = Units().AtEnd();
  auto runSi = [run, &end](int cls) {
    if (!run) return end.Si(cls);
    const int slot = units::ClassSlot(cls);
    if (run->Known(slot)) return run->Si(slot);
    // A unit the deck gives by its factor alone: the header names it, the
    // deck's own card sizes it.
    const std::string named = Upper(Trimmed(run->Name(slot)));
    return !named.empty() && named == Upper(Trimmed(end.Name(cls).substr(0, 4))) ? end.Si(cls) : 0.0;
  };
  double factor = runSi(unitClass) / at.Si(unitClass);
  if (perClass != 0) {
    const double per = runSi(perClass);
    factor = per != 0.0 ? factor * at.Si(perClass) / per : 0.0;
  }
  return std::isfinite(factor) && factor > 0.0 ? factor : 0.0;
}

std::string InputDeck::UnknownUnitText(const units::HeaderUnits* run, int unitClass, int perClass) const {
  std::string names;
  for (int cls : {unitClass, perClass}) {
    if (cls == 0 || !run) continue;
    const int slot = units::ClassSlot(cls);
    if (run->Known(slot)) continue;
    if (!names.empty()) names += ", ";
    names += Trimmed(run->Name(slot));
  }
  return FormatResText(kUnknownUnitText, names.c_str());
}
