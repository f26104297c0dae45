#include "ElementModel.h"

#include <cmath>
#include <complex>

namespace kalv {

namespace {

// One transverse plane of x'' = -k x: cosine-like, sine-like and their slopes.
struct Plane {
  double c, s, cp, sp;
};

Plane SolvePlane(double k, double L) {
  Plane r;
  if (std::fabs(k * L * L) < 1e-12) {
    r.c = 1.0 - 0.5 * k * L * L;
    r.s = L - k * L * L * L / 6.0;
    r.cp = -k * L;
    r.sp = 1.0 - 0.5 * k * L * L;
  } else if (k > 0) {
    double w = std::sqrt(k);
    r.c = std::cos(w * L);
    r.s = std::sin(w * L) / w;
    r.cp = -w * std::sin(w * L);
    r.sp = std::cos(w * L);
  } else {
    double w = std::sqrt(-k);
    r.c = std::cosh(w * L);
    r.s = std::sinh(w * L) / w;
    r.cp = w * std::sinh(w * L);
    r.sp = std::cosh(w * L);
  }
  return r;
}

// (1 - C) / k and (L - S) / k without cancellation near k = 0.
double OneMinusCOverK(double k, double L, const Plane& p) {
  if (std::fabs(k * L * L) < 1e-6) return L * L / 2.0 - k * L * L * L * L / 24.0;
  return (1.0 - p.c) / k;
}
double LMinusSOverK(double k, double L, const Plane& p) {
  if (std::fabs(k * L * L) < 1e-6) return L * L * L / 6.0 - k * L * L * L * L * L / 120.0;
  return (L - p.s) / k;
}

void SetPlane(Matrix6& m, int i, const Plane& p) {
  m[i][i] = p.c;
  m[i][i + 1] = p.s;
  m[i + 1][i] = p.cp;
  m[i + 1][i + 1] = p.sp;
}

// A sector in which x'' = -kx x + g h dp, y'' = -ky y and l' = h x:
// bends (g = 1) and electrostatic prisms (g the energy factor).
Matrix6 Sector(double h, double kx, double ky, double L, double g) {
  Matrix6 m = Matrix6::Identity();
  Plane px = SolvePlane(kx, L), py = SolvePlane(ky, L);
  SetPlane(m, 0, px);
  SetPlane(m, 2, py);
  double d = OneMinusCOverK(kx, L, px);
  m[0][5] = g * h * d;
  m[1][5] = g * h * px.s;
  m[4][0] = h * px.s;
  m[4][1] = h * d;
  m[4][5] = g * h * h * LMinusSOverK(kx, L, px);
  return m;
}

}  // namespace

double GapCorrection(double h, double beta, double gap, double k1, double k2) {
  const double g = 2.0 * gap;
  return k1 * g * h * (1.0 + std::sin(beta) * std::sin(beta)) / std::cos(beta) *
         (1.0 - k1 * k2 * g * h * std::tan(beta));
}

namespace {

Matrix6 EdgeMatrix(double h, double beta, double gap, double k1, double k2) {
  Matrix6 m = Matrix6::Identity();
  m[1][0] = h * std::tan(beta);
  m[3][2] = -h * std::tan(beta - GapCorrection(h, beta, gap, k1, k2));
  return m;
}

double Energy(double p, double mass) { return std::sqrt(p * p + mass * mass); }

// ---- Second order: a bend's body integrated from its field.

struct State {
  Tps2 v[6];  // x, u = dx/ds, y, v = dy/ds, l, dp/p
};

// The body of a sector bend (field index, 16. 1.) in its curved frame, the
// equations of motion run on second-order series.
class BendIntegrator {
 public:
  explicit BendIntegrator(const ElementModel& e) : e_(e), h_(e.Curvature()) {}

