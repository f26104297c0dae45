// What the special-parameter, I/O and units cards of a beam line hand on to
// the cards after them, as the engine reads them: the settings of bends
// (16. codes 5, 7, 8, 12, 13, 1, 4) and quadrupoles (25-28), the particle
// (16. 3 mass, 29 charge), the element switches (16. 93/94, 95/96, 97/98),
// the bend modes (13. 47/48, 13. 40-43), the units (15.), and what the run
// takes once (16. 21, 22, 31/32 of a Kalvion deck). In the reversed line a
// card meets the others' cards in the opposite order, so the inversion
// takes these cards out of the line and puts in front of each card the ones
// that give it the state it had in the original line.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "Card.h"

namespace flipl {

constexpr int kSettings = 15;     // 16. codes, in the order of LineState.cpp's table
constexpr int kSwitches = 4;      // 16. 93/94, 95/96, 97/98, 31/32
constexpr int kModes = 2;         // 13. 47/48 (bend angle or field), 13. 40-43 (bend faces)
constexpr int kUnitClasses = 12;  // 15. classes 1 to 12

// One part of the state: the value it is compared by and the card (one
// line) that sets it; both empty while the default holds. A part marked
// unknown (IsUnknown) equals nothing but another unknown part.
struct StateEntry {
  std::string value;
  std::string text;
  bool operator==(const StateEntry& other) const { return value == other.value; }
  bool operator!=(const StateEntry& other) const { return value != other.value; }
  static StateEntry Unknown();
  bool IsUnknown() const;
};

using UnitEntries = std::array<StateEntry, kUnitClasses>;

struct LineState {
  // Where the words of a code mean other things (a Zembra deck, whose
  // indicator is its ray count), the run-wide codes are none.
  bool zembra = false;
  // Whether Take exchanges the entrance and exit faces (below): the state
  // the cards of the line had, as the reversed line needs it; without, the
  // state that cards which keep their place (the beam's set-up) put in force.
  bool exchangeFaces = true;
  std::array<StateEntry, kSettings> settings;
  // The units in force where each setting's card stood: its value was read in them.
  std::array<UnitEntries, kSettings> settingUnits;
  std::array<StateEntry, kSwitches> switches;
  std::array<StateEntry, kModes> modes;
  UnitEntries units;  // each class's own card (class c at index c - 1)

  // Takes in a card that sets a part of the state; false (and the state
  // unchanged) for any other card. The settings of codes 12 and 13 (the
  // bend's entrance and exit faces) and the automatic faces 13. 42 and 43
  // are taken in exchanged, as the reversed line needs them (exchangeFaces).
  bool Take(const Card& card);

  // Marks every part that differs in `other` as unknown; true when a part
  // that was known is now unknown.
  bool Forget(const LineState& other);
};

// The units as the engine takes them: a class's own card, for classes 3
// and 4 (vertical) else the card of class 1 or 2 written for them, else the
// default (an empty entry whose text is the default's card, when the class
// has one).
UnitEntries EffectiveUnits(const UnitEntries& own);

// True for a card that sets a part of the state (Take would take it).
bool IsStateCard(const Card& card, bool zembra);
// True for '16. 14.' (slits instead of updates), as the readers take it.
bool IsSlitsCard(const Card& card);
// The type code of the card's type field, -1 for a switched-off card
// ('-3.'), 0 when the card has no type field (a comment line).
int TypeCodeOf(const Card& card);
// The card's words as the readers take them: blank-separated, comments
// left out, a label whole with the blanks inside it.
std::vector<std::string> WordsOf(const Card& card);

// What a card of the reversed line needs of the state: the units (every
// element but a repeat card), the bend parts (pole faces, bends and the
// rotation in front of either), the quadrupole parts, the particle (every
// element whose optics its rigidity or mass enters).
struct StateNeeds {
  bool units = false;
  bool bend = false;
  bool quad = false;
  bool particle = false;
  bool once = false;  // the run-wide codes
};
StateNeeds NeedsOf(const Card& card, const Card* next);

// The cards that turn the state `now` into `wanted` for the needs, each
// card one line; `now` becomes what they leave in force.
std::vector<Card> StateCards(const LineState& wanted, const StateNeeds& needs, LineState* now);

}  // namespace flipl
