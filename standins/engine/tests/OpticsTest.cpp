// The element optics against closed forms of textbook beam optics.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "ElementModel.h"

namespace kalv {
namespace {

const double kPi = 3.14159265358979323846;

double Det2(const Matrix6& m, int i) { return m[i][i] * m[i + 1][i + 1] - m[i][i + 1] * m[i + 1][i]; }

double Det4(const Matrix6& m) {
  // Laplace expansion of the transverse 4x4 block.
  double a[4][4];
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) a[i][j] = m[i][j];
  double det = 0;
  for (int c = 0; c < 4; ++c) {
    double sub[3][3];
    for (int i = 1; i < 4; ++i)
      for (int j = 0, k = 0; j < 4; ++j)
        if (j != c) sub[i - 1][k++] = a[i][j];
    double d3 = sub[0][0] * (sub[1][1] * sub[2][2] - sub[1][2] * sub[2][1]) -
                sub[0][1] * (sub[1][0] * sub[2][2] - sub[1][2] * sub[2][0]) +
                sub[0][2] * (sub[1][0] * sub[2][1] - sub[1][1] * sub[2][0]);
    det += (c % 2 ? -1 : 1) * a[0][c] * d3;
  }
  return det;
}

ElementModel Drift(double L) {
  ElementModel m;
  m.kind = ModelKind::Drift;
  m.length = L;
  return m;
}

ElementModel Quad(double L, double gradient, double brho) {
  ElementModel m;
  m.kind = ModelKind::Quad;
  m.length = L;
  m.gradient = gradient;
  m.brho = brho;
  return m;
}

ElementModel Bend(double L, double rho, double n, double brho) {
  ElementModel m;
  m.kind = ModelKind::Bend;
  m.length = L;
  m.brho = brho;
  m.field = brho / rho;
  m.n = n;
  return m;
}

// Products pass over the zero terms of their left factor: an infinite term
// it would multiply stays out of the sum (0 * inf would be no number), and
// the sums run from zero in column order, whichever form of the product.
TEST(Matrix6, ProductsPassOverZeroTermsOfTheLeftFactor) {
  Matrix6 a, b, s;
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 6; ++j) {
      a[i][j] = (i + j) % 4 == 0 ? 0.0 : 0.1 * (i + 1) - 0.07 * j;
      b[i][j] = 1.0 / (1.0 + i + 2.0 * j);
      s[i][j] = s[j][i] = 0.3 / (1.0 + i + j);
    }
  for (int i = 0; i < 6; ++i) a[i][3] = 0.0;  // the zero column under b's infinite row
  a[0][3] = -0.0;
  for (int j = 0; j < 6; ++j) b[3][j] = std::numeric_limits<double>::infinity();
  auto plain = [](const Matrix6& l, const Matrix6& r) {
    Matrix6 p;
    for (int i = 0; i < 6; ++i)
      for (int j = 0; j < 6; ++j) {
        double sum = 0.0;
        for (int k = 0; k < 6; ++k)
          if (l[i][k] != 0.0) sum += l[i][k] * r[k][j];
        p[i][j] = sum;
      }
    return p;
  };
  auto same = [](const Matrix6& x, const Matrix6& y) {
    for (int i = 0; i < 6; ++i)
      for (int j = 0; j < 6; ++j)
        if (std::memcmp(&x[i][j], &y[i][j], sizeof(double)) != 0) return false;
    return true;
  };
  Matrix6 p = a * b;
  EXPECT_TRUE(p.AllFinite());
  EXPECT_TRUE(same(p, plain(a, b)));
  EXPECT_TRUE(same(LeftFactor(a) * b, p));
  a[2][3] = 1e-300;  // no longer zero: the infinite row counts
  EXPECT_FALSE(std::isfinite((a * b)[2][0]));
  EXPECT_TRUE(same(a.Sandwich(s), plain(plain(a, s), a.Transposed())));
  EXPECT_TRUE(same(a.TimesTransposed(s), plain(a, s.Transposed())));
}

TEST(FirstOrder, DriftGrowsTheBeamAsTheSumOfSquares) {
  Matrix6 sigma;
  sigma[0][0] = 0.002 * 0.002;   // 2 mm
  sigma[1][1] = 0.0005 * 0.0005; // 0.5 mrad
  Matrix6 out = Drift(3.0).FirstOrder().Sandwich(sigma);
  EXPECT_NEAR(std::sqrt(out[0][0]), std::sqrt(0.002 * 0.002 + 9.0 * 0.0005 * 0.0005), 1e-15);
  EXPECT_NEAR(out[0][1] / std::sqrt(out[0][0] * out[1][1]), 3.0 * 0.0005 / std::sqrt(0.002 * 0.002 + 9 * 0.0005 * 0.0005), 1e-12);
}

TEST(FirstOrder, ShortQuadrupoleApproachesTheThinLens) {
  // 1/f = K L held at 2 per metre while the length shrinks.
  const double brho = 3.335641, invF = 2.0;
  for (double L : {0.1, 0.01, 0.001}) {
    double k = invF / L;
    Matrix6 r = Quad(L, k * brho, brho).FirstOrder();
    EXPECT_NEAR(r[1][0], -invF, 2.0 * invF * invF * L) << L;
    EXPECT_NEAR(r[3][2], invF, 2.0 * invF * invF * L) << L;
    EXPECT_NEAR(r[0][1], L, L * L) << L;
  }
  Matrix6 thin = Quad(1e-5, 2e5 * brho, brho).FirstOrder();
  EXPECT_NEAR(thin[1][0], -2.0, 1e-4);
}

