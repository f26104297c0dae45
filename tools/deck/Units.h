// The one units model of the workbench: every unit a deck's units card
// (15.) allows, by the deck's names (MM, MR, PC, KG, MEV ...), the record
// header's names and the display names the readers show ("mm", "mrad",
// "% ", "%o", "kG", "GeV" ...); the units in force at any card of a deck;
// the units of a record file's header. Every conversion of a figure shown,
// a curve sampled or a value written goes through here; nothing else holds
// a unit factor.
//
// Sizes are given in the standard unit of each class: metre (classes 1, 3,
// 5, 8), radian (2, 4, 7), relative momentum deviation (6, the unit N),
// tesla (9), and for mass, momentum and energy (10, 11, 12) the magnetic
// rigidity of one elementary charge in T*m (a GeV/c is 3.335641 T*m), as
// the deck's units table has them.
#pragma once
#include <string>
#include <vector>

namespace units {

// Classes of the units card.
enum Class : int {
  kX = 1,         // horizontal (and, until class 3 is named, vertical) transverse length
  kXp = 2,        // horizontal (and, until class 4 is named, vertical) divergence
  kY = 3,         // vertical transverse length
  kYp = 4,        // vertical divergence
  kL = 5,         // pulsed beam length
  kDp = 6,        // momentum spread
  kAngle = 7,     // bend, rotation and layout angles
  kLength = 8,    // longitudinal lengths and positions (z)
  kField = 9,     // magnetic field
  kMass = 10,     // particle mass
  kMomentum = 11, // beam momentum
  kEnergy = 12,   // particle energy (ray-tracing decks)
};
constexpr int kFirstClass = 1;
constexpr int kLastClass = 12;

// What a class measures; classes of one kind share their unit names.
enum class Kind { None, Length, Angle, MomentumSpread, Field, Energy };
Kind KindOf(int unitClass);

// Size of one unit of the class in its standard unit; 0 when the class does
// not allow the name. The name may be the deck's or the header's (any case:
// "MM", "mm", "Mev"), or a display name ("mrad", "% ", "%o", "Deg", "kG");
// blanks around it do not count.
double SiPerUnit(int unitClass, const std::string& name);
bool Knows(int unitClass, const std::string& name);

// The factor that takes a value in unit `from` of the class to unit `to`
// (value_to = value_from * factor); 0 when the class allows either name not.
double Factor(int unitClass, const std::string& from, const std::string& to);

// The deck's name of a unit ("MM" for "mm", "PC" for "% ", "P/10" stays),
// or "" when the class does not allow it.
std::string DeckName(int unitClass, const std::string& name);

// The name the readers show (the header's name converted as the tables
// show it): "mm", "cm", "m", "km", "in", "ft", "rad", "mrad", "Deg", "N",
// "% " (with its blank), "%o", "ppm", "G", "kG", "T", "keV", "MeV", "GeV",
// "MO". A name the class does not allow is given back as it came.
std::string DisplayName(int unitClass, const std::string& name);

// The deck's names a class allows, in the units table's order.
std::vector<std::string> DeckNames(int unitClass);

// The class's default unit and its size (class 7: DEG with the engine's
// single-precision 0.0174533, which differs from the named DEG's 0.01745329).
std::string DefaultName(int unitClass);
double DefaultSi(int unitClass);

// The factor a units card written with a known name carries: the name's
// size over the class's default size ('15. 8. /MM/' 0.001, '15. 1. /MM/'
// 0.1); 0 when the class does not allow the name.
double CardFactor(int unitClass, const std::string& name);

// The eleven slots of a record file's unit header and the class of each:
// 0 x, 1 x', 2 y, 3 y', 4 l, 5 dp/p, 6 angles, 7 z, 8 field, 9 mass,
// 10 momentum (slot s holds class s + 1). -1 / 0 outside.
constexpr int kSlots = 11;
int SlotClass(int slot);
int ClassSlot(int unitClass);

// One units card as read from a deck.
struct UnitsCard {
  int unitClass = 0;
  std::string name;     // upper case, blanks cut
  double factor = 0.0;  // the card's fourth field, 0 when it has none
  bool hasFactor = false;
};

// Reads a card line of the line-oriented form ('15. 1. /MM/ 0.1 ;',
// '15. 11. /MEV/ ;', a comment or more blanks anywhere): false for any
// other line, for a switched-off card ('-15.'), and for a card whose class
// is no whole number or that names no unit.
bool ParseUnitsCardLine(const std::string& line, UnitsCard* card);

// The units in force: one unit (name and size) per class.
class UnitSet {
 public:
  UnitSet();  // the defaults: CM MR CM MR CM PC DEG M KG MO GEV GEV

