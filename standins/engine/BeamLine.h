// A sequence's cards laid out as the beam line the engine runs: repeat
// blocks expanded, pole faces paired with their bends, consecutive matrix
// rows grouped, and the state of the I/O, units and special-parameter cards
// in force at every element.
#pragma once
#include <string>
#include <vector>

#include "DeckModel.h"
#include "UnitSet.h"

namespace kalv {

// What the I/O, units and special-parameter cards have set at a point.
struct LineContext {
  UnitSet units;
  bool angleMode = false;   // 13. 48.: a bend's second value is its angle
  int faceOption = 40;      // 13. 40.-43.: automatic pole faces of bends
  bool eprism = false;      // 16. 94.
  bool equad = false;       // 16. 96.
  bool plasma = false;      // 16. 98.
  bool slits = false;       // 16. 14.: 6. cards are slits
  double mass = 0.0;        // GeV
  double charge = 1.0;
  double gap = 0.0;         // bend half gap, m (16. 5.)
  double hAperture = 0.0;   // bend horizontal half-aperture, m (16. 4.)
  double k1 = 0.0, k2 = 0.0;
  double beta2 = 0.0;       // 16. 1.
  int maxIterations = 200;  // 16. 22.
};

struct LineElement {
  int card = 0;             // index into BeamLine::cards
  int context = 0;          // index into BeamLine::contexts: the state before the card acts
  int partnerBend = -1;     // pole faces: the element index of their bend
  bool exitFace = false;
  int matrixGroup = -1;     // matrix rows: index of the first row element of the group
};

class BeamLine {
 public:
  // Lays out the cards (taken over: pass them moved when they are not
  // needed after); false with *error naming the card when they do not form
  // a beam line the engine can run.
  bool Build(std::vector<DeckCard> cards, DeckError& error);

  std::vector<DeckCard> cards;
  std::vector<LineElement> elements;
  std::vector<LineContext> contexts;
  UnitSet outputUnits;      // the units in force at the end of the line
  bool secondOrder = false; // a 17. card stands in the line

  // The physical meaning of value i of a card under the given state.
  static Quantity ValueQuantity(const DeckCard& card, size_t i, const LineContext& context);
  // Quantity of coordinate 0-5 (x, x', y, y', l, dp/p).
  static Quantity CoordinateQuantity(int coordinate);
  // Known I/O codes and special-parameter codes of an optics deck.
  static bool IsKnownIoCode(int code);
  static bool IsKnownSpecialCode(int code);
  // Whether a constraint code pair names something the engine computes.
  static bool IsKnownConstraint(int i, int j);
  // Whether value i of a card of the type may carry a vary code.
  static bool IsVariable(int type, size_t i);
};

}  // namespace kalv
