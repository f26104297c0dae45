// One physical beam line written in many unit sets, for tests that run each
// deck through the engine stand-in and compare what the framework shows or
// writes, after conversion to standard units (m, rad, relative dp/p, T, and
// T*m of rigidity for momentum), with a reference set.
//
// The sizes of the units are the deck's units table written out here as
// literals, on purpose apart from the units module, so that a test built
// on this file checks the module rather than repeats it.
#pragma once
#include <array>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace unitsets {

// Classes of the units card.
enum : int { kX = 1, kXp, kY, kYp, kL, kDp, kAngle, kLength, kField, kMass, kMomentum, kEnergy };

// Sizes of the deck's unit names in standard units, and the defaults.
inline double SizeOf(int unitClass, const std::string& name) {
  static const struct {
    const char* name;
    double size;
    int kind;  // 1 lengths, 2 angles, 6 dp/p, 9 fields, 10 mass and momentum
  } kTable[] = {{"MM", 0.001, 1},   {"CM", 0.01, 1},      {"M", 1.0, 1},           {"KM", 1000.0, 1},
                {"IN", 0.0254, 1},  {"FT", 0.3048, 1},    {"R", 1.0, 2},           {"MR", 0.001, 2},
                {"DEG", 0.01745329, 2},                   {"N", 1.0, 6},           {"PC", 0.01, 6},
                {"PM", 0.001, 6},   {"P/10", 0.001, 6},   {"PPM", 0.000001, 6},    {"G", 0.0001, 9},
                {"KG", 0.1, 9},     {"T", 1.0, 9},        {"KEV", 0.000003335641, 10},
                {"MEV", 0.003335641, 10},                 {"GEV", 3.335641, 10},   {"MO", 0.001704523, 10}};
  static const int kKinds[13] = {0, 1, 2, 1, 2, 1, 6, 2, 1, 9, 10, 10, 10};
  if (unitClass < 1 || unitClass > 12) return 0.0;
  for (const auto& u : kTable)
    if (u.kind == kKinds[unitClass] && name == u.name) return u.size;
  return 0.0;
}

inline double DefaultSize(int unitClass) {
  static const double kDefaults[13] = {1.0,  0.01, 0.001, 0.01, 0.001,   0.01,     0.01,
                                       static_cast<double>(0.0174533f), 1.0, 0.1, 0.001704523, 3.335641, 3.335641};
  return unitClass >= 0 && unitClass <= 12 ? kDefaults[unitClass] : 1.0;
}

inline const char* DefaultName(int unitClass) {
  static const char* const kNames[13] = {"", "CM", "MR", "CM", "MR", "CM", "PC", "DEG", "M", "KG", "MO", "GEV", "GEV"};
  return unitClass >= 0 && unitClass <= 12 ? kNames[unitClass] : "";
}

// A value of the physical line: its size in standard units and the class of
// its unit (0 for a code, a correlation, a field index).
struct Value {
  double si;
  int unitClass;
};

struct Card {
  std::string typeField;  // "5.", "16."
  std::vector<Value> values;
  std::string label;      // "" for none
};

constexpr double kDegree = 0.01745329;
constexpr double kGeV = 3.335641;  // T*m per GeV/c

// The line: a beam with second order, quadrupoles (one with its own
// calibration record, one matched by size), a long drift with a waist, a
// bend with pole faces (own record) and one matched by size, a sextupole,
// a slit, a fit constraint that only reports. Every card's index is fixed
// (tests refer to them by these constants).
enum : size_t {
  kGapCard, kSecondOrderCard, kBeamCard, kD0, kQT1, kLongDrift, kQG, kD2, kEntranceFace, kB1, kExitFace,
  kD3, kBG, kD4, kSX1, kSlit, kD5, kConstraint, kLineCards
};