TEST(FirstOrder, FodoCellHasTheTextbookPeriodicBeta) {
  // Thin-lens FODO: lenses of focal length f, drifts of length L between
  // them. At the focusing lens: beta = 2L (1 + sin(mu/2)) / sin(mu),
  // sin(mu/2) = L / (2f).
  const double brho = 10.0, f = 2.5, L = 3.0, lq = 1e-4;
  double g = brho / (f * lq);
  ElementModel qfHalf = Quad(lq / 2, g, brho), qd = Quad(lq, -g, brho), d = Drift(L - lq);
  Matrix6 cell = qfHalf.FirstOrder() * d.FirstOrder() * qd.FirstOrder() * d.FirstOrder() * qfHalf.FirstOrder();
  double cosMu = 0.5 * (cell[0][0] + cell[1][1]);
  double sinMu = std::sqrt(1 - cosMu * cosMu);
  double beta = cell[0][1] / sinMu;
  double s2 = L / (2 * f);
  double mu = 2 * std::asin(s2);
  EXPECT_NEAR(std::acos(cosMu), mu, 1e-4);
  EXPECT_NEAR(beta, 2 * L * (1 + s2) / std::sin(mu), 1e-3);
  // And the defocusing plane has the smaller beta at the same place.
  double cosMuY = 0.5 * (cell[2][2] + cell[3][3]);
  double betaY = cell[2][3] / std::sqrt(1 - cosMuY * cosMuY);
  EXPECT_NEAR(betaY, 2 * L * (1 - s2) / std::sin(mu), 1e-3);
}

TEST(FirstOrder, SectorBendMatchesTheClosedForm) {
  struct Case { double rho, angleDeg; } cases[] = {{2.0, 30.0}, {0.8, 90.0}, {5.0, -15.0}};
  for (const Case& c : cases) {
    double a = c.angleDeg * kPi / 180.0, rho = c.rho;
    double L = std::fabs(rho * a);
    double signedRho = a < 0 ? -rho : rho;
    Matrix6 r = Bend(L, signedRho, 0.0, 3.0).FirstOrder();
    double alpha = L / signedRho;
    EXPECT_NEAR(r[0][0], std::cos(alpha), 1e-12);
    EXPECT_NEAR(r[0][1], signedRho * std::sin(alpha), 1e-12);
    EXPECT_NEAR(r[0][5], signedRho * (1 - std::cos(alpha)), 1e-12);
    EXPECT_NEAR(r[1][0], -std::sin(alpha) / signedRho, 1e-12);
    EXPECT_NEAR(r[1][5], std::sin(alpha), 1e-12);
    EXPECT_NEAR(r[2][3], L, 1e-12);  // no vertical focusing without a field index
  }
}

TEST(FirstOrder, SymplecticElementsKeepEachPlanesDeterminant) {
  std::vector<ElementModel> elements = {Drift(2.0), Quad(0.5, 12.0, 3.0), Quad(0.5, -12.0, 3.0),
                                        Bend(1.2, 2.5, 0.4, 3.0), Bend(1.0, 1.5, -0.7, 3.0)};
  ElementModel edge;
  edge.kind = ModelKind::Edge;
  edge.edgeH = 0.5;
  edge.edgeAngle = 0.3;
  edge.gap = 0.03;
  edge.k1 = 0.5;
  elements.push_back(edge);
  ElementModel sol;
  sol.kind = ModelKind::Solenoid;
  sol.length = 0.8;
  sol.bs = 2.0;
  sol.brho = 3.0;
  elements.push_back(sol);
  ElementModel rot;
  rot.kind = ModelKind::Rotation;
  rot.rotation = 0.7;
  elements.push_back(rot);
  for (const ElementModel& e : elements) {
    Matrix6 r = e.FirstOrder();
    if (e.kind != ModelKind::Solenoid && e.kind != ModelKind::Rotation) {
      EXPECT_NEAR(Det2(r, 0), 1.0, 1e-12) << static_cast<int>(e.kind);
      EXPECT_NEAR(Det2(r, 2), 1.0, 1e-12) << static_cast<int>(e.kind);
    }
    EXPECT_NEAR(Det4(r), 1.0, 1e-12) << static_cast<int>(e.kind);
  }
}

TEST(FirstOrder, SolenoidRotatesByHalfItsCyclotronAngle) {
  // A solenoid's matrix is a rotation by K L / 2 times a focusing block in
  // each plane with strength (K/2)^2.
  ElementModel sol;
  sol.kind = ModelKind::Solenoid;
  sol.length = 1.0;
  sol.bs = 1.5;
  sol.brho = 2.0;
  Matrix6 r = sol.FirstOrder();
  double k = sol.bs / sol.brho / 2.0, c = std::cos(k), s = std::sin(k);
  EXPECT_NEAR(r[0][0], c * c, 1e-12);
  EXPECT_NEAR(r[0][1], s * c / k, 1e-12);
  EXPECT_NEAR(r[1][0], -k * s * c, 1e-12);
  EXPECT_NEAR(std::fabs(r[0][2]), s * c, 1e-12);
  EXPECT_NEAR(std::fabs(r[0][3]), s * s / k, 1e-12);
}

// The integrated second-order map must agree with the closed-form first
// order of the same element.
TEST(SecondOrder, IntegratedMapsHaveTheClosedFormLinearPart) {
  std::vector<ElementModel> elements = {Drift(1.5), Quad(0.4, 8.0, 2.0), Quad(0.4, -8.0, 2.0),
                                        Bend(1.0, 2.0, 0.0, 2.0), Bend(1.3, 3.0, 0.45, 2.0)};
  ElementModel sol;
  sol.kind = ModelKind::Solenoid;
  sol.length = 0.8;
  sol.bs = 2.0;
  sol.brho = 3.0;
  elements.push_back(sol);
  ElementModel plasma = Quad(0.2, 30.0, 2.0);
  plasma.kind = ModelKind::PlasmaLens;
  elements.push_back(plasma);
  for (const ElementModel& e : elements) {
    TpsMap map = TpsMap::Identity();
    e.ApplySecondOrder(map);
    Matrix6 r = e.FirstOrder();
    for (int i = 0; i < 6; ++i)
      for (int j = 0; j < 6; ++j)
        EXPECT_NEAR(map.v[i].Linear(j), r[i][j], 1e-9) << "kind " << static_cast<int>(e.kind) << " R" << i + 1 << j + 1;
  }
}

