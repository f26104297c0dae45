/*
 * Tracks a beam line element by element. ModelOf turns each card, with its line context and the
 * current reference rigidity, into an SI ElementModel. Run applies the model's first-order matrix
 * to the beam matrix, centroid and two accumulated transfer matrices, and with secondOrder also to
 * a truncated-series map. It advances z and a floor frame, then passes each element's state to a
 * TrackSink in line order. Run stops at the first element whose values are meaningless, or whose
 * result is non-finite or out of bounds, reporting the failure through DeckError.
 */
#include "Tracker.h"

#include <cmath>

namespace kalv {

namespace {

const double kPi = 3.14159265358979323846;
const double kRigidityPerGeV = 3.335641;  // T m per GeV/c
const double kSpeedOfLight = 299792458.0;

// Card value i converted to SI from the units in force at the card, using the quantity that value
// stands for.
double Si(const DeckCard& c, size_t i, const LineContext& ctx) {
  return ctx.units.FromUnit(BeamLine::ValueQuantity(c, i, ctx), c.Value(i));
}

// Floor position and the three unit axes of the reference orbit; elements move it straight along
// es or around an arc, and Run copies the position and angles into every element's state.
struct Frame {
  double pos[3] = {0, 0, 0};
  double ex[3] = {1, 0, 0}, ey[3] = {0, 1, 0}, es[3] = {0, 0, 1};

