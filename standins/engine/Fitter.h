// Least-squares fitting of the varied values of a beam line to its active
// constraints (Levenberg-Marquardt with numerical derivatives). Vary code 1
// makes a value a parameter of its own; the codes 2-35 couple every value of
// the same code, which then move by the same amount, and the negative code
// moves its values by the opposite amount. '50. c min max' cards bound the
// values of vary code c.
#pragma once
#include <string>
#include <vector>

#include "BeamLine.h"

namespace kalv {

struct FitParameter {
  int code = 0;                       // vary code (1: independent)
  std::vector<int> cards;             // members: card index and value index
  std::vector<int> values;
  std::vector<double> signs;          // +1, or -1 for anti-coupled members
  std::vector<double> start;          // the members' values before the fit
  double offset = 0.0;                // added to every member (times its sign)
  double lower = -1e300, upper = 1e300;  // bounds of the offset
};

struct FitResult {
  bool ran = false;          // parameters and active constraints were there
  bool failed = false;       // a constraint lies outside its tolerance
  double chi2 = 0.0;         // sum of ((reached - wanted) / tolerance)^2
  int iterations = 0;
  int constraints = 0;
  std::vector<FitParameter> parameters;
  std::vector<std::string> variedLabels;  // labels of the varied elements, line order
};

class Fitter {
 public:
  // Fits line.cards in place. False with *error when the line cannot be
  // computed even at its starting values. A first-order line without varied
  // values and active constraints is not tracked here: the caller's own run
  // of it is the same run and finds the same faults.
  bool Fit(BeamLine& line, FitResult& result, DeckError& error) const;
};

}  // namespace kalv