TEST(SecondOrder, ShortSextupoleGivesTheThinKick) {
  // x' += -k S L (x^2 - y^2), y' += 2 k S L x y for k = 1 / B rho.
  ElementModel s;
  s.kind = ModelKind::Sextupole;
  s.length = 1e-4;
  s.sext = 5e4;  // T/m^2
  s.brho = 2.0;
  TpsMap map = TpsMap::Identity();
  s.ApplySecondOrder(map);
  double kick = s.sext * s.length / s.brho;
  EXPECT_NEAR(map.v[1].Quadratic(0, 0), -kick, 1e-6 * kick);
  EXPECT_NEAR(map.v[1].Quadratic(2, 2), kick, 1e-6 * kick);
  EXPECT_NEAR(map.v[3].Quadratic(0, 2), 2 * kick, 1e-6 * kick);
  // No second-order kick of a sextupole changes the momentum or the centre.
  EXPECT_EQ(map.v[5].Quadratic(0, 0), 0.0);
}

TEST(SecondOrder, QuadrupoleChromaticTermsAreTheMomentumDerivative) {
  ElementModel q = Quad(0.5, 6.0, 2.0);
  TpsMap map = TpsMap::Identity();
  q.ApplySecondOrder(map);
  const double eps = 1e-6;
  Matrix6 rp = q.FirstOrder(eps), rm = q.FirstOrder(-eps);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      double d = (rp[i][j] - rm[i][j]) / (2 * eps);
      EXPECT_NEAR(map.v[i].Quadratic(j, 5), d, 1e-6) << "T" << i + 1 << j + 1 << "6";
    }
}


TEST(SecondOrder, DriftPathLengthGrowsWithTheSquareOfTheAngles) {
  // l = L (sqrt(1 + x'^2 + y'^2) - 1): T522 = T544 = L / 2; positions stay
  // linear in the angle tangents.
  TpsMap map = TpsMap::Identity();
  Drift(2.5).ApplySecondOrder(map);
  EXPECT_NEAR(map.v[4].Quadratic(1, 1), 1.25, 1e-9);
  EXPECT_NEAR(map.v[4].Quadratic(3, 3), 1.25, 1e-9);
  for (int k = 0; k < 21; ++k) EXPECT_NEAR(map.v[0].QuadraticAt(k), 0.0, 1e-12);
}

// The exit of a ray in a uniform-field sector bend from circle geometry:
// x, x' (direction tangent), l from x0, x0', dp/p.
void CircleExit(double rho, double alpha, double x0, double t0, double d, double out[3]) {
  // Floor plane (X, Z): the reference enters at the origin along +Z and
  // bends towards -X about the centre (-rho, 0).
  double norm = std::sqrt(1 + t0 * t0);
  double dx = t0 / norm, dz = 1 / norm;
  double R = rho * (1 + d);
  double cx = x0 - R * dz, cz = R * dx;  // the ray's centre, on its -x side
  double ux = std::cos(alpha), uz = std::sin(alpha);
  // Q = (-rho, 0) + t u on the ray's circle.
  double px = -rho - cx, pz = -cz;
  double b = px * ux + pz * uz, c = px * px + pz * pz - R * R;
  double t = -b + std::sqrt(b * b - c);
  double qx = -rho + t * ux, qz = t * uz;
  double phi0 = std::atan2(0 - cz, x0 - cx), phi1 = std::atan2(qz - cz, qx - cx);
  double dirx = -std::sin(phi1), dirz = std::cos(phi1);
  double ex = dirx * ux + dirz * uz, es = -dirx * uz + dirz * ux;
  out[0] = t - rho;
  out[1] = ex / es;
  out[2] = R * (phi1 - phi0) - rho * alpha;
}

TEST(SecondOrder, UniformSectorBendAgreesWithCircleGeometry) {
  const double rho = 2.0, alpha = 0.6, brho = 3.0;
  ElementModel b = Bend(rho * alpha, rho, 0.0, brho);
  TpsMap map = TpsMap::Identity();
  b.ApplySecondOrder(map);
  const int vars[3] = {0, 1, 5};  // x, x', dp/p
  const double h = 1e-4;
  for (int oi = 0; oi < 3; ++oi) {
    int row = oi == 2 ? 4 : oi;
    for (int a = 0; a < 3; ++a) {
      for (int c = a; c < 3; ++c) {
        auto f = [&](double sa, double sc) {
          double v[3] = {0, 0, 0};
          v[a] += sa;
          v[c] += sc;
          double o[3];
          CircleExit(rho, alpha, v[0], v[1], v[2], o);
          return o[oi];
        };
        double second;
        if (a == c) second = (f(h, 0) - 2 * f(0, 0) + f(-h, 0)) / (2 * h * h);
        else second = (f(h, h) - f(h, -h) - f(-h, h) + f(-h, -h)) / (4 * h * h);
        double t = map.v[row].Quadratic(vars[a], vars[c]);
        EXPECT_NEAR(t, second, 1e-5 + 1e-4 * std::fabs(second))
            << "T" << row + 1 << vars[a] + 1 << vars[c] + 1;
      }
      // and the first order of the same geometry
      double o1[3], o2[3], v[3] = {0, 0, 0};
      v[a] = h;
      CircleExit(rho, alpha, v[0], v[1], v[2], o1);
      v[a] = -h;
      CircleExit(rho, alpha, v[0], v[1], v[2], o2);
      EXPECT_NEAR(map.v[row].Linear(vars[a]), (o1[oi] - o2[oi]) / (2 * h), 1e-6);
    }
  }
}

// A ray traced through a straight magnet from the Lorentz force on its
// momentum, dp/ds = (q/p0) (x', y', 1) x B, in momenta of the reference's
// units: x, x', y, y' and l at the exit from x, x', y, y', dp/p at the entry.
using StraightField = void (*)(const double* k, double x, double y, double b[3]);  // Bx, By, Bs