  // theta turns es in the horizontal plane and phi lifts it out of that plane. ex stays horizontal
  // and ey completes the frame, so Orient discards any roll set earlier.
  void Orient(double theta, double phi) {
    double st = std::sin(theta), ct = std::cos(theta), sp = std::sin(phi), cp = std::cos(phi);
    double s[3] = {st * cp, sp, ct * cp}, x[3] = {ct, 0, -st}, y[3] = {-st * sp, cp, -ct * sp};
    for (int k = 0; k < 3; ++k) { es[k] = s[k]; ex[k] = x[k]; ey[k] = y[k]; }
  }
  void Straight(double L) {
    for (int k = 0; k < 3; ++k) pos[k] += L * es[k];
  }
  // An arc of curvature h bends towards -x.
  void Arc(double h, double L) {
    // A bend angle close to zero is treated as straight, which avoids dividing by h.
    if (std::fabs(h * L) < 1e-15) { Straight(L); return; }
    // The chord of the arc is rho sin a along es and -rho (1 - cos a) along ex; es and ex then
    // turn by a in their own plane while ey is kept.
    double a = h * L, rho = 1.0 / h;
    double ds = rho * std::sin(a), dx = -rho * (1.0 - std::cos(a));
    double ca = std::cos(a), sa = std::sin(a);
    double nes[3], nex[3];
    for (int k = 0; k < 3; ++k) {
      pos[k] += ds * es[k] + dx * ex[k];
      nes[k] = ca * es[k] - sa * ex[k];
      nex[k] = sa * es[k] + ca * ex[k];
    }
    for (int k = 0; k < 3; ++k) { es[k] = nes[k]; ex[k] = nex[k]; }
  }
  // Beam rotation: the new axes are c ex + s ey and -s ex + c ey.
  void Roll(double a) {
    double c = std::cos(a), s = std::sin(a), nx[3], ny[3];
    for (int k = 0; k < 3; ++k) {
      nx[k] = c * ex[k] + s * ey[k];
      ny[k] = -s * ex[k] + c * ey[k];
    }
    for (int k = 0; k < 3; ++k) { ex[k] = nx[k]; ey[k] = ny[k]; }
  }
  // Theta is the horizontal angle of es from z towards x; Phi clamps es[1] so that rounding cannot
  // push it outside the domain of asin.
  double Theta() const { return std::atan2(es[0], es[2]); }
  double Phi() const { return std::asin(std::fmax(-1.0, std::fmin(1.0, es[1]))); }
};

// Element kinds whose model is their first value or two in SI and nothing
// else: value 1 into first, value 2 (divided by per) into second.
struct DirectKind {
  int type;
  ModelKind kind;
  double ElementModel::*first;
  double ElementModel::*second;
  double per;
};

// ModelOf looks a card's type up here before its switch. For type 11 the second value is divided
// by the T m per GeV/c constant, so deltaE is in GeV, like the momentum and mass it is compared
// with in Run.
const DirectKind kDirectKinds[] = {
    {3, ModelKind::Drift, &ElementModel::length, nullptr, 1.0},
    {11, ModelKind::Accelerator, &ElementModel::length, &ElementModel::deltaE, kRigidityPerGeV},  // GeV
    {19, ModelKind::Solenoid, &ElementModel::length, &ElementModel::bs, 1.0},
    {20, ModelKind::Rotation, &ElementModel::rotation, nullptr, 1.0},
    {21, ModelKind::Wien, &ElementModel::length, &ElementModel::field, 1.0},
};

bool BeamMatrixValid(const Matrix6& s) {
  // Cholesky over the coordinates with a non-zero size; a negative pivot
  // means the correlations describe no beam.
  double a[6][6];
  int idx[6], n = 0;
  // Coordinates with zero size are left out, so a beam that is flat in some coordinates can still
  // pass.
  for (int i = 0; i < 6; ++i)
    if (s[i][i] > 0.0) idx[n++] = i;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) a[i][j] = s[idx[i]][idx[j]] / std::sqrt(s[idx[i]][idx[i]] * s[idx[j]][idx[j]]);
  for (int k = 0; k < n; ++k) {
    double d = a[k][k];
    for (int m = 0; m < k; ++m) d -= a[k][m] * a[k][m];
    // Small negative pivots from rounding are tolerated and clamped to a tiny positive value so
    // the factorisation can continue. With two coordinates correlated by 1.2, the second pivot is
    // 1 - 1.44 = -0.44 and the matrix is rejected.
    if (d < -1e-9) return false;
    d = std::sqrt(std::fmax(d, 1e-300));
    a[k][k] = d;
    for (int i = k + 1; i < n; ++i) {
      double v = a[i][k];
      for (int m = 0; m < k; ++m) v -= a[i][m] * a[k][m];
      a[i][k] = v / d;
    }
  }
  return true;
}

// Beyond these the single-precision records could not hold the values.
const double kTermBound = 1e12;

bool Bounded(const ElementState& s) {
  for (int i = 0; i < 6; ++i) {
    // A variance above 1e16 in SI, or a term of either transfer matrix beyond kTermBound, fails.
    if (s.sigma[i][i] > 1e16) return false;
    for (int j = 0; j < 6; ++j)
      if (std::fabs(s.r1[i][j]) > kTermBound || std::fabs(s.r2[i][j]) > kTermBound) return false;
  }
  return true;
}

// The second-order terms under the same bound as the first-order ones.
bool Bounded(const TpsMap& map) {
  for (const Tps2& v : map.v)
    for (int q = 0; q < 21; ++q)
      if (std::fabs(v.QuadraticAt(q)) > kTermBound) return false;
  return true;
}

const char kGapTurnsTheFace[] =
    "the fringe correction of the half gap (16. 5.) with K1, K2 (16. 7., 16. 8.) would turn the pole face "
    "by 90 degrees or more";

// Whether a face's vertical focusing, beta less the gap's correction,
// stays within a right angle (a meaningless half gap gives the tangent of
// any angle).
bool TurnedFaceFocuses(double h, double beta, const ElementModel& m) {
  // GapCorrection reduces the face angle by the fringe effect of the half gap, and the right-angle
  // test applies to the reduced angle.
  return std::fabs(beta - GapCorrection(h, beta, m.gap, m.k1, m.k2)) < kPi / 2 - 1e-6;
}

// What makes an element's values meaningless; checked as it is tracked, so
// that a fit that varies them is held back from such values too.
const char* Meaningless(const ElementModel& m) {
  const double right = kPi / 2 - 1e-6;  // 90 degrees, also through the single-precision degree
  switch (m.kind) {
    case ModelKind::Edge:
      // Written as !(x < right) so that a NaN angle fails as well.
      if (!(std::fabs(m.edgeAngle) < right)) return "a pole face must be turned by less than 90 degrees";
      if (!TurnedFaceFocuses(m.edgeH, m.edgeAngle, m)) return kGapTurnsTheFace;
      return nullptr;
    case ModelKind::Bend:
      if (m.autoFaces && !(std::fabs(m.face1) < right && std::fabs(m.face2) < right))
        return "the automatic pole faces (13. 41.-43.) would be turned by 90 degrees or more";
      if (m.autoFaces && !(TurnedFaceFocuses(m.Curvature(), m.face1, m) && TurnedFaceFocuses(m.Curvature(), m.face2, m)))
        return kGapTurnsTheFace;
      break;
    case ModelKind::Drift:
      return nullptr;  // a negative drift steps back along the line
    default:
      break;
  }
  // Every other kind that has a length, bends included, fails on a negative length.
  if (m.HasLength() && m.length < 0.0) return "the length must not be negative";
  return nullptr;
}

// The integrated bodies' own maps, each worked out once per distinct body
// of a run and composed with the line's map: a line repeats its magnets.
class BodyMaps {
 public:
  // A linear search for an equal body; on a hit the stored map is composed again without
  // integrating the body anew.
  void Apply(const ElementModel& m, TpsMap& map) {
    for (const Entry& e : entries_)
      if (Same(e.model, m)) {
        map = Compose(e.map, map);
        return;
      }
    // When the cache is full the oldest entry is dropped, so at most 64 maps are kept.
    if (entries_.size() >= kMaxEntries) entries_.erase(entries_.begin());
    Entry e{m, TpsMap::Identity()};
    // The body's own map starts from the identity, so it can be composed after whatever line map
    // comes before it.
    m.ApplySecondOrder(e.map);
    map = Compose(e.map, map);
    entries_.push_back(e);
  }
  // Only bends go through the cache; other kinds apply their second-order map directly to the line
  // map.
  static bool Integrated(const ElementModel& m) { return m.kind == ModelKind::Bend; }