  void Run(TpsMap& map) const {
    State s;
    Tps2 xi = 1.0 + h_ * map.v[0];
    s.v[0] = map.v[0];
    s.v[1] = xi * map.v[1];
    s.v[2] = map.v[2];
    s.v[3] = xi * map.v[3];
    s.v[4] = map.v[4];
    s.v[5] = map.v[5];
    double L = e_.length;
    // Enough steps for the phase advance in the stronger plane: RK4 errors
    // fall as its fourth power.
    double k = h_ * h_ * std::fmax(1.0, std::fmax(std::fabs(e_.n), std::fabs(1.0 - e_.n)));
    double phase = std::sqrt(k) * std::fabs(L);
    int steps = static_cast<int>(std::ceil(200.0 * phase));
    if (steps < 40) steps = 40;
    if (steps > 4000) steps = 4000;
    double ds = L / steps;
    for (int n = 0; n < steps; ++n) Step(s, ds);
    Tps2 inv = Inverse(1.0 + h_ * s.v[0]);
    map.v[0] = s.v[0];
    map.v[1] = s.v[1] * inv;
    map.v[2] = s.v[2];
    map.v[3] = s.v[3] * inv;
    map.v[4] = s.v[4];
    map.v[5] = s.v[5];
  }

 private:
  State Derivative(const State& s) const {
    const Tps2& x = s.v[0];
    const Tps2& u = s.v[1];
    const Tps2& y = s.v[2];
    const Tps2& v = s.v[3];
    // Midplane-symmetric field with its curl- and divergence-free
    // continuation off the midplane in curved coordinates.
    const double b0 = e_.field, hn = e_.n * h_, hh = h_ * h_;
    const Tps2 by = b0 * (1.0 - hn * x + e_.beta2 * hh * (x * x) + (0.5 * e_.n - e_.beta2) * hh * (y * y));
    const Tps2 bx = b0 * (-hn * y + 2.0 * e_.beta2 * hh * (x * y));
    Tps2 k = Inverse(1.0 + s.v[5]) * (1.0 / e_.brho);
    Tps2 xi = 1.0 + h_ * x;
    Tps2 P = Sqrt(xi * xi + u * u + v * v);
    Tps2 Pk = P * k;
    Tps2 a = u * by - v * bx;
    Tps2 pp = (2.0 * h_ * u - Pk * a) * Inverse(xi);
    State d;
    d.v[0] = u;
    d.v[1] = h_ * xi + pp * u - Pk * (xi * by);
    d.v[2] = v;
    d.v[3] = pp * v + Pk * (xi * bx);
    d.v[4] = P - 1.0;
    d.v[5] = Tps2();
    return d;
  }

  void Step(State& s, double ds) const {
    State k1 = Derivative(s);
    State t;
    for (int i = 0; i < 6; ++i) t.v[i] = s.v[i] + k1.v[i] * (0.5 * ds);
    State k2 = Derivative(t);
    for (int i = 0; i < 6; ++i) t.v[i] = s.v[i] + k2.v[i] * (0.5 * ds);
    State k3 = Derivative(t);
    for (int i = 0; i < 6; ++i) t.v[i] = s.v[i] + k3.v[i] * ds;
    State k4 = Derivative(t);
    for (int i = 0; i < 6; ++i)
      s.v[i] += (k1.v[i] + 2.0 * k2.v[i] + 2.0 * k3.v[i] + k4.v[i]) * (ds / 6.0);
  }

