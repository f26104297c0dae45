#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "EnvelopeDataSet.h"
#include "RunFixture.h"

using fixtures::TempFile;
using runfixture::Beam;
using runfixture::Rec;

namespace {

// ---- HermiteInterpolate -----------------------------------------------------

TEST(HermiteInterpolate, OutsideAndDegenerateTablesGiveZero) {
  const float z[] = {0, 1, 2}, v[] = {5, 6, 7}, s[] = {1, 1, 1};
  EXPECT_EQ(EnvelopeDataSet::HermiteInterpolate(z, v, s, 1, 0.0f), 0.0f) << "n < 2";
  EXPECT_EQ(EnvelopeDataSet::HermiteInterpolate(z, v, s, 3, -0.01f), 0.0f);
  EXPECT_EQ(EnvelopeDataSet::HermiteInterpolate(z, v, s, 3, 2.01f), 0.0f);
  // Nodes give the table values, the last one included.
  for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(EnvelopeDataSet::HermiteInterpolate(z, v, s, 3, z[i]), v[i]) << i;
}

TEST(HermiteInterpolate, ReproducesACubicWithExactSlopes) {
  auto f = [](float x) { return 2 * x * x * x - 3 * x * x + x - 4; };
  auto df = [](float x) { return 6 * x * x - 6 * x + 1; };
  std::vector<float> z = {-1.0f, 0.5f, 1.25f, 3.0f}, v, s;
  for (float x : z) {
    v.push_back(f(x));
    s.push_back(df(x));
  }
  for (float x = -1.0f; x <= 3.0f; x += 0.1f)
    EXPECT_NEAR(EnvelopeDataSet::HermiteInterpolate(z.data(), v.data(), s.data(), 4, x), f(x), 2e-4f) << x;
}

TEST(HermiteInterpolate, SlopesBendTheCurveAwayFromLinear) {
  const float z[] = {0, 2}, v[] = {0, 2}, s[] = {3, 3};
  // Linear would give 0.5 at the quarter point; slopes 3 at both ends lift
  // it (0.875), flat ends lower it (0.3125); the midpoint stays 1.
  float q = EnvelopeDataSet::HermiteInterpolate(z, v, s, 2, 0.5f);
  EXPECT_GT(q, 0.5f + 0.1f);
  const float flat[] = {0, 0};
  EXPECT_FLOAT_EQ(EnvelopeDataSet::HermiteInterpolate(z, v, flat, 2, 1.0f), 1.0f);
  EXPECT_LT(EnvelopeDataSet::HermiteInterpolate(z, v, flat, 2, 0.5f), 0.5f);
}

TEST(HermiteInterpolate, ZeroIntervalGivesTheLeftValue) {
  const float z[] = {1, 1}, v[] = {4, 9}, s[] = {0, 0};
  EXPECT_EQ(EnvelopeDataSet::HermiteInterpolate(z, v, s, 2, 1.0f), 4.0f);
}

// ---- point collection and sampling -----------------------------------------

struct RunFile {
  TempFile file;
  EnvelopeDataSet set;
  explicit RunFile(const std::vector<Rec>& recs, const std::string& name = "envelope_run.dat",
               const std::string& header = runfixture::DefaultHeader())
      : file(name, runfixture::File(recs, header)), set(name, "", "no_deck.dat") {}
};

struct Envelopes {
  std::vector<float> x, y, dx, dy, l;
  int32_t last = 0;
  Envelopes(EnvelopeDataSet& set, float zmin, float zmax, int32_t n, int file = 0)
      : x(n + 1, -7), y(n + 1, -7), dx(n + 1, -7), dy(n + 1, -7), l(n + 1, -7) {
    last = set.SampleEnvelopes(file, zmin, zmax, n, x.data(), y.data(), dx.data(), dy.data(), l.data());
  }
};

TEST(SampleEnvelopes, ConstantBeamAndTheGrid) {
  RunFile run({Beam(1, 0.0f, 3.0f, 2.0f), Beam(3, 1.0f, 3.0f, 2.0f), Beam(3, 2.0f, 3.0f, 2.0f)});
  Envelopes e(run.set, 0.0f, 2.5f, 5);  // step 0.5: z 0, .5, 1, 1.5, 2 then 2.5 beyond
  EXPECT_EQ(e.last, 4);
  for (int k = 0; k <= 4; ++k) {
    EXPECT_FLOAT_EQ(e.x[k], 3.0f) << k;
    EXPECT_FLOAT_EQ(e.y[k], 2.0f) << k;
  }
  EXPECT_EQ(e.x[5], -7.0f) << "nothing written past the last point";
  // The grid runs to its end when the points reach far enough, and its last
  // point is zmax itself: a line that ends there is sampled to its end.
  Envelopes whole(run.set, 0.0f, 1.0f, 3);
  EXPECT_EQ(whole.last, 3);
  Envelopes toTheEnd(run.set, 0.0f, 2.0f, 7);
  EXPECT_EQ(toTheEnd.last, 7);
  EXPECT_FLOAT_EQ(toTheEnd.x[7], 3.0f);
  // A grid that starts beyond the line fills nothing.
  Envelopes beyond(run.set, 5.0f, 6.0f, 3);
  EXPECT_EQ(beyond.last, -1);
  EXPECT_EQ(beyond.x[0], -7.0f);
}

TEST(SampleEnvelopes, NoDataAndFewPoints) {
  TempFile empty("envelope_empty.dat", runfixture::DefaultHeader());
  EnvelopeDataSet none("envelope_empty.dat", "", "no_deck.dat");
  std::vector<float> a(4, -7);
  EXPECT_EQ(none.SampleEnvelopes(0, 0, 1, 3, a.data(), a.data(), a.data(), a.data(), a.data()), 0);
  EXPECT_EQ(a[0], -7.0f);
  EXPECT_EQ(none.NextSlit(nullptr, nullptr, nullptr, nullptr), 0);

  RunFile one({Beam(1, 0.0f, 3.0f, 2.0f)});
  Envelopes e(one.set, 0.0f, 0.0f, 3);  // step 0: every grid z is 0
  EXPECT_EQ(e.last, 3);
  EXPECT_EQ(e.x[0], 0.0f) << "fewer than two points sample as 0";
}

TEST(PointCollection, CorrelationAndMatrixReplaceTheBeamPoint) {
  // 1 -> 12 -> 14 at one z give one point, the matrix record's; with it a
  // drift further on. Had the records made three points, z would step by
  // 0.0001 and the size at z = 0 would be the beam record's 1.0.
  RunFile run({Beam(1, 0.0f, 1.0f, 1.0f), Beam(12, 0.0f, 2.0f, 2.0f), Beam(14, 0.0f, 4.0f, 4.0f),
           Beam(3, 1.0f, 4.0f, 4.0f)});
  Envelopes e(run.set, 0.0f, 1.0f, 2);
  EXPECT_FLOAT_EQ(e.x[0], 4.0f);
  EXPECT_FLOAT_EQ(e.x[1], 4.0f);
}

TEST(PointCollection, LeadingCorrelationRecordTakesIndexZero) {
  RunFile run({Beam(12, 0.0f, 2.0f, 2.0f), Beam(3, 1.0f, 2.0f, 2.0f)});
  Envelopes e(run.set, 0.0f, 2.0f, 2);
  EXPECT_EQ(e.last, 1);
  EXPECT_FLOAT_EQ(e.x[0], 2.0f);
}

TEST(PointCollection, ElementsAtOneZAreSpreadApart) {
  // A thin element at z = 1 between two drifts: points 0, 1, 1.0001, 2.
  RunFile run({Beam(1, 0.0f, 1.0f, 1.0f), Beam(3, 1.0f, 1.0f, 1.0f), Beam(5, 1.0f, 5.0f, 1.0f),
           Beam(3, 2.0f, 5.0f, 1.0f)});
  Envelopes e(run.set, 0.0f, 2.0f, 2000);  // step 0.001
  EXPECT_NEAR(e.x[999], 1.0f, 1e-3f) << "just before the thin element";
  EXPECT_NEAR(e.x[1002], 5.0f, 1e-3f) << "just past it";
  for (int k = 0; k <= e.last; ++k) ASSERT_TRUE(std::isfinite(e.x[k])) << k;
}

TEST(PointCollection, PointsCloserThanATenthOfAMillimetreAreMovedApart) {
  // Each case: the records' types and z, and the z the points keep. A point
  // less than 0.0009 past the one stored last (also one behind it, also a
  // replacing point against the one it replaces) gets 0.0001 more; the
  // first point never does.
  const float n = 0.0001f;
  struct Case {
    const char* what;
    std::vector<std::pair<int32_t, float>> records;
    std::vector<float> points;
  } cases[] = {
      {"two elements at one z", {{1, 0}, {3, 1}, {5, 1}, {3, 2}}, {0, 1, 1 + n, 2}},
      {"half a tenth apart", {{1, 0}, {3, 1}, {5, 1.0005f}}, {0, 1, 1.0005f + n}},
      {"a millimetre apart", {{1, 0}, {3, 1}, {5, 1.001f}}, {0, 1, 1.001f}},
      {"three at one z, each against the one stored last", {{1, 0}, {3, 1}, {5, 1}, {3, 1}}, {0, 1, 1 + n, 1 + n}},
      {"close to a moved point", {{1, 0}, {3, 1}, {5, 1}, {3, 1.00095f}}, {0, 1, 1 + n, 1.00095f + n}},
      {"z going back", {{1, 0}, {3, 1}, {3, 0.5f}}, {0, 1, 0.5f + n}},
      {"the first point next to the start value", {{1, -98.9999f}, {3, 1}}, {-98.9999f, 1}},
      {"a correlation record replacing a later beam", {{1, 0}, {3, 1}, {1, 2}, {12, 2}}, {0, 1, 2 + n}},
  };
  for (const Case& c : cases) {
    std::vector<Rec> recs;
    for (const auto& r : c.records) recs.push_back(Beam(r.first, r.second, 1.0f, 1.0f));
    RunFile run(recs);
    const EnvelopeDataSet::Points& p = run.set.CollectedPoints(EnvelopeDataSet::Curves::Envelopes, 0);
    ASSERT_EQ(p.count, static_cast<int32_t>(c.points.size())) << c.what;
    for (size_t i = 0; i < c.points.size(); ++i) EXPECT_FLOAT_EQ(p.z[i], c.points[i]) << c.what << ", point " << i;
  }
  // The moved point is interpolated as its own: halfway between the two
  // points at z = 1 the size lies between theirs.
  RunFile run({Beam(1, 0.0f, 1.0f, 1.0f), Beam(3, 1.0f, 1.0f, 1.0f), Beam(5, 1.0f, 5.0f, 1.0f),
               Beam(3, 2.0f, 5.0f, 1.0f)});
  std::vector<float> x(2), y(2), dx(2), dy(2), l(2);
  const float half = 1.0f + n / 2;
  ASSERT_EQ(run.set.SampleEnvelopes(0, half, half, 1, x.data(), y.data(), dx.data(), dy.data(), l.data()), 1);
  EXPECT_GT(x[0], 1.5f);
  EXPECT_LT(x[0], 4.5f);
}

TEST(PointCollection, RotationOf90DegreesSwapsThePlanes) {
  Rec rot90{20, "    ", {{2, 90.0f}}};
  Rec rot45{20, "    ", {{2, 45.0f}}};
  auto withDispersion = [](Rec r) {
    r.words.push_back({26, 3.0f});  // R16
    r.words.push_back({32, 7.0f});  // R36
    return r;
  };
  for (bool twice : {false, true}) {
    std::vector<Rec> recs = {withDispersion(Beam(1, 0.0f, 3.0f, 2.0f))};
    if (twice) {
      recs.push_back(rot45);
      recs.push_back(rot45);
    } else {
      recs.push_back(rot90);
    }
    recs.push_back(withDispersion(Beam(3, 1.0f, 3.0f, 2.0f)));
    recs.push_back(withDispersion(Beam(3, 2.0f, 3.0f, 2.0f)));
    RunFile run(recs);
    Envelopes e(run.set, 1.0f, 2.0f, 2);
    EXPECT_NEAR(e.x[0], 2.0f, 1e-3f) << "x follows sigma y, twice=" << twice;
    EXPECT_NEAR(e.y[0], 3.0f, 1e-3f);
    EXPECT_NEAR(e.dx[0], -7.0f, 1e-3f) << "x dispersion is minus R36";
    EXPECT_NEAR(e.dy[0], 3.0f, 1e-3f);
    EXPECT_EQ(run.set.GetRotationAngle(), 0.0f) << "the sampler leaves no rotation behind";
  }
}

TEST(PointCollection, ZeroSizesAndDivisorGiveFiniteCurves) {
  Rec r = Beam(1, 0.0f, 0.0f, 0.0f);
  r.words.push_back({36, 0.0f});
  r.words.push_back({26, 5.0f});
  Rec d = Beam(3, 1.0f, 0.0f, 0.0f);
  d.words.push_back({36, 0.0f});
  RunFile run({r, d});
  Envelopes e(run.set, 0.0f, 1.0f, 4);
  for (int k = 0; k <= e.last; ++k) {
    EXPECT_EQ(e.x[k], 0.0f);
    EXPECT_EQ(e.dx[k], 0.0f) << "a zero divisor gives no dispersion";
  }
}

TEST(PointCollection, TruncatedLastRecordIsNotUsed) {
  std::string bytes = runfixture::File({Beam(1, 0.0f, 1.0f, 1.0f), Beam(3, 1.0f, 1.0f, 1.0f),
                                        Beam(3, 2.0f, 9.0f, 9.0f)});
  bytes.resize(bytes.size() - 60);
  TempFile file("envelope_cut.dat", bytes);
  EnvelopeDataSet set("envelope_cut.dat", "", "no_deck.dat");
  ASSERT_EQ(set.GetRecordCount(), 2);
  Envelopes e(set, 0.0f, 2.0f, 3);
  EXPECT_EQ(e.last, 1) << "the grid stops at the last whole record's z";
}

TEST(PointCollection, SavedRunLongerThanTheCurrentOne) {
  TempFile current("RUNA.DAT", runfixture::File({Beam(1, 0.0f, 1.0f, 1.0f), Beam(3, 1.0f, 1.0f, 1.0f)}));
  std::vector<Rec> longer;
  for (int i = 0; i < 40; ++i) longer.push_back(Beam(i ? 3 : 1, static_cast<float>(i) * 0.1f, 6.0f, 6.0f));
  TempFile saved("SAVE3.DAT", runfixture::File(longer));
  EnvelopeDataSet set("RUNA.DAT", "SAVE0.DAT", "no_deck.dat");
  ASSERT_EQ(set.GetFileCount(), 2);
  Envelopes e(set, 0.0f, 3.0f, 30, 1);
  EXPECT_EQ(e.last, 30) << "the saved run is collected whole";
  EXPECT_FLOAT_EQ(e.x[0], 6.0f);
}

// A saved run from a deck in other units is drawn in the current run's:
// each value is taken over by the units of its own header. A saved run with
// a unit that does not convert is not drawn, and is named.
TEST(PointCollection, SavedRunsAreTakenToTheUnitsOfTheRun) {
  // x 4 mm, y 2.5 mm, x dispersion 2 mm/%, bunch length 5 cm, in the
  // current run's units (mm, mrad, cm, per cent).
  auto line = [](float scaleXY, float scaleL, float dispersion, float scaleZ = 1) {
    std::vector<Rec> recs;
    for (int z = 0; z <= 4; ++z) {
      Rec r = Beam(z ? 3 : 1, static_cast<float>(z) * scaleZ, 4.0f * scaleXY, 2.5f * scaleXY);
      r.words.push_back({17, 5.0f * scaleL});
      r.words.push_back({26, dispersion});
      recs.push_back(r);
    }
    return recs;
  };
  auto header = [](const char* xy, const char* l, const char* dp, const char* z) {
    return runfixture::Header({xy, "MR", xy, "MR", l, dp, "DEG", z, "KG", "GEV", "MEV"});
  };
  TempFile current("UNITS_RUN.DAT", runfixture::File(line(1, 1, 2.0f)));
  TempFile cm("UNSAVE0.DAT", runfixture::File(line(0.1f, 1, 0.2f), header("CM", "CM", "PC", "M")));
  TempFile mm("UNSAVE1.DAT", runfixture::File(line(1, 10, 0.2f), header("MM", "MM", "PM", "M")));
  TempFile odd("UNSAVE2.DAT", runfixture::File(line(1, 1, 2.0f), header("QQ", "CM", "PC", "M")));
  TempFile zkm("UNSAVE3.DAT", runfixture::File(line(1, 1, 2.0f, 0.001f), header("MM", "CM", "PC", "KM")));
  TempFile zcm("UNSAVE4.DAT", runfixture::File(line(1, 1, 2.0f, 100), header("MM", "CM", "PC", "CM")));
  TempFile zxx("UNSAVE5.DAT", runfixture::File(line(1, 1, 2.0f), header("MM", "CM", "PC", "XX")));
  EnvelopeDataSet set("UNITS_RUN.DAT", "UNSAVE0.DAT", "no_deck.dat");
  ASSERT_EQ(set.GetFileCount(), 7);
  struct {
    int file;
    bool drawn;
  } cases[] = {{0, true}, {1, true}, {2, true}, {3, false}, {4, true}, {5, true}, {6, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(set.GetFileName(c.file));
    EXPECT_EQ(set.IsFileDrawn(c.file), c.drawn);
    Envelopes e(set, 0.0f, 4.0f, 8, c.file);
    if (!c.drawn) {
      EXPECT_EQ(e.last, 0);
      EXPECT_EQ(e.x[0], -7.0f) << "nothing sampled";
      continue;
    }
    ASSERT_EQ(e.last, 8);
    for (int k = 0; k <= 8; ++k) {
      EXPECT_NEAR(e.x[k], 4.0f, 1e-4f) << k;
      EXPECT_NEAR(e.y[k], 2.5f, 1e-4f) << k;
      EXPECT_NEAR(e.dx[k], 2.0f, 1e-4f) << k;
      EXPECT_NEAR(e.l[k], 5.0f, 1e-4f) << k;
    }
  }
  const auto left = set.LeftOutRuns();
  ASSERT_EQ(left.size(), 2u);
  EXPECT_EQ(left[0].name, "UNSAVE2.DAT");
  EXPECT_EQ(left[0].savedUnit, "QQ");
  EXPECT_EQ(left[0].currentUnit, "mm");
  EXPECT_EQ(left[1].name, "UNSAVE5.DAT");
  EXPECT_EQ(left[1].savedUnit, "XX");
  EXPECT_EQ(left[1].currentUnit, "m");
}

TEST(SampleCentroids, AxisShiftCountsAndRotationApplies) {
  Rec b = Beam(1, 0.0f, 1.0f, 1.0f);
  b.words.push_back({7, 2.0f});
  Rec shift{7, "    ", {{6, 1.0f}, {7, 2.0f}, {9, 0.5f}}};
  Rec end{3, "    ", {{6, 2.0f}, {7, 2.0f}, {9, 0.5f}}};
  RunFile run({b, shift, end});
  std::vector<float> x(4), y(4);
  EXPECT_EQ(run.set.SampleCentroids(0, 0.0f, 3.0f, 3, x.data(), y.data()), 2);
  EXPECT_FLOAT_EQ(x[0], 2.0f);
  EXPECT_FLOAT_EQ(y[1], 0.5f) << "the type-7 record is a point of the centroids";
}

TEST(SampleRays, RestartAtASecondBeam) {
  auto ray = [](int32_t type, float z, float sx, float r11) {
    Rec r = Beam(type, z, sx, 1.0f);
    r.words.push_back({24, r11});  // R11
    r.words.push_back({30, 1.0f});  // R33
    return r;
  };
  RunFile run({ray(1, 0.0f, 2.0f, 1.0f), ray(3, 1.0f, 2.0f, -1.5f), ray(1, 2.0f, 5.0f, 1.0f), ray(3, 3.0f, 5.0f, 1.0f)});
  std::vector<float> xc(5), xs(5), yc(5), ys(5);
  ASSERT_EQ(run.set.SampleRays(0, 0.0f, 3.0f, 3, xc.data(), xs.data(), yc.data(), ys.data()), 3);
  EXPECT_FLOAT_EQ(xc[0], 2.0f);
  EXPECT_FLOAT_EQ(xc[1], 3.0f) << "magnitude of -1.5 * 2";
  EXPECT_FLOAT_EQ(xc[3], 5.0f) << "restarted from the second beam";
}

// A line of thousands of elements on a few hundred pixels: each pixel
// column keeps what the curve covers there (its lowest and highest value),
// with at most four points, and no column is left out.
TEST(TraceCurve, ACrowdedLineKeepsTheRangeOfEachColumn) {
  std::vector<Rec> recs;
  const int elements = 6000;
  for (int i = 0; i <= elements; ++i)
    recs.push_back(Beam(i ? 3 : 1, static_cast<float>(i) * 0.001f, i % 2 ? 3.0f : 1.0f, 2.0f));
  RunFile run(recs);
  const double zPixels = 100.0;  // 600 columns for the 6 m
  const auto& line = run.set.TraceCurve(EnvelopeDataSet::Curves::Envelopes, 0, 0, 0.0f, 6.0f, zPixels, 50.0);
  ASSERT_FALSE(line.empty());
  EXPECT_LE(line.size(), 4u * 601u);
  std::vector<float> low(601, 99.0f), high(601, -99.0f);
  for (const auto& p : line) {
    ASSERT_FALSE(std::isnan(p.value));
    const size_t column = static_cast<size_t>(p.z * zPixels);
    ASSERT_LT(column, low.size());
    low[column] = std::min(low[column], p.value);
    high[column] = std::max(high[column], p.value);
  }
  for (size_t column = 0; column < 600; ++column) {
    EXPECT_NEAR(low[column], 1.0f, 1e-3f) << column;
    EXPECT_NEAR(high[column], 3.0f, 1e-3f) << column;
  }
  // Asked again for the same drawing: the same trace, kept.
  EXPECT_EQ(&run.set.TraceCurve(EnvelopeDataSet::Curves::Envelopes, 0, 0, 0.0f, 6.0f, zPixels, 50.0), &line);
}

// A point of no value breaks the traced line around it, as the samples do.
TEST(TraceCurve, APointOfNoValueBreaksTheLine) {
  std::vector<Rec> recs;
  for (int z = 0; z <= 4; ++z) recs.push_back(Beam(z ? 3 : 1, static_cast<float>(z), z == 2 ? -1.0f : 2.0f, 2.0f));
  RunFile run(recs);
  const auto& line = run.set.TraceCurve(EnvelopeDataSet::Curves::Envelopes, 0, 0, 0.0f, 4.0f, 10.0, 10.0);
  size_t breaks = 0;
  for (const auto& p : line) {
    if (std::isnan(p.value)) {
      ++breaks;
      continue;
    }
    EXPECT_TRUE(p.z <= 1.0f || p.z >= 3.0f) << p.z;
    EXPECT_NEAR(p.value, 2.0f, 1e-4f);
  }
  EXPECT_EQ(breaks, 1u);
  EXPECT_EQ(line.front().z, 0.0f);
  EXPECT_EQ(line.back().z, 4.0f);
}

// ---- iterators ----------------------------------------------------------------

TEST(Iterators, LabelledDriftsSkipBlankLabels) {
  RunFile run({Beam(1, 0.0f, 1, 1, "BM"), Beam(3, 1.0f, 1, 1, "D1"), Beam(3, 2.0f, 1, 1), Beam(5, 2.5f, 1, 1, "Q1"),
           Beam(3, 3.0f, 1, 1, "SX")});
  float z = 0;
  char label[5];
  std::vector<std::string> seen;
  while (run.set.NextLabelledDrift(&z, label)) seen.push_back(label);
  EXPECT_EQ(seen, (std::vector<std::string>{"D1  ", "SX  "}));
  EXPECT_FLOAT_EQ(z, 3.0f);
  run.set.Rewind();
  ASSERT_EQ(run.set.NextLabelledDrift(&z, label), 1) << "a rewind starts the walk again";
  EXPECT_STREQ(label, "D1  ");
}

TEST(Iterators, SlitCodes) {
  auto slit = [](float c1, float w1, float c2, float w2, const char* label) {
    return Rec{6, label, {{2, c1}, {3, w1}, {4, c2}, {5, w2}, {6, 1.0f}}};
  };
  RunFile run({slit(1, 8, 3, 6, "S1"), slit(3, 4, 1, 5, "S2"), slit(2, 4, 1, 5, "S3"), slit(1, 2, 0, 0, "S4"),
               slit(NAN, 4, 3, 5, "S5"), slit(INFINITY, 4, 1, 5, "S6"), slit(3e9f, 4, NAN, 5, "S7"),
               slit(NAN, 4, 2, 5, "S8"), slit(4, 7, 3, 9, "S9"), slit(5, 7, 3, 9, "SA"), slit(6, 7, 1, 9, "SB"),
               slit(2, 7, 4, 9, "SC"), slit(0, 1, 0, 0, "UP"), slit(7, 4, 3, 5, "S7X"), slit(-1, 4, 3, 5, "SM")});
  // Every slit code makes a slit with its label; a jaw is drawn for the x
  // (1) and y (3) codes, from whichever place holds them. A first code that
  // is no number keeps the label and the second jaw. An update (first code
  // 0) and a first code beyond the slit codes are no slits.
  struct Want {
    float x, y;
    const char* label;
  } want[] = {{8, 6, "S1  "},     {5, 4, "S2  "},     {5, -99, "S3  "},   {2, -99, "S4  "},  {-99, 5, "S5  "},
              {5, -99, "S6  "},   {-99, -99, "S7  "}, {-99, -99, "S8  "}, {-99, 9, "S9  "},  {-99, 9, "SA  "},
              {9, -99, "SB  "},   {-99, -99, "SC  "}};
  float z, x, y;
  char label[5];
  for (const Want& w : want) {
    ASSERT_EQ(run.set.NextSlit(&z, &x, &y, label), 1) << w.label;
    EXPECT_EQ(x, w.x) << w.label;
    EXPECT_EQ(y, w.y) << w.label;
    EXPECT_STREQ(label, w.label);
  }
  EXPECT_EQ(run.set.NextSlit(&z, &x, &y, label), 0) << "an update, a code 7 and a code -1 are skipped";
}

TEST(Iterators, ConstraintPairs) {
  auto constraint = [](float p1, float p2, float value, float z) {
    return Rec{10, "W", {{2, p1}, {3, p2}, {4, value}, {6, 99.0f}, {7, z}}};
  };
  RunFile run({constraint(1, 3, 1, 0.5f), constraint(1, 1, 2, 1), constraint(3, 3, 3, 2), constraint(0, 1, 4, 3),
           constraint(0, 3, 5, 4), constraint(5, 5, 6, 5), constraint(2, 1, 7, 6)});
  int32_t kind;
  float z, value;
  for (int k = 1; k <= 5; ++k) {
    ASSERT_EQ(run.set.NextConstraint(&kind, &z, &value), 1);
    EXPECT_EQ(kind, k);
    EXPECT_EQ(z, static_cast<float>(k)) << "z is the constraint's own (word 7)";
    EXPECT_EQ(value, static_cast<float>(k + 1));
  }
  EXPECT_EQ(run.set.NextConstraint(&kind, &z, &value), 0);
}

struct Outline {
  int32_t bend, piece;
  float z, length, field, aperture;
  std::string label;
};

std::vector<Outline> WalkOutlines(EnvelopeDataSet& set) {
  std::vector<Outline> out;
  Outline o;
  char label[5];
  while (set.NextOutlineElement(&o.bend, &o.z, &o.length, &o.field, &o.aperture, label, &o.piece)) {
    o.label = label;
    out.push_back(o);
  }
  set.Rewind();
  return out;
}

TEST(Iterators, OutlinesAcceleratorChainsAndApertures) {
  Rec acc{11, "AC", {{2, 1.0f}, {6, 1.0f}}};
  Rec drift{3, "  ", {{6, 2.0f}}};
  Rec quad{5, "Q1", {{2, 0.3f}, {3, 4.1f}, {4, 50.0f}, {6, 3.0f}}};
  Rec aper{16, "  ", {{2, 5.0f}, {3, 25.0f}}};
  Rec bend{4, "B1", {{2, 1.6f}, {3, 9.74f}, {6, 5.0f}}};
  Rec rot{20, "  ", {{2, 90.0f}}};
  RunFile run({acc, acc, acc, drift, acc, drift, quad, aper, bend, rot, bend});
  std::vector<Outline> o = WalkOutlines(run.set);
  ASSERT_EQ(o.size(), 7u);
  EXPECT_EQ(o[0].piece, 1);
  EXPECT_EQ(o[1].piece, 2);
  EXPECT_EQ(o[2].piece, 3);
  EXPECT_EQ(o[3].piece, 1) << "a section standing alone";
  EXPECT_EQ(o[4].piece, 0);
  EXPECT_EQ(o[4].aperture, 50.0f) << "a quadrupole carries its own";
  EXPECT_EQ(o[0].aperture, 10.0f) << "the default aperture";
  EXPECT_EQ(o[5].bend, 1);
  EXPECT_EQ(o[5].aperture, 25.0f) << "set by the type-16 code 5";
  EXPECT_FLOAT_EQ(o[5].field, 9.74f);
  EXPECT_EQ(o[5].label, "B1  ");
  EXPECT_EQ(o[6].aperture, -25.0f) << "a bend in a beam turned by 90 degrees";
  EXPECT_EQ(run.set.GetRotationAngle(), 0.0f) << "the end of the walk clears the rotation";
  // A second walk after the rewind gives the same (a lone section again 1,
  // the type-16 aperture kept).
  std::vector<Outline> again = WalkOutlines(run.set);
  ASSERT_EQ(again.size(), 7u);
  EXPECT_EQ(again[4].aperture, 50.0f);
  EXPECT_EQ(again[6].aperture, -25.0f);
}

TEST(Iterators, SingleSectionIsAFirstPiece) {
  RunFile run({Rec{11, "AC", {{2, 1.0f}, {6, 1.0f}}}, Rec{3, "  ", {{6, 2.0f}}}});
  std::vector<Outline> o = WalkOutlines(run.set);
  ASSERT_EQ(o.size(), 1u);
  EXPECT_EQ(o[0].piece, 1);
}

TEST(Iterators, AWalkLeavesNothingBehindForTheNextOne) {
  // The plot stops the outline walk at its right edge and rewinds: the
  // rotation met on the way must not turn the beam of the samplers after it.
  Rec rot{20, "  ", {{2, 90.0f}}};
  Rec quad{5, "Q1", {{2, 0.3f}, {3, 4.1f}, {4, 50.0f}, {6, 2.0f}}};
  RunFile turned({Beam(1, 0.0f, 3.0f, 2.0f), rot, quad, Beam(3, 3.0f, 3.0f, 2.0f)});
  int32_t bend = 0, piece = 0;
  float z = 0, length = 0, field = 0, aperture = 0;
  char label[5];
  ASSERT_EQ(turned.set.NextOutlineElement(&bend, &z, &length, &field, &aperture, label, &piece), 1);
  turned.set.Rewind();
  EXPECT_EQ(turned.set.GetRotationAngle(), 0.0f);
  Envelopes e(turned.set, 0.0f, 3.0f, 4);
  EXPECT_NEAR(e.x[0], 3.0f, 1e-3f) << "the beam ahead of the rotation is not turned";
  EXPECT_EQ(WalkOutlines(turned.set)[0].aperture, 50.0f);

  // A line that begins and ends with an accelerator section: every walk
  // (every paint) gives the same pieces, the first section a first piece.
  Rec acc{11, "AC", {{2, 1.0f}, {6, 1.0f}}}, last{11, "AC", {{2, 1.0f}, {6, 4.0f}}};
  RunFile sections({acc, Rec{3, "  ", {{6, 2.0f}}}, quad, last}, "envelope_sections.dat");
  const std::vector<Outline> first = WalkOutlines(sections.set), second = WalkOutlines(sections.set);
  ASSERT_EQ(first.size(), 3u);
  ASSERT_EQ(second.size(), 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(second[i].piece, first[i].piece) << i;
  EXPECT_EQ(second[0].piece, 1);
}

// The slopes at the points are lengths per z unit in every unit of the
// table: sigma x' = 1 angle unit with r12 = 1 makes an x slope of (angle
// times z over x) x units per z unit, the bunch length's dp/p = 1 with r = 1
// one of (dp/p times z over l). Over one z unit between equal values the
// cubic bulges by h s / 4 at the midpoint... at t = 1/3: t s (1 - t)^2.
TEST(SlopeFactor, EveryUnitOfTheTableScalesTheSlopes) {
  const struct {
    const char *x, *angle, *z, *l, *dp;
    double slope, bunchSlope;  // x units and l units per z unit
  } cases[] = {
      {"MM", "MR", "M", "CM", "PC", 1.0, 1.0},      {"CM", "MR", "M", "CM", "PM", 0.1, 0.1},
      {"MM", "R", "M", "MM", "PC", 1000.0, 10.0},   {"MM", "DEG", "M", "MM", "PPM", 17.45329, 1e-3},
      {"CM", "MR", "CM", "CM", "N", 1e-3, 1.0},     {"MM", "MR", "MM", "MM", "PM", 1e-3, 1e-3},
      {"CM", "R", "FT", "M", "PC", 30.48, 3.048e-3},
  };
  for (const auto& c : cases) {
    Rec a = Beam(1, 0.0f, 1.0f, 1.0f), b = Beam(3, 1.0f, 1.0f, 1.0f);
    a.words.push_back({19, 1.0f});
    for (Rec* r : {&a, &b}) {
      r->words.push_back({17, 1.0f});
      r->words.push_back({18, 1.0f});
    }
    a.words.push_back({21, 1.0f});
    std::vector<std::string> units = {c.x, c.angle, c.x, c.angle, c.l, c.dp, "DEG", c.z, "KG", "GEV", "MEV"};
    RunFile run({a, b}, "envelope_units.dat", runfixture::Header(units));
    Envelopes e(run.set, 0.0f, 1.0f, 3);
    const double t = 1.0 / 3.0, bulge = t * (1 - t) * (1 - t);
    const std::string what = std::string(c.x) + " " + c.angle + " " + c.z + " " + c.l + " " + c.dp;
    EXPECT_NEAR(e.x[1], 1.0 + bulge * c.slope, 1e-5 * (1 + c.slope)) << what;
    EXPECT_NEAR(e.l[1], 1.0 + bulge * c.bunchSlope, 1e-5 * (1 + c.bunchSlope)) << what;
  }
}

}  // namespace

namespace {

// A line of beam 40 by 25 with a point every metre from 0 to 10, one word
// of the point at 5 m set as given.
std::vector<Rec> LineWithPointAt5(int word, float value) {
  std::vector<Rec> line;
  for (int z = 0; z <= 10; ++z) {
    Rec r = Beam(z == 0 ? 1 : 3, static_cast<float>(z), 40.0f, 25.0f);
    r.words.push_back({17, 5.0f});
    r.words.push_back({26, 2.0f});
    if (z == 5) r.words.push_back({word, value});
    line.push_back(r);
  }
  return line;
}

// A record size that is none (negative, huge, no number) or a record at no
// z holds no value: the samples of the intervals at that point have none
// (NaN), which the plot leaves out; every other sample is the beam's.
TEST(PointCollection, HostileValuesGiveNoSamplesAroundTheirPoint) {
  const struct {
    int word;
    std::vector<int> curves;  // 0 x, 1 y, 2 x dispersion, 3 y dispersion, 4 bunch length
  } cases[] = {
      {13, {0, 1}}, {14, {0, 1}}, {15, {0, 1}}, {16, {0, 1}}, {17, {4}}, {26, {2, 3}}, {6, {0, 1, 2, 3, 4}},
  };
  for (const auto& c : cases) {
    for (float value : {-40.0f, NAN, INFINITY, 1e30f}) {
      if (c.word == 26 && value == -40.0f) continue;  // a dispersion may be negative
      if (c.word == 6 && std::isfinite(value)) continue;  // a z, but one out of order
      RunFile run(LineWithPointAt5(c.word, value));
      Envelopes e(run.set, 0.0f, 10.0f, 100);
      const std::string what = "word " + std::to_string(c.word) + " = " + std::to_string(value);
      ASSERT_EQ(e.last, 100) << what;
      const float* curve[5] = {e.x.data(), e.y.data(), e.dx.data(), e.dy.data(), e.l.data()};
      const float plain[5] = {40.0f, 25.0f, 2.0f, 0.0f, 5.0f};
      for (int j = 0; j < 5; ++j) {
        const bool hit = std::find(c.curves.begin(), c.curves.end(), j) != c.curves.end();
        for (int k = 0; k <= 100; ++k) {
          const bool near = k >= 40 && k <= 60;  // z 4..6: the intervals at the point
          if (hit && near && k != 40 && k != 60) {
            EXPECT_TRUE(std::isnan(curve[j][k])) << what << ", curve " << j << ", z " << k / 10.0 << ": "
                                                 << curve[j][k];
          } else if (!near) {
            EXPECT_NEAR(curve[j][k], plain[j], 1e-3f) << what << ", curve " << j << ", z " << k / 10.0;
          }
        }
      }
    }
  }
}

// Elements of no length or no aperture keep their place; an aperture that is
// no size is none (NaN), not a turned beam's negative one.
TEST(Iterators, OutlinesOfHostileAperturesHaveNone) {
  RunFile run({{5, "Q1", {{2, 0.3f}, {3, 4.1f}, {4, -50.0f}, {6, 1.0f}}},
               {5, "Q2", {{2, 0.3f}, {3, 4.1f}, {4, 1e30f}, {6, 2.0f}}},
               {16, "  ", {{2, 5.0f}, {3, NAN}}},
               {4, "B1", {{2, 1.6f}, {3, 9.74f}, {6, 5.0f}}},
               {16, "  ", {{2, 5.0f}, {3, 30.0f}}},
               {19, "S1", {{2, 0.5f}, {3, 2.0f}, {6, 6.0f}}}});
  std::vector<Outline> o = WalkOutlines(run.set);
  ASSERT_EQ(o.size(), 4u);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(std::isnan(o[i].aperture)) << o[i].label << ": " << o[i].aperture;
  EXPECT_EQ(o[3].aperture, 30.0f);
}

}  // namespace
