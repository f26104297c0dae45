#include "PlaneTransfer.h"

#include <cmath>

namespace {
constexpr double kPi = 3.14159265358979323846;
// Below this phase advance the element is taken as a drift's limit (the
// formulas' ratios of small sines would lose their digits).
constexpr double kSmallPhase = 1e-6;
// A determinant this far from 1 is no element without acceleration: its
// transfer is no power of one uniform matrix.
constexpr double kDeterminantTolerance = 1e-3;
}  // namespace

bool PlaneTransfer::Set(double m11, double m12, double m21, double m22) {
  const double det = m11 * m22 - m12 * m21;
  if (!std::isfinite(det) || std::fabs(det - 1.0) > kDeterminantTolerance) return false;
  // The matrix of determinant 1 it stands for (the records' digits leave
  // the product a little off).
  const double s = std::sqrt(det);
  m11 /= s;
  m12 /= s;
  m21 /= s;
  m22 /= s;
  const double half = (m11 + m22) / 2.0;
  if (half < -1.0 + kSmallPhase) return false;  // negative eigenvalues: no real power
  double cosine = 1.0;
  if (half < 1.0 - kSmallPhase * kSmallPhase / 2.0) {
    kind = Kind::Elliptic;
    const double mu0 = std::acos(half);
    // mu and 2 pi - mu give the same M; a focusing element's M12 is
    // sin(mu) / k, so its sign tells the half turn the element has made.
    // A phase near a whole turn with M12 < 0 is rather a step back (a
    // negative length) than a focusing element's.
    if (m12 < 0.0 && mu0 < 1e-3) return false;
    mu = m12 >= 0.0 ? mu0 : 2.0 * kPi - mu0;
    if (std::fabs(std::sin(mu)) < kSmallPhase) return false;
    cosine = half;
  } else if (half > 1.0 + kSmallPhase * kSmallPhase / 2.0) {
    kind = Kind::Hyperbolic;
    mu = std::acosh(half);
    // A defocusing element's M12 is sinh(mu) / k: positive for a positive
    // length.
    if (m12 < 0.0) return false;
    cosine = half;
  } else {
    kind = Kind::Parabolic;
    mu = 0.0;
    cosine = 1.0;
  }
  k[0] = m11 - cosine;
  k[1] = m12;
  k[2] = m21;
  k[3] = m22 - cosine;
  if (kind == Kind::Parabolic) {
    // M - I of a drift-like matrix; the half trace's rounding is no phase.
    k[0] = m11 - 1.0;
    k[3] = m22 - 1.0;
  }
  // The determinant was divided out: the element's own scale stays 1.
  return true;
}

void PlaneTransfer::Coefficients(double f, double* alpha, double* beta) const {
  switch (kind) {
    case Kind::Elliptic:
      *alpha = std::cos(f * mu);
      *beta = std::sin(f * mu) / std::sin(mu);
      return;
    case Kind::Hyperbolic:
      *alpha = std::cosh(f * mu);
      *beta = std::sinh(f * mu) / std::sinh(mu);
      return;
    case Kind::Parabolic:
      *alpha = 1.0;
      *beta = f;
      return;
  }
}

void PlaneTransfer::Power(double f, double out[4]) const {
  double alpha = 1.0, beta = f;
  Coefficients(f, &alpha, &beta);
  out[0] = alpha + beta * k[0];
  out[1] = beta * k[1];
  out[2] = beta * k[2];
  out[3] = alpha + beta * k[3];
}

void PlaneTransfer::Generated(double f, const double g[2], double out[2]) const {
  // (M^f - I)(M - I)^-1 = P I + Q K; in half angles so that a small phase
  // keeps its digits (P -> f, Q -> (f^2 - f) / 2 as mu -> 0).
  double alpha = 1.0, beta = f;
  Coefficients(f, &alpha, &beta);
  double p = f, q = (f * f - f) / 2.0;
  if (kind == Kind::Elliptic) {
    const double sf = std::sin(f * mu / 2.0), sh = std::sin(mu / 2.0), ch = std::cos(mu / 2.0);
    p = sf * sf + beta * ch * ch;
    q = sf * sf / (2.0 * sh * sh) - beta / 2.0;
  } else if (kind == Kind::Hyperbolic) {
    const double sf = std::sinh(f * mu / 2.0), sh = std::sinh(mu / 2.0), ch = std::cosh(mu / 2.0);
    p = -sf * sf + beta * ch * ch;
    q = sf * sf / (2.0 * sh * sh) - beta / 2.0;
  }
  out[0] = p * g[0] + q * (k[0] * g[0] + k[1] * g[1]);
  out[1] = p * g[1] + q * (k[2] * g[0] + k[3] * g[1]);
}