  const ElementModel& e_;
  double h_;
};

void ApplyLinear(const Matrix6& r, TpsMap& map) {
  TpsMap out;
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 6; ++j)
      if (r[i][j] != 0.0) out.v[i] += map.v[j] * r[i][j];
  map = out;
}

// Chromatic map from the first-order matrices of particles off the reference
// momentum: x_i = sum_j (R_ij + dR_ij/dd d) x_j, with the dispersion column
// integrated over d.
void ApplyChromatic(const ElementModel& e, TpsMap& map) {
  const double eps = 1e-5;
  Matrix6 r0 = e.FirstOrder(0.0);
  Matrix6 rp = e.FirstOrder(eps), rm = e.FirstOrder(-eps);
  const Tps2 d = map.v[5];
  TpsMap out;
  for (int i = 0; i < 6; ++i) {
    for (int j = 0; j < 6; ++j) {
      double dr = (rp[i][j] - rm[i][j]) / (2.0 * eps);
      double w = j == 5 ? 0.5 : 1.0;
      if (r0[i][j] == 0.0 && dr == 0.0) continue;
      out.v[i] += map.v[j] * (r0[i][j] + (w * dr) * d);
    }
  }
  map = out;
}

// Closed forms of the straight bodies. Their equations to second order:
// x'' = -k x (1 - dp/p) + quadratic terms of the field, l' = (x'^2 + y'^2) / 2.

void ApplyDrift(double L, TpsMap& map) {
  const Tps2 a = map.v[1], b = map.v[3];
  map.v[0] += a * L;
  map.v[2] += b * L;
  map.v[4] += (a * a + b * b) * (0.5 * L);
}

// Path length of a plane of x'' = -k x: l += (x0^2 int C'^2 + 2 x0 x0' int C'S'
// + x0'^2 int S'^2) / 2 over the body, the integrals in closed form.
Tps2 PlanePathLength(double k, double L, const Tps2& x, const Tps2& a) {
  Plane p = SolvePlane(k, L);
  double ss = 0.5 * (L + p.s * p.c), cc = 0.5 * k * (L - p.s * p.c), cs = -0.5 * k * p.s * p.s;
  if (std::fabs(k * L * L) < 1e-6) {
    // Series: L - S C loses every digit near k = 0.
    ss = L - k * L * L * L / 3.0;
    cc = k * k * L * L * L / 3.0;
    cs = -0.5 * k * L * L;
  }
  return (x * x) * (0.5 * cc) + (x * a) * cs + (a * a) * (0.5 * ss);
}

// A quadrupole or plasma lens: its chromatic terms (the momentum derivative
// of its matrix) and the path length of its betatron motion; nothing else
// reaches second order in a linear field.
void ApplyLinearLens(const ElementModel& e, TpsMap& map) {
  const double k = e.gradient / e.brho;
  const double ky = e.kind == ModelKind::Quad ? -k : k;
  const Tps2 dl = PlanePathLength(k, e.length, map.v[0], map.v[1]) + PlanePathLength(ky, e.length, map.v[2], map.v[3]);
  ApplyChromatic(e, map);
  map.v[4] += dl;
}

// A sextupole, By = S (x^2 - y^2), Bx = 2 S x y: the kicks integrated over
// the drift motion.
void ApplySextupole(const ElementModel& e, TpsMap& map) {
  const double L = e.length, K = e.sext / e.brho;
  const double L2 = L * L, L3 = L2 * L, L4 = L3 * L;
  const Tps2 x = map.v[0], a = map.v[1], y = map.v[2], b = map.v[3];
  const Tps2 xx = x * x, xa = x * a, aa = a * a, yy = y * y, yb = y * b, bb = b * b;
  const Tps2 xy = x * y, mixed = x * b + a * y, ab = a * b;
  // int (x^2 - y^2) ds and int (L - s)(x^2 - y^2) ds over x = x0 + x0' s.
  const Tps2 q = (xx - yy) * L + (xa - yb) * L2 + (aa - bb) * (L3 / 3.0);
  const Tps2 pq = (xx - yy) * (L2 / 2.0) + (xa - yb) * (L3 / 3.0) + (aa - bb) * (L4 / 12.0);
  const Tps2 r = xy * L + mixed * (L2 / 2.0) + ab * (L3 / 3.0);
  const Tps2 pr = xy * (L2 / 2.0) + mixed * (L3 / 6.0) + ab * (L4 / 12.0);
  map.v[0] = x + a * L - pq * K;
  map.v[1] = a - q * K;
  map.v[2] = y + b * L + pr * (2.0 * K);
  map.v[3] = b + r * (2.0 * K);
  map.v[4] += (aa + bb) * (0.5 * L);
}

// A pole face of a hard-edged bend, field boundary s = x tan(beta) at the
// entrance and s = -x tan(beta) at the exit (beta > 0 focuses vertically).
// The ray runs straight outside the field and on its circle inside; the map
// takes it between the plane normal to the reference, where the body's map
// begins or ends, and the boundary. Off the midplane the boundary's field
// continues as Maxwell has it: By loses (y^2/2) B'' sec^2(beta) and Bs = y B',
// Bx = -y B' tan(beta) at the entrance, B' the jump of the field. Their kicks
// across the boundary: x jumps by h y^2 sec^2(beta) / 2, x' changes by
// -h tan^2(beta) y y', y' by -h y (tan(beta - psi) + sec^2(beta) x'), all
// with the opposite sign at the exit, and x' by a term in h^2 y^2. psi is
// the gap's correction of the vertical focusing. A field index n adds the
// gradient's share: inside, the field B0 (1 - n h x) bends the ray on its
// way to the plane (x'' = -h + n h^2 x, y'' = -n h^2 y), and at the boundary
// Maxwell's continuation of the gradient across the turned face kicks by
// x' += n h^2 tan(beta) y^2, y' += n h^2 tan(beta) x y. Checked against rays
// traced through a short Maxwell-consistent fringe.
void ApplyFace(const ElementModel& e, TpsMap& map) {
  const double h = e.edgeH, T = std::tan(e.edgeAngle), T2 = T * T, S2 = 1.0 + T2;
  const double side = e.exitFace ? -1.0 : 1.0;
  const double nh2 = e.n * h * h;
  // The vertical focusing with its gap correction, and its momentum derivative.
  auto focusing = [&](double d) { return -EdgeMatrix(h / (1.0 + d), e.edgeAngle, e.gap, e.k1, e.k2)[3][2]; };
  const double eps = 1e-5;
  const Tps2 x = map.v[0], a = map.v[1], y = map.v[2], b = map.v[3], d = map.v[5];
  const Tps2 hd = Inverse(1.0 + d) * h;
  const Tps2 kv = focusing(0.0) + d * ((focusing(eps) - focusing(-eps)) / (2.0 * eps));
  // s1: where the ray crosses the boundary, along the reference, from the plane.
  Tps2 xc, ac, s1;
  if (!e.exitFace) {
    s1 = x * T * Inverse(1.0 - a * T);  // on the straight line in
    xc = x + a * s1;
    ac = a;
  } else {
    const Tps2 s0 = x * -T;
    s1 = (s0 + hd * (s0 * s0) * (0.5 * T)) * Inverse(1.0 + a * T);  // on the circle out
    xc = x + a * s1 - hd * (s1 * s1) * 0.5;
    ac = a - hd * s1 + (x * s1) * nh2;
  }
  Tps2 yc = y + b * s1, bc = b;
  if (e.exitFace) bc -= (y * s1) * nh2;
  const Tps2 kick = kv * yc + hd * (ac * yc) * (side * S2);
  xc += hd * (yc * yc) * (side * 0.5 * S2);
  // (With a gap, the terms that go with the vertical focusing take its
  // corrected strength, as the map's symplectic form asks.)
  const double k0 = focusing(0.0);
  ac -= (yc * bc) * (side * k0 * T);
  // The jump of x moves the boundary the ray meets, and y' turns inside the
  // fringe: their share of x' (in the limit of a short fringe).
  ac += (yc * yc) * (0.5 * T * (e.exitFace ? -k0 * k0 : h * h * S2 + k0 * k0));
  bc -= kick;
  ac += (yc * yc) * (nh2 * T);
  bc += (xc * yc) * (nh2 * T);
  if (!e.exitFace) {
    // Back on the circle to the plane.
    map.v[0] = xc - ac * s1 - hd * (s1 * s1) * 0.5;
    map.v[1] = ac + hd * s1 - (xc * s1) * nh2;
    bc += (yc * s1) * nh2;
  } else {
    // Back on the straight line to the plane.
    map.v[0] = xc - ac * s1;
    map.v[1] = ac;
  }
  map.v[2] = yc - bc * s1;
  map.v[3] = bc;
  // The path lengths to the crossing differ in third order only.
}

std::complex<double> I() { return std::complex<double>(0.0, 1.0); }

}  // namespace

