// Runs the beam through a laid-out beam line: the beam matrix, its centroid,
// the cumulative transfer matrices R1 and R2, the second-order map, the
// position along the line and the floor coordinates after every element.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "BeamLine.h"
#include "ElementModel.h"
#include "Matrix6.h"

namespace kalv {

struct ElementState {
  double z = 0.0;            // m, at the element's exit
  double centroid[6] = {};   // standard units
  Matrix6 sigma;             // beam matrix, standard units
  Matrix6 r1, r2;            // cumulative first-order terms since the beam card or update
  double floor[3] = {};      // X, Y, Z in m
  double theta = 0.0, phi = 0.0;  // rad
  double p = 0.0;            // GeV/c after the element
  double rotationDeg = 0.0;  // accumulated beam rotation
  double words[4] = {};      // record values 1-4 in the output units
  bool active = false;       // the card acted (not switched off)
  bool constraint = false;   // an active fit constraint
  double reached = 0.0;      // its value, output units
  double wanted = 0.0;       // its wanted value and tolerance, converted from
  double tolerance = 0.0;    // the units at its card to the output units
};

// Second-order terms T_ijk of one element, standard units, rows 0-5.
using SecondOrderTerms = std::array<double, 6 * 21>;

// What a run hands on after each element, in line order. The state is the
// run's own, valid during the call only.
class TrackSink {
 public:
  virtual ~TrackSink() = default;
  // terms: the element's second-order terms when the run computes them.
  virtual void Element(size_t ei, const ElementState& state, const SecondOrderTerms* terms) = 0;
};

class Tracker {
 public:
  // False with *error set when an element cannot be computed (energy below
  // the rest mass, a result that is not finite); the sink has then seen the
  // elements before it.
  bool Run(const BeamLine& line, bool secondOrder, TrackSink& sink, DeckError& error) const;
  // The same keeping every state (and with second order every element's
  // terms), as the listing needs them.
  bool Run(const BeamLine& line, bool secondOrder, std::vector<ElementState>& states,
           std::vector<SecondOrderTerms>* terms, DeckError& error) const;

  // The model of element ei with the beam's reference as it enters.
  static ElementModel ModelOf(const BeamLine& line, size_t ei, double brho0, double p);

  // The value a constraint code reaches in a beam state (output units).
  static double ConstraintValue(int i, int j, const ElementState& s, const UnitSet& out);
  // Size in standard units of one unit of a constraint's value under the
  // units: a half-width's coordinate unit, R_ij's unit of i per unit of j,
  // 1 for a correlation.
  static double ConstraintUnit(int i, int j, const UnitSet& units);
};

}  // namespace kalv