inline const std::vector<Card>& Line() {
  static const std::vector<Card> line = {
      {"16.", {{5, 0}, {0.025, kY}}, ""},
      {"17.", {}, ""},
      {"1.",
       {{0.002, kX}, {0.0015, kXp}, {0.002, kY}, {0.001, kYp}, {0.005, kL}, {0.0005, kDp}, {0.59 * kGeV, kMomentum}},
       "BM"},
      {"3.", {{0.5, kLength}}, "D0"},
      {"5.", {{0.3, kLength}, {0.45, kField}, {0.05, kX}}, "QT1"},
      {"3.", {{4.0, kLength}}, "DL"},
      {"5.", {{0.3, kLength}, {-0.52, kField}, {0.05, kX}}, "QG"},
      {"3.", {{0.5, kLength}}, "D2"},
      {"2.", {{11.25 * kDegree, kAngle}}, "EN"},
      {"4.", {{1.6, kLength}, {0.974, kField}, {0.0, 0}}, "B1"},
      {"2.", {{11.25 * kDegree, kAngle}}, "EX"},
      {"3.", {{0.5, kLength}}, "D3"},
      {"4.", {{1.0, kLength}, {0.25, kField}, {0.0, 0}}, "BG"},
      {"3.", {{0.5, kLength}}, "D4"},
      {"18.", {{0.2, kLength}, {0.15, kField}, {0.05, kX}}, "SX1"},
      {"6.", {{1, 0}, {0.008, kX}, {3, 0}, {0.006, kY}}, "SL1"},
      {"3.", {{1.0, kLength}}, "D5"},
      {"10.", {{1, 0}, {1, 0}, {0.0025, kX}, {0.00005, kX}}, "W1"},
  };
  return line;
}

// A units card of a set and where it stands: before card `before` of the
// line (kLineCards: after the last card).
struct UnitsCard {
  size_t before;
  int unitClass;
  std::string name;
  bool withFactor;  // false: the card gives the name alone ('15. 11. /MEV/ ;')
};

// One unit set: the deck, and the size of every class's unit as each card of
// the line is read and as the record header gives it.
struct Case {
  std::string name;
  std::vector<UnitsCard> cards;
  std::string deck;  // FOR001.DAT, CR LF
  // cardSize[k][c]: size of class c's unit (1-12) while card k is read.
  std::vector<std::array<double, 13>> cardSize;
  // The header the engine writes: slot s holds class s + 1.
  std::array<double, 11> headerSize{};
  std::array<std::string, 11> headerNames;

  // A value of card k in the deck's units -> standard units, and back.
  double CardToSi(size_t k, size_t i, double v) const {
    const int c = Line()[k].values[i].unitClass;
    return c ? v * cardSize[k][static_cast<size_t>(c)] : v;
  }
  // A header value of slot s -> standard units.
  double HeaderToSi(int slot, double v) const { return v * headerSize[static_cast<size_t>(slot)]; }
  // The header's size of class c (1-11).
  double HeaderSize(int unitClass) const { return headerSize[static_cast<size_t>(unitClass - 1)]; }
};

inline std::string Number(double v) {
  char text[40];
  std::snprintf(text, sizeof text, "%.9g", v);
  std::string s = text;
  if (s.find_first_of(".eE") == std::string::npos) s += ".";
  return s;
}