double ElementModel::Curvature() const {
  if (kind == ModelKind::EPrism) return length != 0.0 ? prismAngle / length : 0.0;
  return field / brho;
}

bool ElementModel::HasLength() const {
  switch (kind) {
    case ModelKind::Drift: case ModelKind::Quad: case ModelKind::PlasmaLens:
    case ModelKind::Sextupole: case ModelKind::Bend: case ModelKind::Solenoid:
    case ModelKind::Accelerator: case ModelKind::Wien: case ModelKind::EQuad:
    case ModelKind::EPrism:
      return true;
    default:
      return false;
  }
}

Matrix6 ElementModel::FirstOrder(double eps) const {
  const double scale = 1.0 + eps;
  const double br = brho * scale;
  const double L = length;
  Matrix6 m = Matrix6::Identity();
  switch (kind) {
    case ModelKind::Identity:
      return m;
    case ModelKind::Drift:
    case ModelKind::Sextupole:
      m[0][1] = L;
      m[2][3] = L;
      return m;
    case ModelKind::Quad:
    case ModelKind::PlasmaLens: {
      double k = gradient / br;
      SetPlane(m, 0, SolvePlane(k, L));
      SetPlane(m, 2, SolvePlane(kind == ModelKind::Quad ? -k : k, L));
      return m;
    }
    case ModelKind::Bend: {
      // Used for the reference only: the off-momentum motion in a bend is
      // taken from the integrated map, where the frame keeps its curvature.
      double h = Curvature();
      Matrix6 body = Sector(h, h * h * (1.0 - n), h * h * n, L, 1.0);
      if (!autoFaces) return body;
      return EdgeMatrix(h, face2, gap, k1, k2) * body * EdgeMatrix(h, face1, gap, k1, k2);
    }
    case ModelKind::Solenoid: {
      // x'' = K y', y'' = -K x' in the body; the fringes kick by K/2 times
      // the position. Columns built from complex w = x' + i y'.
      double K = bs / br;
      for (int col = 0; col < 4; ++col) {
        double v0[4] = {0, 0, 0, 0};
        v0[col] = 1.0;
        std::complex<double> z(v0[0], v0[2]), w(v0[1], v0[3]);
        w += -I() * (K / 2.0) * z;
        std::complex<double> rot = std::exp(-I() * K * L);
        std::complex<double> z1 = std::fabs(K * L) < 1e-12 ? z + w * L : z + w * (1.0 - rot) / (I() * K);
        std::complex<double> w1 = w * rot;
        w1 += I() * (K / 2.0) * z1;
        m[0][col] = z1.real();
        m[2][col] = z1.imag();
        m[1][col] = w1.real();
        m[3][col] = w1.imag();
      }
      return m;
    }
    case ModelKind::Edge:
      return EdgeMatrix(edgeH / scale, edgeAngle, gap, k1, k2);
    case ModelKind::Rotation: {
      double c = std::cos(rotation), s = std::sin(rotation);
      for (int k = 0; k < 2; ++k) {
        m[k][k] = c;
        m[k][k + 2] = s;
        m[k + 2][k] = -s;
        m[k + 2][k + 2] = c;
      }
      return m;
    }
    case ModelKind::Matrix:
      return matrix;
    case ModelKind::Accelerator: {
      double p0 = p * scale;
      double e0 = Energy(p0, mass), e1 = e0 + deltaE;
      double p1 = std::sqrt(std::fmax(e1 * e1 - mass * mass, 0.0));
      double r = p1 / p0;
      double lr = std::fabs(r - 1.0) < 1e-9 ? L : L * std::log(r) / (r - 1.0);
      m[0][1] = lr;
      m[1][1] = 1.0 / r;
      m[2][3] = lr;
      m[3][3] = 1.0 / r;
      m[5][5] = p0 * p0 * e1 / (p1 * p1 * e0);
      return m;
    }
    case ModelKind::RfCavity: {
      double p0 = p * scale;
      double e0 = Energy(p0, mass), e1 = e0 + rfVoltage * std::cos(rfPhase);
      double p1 = std::sqrt(std::fmax(e1 * e1 - mass * mass, 0.0));
      m[1][1] = p0 / p1;
      m[3][3] = p0 / p1;
      m[5][4] = -rfVoltage * rfK * std::sin(rfPhase) * e1 / (p1 * p1);
      m[5][5] = p0 * p0 * e1 / (p1 * p1 * e0);
      return m;
    }
    case ModelKind::Wien: {
      double h = field / br;
      double p0 = p * scale;
      double g2 = mass > 0.0 ? (mass * mass) / (p0 * p0 + mass * mass) : 0.0;  // 1 / gamma^2
      double kx = h * h * g2;
      Plane px = SolvePlane(kx, L);
      SetPlane(m, 0, px);
      m[2][3] = L;
      m[0][5] = -h * g2 * OneMinusCOverK(kx, L, px);
      m[1][5] = -h * g2 * px.s;
      return m;
    }
    case ModelKind::EQuad: {
      double p0 = p * scale;
      double beta = p0 / Energy(p0, mass);
      double k = aperture != 0.0 ? efield / (aperture * p0 * 1e9 * beta * charge) : 0.0;
      SetPlane(m, 0, SolvePlane(k, L));
      SetPlane(m, 2, SolvePlane(-k, L));
      return m;
    }
    case ModelKind::EPrism: {
      // The deflection goes with p v, so dp/p acts 1 + 1/gamma^2 times.
      double h = Curvature();
      double invGamma2 = mass > 0.0 ? mass * mass / (p * p + mass * mass) : 0.0;
      return Sector(h, (2.0 - prismShape) * h * h, prismShape * h * h, L, 1.0 + invGamma2);
    }
  }
  return m;
}