  // Applies a units card as the engine reads it: a name the class allows
  // takes the units table's size whatever factor the card carries (a card
  // without a factor, '15. 11. /MEV/ ;', is read by its name); any other
  // name takes factor times the class's default size when the factor is
  // positive. Otherwise the card is refused: false, *why set, nothing
  // changed. Classes 3 and 4 follow classes 1 and 2 until a card names them.
  bool Apply(int unitClass, const std::string& name, double factor, std::string* why = nullptr);
  bool Apply(const UnitsCard& card, std::string* why = nullptr) {
    return Apply(card.unitClass, card.name, card.factor, why);
  }

  // Size of the class's unit in the standard unit (1 outside 1-12).
  double Si(int unitClass) const;
  // The name as the deck gave it (upper case), "" outside 1-12.
  std::string Name(int unitClass) const;
  // As the readers show it (DisplayName of Name).
  std::string Display(int unitClass) const;
  // Whether a card named the class (3 and 4 follow 1 and 2 until then).
  bool Named(int unitClass) const;

  // value in this set's unit of the class -> standard unit, and back.
  double ToSi(int unitClass, double value) const { return value * Si(unitClass); }
  double FromSi(int unitClass, double si) const { return si / Si(unitClass); }
  // value in this set's unit -> the same quantity in other's unit.
  double To(const UnitSet& other, int unitClass, double value) const {
    return value * Si(unitClass) / other.Si(unitClass);
  }
  // The factor that takes a value in this set's unit of the class to unit
  // `name` of the class; 0 when the class does not allow the name.
  double FactorTo(int unitClass, const std::string& name) const;

  // The eleven header names this set writes (slot s: Name(SlotClass(s))).
  std::vector<std::string> HeaderNames() const;

 private:
  std::string name_[kLastClass + 1];
  double si_[kLastClass + 1];
  bool named_[kLastClass + 1];
};

// The deck's name of the unit a record header's slot names, as the readers
// recognise header names: a deck or display name whole, or a name of the
// engine's own list by its leading letters (two; three for DEG, GEV and
// MEV; in the z slot one for M, after MM and CM had their turn: "DEGR" is
// DEG, "METR" in slot 7 is M). "" when the slot's class has no such unit.
std::string HeaderName(int slot, const std::string& text);

// Whether the readers take a run whose transverse lengths (slots 0 and 2)
// are in this unit (a deck's name): millimetres and centimetres, the units
// the plots and tables are laid out for.
bool IsPlotLength(const std::string& deckName);

// The units of a record file's header: the name of each slot and its size.
class HeaderUnits {
 public:
  HeaderUnits();  // no header: every slot unknown
  // Eleven names, the header's own or as NormaliseUnits shows them; missing
  // names are unknown.
  explicit HeaderUnits(const std::vector<std::string>& names);
  // The 44 header bytes: eleven four-character fields, each taken as its
  // first blank-separated word (NUL reads as a blank).
  static HeaderUnits FromBytes(const unsigned char* bytes44);