void TraceStraight(StraightField field, const double* strength, double L, double brho, const double in[5],
                   double out[5]) {
  const double P = 1.0 + in[4], n = std::sqrt(1.0 + in[1] * in[1] + in[3] * in[3]);
  double st[5] = {in[0], in[2], P * in[1] / n, P * in[3] / n, P / n};  // x, y, px, py, ps
  double path = 0.0;
  auto deriv = [&](const double* v, double* dv, double* dpath) {
    double b[3] = {0, 0, 0};
    if (field) field(strength, v[0], v[1], b);
    const double xp = v[2] / v[4], yp = v[3] / v[4];
    dv[0] = xp;
    dv[1] = yp;
    dv[2] = (yp * b[2] - b[1]) / brho;
    dv[3] = (b[0] - xp * b[2]) / brho;
    dv[4] = (xp * b[1] - yp * b[0]) / brho;
    *dpath = P / v[4] - 1.0;  // the path's excess: summing the whole path would lose its digits
  };
  const int steps = 4000;
  const double ds = L / steps;
  for (int i = 0; i < steps; ++i) {
    double k[4][5], kp[4], t[5];
    deriv(st, k[0], &kp[0]);
    for (int j = 0; j < 5; ++j) t[j] = st[j] + 0.5 * ds * k[0][j];
    deriv(t, k[1], &kp[1]);
    for (int j = 0; j < 5; ++j) t[j] = st[j] + 0.5 * ds * k[1][j];
    deriv(t, k[2], &kp[2]);
    for (int j = 0; j < 5; ++j) t[j] = st[j] + ds * k[2][j];
    deriv(t, k[3], &kp[3]);
    for (int j = 0; j < 5; ++j) st[j] += ds / 6.0 * (k[0][j] + 2 * k[1][j] + 2 * k[2][j] + k[3][j]);
    path += ds / 6.0 * (kp[0] + 2 * kp[1] + 2 * kp[2] + kp[3]);
  }
  out[0] = st[0];
  out[1] = st[2] / st[4];
  out[2] = st[1];
  out[3] = st[3] / st[4];
  out[4] = path;
}

// Second-order terms of a traced map by central differences: the term of
// output row `row` in the pair (a, c) of the inputs x, x', y, y', dp/p.
template <class Exit>
double TracedTerm(const Exit& exit, int row, int a, int c, double h) {
  auto f = [&](double sa, double sc) {
    double v[5] = {0, 0, 0, 0, 0};
    v[a] += sa;
    v[c] += sc;
    double o[5];
    exit(v, o);
    return o[row];
  };
  if (a == c) return (f(h, 0) - 2 * f(0, 0) + f(-h, 0)) / (2 * h * h);
  return (f(h, h) - f(h, -h) - f(-h, h) + f(-h, -h)) / (4 * h * h);
}

const int kInputCoordinate[5] = {0, 1, 2, 3, 5};  // x, x', y, y', dp/p

// The closed forms of the straight magnets against rays traced through
// their fields: every term of rows x, x', y, y' and l.
TEST(SecondOrder, StraightMagnetsAgreeWithTracedRays) {
  struct Case {
    const char* name;
    ModelKind kind;
    double length, strength;  // gradient T/m or sextupole T/m^2
    StraightField field;
  } cases[] = {
      {"drift", ModelKind::Drift, 2.5, 0.0, nullptr},
      {"focusing quadrupole", ModelKind::Quad, 0.4, 8.0,
       [](const double* k, double x, double y, double b[3]) { b[0] = *k * y; b[1] = *k * x; }},
      {"defocusing quadrupole", ModelKind::Quad, 0.6, -5.0,
       [](const double* k, double x, double y, double b[3]) { b[0] = *k * y; b[1] = *k * x; }},
      {"weak quadrupole", ModelKind::Quad, 0.3, 1e-6,
       [](const double* k, double x, double y, double b[3]) { b[0] = *k * y; b[1] = *k * x; }},
      {"plasma lens", ModelKind::PlasmaLens, 0.2, 30.0,
       [](const double* k, double x, double y, double b[3]) { b[0] = -*k * y; b[1] = *k * x; }},
      {"sextupole", ModelKind::Sextupole, 0.5, 40.0,
       [](const double* k, double x, double y, double b[3]) { b[0] = 2 * *k * x * y; b[1] = *k * (x * x - y * y); }},
  };
  const double brho = 2.0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ElementModel e;
    e.kind = c.kind;
    e.length = c.length;
    e.brho = brho;
    if (c.kind == ModelKind::Sextupole) {
      e.sext = c.strength;
    } else {
      e.gradient = c.strength;
    }
    TpsMap map = TpsMap::Identity();
    e.ApplySecondOrder(map);
    auto exit = [&](const double* in, double* out) { TraceStraight(c.field, &c.strength, c.length, brho, in, out); };
    for (int row = 0; row < 5; ++row)
      for (int a = 0; a < 5; ++a)
        for (int b = a; b < 5; ++b) {
          const double traced = TracedTerm(exit, row, a, b, 1e-4);
          EXPECT_NEAR(map.v[row].Quadratic(kInputCoordinate[a], kInputCoordinate[b]), traced, 2e-6 + 1e-5 * std::fabs(traced))
              << "T" << row + 1 << kInputCoordinate[a] + 1 << kInputCoordinate[b] + 1;
        }
  }
}

