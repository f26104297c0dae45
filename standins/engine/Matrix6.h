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
  static Matrix6 Identity() {
    Matrix6 r;
    for (int i = 0; i < 6; ++i) r.m[i][i] = 1.0;
    return r;
  }
  double* operator[](int i) { return m[i]; }
  const double* operator[](int i) const { return m[i]; }

  Matrix6 operator*(const Matrix6& b) const {
    Matrix6 r;
    for (int i = 0; i < 6; ++i)
      for (int k = 0; k < 6; ++k) {
        double a = m[i][k];
        if (a == 0.0) continue;
        for (int j = 0; j < 6; ++j) r.m[i][j] += a * b.m[k][j];
      }
    return r;
  }
  Matrix6 Transposed() const {
    Matrix6 r;
    for (int i = 0; i < 6; ++i)
      for (int j = 0; j < 6; ++j) r.m[i][j] = m[j][i];
    return r;
  }
  // M * S * M^T, the transport of a beam matrix.
  Matrix6 Sandwich(const Matrix6& s) const { return (*this * s) * Transposed(); }
  bool AllFinite() const {
    for (const auto& row : m)
      for (double v : row)
        if (!std::isfinite(v)) return false;
    return true;
  }
};

}  // namespace kalv
