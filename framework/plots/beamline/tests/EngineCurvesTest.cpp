// The curves inside elements, on the engine stand-in's own run of a beam
// through a bend, a quadrupole and a long drift with a waist: the samples
// and the traced lines against the beam carried by the closed forms from
// the element's entrance (the sigma matrix, the dispersion, the centroid
// and the rays), which the records give only at the elements' ends.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "EngineDeckReader.h"
#include "EngineRun.h"
#include "EnvelopeDataSet.h"

#ifdef _WIN32
#include <direct.h>
#else
#include <sys/stat.h>
#endif

namespace {

using Curves = EnvelopeDataSet::Curves;

constexpr const char* kFolder = "engine_curves";

// Lengths in mm, angles in mrad, z in m. The shift gives the beam a
// centroid, the bend a dispersion; QF (0.8 T at 30 mm, 1 GeV/c) makes a
// waist 0.33 m into the 4 m drift; Q2, long and strong, a waist of y inside
// it.
const char kDeck[] =
    "/*PLOT* curves inside elements/\r\n 0\r\n15. 1. /MM/ ;\r\n15. 3. /MM/ ;\r\n"
    "1. 2.0 1.0 2.0 1.0 1.0 0.1 1.0 /BM/ ;\r\n7. 0.5 0.3 -0.2 0.4 0. 0. ;\r\n4. 1.0 10.0 0.0 /B1/ ;\r\n"
    "5. 0.3 8.0 30. /QF/ ;\r\n3. 4.0 /D1/ ;\r\n5. 1.5 -3.0 30. /Q2/ ;\r\nSENTINEL\r\nSENTINEL\r\n";

std::string Path(const char* name) { return std::string(kFolder) + "/" + name; }

bool RunEngine() {
#ifdef _WIN32
  _mkdir(kFolder);
#else
  mkdir(kFolder, 0755);
#endif
  std::ofstream(Path("FOR001.DAT"), std::ios::binary) << kDeck;
  kalv::EngineDeckReader source;
  kalv::EngineRun run(source);
  const kalv::RunOutcome outcome = run.Run(kalv::RunMode::Graphic, std::string(kFolder) + "/");
  EXPECT_EQ(outcome.status, kalv::kRunDone) << outcome.message;
  return outcome.status == kalv::kRunDone;
}

// One plane's beam at an element's entrance, as its record gives it: the
// sigma matrix, the dispersion, the centroid and the R terms of the rays.
struct Plane {
  double s11, s12, s22, d, dp, c, cp, r11, r21, r12, r22;
};
struct Entry {
  float z;
  Plane x, y;
};

// The records' words read at their offsets.
struct Words {
  std::vector<unsigned char> bytes;
  explicit Words(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  size_t Count() const { return bytes.size() < 50 ? 0 : (bytes.size() - 50) / 170; }
  int32_t Type(size_t record) const {
    int32_t v;
    std::memcpy(&v, &bytes[50 + 170 * record], 4);
    return v;
  }
  double Word(size_t record, int w) const {
    float v;
    std::memcpy(&v, &bytes[50 + 170 * record + 4 * static_cast<size_t>(w)], 4);
    return v;
  }
  Entry EntryAt(size_t record) const {
    auto plane = [&](int size, int angle, int corr, int disp, int centre, int r) {
      const double a = Word(record, size), b = Word(record, angle), k = Word(record, corr);
      return Plane{a * a,
                   a * b * k,
                   b * b,
                   Word(record, disp),
                   Word(record, disp + 3),
                   Word(record, centre),
                   Word(record, centre + 1),
                   Word(record, r),
                   Word(record, r + 3),
                   Word(record, r + 1),
                   Word(record, r + 4)};
    };
    return {static_cast<float>(Word(record, 6)), plane(13, 14, 19, 26, 7, 24), plane(15, 16, 20, 32, 9, 30)};
  }
  // The record of the element labelled so.
  size_t Find(const char* label) const {
    for (size_t r = 0; r < Count(); ++r)
      if (std::memcmp(&bytes[50 + 170 * r + 4], label, 2) == 0) return r;
    return Count();
  }
};

// A plane's first-order matrix over a length s (m) of the element: a drift
// (k2 0), a focusing (k2 > 0) or a defocusing (k2 < 0) quadrupole, in mm
// and mrad.
struct Matrix {
  double m11, m12, m21, m22;
};
Matrix Through(double k2, double s) {
  if (k2 == 0.0) return {1, s, 0, 1};
  const double k = std::sqrt(std::fabs(k2)), a = k * s;
  if (k2 > 0) return {std::cos(a), std::sin(a) / k, -k * std::sin(a), std::cos(a)};
  return {std::cosh(a), std::sinh(a) / k, k * std::sinh(a), std::cosh(a)};
}

// The closed-form curves of a plane at s into the element: envelope,
// dispersion, centroid, cosine-like and sine-like R terms.
struct Closed {
  double size, dispersion, centroid, cosine, sine;
};
Closed Carried(const Plane& p, double k2, double s) {
  const Matrix m = Through(k2, s);
  const double s11 = m.m11 * m.m11 * p.s11 + 2 * m.m11 * m.m12 * p.s12 + m.m12 * m.m12 * p.s22;
  return {std::sqrt(s11), m.m11 * p.d + m.m12 * p.dp, m.m11 * p.c + m.m12 * p.cp, m.m11 * p.r11 + m.m12 * p.r21,
          m.m11 * p.r12 + m.m12 * p.r22};
}

class EngineCurves : public ::testing::Test {
protected:
  static void SetUpTestSuite() { ran = RunEngine(); }
  static bool ran;
};
bool EngineCurves::ran = false;

// The quadrupoles' strength: k^2 = B / (a B rho), 0.8 T (QF) and -0.3 T
// (Q2) at 0.03 m for 1 GeV/c (3.335641 T m).
constexpr double kQuadK2 = 0.8 / (0.03 * 3.335641), kQ2K2 = -0.3 / (0.03 * 3.335641);

struct Element {
  const char* label;     // the element
  const char* before;    // the record at its entrance
  double k2x, k2y;
};
const Element kElements[] = {{"D1", "QF", 0.0, 0.0}, {"QF", "B1", kQuadK2, -kQuadK2}, {"Q2", "D1", kQ2K2, -kQ2K2}};

TEST_F(EngineCurves, SamplesInsideADriftAndAQuadrupoleAreTheBeamCarriedThrough) {
  ASSERT_TRUE(ran);
  const Words words(Path("FOR002.DAT"));
  EnvelopeDataSet set(Path("FOR002.DAT"), "", Path("FOR001.DAT"));
  ASSERT_GT(set.GetRecordCount(), 0);
  const float beamX0 = 2.0f, beamXp0 = 1.0f, beamY0 = 2.0f, beamYp0 = 1.0f;
  for (const Element& e : kElements) {
    SCOPED_TRACE(e.label);
    const size_t at = words.Find(e.label), from = words.Find(e.before);
    ASSERT_LT(at, words.Count());
    const Entry entry = words.EntryAt(from);
    const float z0 = entry.z, z1 = static_cast<float>(words.Word(at, 6));
    // A grid across the element alone, its ends excluded.
    const int32_t n = 64;
    const float zmin = z0 + (z1 - z0) / 128, zmax = z1 - (z1 - z0) / 128;
    std::vector<float> v[5];
    for (auto& c : v) c.assign(n + 1, -7.0f);
    ASSERT_EQ(set.SampleEnvelopes(0, zmin, zmax, n, v[0].data(), v[1].data(), v[2].data(), v[3].data(), v[4].data()), n);
    std::vector<float> cx(n + 1), cy(n + 1), rays[4];
    ASSERT_EQ(set.SampleCentroids(0, zmin, zmax, n, cx.data(), cy.data()), n);
    for (auto& r : rays) r.assign(n + 1, 0.0f);
    ASSERT_EQ(set.SampleRays(0, zmin, zmax, n, rays[0].data(), rays[1].data(), rays[2].data(), rays[3].data()), n);
    // Each curve within two parts in a thousand, and near a zero within the
    // digits of the records' floats at the curve's largest value.
    double largest = 0.0;
    for (int k = 0; k <= n; ++k) {
      const double s = (zmin + (zmax - zmin) * static_cast<float>(k) / n) - z0;
      for (const Closed& c : {Carried(entry.x, e.k2x, s), Carried(entry.y, e.k2y, s)})
        for (double v : {c.size, c.dispersion, c.centroid, c.cosine * 2.0, c.sine})
          largest = std::fmax(largest, std::fabs(v));
    }
    for (int k = 0; k <= n; ++k) {
      const float z = zmin + (zmax - zmin) * static_cast<float>(k) / n;
      const double s = z - z0;
      const Closed x = Carried(entry.x, e.k2x, s), y = Carried(entry.y, e.k2y, s);
      auto near = [largest](double got, double want) {
        return std::fabs(got - want) <= 2e-3 * std::fabs(want) + 5e-5 * largest + 1e-4;
      };
      const std::string where = "z " + std::to_string(z);
      EXPECT_PRED2(near, v[0][k], x.size) << where << ": x envelope";
      EXPECT_PRED2(near, v[1][k], y.size) << where << ": y envelope";
      EXPECT_PRED2(near, v[2][k], x.dispersion) << where << ": x dispersion";
      EXPECT_PRED2(near, v[3][k], y.dispersion) << where << ": y dispersion";
      EXPECT_PRED2(near, cx[k], x.centroid) << where << ": x centroid";
      EXPECT_PRED2(near, cy[k], y.centroid) << where << ": y centroid";
      EXPECT_PRED2(near, rays[0][k], std::fabs(x.cosine * beamX0)) << where << ": x cosine-like ray";
      EXPECT_PRED2(near, rays[1][k], std::fabs(x.sine * beamXp0)) << where << ": x sine-like ray";
      EXPECT_PRED2(near, rays[2][k], std::fabs(y.cosine * beamY0)) << where << ": y cosine-like ray";
      EXPECT_PRED2(near, rays[3][k], std::fabs(y.sine * beamYp0)) << where << ": y sine-like ray";
    }
  }
  // The drift's waist: 0.473 mm, 0.328 m behind QF.
  const Entry qf = words.EntryAt(words.Find("QF"));
  const double waistS = -qf.x.s12 / qf.x.s22;
  const float waistZ = qf.z + static_cast<float>(waistS);
  std::vector<float> one[5];
  for (auto& c : one) c.assign(2, 0.0f);
  set.SampleEnvelopes(0, waistZ, waistZ, 1, one[0].data(), one[1].data(), one[2].data(), one[3].data(), one[4].data());
  EXPECT_NEAR(one[0][0], std::sqrt(qf.x.s11 - qf.x.s12 * qf.x.s12 / qf.x.s22), 1e-3);
  EXPECT_NEAR(one[0][0], 0.473, 2e-3);
}

// The traced lines, as the plot draws them: every chord stays within half
// a pixel (and the pixels' rounding) of the beam, from the line's start to
// its end, at a screen's and a printer's scale.
TEST_F(EngineCurves, TracedLinesStayWithinAPixelOfTheBeam) {
  ASSERT_TRUE(ran);
  const Words words(Path("FOR002.DAT"));
  EnvelopeDataSet set(Path("FOR002.DAT"), "", Path("FOR001.DAT"));
  const Entry qf = words.EntryAt(words.Find("QF"));
  const float drift0 = qf.z, drift1 = static_cast<float>(words.Word(words.Find("D1"), 6));
  const float end = static_cast<float>(words.Word(words.Find("Q2"), 6));
  struct Case {
    Curves which;
    int curve;
    double amplitude;  // the full scale of the half height, in mm
  } cases[] = {{Curves::Envelopes, 0, 0.5}, {Curves::Envelopes, 0, 2.0}, {Curves::Envelopes, 0, 20.0}, {Curves::Envelopes, 1, 40.0},
               {Curves::Envelopes, 2, 5.0},  {Curves::Centroids, 0, 6.0},  {Curves::Rays, 0, 20.0},
               {Curves::Rays, 1, 20.0}};
  for (double width : {640.0, 4800.0}) {
    const double zPixels = width / 8.0, half = width * 0.33;
    for (const Case& c : cases) {
      SCOPED_TRACE("width " + std::to_string(width) + ", kind " + std::to_string(static_cast<int>(c.which)) +
                   ", curve " + std::to_string(c.curve) + ", amplitude " + std::to_string(c.amplitude));
      const double valuePixels = half / c.amplitude;
      const auto& line = set.TraceCurve(c.which, 0, c.curve, 0.0f, 8.0f, zPixels, valuePixels);
      ASSERT_GT(line.size(), 10u);
      EXPECT_EQ(line.front().z, 0.0f) << "from the beam card";
      EXPECT_EQ(line.back().z, end) << "to the line's end, no further";
      EXPECT_LE(line.size(), static_cast<size_t>(4 * width * end / 8.0 + 16)) << "at most four per column";
      // Inside the drift every chord's points against the closed form.
      double worst = 0.0;
      for (size_t i = 1; i < line.size(); ++i) {
        const auto &a = line[i - 1], &b = line[i];
        if (a.z < drift0 || b.z > drift1 || b.z <= a.z || std::isnan(a.value) || std::isnan(b.value)) continue;
        for (double t : {0.25, 0.5, 0.75}) {
          const double z = a.z + t * (b.z - a.z);
          const Closed x = Carried(qf.x, 0.0, z - drift0), y = Carried(qf.y, 0.0, z - drift0);
          double want = 0.0;
          switch (c.which) {
            case Curves::Envelopes: want = c.curve == 0 ? x.size : c.curve == 1 ? y.size : x.dispersion; break;
            case Curves::Centroids: want = x.centroid; break;
            case Curves::Rays: want = std::fabs(c.curve == 0 ? x.cosine * 2.0 : x.sine * 1.0); break;
          }
          const double chord = a.value + t * (b.value - a.value);
          worst = std::fmax(worst, std::fabs(chord - want) * valuePixels);
        }
      }
      EXPECT_LE(worst, 0.55) << "pixels off the beam";
    }
  }
}

// Below the line's start there is no beam: nothing is sampled or traced
// there, and the curve starts where the beam does.
TEST_F(EngineCurves, NothingStandsBeforeTheLineStarts) {
  ASSERT_TRUE(ran);
  EnvelopeDataSet set(Path("FOR002.DAT"), "", Path("FOR001.DAT"));
  const int32_t n = 20;
  std::vector<float> v[5];
  for (auto& c : v) c.assign(n + 1, -7.0f);
  ASSERT_EQ(set.SampleEnvelopes(0, -2.0f, 2.0f, n, v[0].data(), v[1].data(), v[2].data(), v[3].data(), v[4].data()), n);
  for (int k = 0; k < 10; ++k)
    for (int j = 0; j < 5; ++j) EXPECT_TRUE(std::isnan(v[j][k])) << "z " << -2.0 + 0.2 * k << ", curve " << j;
  EXPECT_NEAR(v[0][10], 2.0f, 1e-4f) << "the beam card at z 0";
  const auto& line = set.TraceCurve(Curves::Envelopes, 0, 0, -2.0f, 2.0f, 160.0, 50.0);
  ASSERT_FALSE(line.empty());
  EXPECT_EQ(line.front().z, 0.0f);
  EXPECT_NEAR(line.front().value, 2.0f, 1e-4f);
  for (const auto& p : line) EXPECT_FALSE(std::isnan(p.value)) << p.z;
}

}  // namespace