// A ray through a hard-edged uniform-field bend whose faces are turned by
// beta1 and beta2 (field boundary s = x tan(beta1) at the entrance, s = -x
// tan(beta2) at the exit, in each face's frame), in the midplane: straight
// to the entrance face, on its circle to the exit face, straight to the exit
// plane. x, x', l at the exit from x, x', dp/p at the entry.
void FacedBendExit(double rho, double alpha, double beta1, double beta2, double x0, double t0, double d,
                   double out[3]) {
  // Floor plane (X, Z): the reference enters at the origin along +Z and
  // bends towards -X about (-rho, 0).
  const double T1 = std::tan(beta1), T2 = std::tan(beta2);
  double norm = std::sqrt(1 + t0 * t0);
  double s = x0 * T1 / (1 - t0 * T1);
  double p1x = x0 + t0 * s, p1z = s;
  double path = s * norm;
  double dx = t0 / norm, dz = 1 / norm;
  double R = rho * (1 + d);
  double cx = p1x - R * dz, cz = p1z + R * dx;
  double phi1 = std::atan2(p1z - cz, p1x - cx);
  // Exit frame of the reference: origin, local x and s axes.
  double ox = -rho + rho * std::cos(alpha), oz = rho * std::sin(alpha);
  double exx = std::cos(alpha), exz = std::sin(alpha), esx = -std::sin(alpha), esz = std::cos(alpha);
  auto boundary = [&](double phi) {
    double qx = cx + R * std::cos(phi) - ox, qz = cz + R * std::sin(phi) - oz;
    return (qx * esx + qz * esz) + (qx * exx + qz * exz) * T2;
  };
  double phi = alpha;
  for (int i = 0; i < 60; ++i) {  // Newton on the boundary condition
    double g = boundary(phi), dg = (boundary(phi + 1e-7) - boundary(phi - 1e-7)) / 2e-7;
    phi -= g / dg;
  }
  path += R * (phi - phi1);
  double qx = cx + R * std::cos(phi) - ox, qz = cz + R * std::sin(phi) - oz;
  double lx = qx * exx + qz * exz, ls = qx * esx + qz * esz;
  double vx = -std::sin(phi), vz = std::cos(phi);
  double ux = vx * exx + vz * exz, us = vx * esx + vz * esz;
  double tau = -ls / us;
  path += tau;
  out[0] = lx + tau * ux;
  out[1] = ux / us;
  out[2] = path - rho * alpha;
}

// The bend's body between its two faces against rays traced through the
// hard edges: the faces' own second-order terms complete the map. One case
// is the sample deck's bend.
TEST(SecondOrder, BendWithTurnedFacesAgreesWithTracedRays) {
  struct Case { double rho, alpha, beta1, beta2; } cases[] = {
      {2.0, 0.6, 0.3, 0.3}, {2.0, 0.6, -0.25, 0.4}, {1.5, 1.0, 0.5, 0.0}, {1.5, 1.0, 0.0, -0.45},
      {3.0, 0.35, 0.6, 0.6}, {2.02054, 1.6 / 2.02054, 11.25 * kPi / 180, 11.25 * kPi / 180},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "rho " << c.rho << " alpha " << c.alpha << " faces " << c.beta1 << " " << c.beta2);
    const double brho = 3.0;
    ElementModel body = Bend(c.rho * c.alpha, c.rho, 0.0, brho);
    ElementModel in;
    in.kind = ModelKind::Edge;
    in.edgeH = 1.0 / c.rho;
    in.edgeAngle = c.beta1;
    ElementModel out = in;
    out.edgeAngle = c.beta2;
    out.exitFace = true;
    TpsMap map = TpsMap::Identity();
    in.ApplySecondOrder(map);
    body.ApplySecondOrder(map);
    out.ApplySecondOrder(map);
    auto exit = [&](const double* v, double* o) {
      double r[3];
      FacedBendExit(c.rho, c.alpha, c.beta1, c.beta2, v[0], v[1], v[4], r);
      o[0] = r[0];
      o[1] = r[1];
      o[4] = r[2];
    };
    const int rows[3] = {0, 1, 4}, inputs[3] = {0, 1, 4};
    for (int row : rows)
      for (int a = 0; a < 3; ++a)
        for (int b = a; b < 3; ++b) {
          const double traced = TracedTerm(exit, row, inputs[a], inputs[b], 1e-4);
          const int j = kInputCoordinate[inputs[a]], k = kInputCoordinate[inputs[b]];
          EXPECT_NEAR(map.v[row].Quadratic(j, k), traced, 1e-5 + 1e-4 * std::fabs(traced))
              << "T" << row + 1 << j + 1 << k + 1;
        }
  }
}

// The faces' terms off the midplane cannot be traced through a hard edge;
// Maxwell's continuation of the field makes the map symplectic, which ties
// them to the midplane terms: to first order in the coordinates, the
// Jacobian J of x, x', y, y' keeps J^T S J = S (S the symplectic form) at
// the reference momentum.
TEST(SecondOrder, FaceMapsAreSymplectic) {
  struct Case { double h, beta, gap, k1; bool exit; } cases[] = {
      {0.5, 0.3, 0.0, 0.0, false}, {0.5, 0.3, 0.0, 0.0, true}, {-0.8, 0.45, 0.0, 0.0, false},
      {0.8, -0.6, 0.0, 0.0, true}, {0.4, 0.7, 0.0, 0.0, false}, {0.5, 0.3, 0.03, 0.5, false},
      {0.5, 0.3, 0.03, 0.5, true},
  };
  auto symplectic = [](const TpsMap& map, const char* what) {
    double R[4][4], D[4][4][4];  // D[k][i][j]: d^2 x_i / dz_j dz_k
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) {
        R[i][j] = map.v[i].Linear(j);
        for (int k = 0; k < 4; ++k) D[k][i][j] = (j == k ? 2.0 : 1.0) * map.v[i].Quadratic(j, k);
      }
    auto S = [](int i, int j) { return (i / 2 == j / 2) ? (i % 2 == 0 && j == i + 1 ? 1.0 : (i % 2 == 1 && j == i - 1 ? -1.0 : 0.0)) : 0.0; };
    for (int k = 0; k < 4; ++k)
      for (int a = 0; a < 4; ++a)
        for (int b = 0; b < 4; ++b) {
          double v = 0.0, r = 0.0;
          for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) {
              v += D[k][i][a] * S(i, j) * R[j][b] + R[i][a] * S(i, j) * D[k][j][b];
              if (k == 0) r += R[i][a] * S(i, j) * R[j][b];
            }
          EXPECT_NEAR(v, 0.0, 1e-9) << what << ": coordinate " << k + 1 << ", element " << a + 1 << b + 1;
          if (k == 0) {
            EXPECT_NEAR(r, S(a, b), 1e-12) << what << ": first order, element " << a + 1 << b + 1;
          }
        }
  };
  for (const Case& c : cases) {
    ElementModel face;
    face.kind = ModelKind::Edge;
    face.edgeH = c.h;
    face.edgeAngle = c.beta;
    face.gap = c.gap;
    face.k1 = c.k1;
    face.exitFace = c.exit;
    TpsMap map = TpsMap::Identity();
    face.ApplySecondOrder(map);
    symplectic(map, c.exit ? "exit face" : "entrance face");
  }
  // A whole bend with its faces, and one with automatic faces and a field index.
  ElementModel in;
  in.kind = ModelKind::Edge;
  in.edgeH = 0.5;
  in.edgeAngle = 0.35;
  in.n = 0.3;
  ElementModel out = in;
  out.exitFace = true;
  out.edgeAngle = -0.2;
  TpsMap map = TpsMap::Identity();
  in.ApplySecondOrder(map);
  Bend(1.0, 2.0, 0.3, 3.0).ApplySecondOrder(map);
  out.ApplySecondOrder(map);
  symplectic(map, "bend with faces");
  ElementModel rect = Bend(0.8, 1.6, 0.0, 3.0);
  rect.autoFaces = true;
  rect.face1 = rect.face2 = 0.25;
  map = TpsMap::Identity();
  rect.ApplySecondOrder(map);
  symplectic(map, "automatic faces");
}