 private:
  static const size_t kMaxEntries = 64;
  struct Entry {
    ElementModel model;
    TpsMap map;
  };
  // Everything the two bodies' maps depend on.
  static bool Same(const ElementModel& a, const ElementModel& b) {
    return a.kind == b.kind && a.length == b.length && a.brho == b.brho && a.field == b.field && a.n == b.n &&
           a.beta2 == b.beta2 && a.autoFaces == b.autoFaces && a.face1 == b.face1 &&
           a.face2 == b.face2 && a.gap == b.gap && a.k1 == b.k1 && a.k2 == b.k2;
  }
  std::vector<Entry> entries_;
};

// Forwards to FailAtCard; Run returns its result at once.
bool Fail(DeckError& error, const DeckCard& c, const std::string& what) { return FailAtCard(error, c, what); }

}  // namespace

// Builds the SI model of element ei from the reference rigidity brho0 (for unit charge) and the
// momentum p. Particle and gap data are filled in for every element, but a switched-off card takes
// nothing from its values.
ElementModel Tracker::ModelOf(const BeamLine& line, size_t ei, double brho0, double p) {
  const LineElement& e = line.elements[ei];
  const DeckCard& c = line.cards[static_cast<size_t>(e.card)];
  const LineContext& ctx = line.contexts[static_cast<size_t>(e.context)];
  ElementModel m;
  // A particle's rigidity scales inversely with its charge.
  m.brho = brho0 / ctx.charge;
  m.p = p;
  m.mass = ctx.mass;
  m.charge = ctx.charge;
  m.gap = ctx.gap;
  m.k1 = ctx.k1;
  m.k2 = ctx.k2;
  if (c.switchedOff) return m;
  for (const DirectKind& d : kDirectKinds) {
    if (d.type != c.type) continue;
    m.kind = d.kind;
    m.*d.first = Si(c, 0, ctx);
    if (d.second) m.*d.second = Si(c, 1, ctx) / d.per;
    return m;
  }
  switch (c.type) {
    case 2: {
      m.kind = ModelKind::Edge;
      m.edgeAngle = Si(c, 0, ctx);
      m.exitFace = e.exitFace;
      // The edge takes its curvature and field index from its partner bend, whose model is built
      // again by a recursive call.
      const ElementModel bend = ModelOf(line, static_cast<size_t>(e.partnerBend), brho0, p);
      m.edgeH = bend.Curvature();
      m.n = bend.n;  // the gradient the face cuts across
      break;
    }
    case 4: {
      m.length = Si(c, 0, ctx);
      if (ctx.eprism) {
        m.kind = ModelKind::EPrism;
        m.prismAngle = Si(c, 1, ctx);
        m.prismShape = c.Value(2);
        break;
      }
      m.kind = ModelKind::Bend;
      if (ctx.angleMode) {
        // In angle mode value 2 is the bend angle. With L = 2 m, an angle of 0.1 rad and brho = 10
        // T m, this gives h = 0.05 /m and a field of 0.5 T; a zero length gives zero field.
        double h = m.length != 0.0 ? Si(c, 1, ctx) / m.length : 0.0;
        m.field = h * m.brho;
      } else {
        m.field = Si(c, 1, ctx);
      }
      m.n = c.Value(2);
      m.beta2 = ctx.beta2;
      if (ctx.faceOption >= 41 && ctx.faceOption <= 43) {
        double a = m.Curvature() * m.length;
        m.autoFaces = true;
        // Option 41 gives each face half the bend angle, 42 puts all of it on the exit face and 43
        // all of it on the entry face.
        m.face1 = ctx.faceOption == 41 ? a / 2 : ctx.faceOption == 42 ? 0.0 : a;
        m.face2 = ctx.faceOption == 41 ? a / 2 : ctx.faceOption == 42 ? a : 0.0;
      }
      break;
    }
    case 5: {
      m.length = Si(c, 0, ctx);
      double a = Si(c, 2, ctx);
      if (ctx.equad) {
        m.kind = ModelKind::EQuad;
        m.efield = c.Value(1) * 1e5;  // kV/cm
        m.aperture = a;
      } else {
        m.kind = ctx.plasma ? ModelKind::PlasmaLens : ModelKind::Quad;
        // Pole-tip field divided by the aperture: 0.5 T over 0.05 m gives 10 T/m.
        m.gradient = Si(c, 1, ctx) / a;
      }
      break;
    }
    case 14: {
      // The first row gathers every following element whose group is ei. The group's later rows
      // keep whatever kind the model had before the switch and do not become a Matrix model.
      if (e.matrixGroup != static_cast<int>(ei)) break;  // the group acts at its first row
      m.kind = ModelKind::Matrix;
      m.matrix = Matrix6::Identity();
      for (size_t k = ei; k < line.elements.size() && line.elements[k].matrixGroup == static_cast<int>(ei); ++k) {
        const DeckCard& rc = line.cards[static_cast<size_t>(line.elements[k].card)];
        const LineContext& rctx = line.contexts[static_cast<size_t>(line.elements[k].context)];
        // Value 7 names the row, counted from 1.
        int row = static_cast<int>(rc.Value(6)) - 1;
        double fi = rctx.units.Factor(BeamLine::CoordinateQuantity(row));
        for (int j = 0; j < 6; ++j)
          m.matrix[row][j] = rc.Value(static_cast<size_t>(j)) * fi / rctx.units.Factor(BeamLine::CoordinateQuantity(j));
        if (rc.values.size() >= 29) {
          // The long form's 21 terms run 11 12 ... 16, 22 ... 26, ..., 66.
          size_t v = 8;
          for (int j = 0; j < 6; ++j)
            for (int kk = j; kk < 6; ++kk, ++v) {
              double fj = rctx.units.Factor(BeamLine::CoordinateQuantity(j));
              double fk = rctx.units.Factor(BeamLine::CoordinateQuantity(kk));
              // The card's upper-triangle order is mapped to the Tps2 pair order through
              // PairIndex, and each term is converted by f_row / (f_j f_k); hasT is set only when
              // some term is non-zero.
              m.t[row][Tps2::PairIndex(j, kk)] = rc.Value(v) * fi / (fj * fk);
              if (rc.Value(v) != 0.0) m.hasT = true;
            }
        }
      }
      break;
    }
    case 18: {
      m.kind = ModelKind::Sextupole;
      m.length = Si(c, 0, ctx);
      double a = Si(c, 2, ctx);
      // Pole-tip field divided by the square of the aperture.
      m.sext = Si(c, 1, ctx) / (a * a);
      break;
    }
    case 23:
      m.kind = ModelKind::RfCavity;
      m.rfVoltage = c.Value(0) * 1e-3 * ctx.charge;  // MV
      // The phase is converted from degrees to radians, and rfK is the wave number 2 pi f / c with
      // f given in MHz.
      m.rfPhase = c.Value(1) * kPi / 180.0;           // degrees
      m.rfK = 2.0 * kPi * c.Value(2) * 1e6 / kSpeedOfLight;  // MHz
      break;
    default:
      break;
  }
  return m;
}

