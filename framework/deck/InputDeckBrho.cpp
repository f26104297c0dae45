// Scaling of the deck to another magnetic rigidity: the momentum on the beam
// card (and a Zembra deck's design momentum) and every magnetic field by
// the same ratio. A deck whose momentum changes while a magnet keeps its
// old field does not describe the beam line any more: every card that
// cannot be scaled is listed (the magnets behind an accelerating element
// too, whose momentum the ratio does not give), and a beam card that cannot
// take the new momentum, or values the list cannot show, refuse the whole
// scaling.
#include <cmath>

#include "DeckLineText.h"
#include "DisplayFormat.h"
#include "InputDeck.h"
#include "NumberScanner.h"
#include "ResFormat.h"
#include "StringTable.h"

namespace {
constexpr int32_t kNotReadText = 6340, kKeepsFieldText = 6341, kSummaryText = 6342, kNoBeamText = 6343;
constexpr int32_t kBadMomentumText = 6344, kZeroMomentumText = 6322, kOctupoleName = 6345;
constexpr int32_t kEnergyEntriesText = 6386, kNotShownText = 6387, kMomentumChangesText = 6388;
constexpr int32_t kBehindText = 6389;

// Zembra's special parameters: energies on the beam card, the design
// momentum.
constexpr float kEnergyEntries = 10.0f, kDesignMomentum = 11.0f;

// A value the list shows in its columns (FormatDisplay's stars beyond).
bool Shown(float value) { return std::isfinite(value) && std::fabs(value) < kLargestShownValue; }

// An element that changes the beam's momentum: an accelerator section or
// an RF cavity that is switched on and gains something.
bool ChangesMomentum(const DeckCard& card) {
  if (card.type == 11) return card.HasValue(1) && card.numbers[1] != 0.0f;
  if (card.type == 23) return card.HasValue(0) && card.numbers[0] != 0.0f;
  return false;
}
}  // namespace

const DeckCard* InputDeck::SpecialCard(float code) const {
  for (const DeckCard& card : cards)
    if (card.section == 0 && card.type == 16 && card.readable && card.HasValue(1) && card.numbers[0] == code)
      return &card;
  return nullptr;
}

// Seven values, or the long form whose ninth field is 0: the engine takes
// both for a beam card with its momentum.
bool InputDeck::IsBeamCard(const DeckCard& card) const {
  return card.type == 1 && (card.ValueCount() == 7 || (card.ValueCount() == 8 && card.numbers[7] == 0.0f));
}

float InputDeck::FindMomentum() {
  noMomentumText = kNoBeamText;
  // A Zembra deck whose beam card holds energies has no momentum there: the
  // ratio of two energies is not that of the rigidities.
  const DeckCard* energies = zembra ? SpecialCard(kEnergyEntries) : nullptr;
  if (energies && energies->numbers[1] != 0.0f) {
    noMomentumText = kEnergyEntriesText;
    cursor = 0;
    return 0.0f;
  }
  float momentum = 0.0f;
  size_t at = 0;
  for (; static_cast<size_t>(cursor) < cards.size(); ++cursor) {
    const DeckCard& card = cards[static_cast<size_t>(cursor)];
    if (IsBeamCard(card)) {
      momentum = card.numbers[6];
      at = static_cast<size_t>(cursor);
      break;
    }
  }
  cursor = 0;
  // The magnets of a Zembra deck are set for its design momentum.
  const DeckCard* design = zembra && momentum != 0.0f ? SpecialCard(kDesignMomentum) : nullptr;
  if (design) {
    momentum = design->numbers[1];
    at = static_cast<size_t>(design - cards.data());
  }
  // The unit of the momentum in force at its card, as the engine reads it:
  // a units card by its name (with or without a factor) or by its factor.
  if (momentum != 0.0f)
    momentumFactor =
        static_cast<float>(UnitsOfCard(at).Si(units::kMomentum) / units::DefaultSi(units::kMomentum));
  return momentum;
}

