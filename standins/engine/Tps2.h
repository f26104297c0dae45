// Truncated power series of second order in the six coordinates: a constant,
// six linear and 21 quadratic coefficients (pairs jk with j <= k in the order
// 11, 12, 22, 13, 23, 33, ... 66). Arithmetic drops every term above second
// order, so running the equations of motion on series gives an element's
// first- and second-order map at once.
#pragma once

namespace kalv {

class Tps2 {
 public:
  static constexpr int kSize = 28;

  Tps2() : c_{} {}
  explicit Tps2(double constant) : c_{} { c_[0] = constant; }
  static Tps2 Variable(int i);  // the coordinate i (0-5) itself

  // Index of the pair (j, k), 0-based coordinates, in the 21 quadratic terms.
  static int PairIndex(int j, int k);

  double Constant() const { return c_[0]; }
  double Linear(int i) const { return c_[1 + i]; }
  double Quadratic(int j, int k) const { return c_[7 + PairIndex(j, k)]; }
  double QuadraticAt(int pair) const { return c_[7 + pair]; }
  void SetConstant(double v) { c_[0] = v; }
  void SetLinear(int i, double v) { c_[1 + i] = v; }
  void SetQuadraticAt(int pair, double v) { c_[7 + pair] = v; }

  Tps2& operator+=(const Tps2& b);
  Tps2& operator-=(const Tps2& b);
  Tps2& operator*=(double s);
  friend Tps2 operator+(Tps2 a, const Tps2& b) { return a += b; }
  friend Tps2 operator-(Tps2 a, const Tps2& b) { return a -= b; }
  friend Tps2 operator*(Tps2 a, double s) { return a *= s; }
  friend Tps2 operator*(double s, Tps2 a) { return a *= s; }
  friend Tps2 operator+(Tps2 a, double s) { a.c_[0] += s; return a; }
  friend Tps2 operator+(double s, Tps2 a) { a.c_[0] += s; return a; }
  friend Tps2 operator-(Tps2 a, double s) { a.c_[0] -= s; return a; }
  friend Tps2 operator-(double s, const Tps2& a) { return Tps2(s) - a; }
  Tps2 operator-() const { Tps2 r = *this; r *= -1.0; return r; }
  friend Tps2 operator*(const Tps2& a, const Tps2& b);

  // Functions of a series through their Taylor expansion about the constant.
  friend Tps2 Sqrt(const Tps2& a);
  friend Tps2 Inverse(const Tps2& a);
  // Any smooth f given f, f', f'' at the constant term.
  Tps2 Apply(double f0, double f1, double f2) const;

  bool AllFinite() const;

 private:
  double c_[kSize];
};

// The map of a beam line to second order: the six coordinates as series in
// the coordinates at its start.
struct TpsMap {
  Tps2 v[6];
  static TpsMap Identity();
  bool AllFinite() const;
};

// outer after inner, to second order: the map of inner's line followed by
// outer's. Exact for maps without constant terms.
TpsMap Compose(const TpsMap& outer, const TpsMap& inner);

}  // namespace kalv
