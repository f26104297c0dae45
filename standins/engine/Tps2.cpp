/*
 * Arithmetic on second-order truncated series and maps. Products keep terms only up to order two,
 * and smooth functions act through their second-order Taylor expansion about the constant term.
 * Compose substitutes one map into another by reusing the products of the inner map's coordinates.
 */
#include "Tps2.h"

#include <cmath>


namespace kalv {

Tps2 Tps2::Variable(int i) {
  Tps2 r;
  r.c_[1 + i] = 1.0;
  return r;
}

// Swaps the pair so that j <= k, then adds j to k(k+1)/2, the number of pairs in the columns
// before k. So (0, 2) gives 3, the pair 13, and (5, 5) gives 20, the pair 66.
int Tps2::PairIndex(int j, int k) {
  if (j > k) { int t = j; j = k; k = t; }
  // 1-based (j, k): (k-1)k/2 + j - 1.
  return k * (k + 1) / 2 + j;
}

Tps2& Tps2::operator+=(const Tps2& b) {
  for (int i = 0; i < kSize; ++i) c_[i] += b.c_[i];
  return *this;
}

Tps2& Tps2::operator-=(const Tps2& b) {
  for (int i = 0; i < kSize; ++i) c_[i] -= b.c_[i];
  return *this;
}

Tps2& Tps2::operator*=(double s) {
  for (double& v : c_) v *= s;
  return *this;
}

// Terms above second order are dropped. The quadratic part takes a0 b_q + a_q b0 plus the products
// of linear terms, and for j != k both a_j b_k and a_k b_j fall on the one pair.
Tps2 operator*(const Tps2& a, const Tps2& b) {
  Tps2 r;
  const double a0 = a.c_[0], b0 = b.c_[0];
  r.c_[0] = a0 * b0;
  for (int i = 1; i < 7; ++i) r.c_[i] = a0 * b.c_[i] + a.c_[i] * b0;
  for (int i = 7; i < Tps2::kSize; ++i) r.c_[i] = a0 * b.c_[i] + a.c_[i] * b0;
  for (int k = 0; k < 6; ++k) {
    for (int j = 0; j <= k; ++j) {
      double t = a.c_[1 + j] * b.c_[1 + k];
      if (j != k) t += a.c_[1 + k] * b.c_[1 + j];
      r.c_[7 + Tps2::PairIndex(j, k)] += t;
    }
  }
  return r;
}

// Exact to second order, because u has no constant term and so u squared has only quadratic terms.
Tps2 Tps2::Apply(double f0, double f1, double f2) const {
  // f(a0 + u) = f0 + f1 u + f2 u^2 / 2, u without constant term.
  Tps2 u = *this;
  u.c_[0] = 0.0;
  Tps2 r = u * f1;
  Tps2 u2 = u * u;
  r += u2 * (0.5 * f2);
  r.c_[0] += f0;
  return r;
}

// Uses sqrt' = 1/(2s) and sqrt'' = -1/(4s^3) at s = sqrt of the constant; a constant of zero or
// below gives non-finite terms.
Tps2 Sqrt(const Tps2& a) {
  double s = std::sqrt(a.c_[0]);
  return a.Apply(s, 0.5 / s, -0.25 / (s * s * s));
}

// Uses (1/x)' = -1/x^2 and (1/x)'' = 2/x^3; a zero constant gives non-finite terms.
Tps2 Inverse(const Tps2& a) {
  double x = a.c_[0];
  return a.Apply(1.0 / x, -1.0 / (x * x), 2.0 / (x * x * x));
}

bool Tps2::AllFinite() const {
  for (double v : c_)
    if (!std::isfinite(v)) return false;
  return true;
}

TpsMap TpsMap::Identity() {
  TpsMap m;
  for (int i = 0; i < 6; ++i) m.v[i] = Tps2::Variable(i);
  return m;
}

bool TpsMap::AllFinite() const {
  for (const Tps2& t : v)
    if (!t.AllFinite()) return false;
  return true;
}

TpsMap Compose(const TpsMap& outer, const TpsMap& inner) {
  // The 21 products of inner's coordinates are formed once and shared by all six output series;
  // zero coefficients of outer are skipped.
  Tps2 products[21];
  for (int k = 0; k < 6; ++k)
    for (int j = 0; j <= k; ++j) products[Tps2::PairIndex(j, k)] = inner.v[j] * inner.v[k];
  TpsMap out;
  for (int i = 0; i < 6; ++i) {
    const Tps2& o = outer.v[i];
    Tps2& r = out.v[i];
    r.SetConstant(o.Constant());
    for (int j = 0; j < 6; ++j)
      if (o.Linear(j) != 0.0) r += inner.v[j] * o.Linear(j);
    for (int q = 0; q < 21; ++q)
      if (o.QuadraticAt(q) != 0.0) r += products[q] * o.QuadraticAt(q);
  }
  return out;
}

}  // namespace kalv