// The SI size of one unit of constraint (i, j). This is the coordinate's unit for a size, 1 for a
// correlation, f_a / f_b for R_ab when i is negative, and f_j / f_6 in the remaining case. Run
// divides this size at the card by the one in the output units to scale wanted values and
// tolerances.
double Tracker::ConstraintUnit(int i, int j, const UnitSet& units) {
  auto f = [&](int k) { return units.Factor(BeamLine::CoordinateQuantity(k)); };
  if (i >= 1 && j >= 1) return i == j ? f(i - 1) : 1.0;
  if (i < 0) return f(-i - 1) / f(j - 1);
  return f(j - 1) / f(5);
}

// The value of constraint (i, j) in the unit set out. For i == j this is the rms size; for other
// positive pairs it is the correlation, or 0 when a size is zero. A negative i gives R_ab from r1,
// and any other case gives R_j6.
double Tracker::ConstraintValue(int i, int j, const ElementState& s, const UnitSet& out) {
  auto f = [&](int k) { return out.Factor(BeamLine::CoordinateQuantity(k)); };
  if (i >= 1 && j >= 1) {
    int a = i - 1, b = j - 1;
    if (a == b) return out.ToUnit(BeamLine::CoordinateQuantity(a), std::sqrt(std::fmax(s.sigma[a][a], 0.0)));
    double d = s.sigma[a][a] * s.sigma[b][b];
    return d > 0.0 ? s.sigma[a][b] / std::sqrt(d) : 0.0;
  }
  if (i < 0) {
    int a = -i - 1, b = j - 1;
    return s.r1[a][b] * f(b) / f(a);
  }
  int a = j - 1;
  return s.r1[a][5] * f(5) / f(a);
}

