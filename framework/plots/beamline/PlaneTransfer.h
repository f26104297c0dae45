// One transverse plane's first-order transfer through a uniform element
// (a quadrupole, a sector bend's body, a Wien filter, a drift), known from
// its whole matrix M and taken to any fraction f of its length: M^f. A
// uniform element's transfer over a part of it is exp(f log M), which for a
// 2x2 matrix of determinant 1 is cos(f mu) I + sin(f mu) / sin(mu) K with
// K = M - cos(mu) I (cosh and sinh where the plane defocuses).
#pragma once

class PlaneTransfer {
public:
  // From the element's matrix; false when it is no uniform element's: a
  // determinant away from 1, a phase advance of pi, or a matrix without a
  // real fractional power.
  bool Set(double m11, double m12, double m21, double m22);

  // M^f as m11, m12, m21, m22; f may lie outside 0..1.
  void Power(double f, double out[4]) const;
  // What a term g generated over the whole element (its own dispersion, a
  // centroid it makes) has become at fraction f: (M^f - I)(M - I)^-1 g, the
  // sum of the element's slices each carried to f. Exact also where M - I
  // has no inverse (a drift).
  void Generated(double f, const double g[2], double out[2]) const;

private:
  enum class Kind { Elliptic, Hyperbolic, Parabolic };
  Kind kind = Kind::Parabolic;
  double mu = 0.0;
  double k[4] = {0, 0, 0, 0};  // M - cos(mu) I (cosh in the hyperbolic case)
  void Coefficients(double f, double* alpha, double* beta) const;
};