inline Case Build(const std::string& name, const std::vector<UnitsCard>& cards) {
  Case c;
  c.name = name;
  c.cards = cards;
  std::array<double, 13> size{};
  std::array<std::string, 13> unit{};
  std::array<bool, 13> named{};
  for (int k = 0; k <= 12; ++k) size[static_cast<size_t>(k)] = DefaultSize(k), unit[static_cast<size_t>(k)] = DefaultName(k);
  // Classes 3 and 4 follow 1 and 2 until a card names them.
  auto effective = [&](int k) {
    if (k == kY && !named[kY]) k = kX;
    if (k == kYp && !named[kYp]) k = kXp;
    return static_cast<size_t>(k);
  };
  auto sizes = [&]() {
    std::array<double, 13> s{};
    for (int k = 0; k <= 12; ++k) s[static_cast<size_t>(k)] = size[effective(k)];
    return s;
  };
  std::string deck = "/*PLOT* Unit set " + name + "/\r\n 0\r\n";
  auto unitsCards = [&](size_t before) {
    for (const UnitsCard& u : cards) {
      if (u.before != before) continue;
      const double s = SizeOf(u.unitClass, u.name);
      // A name holding the slash goes between quotes ('P/10').
      const char delimiter = u.name.find('/') == std::string::npos ? '/' : '\'';
      deck += "15. " + Number(u.unitClass) + " " + delimiter + u.name + delimiter + " ";
      if (u.withFactor) deck += Number(s / DefaultSize(u.unitClass)) + " ";
      deck += ";\r\n";
      size[static_cast<size_t>(u.unitClass)] = s;
      unit[static_cast<size_t>(u.unitClass)] = u.name;
      named[static_cast<size_t>(u.unitClass)] = true;
    }
  };
  for (size_t k = 0; k < Line().size(); ++k) {
    unitsCards(k);
    const Card& card = Line()[k];
    c.cardSize.push_back(sizes());
    deck += card.typeField;
    for (const Value& v : card.values)
      deck += " " + Number(v.unitClass ? v.si / size[effective(v.unitClass)] : v.si);
    if (!card.label.empty()) deck += " /" + card.label + "/";
    deck += " ;\r\n";
  }
  unitsCards(kLineCards);
  deck += "SENTINEL\r\nSENTINEL\r\n";
  c.deck = deck;
  for (int s = 0; s < 11; ++s) {
    c.headerSize[static_cast<size_t>(s)] = size[effective(s + 1)];
    c.headerNames[static_cast<size_t>(s)] = unit[effective(s + 1)];
  }
  return c;
}

// The sets; the first, the deck without units cards, is the reference.
inline const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = [] {
    constexpr size_t kTop = 0, kEnd = kLineCards;
    std::vector<Case> v;
    v.push_back(Build("CM/MR/M", {}));
    v.push_back(Build("MM/MR/M", {{kTop, kX, "MM", true}}));
    v.push_back(Build("MM/R/M", {{kTop, kX, "MM", true}, {kTop, kXp, "R", true}, {kTop, kAngle, "R", true}}));
    v.push_back(Build("CM/DEG/M", {{kTop, kXp, "DEG", true}}));
    v.push_back(Build("CM/MR/CM", {{kTop, kLength, "CM", true}}));
    v.push_back(Build("MM/MR/MM", {{kTop, kX, "MM", true}, {kTop, kL, "MM", true}, {kTop, kLength, "MM", true}}));
    v.push_back(Build("mixed x/y", {{kTop, kX, "MM", true}, {kTop, kY, "CM", true}, {kTop, kYp, "R", true},
                                    {kTop, kL, "MM", true}}));
    v.push_back(Build("dp/p PPM", {{kTop, kDp, "PPM", true}}));
    v.push_back(Build("dp/p N", {{kTop, kDp, "N", true}}));
    v.push_back(Build("dp/p P/10", {{kTop, kDp, "P/10", true}}));
    v.push_back(Build("fields T", {{kTop, kField, "T", true}}));
    v.push_back(Build("fields G", {{kTop, kField, "G", true}}));
    v.push_back(Build("p MEV by name", {{kTop, kMomentum, "MEV", false}}));
    v.push_back(Build("MM/MR/FT", {{kTop, kX, "MM", true}, {kTop, kL, "IN", true}, {kTop, kLength, "FT", true}}));
    // The header's units are the end's; every card was read in the defaults.
    v.push_back(Build("15. after the last card",
                      {{kEnd, kX, "MM", true}, {kEnd, kXp, "R", true}, {kEnd, kDp, "PPM", true},
                       {kEnd, kLength, "CM", true}, {kEnd, kField, "T", true}, {kEnd, kMomentum, "MEV", false},
                       {kEnd, kAngle, "R", true}}));
    // Units that change within the line: the first cards in cm and kG, the
    // rest in m and T with transverse lengths in mm.
    v.push_back(Build("changed mid-line", {{kTop, kLength, "CM", true},
                                           {kLongDrift, kLength, "M", true},
                                           {kLongDrift, kX, "MM", true},
                                           {kLongDrift, kField, "T", true}}));
    return v;
  }();
  return cases;
}

}  // namespace unitsets