// The face terms off the midplane against a ray traced (outside this test)
// through a 10 um tanh fringe of the same face, its field continued off the
// midplane as Maxwell has it to y^3, from the normal plane to the plane:
// h 0.5/m, beta 0.3.
TEST(SecondOrder, FaceTermsOffTheMidplaneAreThoseOfAShortFringe) {
  struct Term { bool exit; int row, j, k; double traced; } terms[] = {
      {false, 0, 2, 2, 0.27356}, {false, 1, 2, 2, 0.046067}, {false, 1, 2, 3, -0.047844},
      {false, 2, 0, 2, 0.047844}, {false, 3, 0, 3, -0.047844}, {false, 3, 1, 2, -0.547842},
      {true, 0, 2, 2, -0.273921}, {true, 1, 2, 2, -0.003700}, {true, 1, 2, 3, 0.047844},
      {true, 2, 0, 2, -0.047844}, {true, 3, 0, 2, 0.084734}, {true, 3, 0, 3, 0.047844},
      {true, 3, 1, 2, 0.547842}, {true, 1, 0, 0, -0.003717},
  };
  for (const Term& t : terms) {
    ElementModel face;
    face.kind = ModelKind::Edge;
    face.edgeH = 0.5;
    face.edgeAngle = 0.3;
    face.exitFace = t.exit;
    TpsMap map = TpsMap::Identity();
    face.ApplySecondOrder(map);
    EXPECT_NEAR(map.v[t.row].Quadratic(t.j, t.k), t.traced, 1e-3)
        << (t.exit ? "exit" : "entrance") << " T" << t.row + 1 << t.j + 1 << t.k + 1;
  }
}


// A truncated power series of second order in the five entry coordinates
// x, x', y, y', dp/p, for the traced ray below: a + b.z + z.q.z with q
// symmetric. The test's own arithmetic, so that the traced terms owe
// nothing to the engine's.
struct Jet {
  double a = 0.0, b[5] = {}, q[5][5] = {};
  Jet() = default;
  Jet(double c) : a(c) {}  // NOLINT: constants mix freely with jets
  static Jet Var(int i) { Jet j; j.b[i] = 1.0; return j; }
  Jet& operator+=(const Jet& o) {
    a += o.a;
    for (int i = 0; i < 5; ++i) {
      b[i] += o.b[i];
      for (int k = 0; k < 5; ++k) q[i][k] += o.q[i][k];
    }
    return *this;
  }
  Jet& operator*=(double s) {
    a *= s;
    for (int i = 0; i < 5; ++i) {
      b[i] *= s;
      for (int k = 0; k < 5; ++k) q[i][k] *= s;
    }
    return *this;
  }
  friend Jet operator+(Jet x, const Jet& y) { return x += y; }
  friend Jet operator-(Jet x, const Jet& y) { Jet m = y; m *= -1.0; return x += m; }
  friend Jet operator*(Jet x, double s) { return x *= s; }
  friend Jet operator*(double s, Jet x) { return x *= s; }
  friend Jet operator*(const Jet& x, const Jet& y) {
    Jet r;
    r.a = x.a * y.a;
    for (int i = 0; i < 5; ++i) {
      r.b[i] = x.a * y.b[i] + y.a * x.b[i];
      for (int k = 0; k < 5; ++k)
        r.q[i][k] = x.a * y.q[i][k] + y.a * x.q[i][k] + 0.5 * (x.b[i] * y.b[k] + x.b[k] * y.b[i]);
    }
    return r;
  }
  // f of the jet from f, f' and f'' at its constant.
  Jet Of(double f0, double f1, double f2) const {
    Jet v = *this;
    v.a = 0.0;
    Jet r = v * f1 + (v * v) * (0.5 * f2);
    r.a = f0;
    return r;
  }
  // The coefficient of z_j z_k, as the engine's maps keep it.
  double Term(int j, int k) const { return j == k ? q[j][j] : 2.0 * q[j][k]; }
};

Jet Inv(const Jet& x) { return x.Of(1.0 / x.a, -1.0 / (x.a * x.a), 2.0 / (x.a * x.a * x.a)); }
Jet Root(const Jet& x) {
  const double r = std::sqrt(x.a);
  return x.Of(r, 0.5 / r, -0.25 / (r * x.a));
}