double ElementModel::ExitMomentum() const {
  double e1;
  if (kind == ModelKind::Accelerator) {
    e1 = Energy(p, mass) + deltaE;
  } else if (kind == ModelKind::RfCavity) {
    e1 = Energy(p, mass) + rfVoltage * std::cos(rfPhase);
  } else {
    return p;
  }
  return std::sqrt(std::fmax(e1 * e1 - mass * mass, 0.0));
}

void ElementModel::ApplySecondOrder(TpsMap& map) const {
  switch (kind) {
    case ModelKind::Identity:
      return;
    case ModelKind::Drift:
      ApplyDrift(length, map);
      return;
    case ModelKind::Quad:
    case ModelKind::PlasmaLens:
      ApplyLinearLens(*this, map);
      return;
    case ModelKind::Sextupole:
      ApplySextupole(*this, map);
      return;
    case ModelKind::Bend: {
      double h0 = Curvature();
      if (autoFaces) {
        ElementModel face = *this;
        face.kind = ModelKind::Edge;
        face.edgeH = h0;
        face.edgeAngle = face1;
        face.exitFace = false;
        ApplyFace(face, map);
        BendIntegrator(*this).Run(map);
        face.edgeAngle = face2;
        face.exitFace = true;
        ApplyFace(face, map);
        return;
      }
      BendIntegrator(*this).Run(map);
      return;
    }
    case ModelKind::Solenoid: {
      // In the uniform body a ray keeps its angle to the axis, and the hard
      // edges kick x' by K y / 2 and y' by -K x / 2: to second order the
      // transverse terms are the chromatic ones, and the path grows by L/2
      // times the square of the slope inside.
      const double k = bs / (2.0 * brho);
      const Tps2 u = map.v[1] + map.v[2] * k, v = map.v[3] - map.v[0] * k;
      const Tps2 dl = (u * u + v * v) * (0.5 * length);
      ApplyChromatic(*this, map);
      map.v[4] += dl;
      return;
    }
    case ModelKind::Matrix: {
      TpsMap out;
      for (int i = 0; i < 6; ++i) {
        for (int j = 0; j < 6; ++j)
          if (matrix[i][j] != 0.0) out.v[i] += map.v[j] * matrix[i][j];
        if (!hasT) continue;
        for (int k = 0; k < 6; ++k)
          for (int j = 0; j <= k; ++j) {
            double t_ = t[i][Tps2::PairIndex(j, k)];
            if (t_ != 0.0) out.v[i] += (map.v[j] * map.v[k]) * t_;
          }
      }
      map = out;
      return;
    }
    case ModelKind::Rotation:
      ApplyLinear(FirstOrder(0.0), map);
      return;
    case ModelKind::Edge:
      ApplyFace(*this, map);
      return;
    default:
      ApplyChromatic(*this, map);
      return;
  }
}

}  // namespace kalv
