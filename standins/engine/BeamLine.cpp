/*
 * Checks a deck's cards and lays them out for the engine in three passes. The first expands 9.
 * repeat blocks into a flat list of card indices. The second walks that list, makes one
 * LineElement per entry and checks each card against a running LineContext, which only 13., 15.
 * and 16. cards change; each change appends a new context, and every element points at the context
 * in force before its card acts. The third pairs 2. pole faces with an adjacent 4. bend and groups
 * runs of 14. matrix rows. The static helpers classify values and codes for these checks.
 */
#include "BeamLine.h"

#include <cmath>
#include <optional>
#include <utility>

namespace kalv {

namespace {

const size_t kMaxElements = 200000;

// Whole, finite and below 1e9 in size, so the later casts to int cannot overflow.
bool IsInteger(double v) { return std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e9; }

bool Fail(DeckError& error, const DeckCard& c, const std::string& what) { return FailAtCard(error, c, what); }

// Cards that set state or structure; they may stand before the beam card and
// are passed over when a pole face looks for its bend.
bool IsControlType(int type) {
  switch (type) {
    case 8: case 9: case 10: case 13: case 15: case 16: case 17: case 50:
      return true;
    default:
      return false;
  }
}

}  // namespace

// Coordinates are 0-based here; callers holding 1-based slit codes subtract 1 first, so code 3
// gives index 2 and Y.
Quantity BeamLine::CoordinateQuantity(int coordinate) {
  static const Quantity q[6] = {Quantity::X, Quantity::Xp, Quantity::Y,
                                Quantity::Yp, Quantity::L, Quantity::Dp};
  return coordinate >= 0 && coordinate < 6 ? q[coordinate] : Quantity::None;
}

Quantity BeamLine::ValueQuantity(const DeckCard& card, size_t i, const LineContext& ctx) {
  switch (card.type) {
    case 1: {
      static const Quantity q[7] = {Quantity::X, Quantity::Xp, Quantity::Y, Quantity::Yp,
                                    Quantity::L, Quantity::Dp, Quantity::Momentum};
      return i < 7 ? q[i] : Quantity::None;
    }
    case 2: case 20:
      return i == 0 ? Quantity::Angle : Quantity::None;
    case 3:
      return i == 0 ? Quantity::Length : Quantity::None;
    case 4:
      if (i == 0) return Quantity::Length;
      // In angle mode or for an electrostatic prism the second value is an angle, otherwise a
      // field.
      if (i == 1) return ctx.eprism || ctx.angleMode ? Quantity::Angle : Quantity::Field;
      return Quantity::None;
    case 5: case 18:
      if (i == 0) return Quantity::Length;
      // Under 16. 96. the second value of a 5. card gets no quantity, while an 18. card keeps
      // Field.
      if (i == 1) return card.type == 5 && ctx.equad ? Quantity::None : Quantity::Field;
      if (i == 2) return Quantity::X;
      return Quantity::None;
    case 6:
      // The second value takes the quantity of the coordinate that the first names: values (3,
      // 0.01) make it Y; a second slit is read only when its code is positive.
      if (i == 1 && card.Value(0) != 0.0) return CoordinateQuantity(static_cast<int>(card.Value(0)) - 1);
      if (i == 3 && card.Value(2) > 0.0) return CoordinateQuantity(static_cast<int>(card.Value(2)) - 1);
      return Quantity::None;
    case 7:
      return i < 6 ? CoordinateQuantity(static_cast<int>(i)) : Quantity::None;
    case 8: {
      static const Quantity q[6] = {Quantity::X, Quantity::Angle, Quantity::Y,
                                    Quantity::Angle, Quantity::Length, Quantity::Angle};
      return i < 6 ? q[i] : Quantity::None;
    }
    case 11:
      if (i == 0) return Quantity::Length;
      if (i == 1) return Quantity::Momentum;
      return Quantity::None;
    case 16: {
      int code = static_cast<int>(card.Value(0));
      // Only the second value has a quantity, chosen by the code in the first: code 3 gives Mass,
      // code 19 Angle.
      if (i != 1) return Quantity::None;
      switch (code) {
        case 3: return Quantity::Mass;
        case 4: return Quantity::X;
        case 5: return Quantity::Y;
        case 6: case 16: case 17: case 18: return Quantity::Length;
        case 19: case 20: return Quantity::Angle;
        default: return Quantity::None;
      }
    }
    case 19: case 21: case 22:
      if (i == 0) return Quantity::Length;
      if (i == 1 && card.type != 22) return Quantity::Field;
      return Quantity::None;
    default:
      return Quantity::None;
  }
}

bool BeamLine::IsKnownIoCode(int code) {
  switch (code) {
    case 0: case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 8: case 9:
    case 12: case 24: case 40: case 41: case 42: case 43: case 47: case 48:
      return true;
    default:
      return false;
  }
}

bool BeamLine::IsKnownSpecialCode(int code) {
  // Codes 1 to 22 are known except 2, besides the listed ones.
  if (code >= 1 && code <= 22 && code != 2) return true;
  switch (code) {
    case 25: case 26: case 27: case 29: case 31: case 32: case 40:
    case 93: case 94: case 95: case 96: case 97: case 98:
      return true;
    default:
      return false;
  }
}

bool BeamLine::IsKnownConstraint(int i, int j) {
  if (i >= 1 && i <= 6 && j >= 1 && j <= 6) return true;  // sizes and correlations
  if (i <= -1 && i >= -6 && j >= 1 && j <= 6) return true; // first-order terms R|i|j
  if (i == 0 && j >= 1 && j <= 4) return true;             // dispersions R16, R26, R36, R46
  return false;
}

bool BeamLine::IsVariable(int type, size_t i) {
  switch (type) {
    case 1: return i < 6;
    case 2: case 3: case 20: case 23: return i == 0;
    case 4: return i < 3;
    case 5: case 18: case 19: case 21: return i < 2;
    case 12: return i < 15;
    case 14: return i < 6;
    default: return false;
  }
}

// Replaces whatever an earlier Build left in cards, elements, contexts and secondOrder; on failure
// these are left partly filled.
bool BeamLine::Build(std::vector<DeckCard> in, DeckError& error) {
  cards = std::move(in);
  elements.clear();
  contexts.clear();
  secondOrder = false;

  // Repeat blocks: '9. N ;' ... '9. 0. ;' repeats what lies between N times.
  std::vector<int> flat;
  // Card indices in run order; a card inside a repeat block appears once per repetition.
  flat.reserve(cards.size());
  // A stack, so blocks may nest; openCard runs alongside it to name the card of a block left open.
  std::vector<std::pair<size_t, int>> open;  // start in flat, count
  std::vector<int> openCard;
  for (size_t ci = 0; ci < cards.size(); ++ci) {
    const DeckCard& c = cards[ci];
    // A switched-off 9. card neither opens nor closes a block and stays in the line as an inert
    // element.
    if (c.type == 9 && !c.switchedOff) {
      double n = c.Value(0);
      if (!IsInteger(n) || n < 0) return Fail(error, c, "the repeat count must be a whole number, 0 ending a block");
      if (n >= 1) {
        open.push_back({flat.size(), static_cast<int>(n)});
        openCard.push_back(static_cast<int>(ci));
      } else {
        if (open.empty()) return Fail(error, c, "'9. 0.' ends no repeat block");
        size_t start = open.back().first;
        int count = open.back().second;
        open.pop_back();
        openCard.pop_back();
        // A copy, because inserting a range of flat into flat itself would invalidate its
        // iterators.
        std::vector<int> block(flat.begin() + static_cast<long>(start), flat.end());
        // Bounds the block times its count plus the current length; a 1000-element block repeated
        // 300 times after 1000 elements gives 301000 and fails.
        if (block.size() * static_cast<size_t>(count) + flat.size() > kMaxElements)
          return Fail(error, c, "the repeat blocks expand to more than 200000 elements");
        // Starts at 1 because the block already stands once in flat.
        for (int k = 1; k < count; ++k) flat.insert(flat.end(), block.begin(), block.end());
      }
      continue;
    }
    flat.push_back(static_cast<int>(ci));
  }
  // The innermost unclosed block is the one reported.
  if (!open.empty()) return Fail(error, cards[static_cast<size_t>(openCard.back())], "repeat block without its '9. 0.' end");

  // The state of each element and the checks of each card against it.
  LineContext ctx;
  // contexts[0] is the default state in force from the start of the line.
  contexts.push_back(ctx);
  elements.reserve(flat.size());
  bool beamSeen = false;
  for (int ci : flat) {
    const DeckCard& c = cards[static_cast<size_t>(ci)];
    LineElement e;
    e.card = ci;
    e.context = static_cast<int>(contexts.size()) - 1;
    // Switched-off cards still become elements, keeping the element indices, but get no checks and
    // change no state.
    elements.push_back(e);
    if (c.switchedOff) continue;

    for (size_t i = 0; i < c.vary.size(); ++i) {
      if (c.vary[i] == 0) continue;
      // The first value decides: if even it cannot vary, the card's vary digits are ignored as a
      // whole.
      if (!IsVariable(c.type, 0)) break;  // vary digits of such cards carry nothing for the engine
      if (!IsVariable(c.type, i) || i >= c.values.size())
        return Fail(error, c, "value " + std::to_string(i + 1) + " cannot be varied");
    }
    // Before the beam card only control cards may stand, and of those 10. constraints are refused
    // as well.
    if (!beamSeen && c.type != 1 && !IsControlType(c.type))
      return Fail(error, c, "the beam line must begin with a beam card (1.)");
    if (!beamSeen && c.type == 10)
      return Fail(error, c, "a fit constraint before the beam card");

    // Only I/O, units and special-parameter cards change the state: the
    // others read it and get no copy of it.
    bool changed = false;
    std::optional<LineContext> copy;
    if (c.type == 13 || c.type == 15 || c.type == 16) copy.emplace(ctx);
    LineContext& next = copy ? *copy : ctx;
    switch (c.type) {
      case 1: {
        beamSeen = true;
        // Value 7 is the momentum; the negated test also refuses NaN.
        if (!(c.Value(6) > 0.0)) return Fail(error, c, "the momentum must be positive");
        for (size_t i = 0; i < 6; ++i)
          if (c.Value(i) < 0.0) return Fail(error, c, "beam half-widths must not be negative");
        break;
      }
      case 4:
        // Outside prism mode only angle mode demands a length, and only when a nonzero angle is
        // given.
        if (ctx.eprism && c.Value(0) == 0.0) return Fail(error, c, "an electrostatic prism needs a length");
        if (!ctx.eprism && ctx.angleMode && c.Value(0) == 0.0 && c.Value(1) != 0.0)
          return Fail(error, c, "a bend angle needs a length (the field would be infinite)");
        break;
      case 5: case 18:
        // A negative aperture would turn the quadrupole's polarity over.
        if (c.Value(2) == 0.0) return Fail(error, c, "the half-aperture must not be zero");
        if (c.Value(2) < 0.0) return Fail(error, c, "the half-aperture must not be negative");
        break;
      case 6: {
        double c1 = c.Value(0), c2 = c.Value(2);
        if (c1 == 0.0) {
          double reg = c.Value(1);
          // A first value of 0 makes the card a register update rather than a slit.
          if (reg != 1.0 && reg != 2.0) return Fail(error, c, "an update names register 1 or 2");
        } else {
          if (!IsInteger(c1) || c1 < 1 || c1 > 6) return Fail(error, c, "slit codes are 1 to 6");
          // The second slit is checked only when its code is positive; a code of 0 or below means
          // none.
          if (c2 > 0.0 && (!IsInteger(c2) || c2 > 6)) return Fail(error, c, "slit codes are 1 to 6");
          if (c.Value(1) < 0.0 || (c2 > 0.0 && c.Value(3) < 0.0))
            return Fail(error, c, "a slit half-width must not be negative");
        }
        break;
      }
      case 10: {
        double i = c.Value(0), j = c.Value(1);
        if (!IsInteger(i) || !IsInteger(j) || !IsKnownConstraint(static_cast<int>(i), static_cast<int>(j)))
          return Fail(error, c, "constraint code (" + std::to_string(static_cast<long long>(std::trunc(i))) +
                                    ", " + std::to_string(static_cast<long long>(std::trunc(j))) +
                                    ") is not understood");
        // The negated test refuses a zero, negative or NaN tolerance.
        if (!(c.Value(3) > 0.0)) return Fail(error, c, "an active constraint needs a positive tolerance");
        break;
      }
      case 12:
        for (double r : c.values)
          if (std::fabs(r) > 1.0) return Fail(error, c, "correlations lie between -1 and 1");
        break;
      case 13: {
        double code = c.Value(0);
        if (!IsInteger(code) || !IsKnownIoCode(static_cast<int>(code)))
          return Fail(error, c, "I/O code " + std::to_string(static_cast<long long>(std::trunc(code))) + " is not known");
        int k = static_cast<int>(code);
        // The comma operator sets the state and marks the change in one statement.
        if (k == 47) next.angleMode = false, changed = true;
        if (k == 48) next.angleMode = true, changed = true;
        if (k >= 40 && k <= 43) next.faceOption = k, changed = true;
        break;
      }
      case 14: {
        double row = c.Value(6);
        if (!IsInteger(row) || row < 1 || row > 6) return Fail(error, c, "the matrix row number (7th value) is 1 to 6");
        break;
      }
      case 15: {
        double cls = c.Value(0);
        std::string why;
        if (!IsInteger(cls)) return Fail(error, c, "the unit class must be a whole number");
        // On refusal Apply leaves its reason in why, which becomes the card's message.
        if (!next.units.Apply(static_cast<int>(cls), c.unitName, c.Value(1), &why)) return Fail(error, c, why);
        changed = true;
        break;
      }
      case 16: {
        double code = c.Value(0);
        if (!IsInteger(code) || !IsKnownSpecialCode(static_cast<int>(code)))
          return Fail(error, c, "special parameter code " + std::to_string(static_cast<long long>(std::trunc(code))) + " is not known");
        int k = static_cast<int>(code);
        double v = c.Value(1);
        // Converted with the units in force before this card, for the quantity code k gives its
        // value; code 4 converts as X.
        double si = ctx.units.FromUnit(ValueQuantity(c, 1, ctx), v);
        changed = true;
        switch (k) {
          case 1: next.beta2 = v; break;
          case 3:
            if (v < 0.0) return Fail(error, c, "the mass must not be negative");
            next.mass = si / 3.335641;
            break;
          case 4: case 5:
            if (v < 0.0) return Fail(error, c, "a bend half-aperture must not be negative");
            if (k == 4) next.hAperture = si;
            else next.gap = si;
            break;
          case 7: next.k1 = v; break;
          case 8: next.k2 = v; break;
          case 14: next.slits = true; break;
          case 22:
            if (!IsInteger(v) || v < 1) return Fail(error, c, "the fit iteration limit is a whole number of at least 1");
            // Values above 100000 are held at 100000.
            next.maxIterations = static_cast<int>(std::fmin(v, 100000.0));
            break;
          case 29:
            if (v == 0.0) return Fail(error, c, "the charge must not be zero");
            next.charge = v;
            break;
          case 93: next.eprism = false; break;
          case 94: next.eprism = true; break;
          case 95: next.equad = false; break;
          case 96: next.equad = true; break;
          case 97: next.plasma = false; break;
          case 98: next.plasma = true; break;
          // Known codes that set nothing here leave the state alone and add no context.
          default: changed = false; break;
        }
        break;
      }
      case 17:
        secondOrder = true;
        break;
      case 23:
        if (c.Value(2) < 0.0) return Fail(error, c, "the frequency must not be negative");
        break;
      case 50:
        if (!IsInteger(c.Value(0))) return Fail(error, c, "the vary code of a limit is a whole number");
        if (c.Value(1) > c.Value(2)) return Fail(error, c, "the lower limit lies above the upper one");
        break;
      default:
        break;
    }
    // A context is appended only on a real change. For beam, drift, 16. 3., drift the contexts are
    // default and after-mass; the first three elements point at 0, the last drift at 1.
    if (changed) {
      ctx = next;
      contexts.push_back(ctx);
    }
  }
  if (!beamSeen) {
    error.line = 0;
    error.message = "the beam line has no beam card (1.)";
    return false;
  }
  // The units at the end of the line, after every 15. card has acted.
  outputUnits = ctx.units;

  // Pole faces belong to the bend they follow, else to the bend they precede.
  for (size_t ei = 0; ei < elements.size(); ++ei) {
    const DeckCard& c = cards[static_cast<size_t>(elements[ei].card)];
    if (c.switchedOff) continue;
    if (c.type == 14) {
      // A matrix row takes the group of an active row just before it, else its own index: rows at
      // elements 5, 6 and 7 all get group 5.
      elements[ei].matrixGroup = static_cast<int>(ei);
      if (ei > 0) {
        const LineElement& prev = elements[ei - 1];
        const DeckCard& pc = cards[static_cast<size_t>(prev.card)];
        if (pc.type == 14 && !pc.switchedOff) elements[ei].matrixGroup = prev.matrixGroup;
      }
      continue;
    }
    if (c.type != 2) continue;
    // Counts k down from ei-1 to 0; the first card that is neither switched off nor a control card
    // decides, and only a bend makes the face an exit face.
    for (size_t k = ei; k-- > 0;) {
      const DeckCard& pc = cards[static_cast<size_t>(elements[k].card)];
      if (pc.switchedOff || IsControlType(pc.type)) continue;
      if (pc.type == 4) {
        elements[ei].partnerBend = static_cast<int>(k);
        elements[ei].exitFace = true;
      }
      break;
    }
    // Only a face with no bend just behind it looks forward, and then becomes that bend's entrance
    // face.
    if (elements[ei].partnerBend >= 0) continue;
    for (size_t k = ei + 1; k < elements.size(); ++k) {
      const DeckCard& nc = cards[static_cast<size_t>(elements[k].card)];
      if (nc.switchedOff || IsControlType(nc.type)) continue;
      if (nc.type == 4) elements[ei].partnerBend = static_cast<int>(k);
      break;
    }
    if (elements[ei].partnerBend < 0) return Fail(error, c, "a pole face stands next to no bending magnet");
  }
  return true;
}

}  // namespace kalv