// A ray traced in floor coordinates (X, Y, Z) through a magnet's field
// (a callable giving B of a position, with B rho = 1 for the reference) by
// its path length: from the plane Z = -D, straight up to the first fringe
// (where no field is), finely through each fringe of length g at the ends of
// the reference's way through the magnet, coarsely between them, and
// straight on to the plane normal to the reference a drift D after the
// exit, whose origin and direction (its angle to Z) are given. out: x, x',
// y, y', l at that plane as jets of the entry coordinates.
template <class FieldOf>
void TraceRay(const FieldOf& field, double g, double D, double length, const double exitOrigin[2],
              double exitAngle, Jet out[5]) {
  const Jet x = Jet::Var(0), xp = Jet::Var(1), y = Jet::Var(2), yp = Jet::Var(3), d = Jet::Var(4);
  const Jet invP = Inv(1.0 + d);
  const Jet norm = Inv(Root(1.0 + xp * xp + yp * yp));
  Jet s[6] = {x, y, Jet(-D), xp * norm, yp * norm, norm};  // position and unit direction
  auto deriv = [&](const Jet* v, Jet* dv) {
    Jet B[3];
    field(v, B);
    for (int k = 0; k < 3; ++k) dv[k] = v[3 + k];
    dv[3] = (v[4] * B[2] - v[5] * B[1]) * invP;
    dv[4] = (v[5] * B[0] - v[3] * B[2]) * invP;
    dv[5] = (v[3] * B[1] - v[4] * B[0]) * invP;
  };
  auto leg = [&](double way, int steps) {
    const double ds = way / steps;
    for (int i = 0; i < steps; ++i) {
      Jet k[4][6], t[6];
      deriv(s, k[0]);
      for (int j = 0; j < 6; ++j) t[j] = s[j] + k[0][j] * (0.5 * ds);
      deriv(t, k[1]);
      for (int j = 0; j < 6; ++j) t[j] = s[j] + k[1][j] * (0.5 * ds);
      deriv(t, k[2]);
      for (int j = 0; j < 6; ++j) t[j] = s[j] + k[2][j] * ds;
      deriv(t, k[3]);
      for (int j = 0; j < 6; ++j) s[j] += (k[0][j] + 2.0 * k[1][j] + 2.0 * k[2][j] + k[3][j]) * (ds / 6.0);
    }
  };
  const double w = 30.0 * g;  // tanh is 1 to the last bit beyond
  for (int k = 0; k < 3; ++k) s[k] += s[3 + k] * (D - w);
  const int fine = static_cast<int>(2.0 * w / (g / 40.0));
  leg(2.0 * w, fine);
  leg(length - 2.0 * w, static_cast<int>(length / 0.001) + 1);
  leg(2.0 * w, fine);
  const double ex[2] = {std::cos(exitAngle), std::sin(exitAngle)}, es[2] = {-std::sin(exitAngle), std::cos(exitAngle)};
  const double pe[2] = {exitOrigin[0] + D * es[0], exitOrigin[1] + D * es[1]};
  const Jet ts = s[3] * es[0] + s[5] * es[1], its = Inv(ts);
  const Jet tau = ((pe[0] - s[0]) * es[0] + (pe[1] - s[2]) * es[1]) * its;
  for (int k = 0; k < 3; ++k) s[k] += s[3 + k] * tau;
  out[0] = (s[0] - pe[0]) * ex[0] + (s[2] - pe[1]) * ex[1];
  out[1] = (s[3] * ex[0] + s[5] * ex[1]) * its;
  out[2] = s[1];
  out[3] = s[4] * its;
  out[4] = tau + (D + w + length) - (2.0 * D + length);
}

// The fringe profile f = (1 + tanh(zeta / g)) / 2 of a jet zeta: f and its
// first and second derivatives in zeta, as jets.
void Fringe(const Jet& zeta, double g, Jet f[3]) {
  const double T = std::tanh(zeta.a / g), S = 1.0 - T * T;
  const double d[5] = {(1.0 + T) / 2.0, S / (2.0 * g), -T * S / (g * g), S * (6.0 * T * T - 2.0) / (2.0 * g * g * g),
                       T * S * (16.0 - 24.0 * T * T) / (2.0 * g * g * g * g)};
  for (int m = 0; m < 3; ++m) f[m] = zeta.Of(d[m], d[m + 1], d[m + 2]);
}

// A bending magnet as a field in the floor coordinates (X, Y, Z): the
// midplane field B0 G(r) F(X, Z), G = 1 - n h x + beta h^2 x^2 of the radial
// offset x = r - rho from the magnet's centre, F the product of two tanh
// fringes of length g across the turned faces, continued off the midplane
// as Maxwell has it: By = B0 (Phi - y^2/2 lap Phi), (BX, BZ) = B0 y grad Phi,
// Phi = G F. The hard-edge map is the limit of the traced one for g -> 0.
struct SoftBend {
  double rho, alpha, beta1, beta2, n, beta, g, D;

  void Field(const Jet P[3], Jet B[3]) const {
    const double h = 1.0 / rho;
    const Jet &X = P[0], &Y = P[1], &Z = P[2];
    // The faces' normal coordinates, positive inside the magnet.
    const double n1[2] = {-std::sin(beta1), std::cos(beta1)};
    const double ex[2] = {std::cos(alpha), std::sin(alpha)}, es[2] = {-std::sin(alpha), std::cos(alpha)};
    const double o[2] = {-rho + rho * std::cos(alpha), rho * std::sin(alpha)};
    const double n2[2] = {-std::cos(beta2) * es[0] - std::sin(beta2) * ex[0],
                          -std::cos(beta2) * es[1] - std::sin(beta2) * ex[1]};
    const Jet z1 = X * n1[0] + Z * n1[1];
    const Jet z2 = (X - o[0]) * n2[0] + (Z - o[1]) * n2[1];
    Jet f1[3], f2[3];
    Fringe(z1, g, f1);
    Fringe(z2, g, f2);
    const Jet F = f1[0] * f2[0];
    const Jet gradF[2] = {f1[1] * f2[0] * n1[0] + f1[0] * f2[1] * n2[0], f1[1] * f2[0] * n1[1] + f1[0] * f2[1] * n2[1]};
    const Jet lapF = f1[2] * f2[0] + f1[0] * f2[2] + f1[1] * f2[1] * (2.0 * (n1[0] * n2[0] + n1[1] * n2[1]));
    const Jet Xc = X + rho;
    const Jet r = Root(Xc * Xc + Z * Z), ir = Inv(r), x = r - rho;
    const Jet G = 1.0 - n * h * x + beta * h * h * (x * x);
    const Jet G1 = -n * h + 2.0 * beta * h * h * x, G2 = Jet(2.0 * beta * h * h);
    const Jet rhat[2] = {Xc * ir, Z * ir};
    const Jet phi = G * F;
    const Jet gradPhi[2] = {G1 * F * rhat[0] + G * gradF[0], G1 * F * rhat[1] + G * gradF[1]};
    const Jet lapPhi = (G2 + G1 * ir) * F + 2.0 * G1 * (rhat[0] * gradF[0] + rhat[1] * gradF[1]) + G * lapF;
    B[0] = h * (Y * gradPhi[0]);
    B[1] = h * (phi - 0.5 * (Y * Y) * lapPhi);
    B[2] = h * (Y * gradPhi[1]);
  }