bool InputDeck::StartScaling(std::string* report) {
  scalingStarted = true;
  const DeckCard* beam = nullptr;
  for (const DeckCard& card : cards) {
    if (IsBeamCard(card)) {
      beam = &card;
      break;
    }
  }
  if (!beam) {
    *report = ResText(kNoBeamText);
    return false;
  }
  if (zembra) {
    const DeckCard* energies = SpecialCard(kEnergyEntries);
    if (energies && energies->numbers[1] != 0.0f) {
      *report = ResText(kEnergyEntriesText);
      return false;
    }
  }
  const DeckCard* design = zembra ? SpecialCard(kDesignMomentum) : nullptr;
  const float old = design ? design->numbers[1] : beam->numbers[6];
  const float ratio = newMomentum / old;
  if (old == 0.0f || !std::isfinite(ratio)) {
    *report = ResText(kZeroMomentumText) + CardText(lines, *beam);
    return false;
  }
  // The momentum as the card will hold it must be one the engine takes.
  double written = 0.0;
  if (!numbers::ParseNumber(DeckValueText(ResText(6091), newMomentum), &written) || !(written > 0.0) ||
      !std::isfinite(newMomentum)) {
    *report = ResText(kBadMomentumText) + DeckValueText(ResText(6091), newMomentum);
    return false;
  }
  // A momentum or a field the list would show as stars is no value anyone
  // saw: nothing of such a scaling is written.
  bool shown = Shown(newMomentum) && Shown(beam->numbers[6] * ratio);
  for (const DeckCard& card : cards) {
    const bool magnet = card.type == 4 || card.type == 5 || card.type == 18 || card.type == 19 || card.type == 26;
    if (magnet && card.HasValue(1) && !Shown(card.numbers[1] * ratio)) shown = false;
  }
  if (!shown) {
    *report = FormatResText(kNotShownText, static_cast<double>(ratio));
    return false;
  }
  oldMomentum = old;
  scaleRatio = ratio;
  return true;
}