namespace {

class KeepingSink : public TrackSink {
 public:
  KeepingSink(std::vector<ElementState>& states, std::vector<SecondOrderTerms>* terms)
      : states_(states), terms_(terms) {}
  // Each state overwrites the slot of its element; terms are copied only when both the caller and
  // the tracking supply them.
  void Element(size_t ei, const ElementState& state, const SecondOrderTerms* terms) override {
    states_[ei] = state;
    if (terms_ && terms) (*terms_)[ei] = *terms;
  }

 private:
  std::vector<ElementState>& states_;
  std::vector<SecondOrderTerms>* terms_;
};

}  // namespace

bool Tracker::Run(const BeamLine& line, bool secondOrder, std::vector<ElementState>& states,
                  std::vector<SecondOrderTerms>* terms, DeckError& error) const {
  // One default state per element, so elements after a failure keep their defaults.
  states.assign(line.elements.size(), ElementState());
  if (terms) terms->assign(line.elements.size(), SecondOrderTerms{});
  KeepingSink sink(states, terms);
  return Run(line, secondOrder, sink, error);
}

bool Tracker::Run(const BeamLine& line, bool secondOrder, TrackSink& sink, DeckError& error) const {
  // This state carries from one element to the next; s in particular keeps the centroid, z, p and
  // rotation across cards that do not change them.
  SecondOrderTerms t{};
  ElementState s;
  // r1 and r2 are two accumulated transfer matrices that type-6 cards can reset separately; the
  // second-order map is reset together with r1.
  s.r1 = s.r2 = Matrix6::Identity();
  TpsMap map = TpsMap::Identity();
  BodyMaps bodies;
  Frame frame;
  double brho0 = 0.0;  // T m of the reference for a unit charge
  const UnitSet& out = line.outputUnits;

  for (size_t ei = 0; ei < line.elements.size(); ++ei) {
    const LineElement& e = line.elements[ei];
    const DeckCard& c = line.cards[static_cast<size_t>(e.card)];
    const LineContext& ctx = line.contexts[static_cast<size_t>(e.context)];
    // A switched-off element changes nothing, but it is still reported with the carried state and
    // the current floor frame.
    s.active = !c.switchedOff;
    s.constraint = false;
    s.reached = s.wanted = s.tolerance = 0.0;
    // The first four card values are restated in the output units for the listing and the files;
    // some cases below overwrite them.
    for (size_t i = 0; i < 4; ++i) {
      Quantity q = BeamLine::ValueQuantity(c, i, ctx);
      s.words[i] = out.ToUnit(q, ctx.units.FromUnit(q, c.Value(i)));
    }
    if (s.active) {
      switch (c.type) {
        case 1: {
          // Value 7 is the reference rigidity, and the momentum in GeV/c follows from it: 10 T m
          // gives 10 / 3.335641, about 3.0 GeV/c.
          brho0 = Si(c, 6, ctx);
          s.p = brho0 / kRigidityPerGeV;
          s.sigma = Matrix6();
          for (int k = 0; k < 6; ++k) {
            double w = Si(c, static_cast<size_t>(k), ctx);
            // Values 1-6 are half-widths; their squares start an uncorrelated beam matrix, and the
            // centroid is reset.
            s.sigma[k][k] = w * w;
            s.centroid[k] = 0.0;
          }
          s.r1 = s.r2 = Matrix6::Identity();
          map = TpsMap::Identity();
          s.words[0] = out.ToUnit(Quantity::Momentum, brho0);
          s.words[1] = s.words[2] = s.words[3] = 0.0;
          break;
        }
        case 6:
          // Only a first value of zero resets anything: a second value of 1 resets r1 and the map,
          // and any other second value resets r2.
          if (c.Value(0) == 0.0) {
            if (c.Value(1) == 1.0) {
              s.r1 = Matrix6::Identity();
              map = TpsMap::Identity();
            } else {
              s.r2 = Matrix6::Identity();
            }
          }
          break;
        case 7:
          // Offsets converted to SI are added to the centroid.
          for (int k = 0; k < 6; ++k) s.centroid[k] += Si(c, static_cast<size_t>(k), ctx);
          break;
        case 10: {
          // Wanted value and tolerance are in the units at the card; the
          // comparison and the files use the output units.
          const int ci = static_cast<int>(c.Value(0)), cj = static_cast<int>(c.Value(1));
          // scale converts card units into output units: a size of 1 mm with output in cm becomes
          // 1 * 0.001 / 0.01 = 0.1.
          const double scale = ConstraintUnit(ci, cj, ctx.units) / ConstraintUnit(ci, cj, out);
          s.constraint = true;
          // The reached value is taken from the state as it arrives at this card, before the
          // card's own model is applied.
          s.reached = ConstraintValue(ci, cj, s, out);
          s.wanted = c.Value(2) * scale;
          s.tolerance = c.Value(3) * scale;
          s.words[2] = s.wanted;
          s.words[3] = s.tolerance;
          break;
        }
        case 12: {
          // Fifteen correlations fill the lower triangle row by row, as (2,1), (3,1), (3,2), (4,1)
          // and so on, counted from 1. Each is multiplied by the two sizes, so a zero size gives a
          // zero term.
          size_t v = 0;
          for (int i = 1; i < 6; ++i)
            for (int j = 0; j < i; ++j, ++v) {
              double r = c.Value(v);
              double w = std::sqrt(s.sigma[i][i] * s.sigma[j][j]);
              s.sigma[i][j] = s.sigma[j][i] = r * w;
            }
          if (!BeamMatrixValid(s.sigma)) return Fail(error, c, "the correlations describe no beam (the beam matrix is not positive)");
          break;
        }
        case 14:
          s.words[0] = 0.0;
          s.words[1] = c.Value(6);
          s.words[2] = s.words[3] = 0.0;
          break;
        case 16: {
          int code = static_cast<int>(c.Value(0));
          double v = Si(c, 1, ctx);
          // Code 6 sets z and codes 16-18 set the floor position; codes 19 and 20 set theta or phi
          // while keeping the other angle.
          if (code == 6) s.z = v;
          if (code == 16) frame.pos[0] = v;
          if (code == 17) frame.pos[1] = v;
          if (code == 18) frame.pos[2] = v;
          if (code == 19 || code == 20) {
            double th = frame.Theta(), ph = frame.Phi();
            if (code == 19) th = v; else ph = v;
            frame.Orient(th, ph);
          }
          break;
        }
        default:
          break;
      }

      // The model is built after the switch, so a beam card's new rigidity and momentum already
      // apply to it.
      ElementModel m = ModelOf(line, ei, brho0, s.p);
      if (const char* why = Meaningless(m)) return Fail(error, c, why);
      if (m.kind != ModelKind::Identity) {
        if (m.kind == ModelKind::Accelerator || m.kind == ModelKind::RfCavity) {
          double e0 = std::sqrt(m.p * m.p + m.mass * m.mass);
          double gain = m.kind == ModelKind::Accelerator ? m.deltaE : m.rfVoltage * std::cos(m.rfPhase);
          // The total energy after the gain must stay above the rest mass; for the cavity the gain
          // is V cos(phase).
          if (e0 + gain <= m.mass || e0 + gain <= 0.0)
            return Fail(error, c, "the energy would fall to the rest mass or below");
        }
        Matrix6 r = m.FirstOrder();
        // The transfer matrix's non-zero terms are found once and reused for the sandwich and both
        // products below.
        const LeftFactor transfer(r);
        // The beam matrix is carried as R sigma R^T, and the centroid is multiplied by R.
        s.sigma = transfer.Sandwich(s.sigma);
        double cen[6] = {};
        for (int i = 0; i < 6; ++i)
          for (int j = 0; j < 6; ++j) cen[i] += r[i][j] * s.centroid[j];
        for (int i = 0; i < 6; ++i) s.centroid[i] = cen[i];
        s.r1 = transfer * s.r1;
        s.r2 = transfer * s.r2;
        if (secondOrder) {
          if (BodyMaps::Integrated(m)) bodies.Apply(m, map);
          else m.ApplySecondOrder(map);
        }
        if (m.kind == ModelKind::Accelerator || m.kind == ModelKind::RfCavity) {
          double p1 = m.ExitMomentum();
          // The rigidity scales with the momentum, so later elements see the new reference.
          brho0 *= p1 / s.p;
          s.p = p1;
        }
        if (m.HasLength()) {
          s.z += m.length;
          // Bends and electrostatic prisms move the frame along an arc; every other kind moves it
          // in a straight line.
          if (m.kind == ModelKind::Bend || m.kind == ModelKind::EPrism) frame.Arc(m.Curvature(), m.length);
          else frame.Straight(m.length);
        }
        if (m.kind == ModelKind::Rotation) {
          frame.Roll(m.rotation);
          // In degrees as the deck's default angle unit counts them, so
          // that '20. 90.' is 90 degrees in the files.
          s.rotationDeg += m.rotation / UnitSet::DefaultFactor(7);
        }
        if (c.type == 4) {
          double angle = m.Curvature() * m.length;
          if (m.kind == ModelKind::EPrism) {
            double beta = m.p / std::sqrt(m.p * m.p + m.mass * m.mass);
            // The electric field, in V/m, that bends a particle of this momentum and speed on the
            // arc; it is shown in kV/cm.
            double e0 = m.length != 0.0 ? m.p * 1e9 * beta * m.Curvature() / std::fabs(m.charge) : 0.0;
            s.words[1] = e0 / 1e5;  // kV/cm
          } else {
            s.words[1] = out.ToUnit(Quantity::Field, m.field);
          }
          s.words[3] = out.ToUnit(Quantity::Angle, angle);
        }
        if (c.type == 11) s.words[2] = out.ToUnit(Quantity::Momentum, s.p * kRigidityPerGeV);
      }
      // A failure stops the run at this card, and elements already passed to the sink keep the
      // states they were given.
      if (!s.sigma.AllFinite() || !s.r1.AllFinite() || !std::isfinite(s.z) || !std::isfinite(s.p) ||
          (secondOrder && !map.AllFinite()))
        return Fail(error, c, "the beam line gives a result that is not finite here");
      if (!Bounded(s) || (secondOrder && !Bounded(map)))
        return Fail(error, c, "the beam grows beyond any size here (check fields and lengths)");
    }
    // Floor position and angles are recorded for every element, whether switched off or not.
    for (int k = 0; k < 3; ++k) s.floor[k] = frame.pos[k];
    s.theta = frame.Theta();
    s.phi = frame.Phi();
    if (secondOrder) {
      // The map's quadratic coefficients are passed flattened, 21 per coordinate; without
      // secondOrder the sink gets a null pointer.
      for (int i = 0; i < 6; ++i)
        for (int q = 0; q < 21; ++q) t[static_cast<size_t>(i * 21 + q)] = map.v[i].QuadraticAt(q);
    }
    sink.Element(ei, s, secondOrder ? &t : nullptr);
  }
  return true;
}

}  // namespace kalv