  void Trace(Jet out[5]) const {
    const double o[2] = {-rho + rho * std::cos(alpha), rho * std::sin(alpha)};
    TraceRay([this](const Jet* P, Jet* B) { Field(P, B); }, g, D, rho * alpha, o, alpha, out);
  }
};

// Every first- and second-order term of rows x, x', y, y' and l of the map
// against the traced ray's, within 2e-5 (and 2e-5 of a term's size).
void ExpectTheTracedTerms(const TpsMap& map, const Jet traced[5]) {
  for (int r = 0; r < 5; ++r) {
    for (int a = 0; a < 5; ++a) {
      EXPECT_NEAR(map.v[r].Linear(kInputCoordinate[a]), traced[r].b[a], 2e-5)
          << "R" << r + 1 << kInputCoordinate[a] + 1;
      for (int b = a; b < 5; ++b) {
        const double t = traced[r].Term(a, b);
        EXPECT_NEAR(map.v[r].Quadratic(kInputCoordinate[a], kInputCoordinate[b]), t, 2e-5 + 2e-5 * std::fabs(t))
            << "T" << r + 1 << kInputCoordinate[a] + 1 << kInputCoordinate[b] + 1;
      }
    }
  }
}

// A bend between turned faces, in and off the midplane, with a field index
// and a second-order field coefficient: every first- and second-order term of
// rows x, x', y, y' and l against the ray traced through the short
// Maxwell-consistent fringes above (10 um long: the hard edge's terms differ
// from theirs by about 1e-5). Faces, body and drifts of the engine composed as
// a line composes them. One case is the sample deck's bend; the last one turns
// neither face, for the body's gradient and second-order coefficient.
TEST(SecondOrder, BendWithFacesAgreesWithARayThroughShortFringes) {
  struct Case { double rho, alpha, beta1, beta2, n, beta; } cases[] = {
      {2.0, 0.6, 0.3, 0.3, 0.0, 0.0},   {2.0, 0.6, -0.25, 0.4, 0.0, 0.0}, {1.5, 1.0, 0.5, 0.0, 0.0, 0.0},
      {2.0, 0.6, 0.3, -0.2, 0.5, 0.0},  {2.5, 0.5, 0.35, 0.35, -0.7, 0.4}, {1.5, 0.8, -0.4, 0.2, 0.3, -0.6},
      {2.02054, 1.6 / 2.02054, 11.25 * kPi / 180, 11.25 * kPi / 180, 0.0, 0.0},
      {2.0, 0.6, 0.0, 0.0, 0.5, 0.3},
  };
  const double D = 0.2, brho = 3.0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "rho " << c.rho << " alpha " << c.alpha << " faces " << c.beta1 << " "
                                    << c.beta2 << " n " << c.n << " beta " << c.beta);
    Jet traced[5];
    SoftBend{c.rho, c.alpha, c.beta1, c.beta2, c.n, c.beta, 1e-5, D}.Trace(traced);
    ElementModel body = Bend(c.rho * c.alpha, c.rho, c.n, brho);
    body.beta2 = c.beta;
    ElementModel in;
    in.kind = ModelKind::Edge;
    in.edgeH = 1.0 / c.rho;
    in.edgeAngle = c.beta1;
    in.n = c.n;
    ElementModel out = in;
    out.edgeAngle = c.beta2;
    out.exitFace = true;
    TpsMap map = TpsMap::Identity();
    for (const ElementModel& e : {Drift(D), in, body, out, Drift(D)}) e.ApplySecondOrder(map);
    ExpectTheTracedTerms(map, traced);
  }
}

// A solenoid of length L between two tanh fringes of length g, continued
// off the axis as Maxwell has it: Bs = B0 F(Z), (BX, BY) = -(X, Y) B0 F'(Z) / 2
// (the terms of third order left out). Traced from a drift D before it to a
// drift D after it: every term of rows x, x', y, y', l against the engine's
// solenoid between the same drifts.
TEST(SecondOrder, SolenoidAgreesWithARayThroughShortFringes) {
  struct Case { double length, k; } cases[] = {{0.8, 2.0}, {0.3, -5.0}, {1.5, 0.7}};
  const double D = 0.2, g = 5e-6, brho = 2.0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "length " << c.length << " K " << c.k);
    auto field = [&](const Jet* P, Jet* B) {
      Jet f1[3], f2[3];
      Fringe(P[2], g, f1);
      Fringe(c.length - P[2], g, f2);
      const Jet F = f1[0] * f2[0], dF = f1[1] * f2[0] - f1[0] * f2[1];
      B[0] = (P[0] * dF) * (-0.5 * c.k);
      B[1] = (P[1] * dF) * (-0.5 * c.k);
      B[2] = F * c.k;
    };
    const double exit[2] = {0.0, c.length};
    Jet traced[5];
    TraceRay(field, g, D, c.length, exit, 0.0, traced);
    ElementModel sol;
    sol.kind = ModelKind::Solenoid;
    sol.length = c.length;
    sol.bs = c.k * brho;
    sol.brho = brho;
    TpsMap map = TpsMap::Identity();
    for (const ElementModel& e : {Drift(D), sol, Drift(D)}) e.ApplySecondOrder(map);
    ExpectTheTracedTerms(map, traced);
  }
}

}  // namespace
}  // namespace kalv
