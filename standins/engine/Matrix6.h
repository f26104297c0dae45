// 6x6 matrices in the coordinates x, x', y, y', l, dp/p (0-5).
#pragma once
#include <cmath>

namespace kalv {

struct Matrix6 {
  double m[6][6];

  Matrix6() {
    for (auto& row : m)
      for (double& v : row) v = 0.0;
  }
  // For results whose every term is written next.
  struct Unset {};
  explicit Matrix6(Unset) {}
  static Matrix6 Identity() {
    Matrix6 r;
    for (int i = 0; i < 6; ++i) r.m[i][i] = 1.0;
    return r;
  }
  double* operator[](int i) { return m[i]; }
  const double* operator[](int i) const { return m[i]; }

  // A product adds each row's terms in k order, from zero, and passes over
  // zero factors of this matrix (LeftFactor does it).
  Matrix6 operator*(const Matrix6& b) const;
  // This times the transpose of b, without forming it.
  Matrix6 TimesTransposed(const Matrix6& b) const;
  Matrix6 Transposed() const {
    Matrix6 r;
    for (int i = 0; i < 6; ++i)
      for (int j = 0; j < 6; ++j) r.m[i][j] = m[j][i];
    return r;
  }
  // M * S * M^T, the transport of a beam matrix.
  Matrix6 Sandwich(const Matrix6& s) const;
  bool AllFinite() const {
    for (const auto& row : m)
      for (double v : row)
        if (!std::isfinite(v)) return false;
    return true;
  }
};

// A matrix that stands on the left of several products (an element's
// transfer matrix): its non-zero terms are found once.
class LeftFactor {
 public:
  explicit LeftFactor(const Matrix6& a) : a_(a) {
    for (int i = 0; i < 6; ++i) {
      count_[i] = 0;
      for (int k = 0; k < 6; ++k)
        if (a.m[i][k] != 0.0) column_[i][count_[i]++] = k;
    }
  }
  Matrix6 operator*(const Matrix6& b) const { return Product<1>(b); }
  Matrix6 TimesTransposed(const Matrix6& b) const { return Product<6>(b); }
  // a * s * a^T.
  Matrix6 Sandwich(const Matrix6& s) const { return LeftFactor(*this * s).TimesTransposed(a_); }

 private:
  // Step 1: b's row k; step 6: its column k, the transpose's row.
  template <int Step>
  Matrix6 Product(const Matrix6& b) const {
    Matrix6 r{Matrix6::Unset()};
    for (int i = 0; i < 6; ++i) {
      double r0 = 0.0, r1 = 0.0, r2 = 0.0, r3 = 0.0, r4 = 0.0, r5 = 0.0;
      for (int n = 0; n < count_[i]; ++n) {
        const int k = column_[i][n];
        const double a = a_.m[i][k];
        const double* p = Step == 1 ? b.m[k] : &b.m[0][k];
        r0 += a * p[0];
        r1 += a * p[Step];
        r2 += a * p[2 * Step];
        r3 += a * p[3 * Step];
        r4 += a * p[4 * Step];
        r5 += a * p[5 * Step];
      }
      double* ri = r.m[i];
      ri[0] = r0;
      ri[1] = r1;
      ri[2] = r2;
      ri[3] = r3;
      ri[4] = r4;
      ri[5] = r5;
    }
    return r;
  }

  const Matrix6& a_;
  int count_[6];
  int column_[6][6];
};

inline Matrix6 Matrix6::operator*(const Matrix6& b) const { return LeftFactor(*this) * b; }
inline Matrix6 Matrix6::TimesTransposed(const Matrix6& b) const { return LeftFactor(*this).TimesTransposed(b); }
inline Matrix6 Matrix6::Sandwich(const Matrix6& s) const { return LeftFactor(*this).Sandwich(s); }

}  // namespace kalv