int32_t InputDeck::ScaleFieldsByBrho(std::string* report) {
  if (scalingEnded) return 0;
  // The ratio is known before the first card: a magnet ahead of the beam
  // card is scaled as well, the beam's momentum is the whole line's.
  if (!scalingStarted && !StartScaling(report)) {
    refused = true;
    scalingEnded = true;
    return 1;
  }
  for (; static_cast<size_t>(cursor) < cards.size(); ++cursor) {
    const size_t index = static_cast<size_t>(cursor);
    const DeckCard& card = cards[index];
    if (IsBeamCard(card)) {
      const float p = card.numbers[6] == oldMomentum ? newMomentum : card.numbers[6] * scaleRatio;
      Rebuild rebuild;
      rebuild.formats.assign(7, ResText(6091));
      if (!std::isfinite(p) || !ChangeCard(index, {{6, p, ResText(6091)}}, rebuild, report)) {
        // Fields scaled to a momentum the deck does not hold would be wrong.
        if (!std::isfinite(p)) *report = ResText(kBadMomentumText) + TextOfCard(index);
        refused = true;
        scalingEnded = true;
        return 1;
      }
      ++changeCount;
      *report = TextOfCard(index);
      ++cursor;
      return 1;
    }
    if (!card.readable) {
      // Text the readers do not take may hide a magnet: the user is told.
      *report = ResText(kNotReadText) + TextOfCard(index);
      ++notScaled;
      ++cursor;
      return 1;
    }
    if (zembra && card.section == 0 && card.type == 16 && card.HasValue(1) && card.numbers[0] == kDesignMomentum) {
      // The design momentum goes with the beam's.
      const float p0 = card.numbers[1] == oldMomentum ? newMomentum : card.numbers[1] * scaleRatio;
      Rebuild rebuild;
      rebuild.formats = {ResText(6091), ResText(6091)};
      if (!ChangeCard(index, {{1, p0, ResText(6091)}}, rebuild, report)) {
        refused = true;
        scalingEnded = true;
        return 1;
      }
      ++changeCount;
      *report = TextOfCard(index);
      ++cursor;
      return 1;
    }
    if (card.section == 0 && ChangesMomentum(card) && !momentumChanged) {
      // Behind it the beam has another momentum: the ratio of the beam
      // card's is not that of the magnets there.
      momentumChanged = true;
      *report = ResText(kMomentumChangesText) + TextOfCard(index);
      ++cursor;
      return 1;
    }
    if ((card.type == 13 || card.type == 16) && card.HasValue(0)) {
      const float code = card.numbers[0];
      if (card.type == 13 && code == 47.0f) bendAngleMode = 0;
      if (card.type == 13 && code == 48.0f) bendAngleMode = 1;
      if (card.type == 16 && code == 96.0f) electrostaticQuads = 1;
      if (card.type == 16 && code == 95.0f) electrostaticQuads = 0;
      if (card.type == 16 && code == 94.0f) electrostaticPrisms = 1;
      if (card.type == 16 && code == 93.0f) electrostaticPrisms = 0;
      continue;
    }
    // Bends and electrostatic prisms carrying an angle keep it: the engine
    // bends the new momentum by that angle.
    int32_t nameId = 0;
    if (card.type == 4 && bendAngleMode == 0 && electrostaticPrisms == 0)
      nameId = 6104;
    else if (card.type == 5 && electrostaticQuads == 0)
      nameId = 6105;
    else if (card.type == 18)
      nameId = 6106;
    else if (card.type == 19)
      nameId = 6107;
    else if (card.type == 26 && zembra)
      nameId = kOctupoleName;
    // A Wien filter or a separator acts by an electric and a magnetic field
    // at once, an electrostatic quadrupole by an electric field that goes
    // with p v: the ratio of the momenta alone scales none of them.
    const bool electric = card.type == 21 || (card.type == 27 && zembra) || (card.type == 5 && electrostaticQuads);
    if ((nameId == 0 && !electric) || !card.HasValue(1)) continue;  // no field to scale
    if (electric) {
      *report = ResText(kKeepsFieldText) + TextOfCard(index);
      ++notScaled;
      ++cursor;
      return 1;
    }
    const std::string label = card.Label();
    // Behind a change of momentum, and a fit sequence's card for a magnet
    // there, the field stays as it is.
    const bool behind = card.section == 0 ? momentumChanged : !label.empty() && labelsBehind.count(label) != 0;
    if (behind) {
      if (card.section == 0 && !label.empty()) labelsBehind.insert(label);
      *report = ResText(kBehindText) + TextOfCard(index);
      ++notScaled;
      ++cursor;
      return 1;
    }
    const float oldField = card.numbers[1];
    const float newField = oldField * scaleRatio;
    Rebuild rebuild;
    rebuild.formats.assign(card.type == 19 ? 2 : 3, ResText(6091));
    if (!std::isfinite(newField)) {
      *report = ResText(kKeepsFieldText) + TextOfCard(index);
      ++notScaled;
    } else if (ChangeCard(index, {{1, newField, ResText(6091)}}, rebuild, report)) {
      ++changeCount;
      // A small field keeps a digit in the list, as the card keeps it; the
      // unit is the card's.
      *report = FormatDisplayResText(6306, ResText(nameId), label.c_str(), static_cast<double>(oldField),
                                     static_cast<double>(newField), UnitsOfCard(index).Display(units::kField).c_str());
    } else {
      ++notScaled;
    }
    ++cursor;
    return 1;
  }
  scalingEnded = true;
  if (notScaled == 0) return 0;
  *report = FormatResText(kSummaryText, static_cast<int>(notScaled));
  return 1;
}