  // The name as the header gives it, the deck's name it is recognised as
  // ("" for none) and its display name (the name itself when unknown).
  const std::string& Name(int slot) const;
  std::string DeckName(int slot) const { return slot >= 0 && slot < kSlots ? deck_[static_cast<size_t>(slot)] : ""; }
  std::string Display(int slot) const;
  // Size of the slot's unit in the standard unit; 0 when its name is not a
  // unit of the slot's class (a unit the deck gave by its factor alone).
  double Si(int slot) const;
  bool Known(int slot) const { return Si(slot) != 0.0; }
  // Whether every slot of the list is known.
  bool Known(std::initializer_list<int> slots) const;

  // A value of the slot in the header's unit -> standard unit (0 unknown).
  double ToSi(int slot, double value) const { return value * Si(slot); }
  // The factor that takes a value of the slot to unit `name` of its class;
  // 0 when either is unknown.
  double FactorTo(int slot, const std::string& name) const;
  // The factor that takes a value of the slot in this header's unit to the
  // same slot of other; 0 when either is unknown (1 when both give the same
  // name, known or not).
  double FactorTo(int slot, const HeaderUnits& other) const;

 private:
  std::vector<std::string> names_, deck_;
};

// The units along a deck: feed it the deck's units cards in order, each
// with the index of its card in whatever numbering the caller uses (card
// of the basic sequence, line of the file), and ask what holds at a card.
class DeckUnits {
 public:
  // Applies the card at cardIndex (indices must not decrease). A card the
  // engine refuses changes nothing and gives false with *why.
  bool Add(int cardIndex, const UnitsCard& card, std::string* why = nullptr);
  // The units in force at the card of that index: after every units card
  // with a smaller index (a units card is read in the units before it).
  const UnitSet& At(int cardIndex) const;
  // After every card added: the units of the run's records and header.
  const UnitSet& AtEnd() const;

  // The units cards of a deck's lines, by the line-oriented rule (each card
  // on a line of its own, its type the line's first word), from line
  // `first` to the first SENTINEL line; indices are the line numbers
  // (0-based). Refused cards are passed over.
  static DeckUnits FromLines(const std::vector<std::string>& lines, size_t first = 2);

 private:
  UnitSet defaults_;
  std::vector<std::pair<int, UnitSet>> changes_;
};

// The calibration files (QUADS.CAL, BENDS.CAL) are written in fixed units,
// whatever units a deck uses: fields in kG, a record's length code in
// millimetres and its aperture code in tenths of a millimetre. A magnet's
// length and half-aperture as the record match takes them (it compares
// trunc(length * 1000 + e) and trunc(aperture * 10 + e)), from sizes in
// metres.
constexpr const char* kCalibrationField = "KG";
// The engine gives electrostatic fields (E0 of electrostatic quadrupoles
// and prisms) in kV/cm whatever the units cards say.
constexpr const char* kElectrostaticField = "kV/cm";
inline float CalibrationLength(double metres) { return static_cast<float>(metres); }
inline float CalibrationAperture(double metres) { return static_cast<float>(metres * 1000.0); }

// The class of value i (0-based, after the type field) of a card of type
// `type`, as the engine reads it; 0 for a value without a unit. Where the
// class depends on the line: angleMode after '13. 48.' (a bend's second
// value is an angle), electrostatic quadrupoles and prisms switched on
// ('16. 96.', '16. 94.'), and the card's own codes (a slit's codes, a
// special parameter's code), which are the card's values.
struct CardContext {
  bool angleMode = false;
  bool electrostaticQuads = false;
  bool electrostaticPrisms = false;
};
int ValueClass(int type, size_t i, const std::vector<double>& values, const CardContext& context = CardContext());

// The class of coordinate k (0 x, 1 x', 2 y, 3 y', 4 l, 5 dp/p), as slit
// codes 1-6 and shift values name them; 0 outside.
int CoordinateClass(int k);

}  // namespace units
