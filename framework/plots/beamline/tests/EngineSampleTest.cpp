// The data set on what the engine stand-in wrote for its sample beam line
// (the test's set-up runs the engine in sample_run/).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "EnvelopeDataSet.h"

namespace {

// Reads the run, saved-run and deck files in sample_run/, then checks the sampled envelopes, the
// outline walk, the first slit and the drawn constraints.
TEST(EngineSample, CurvesAndMarkers) {
  EnvelopeDataSet set("sample_run/FOR002.DAT", "sample_run/SAVE0.DAT", "sample_run/FOR001.DAT");
  ASSERT_GT(set.GetRecordCount(), 10);
  const int32_t n = 320;
  std::vector<float> x(n + 1), y(n + 1), dx(n + 1), dy(n + 1), l(n + 1);
  // The return is the last grid index filled: the step is 10/320 = 0.03125 m, so a value from 101
  // to 319 means the line ends between about 3.2 m and 10 m.
  int32_t last = set.SampleEnvelopes(0, 0.0f, 10.0f, n, x.data(), y.data(), dx.data(), dy.data(), l.data());
  ASSERT_GT(last, 100);
  EXPECT_LT(last, n) << "the sample line is shorter than 10 m";
  for (int k = 0; k <= last; ++k) {
    ASSERT_TRUE(std::isfinite(x[k]) && std::isfinite(y[k]) && std::isfinite(dx[k])) << k;
    ASSERT_GT(x[k], 0.0f) << k;
    ASSERT_GT(y[k], 0.0f) << k;
  }
  EXPECT_NEAR(x[0], 2.0f, 1e-3f) << "the beam card's sigma x";
  // The bend makes dispersion: zero before it, not after.
  EXPECT_NEAR(dx[0], 0.0f, 1e-6f);
  EXPECT_GT(std::fabs(dx[last]), 0.01f);

  std::vector<std::string> outlines;
  int32_t bend, piece;
  float z, length, field, aperture;
  char label[5];
  while (set.NextOutlineElement(&bend, &z, &length, &field, &aperture, label, &piece)) outlines.push_back(label);
  // Each walk ends with Rewind so that the next iterator starts again from the first record;
  // labels come back padded with blanks to four characters.
  set.Rewind();
  EXPECT_EQ(outlines, (std::vector<std::string>{"QT1 ", "QT2 ", "QT3 ", "B1  ", "SX1 "}));

  float xh, yh;
  // A return of 1 means a slit was found, with its x and y jaws written out.
  ASSERT_EQ(set.NextSlit(&z, &xh, &yh, label), 1);
  EXPECT_STREQ(label, "SL1 ");
  EXPECT_EQ(xh, 8.0f);
  EXPECT_EQ(yh, 6.0f);
  set.Rewind();

  int32_t kind;
  float value;
  std::vector<int32_t> kinds;
  while (set.NextConstraint(&kind, &z, &value)) kinds.push_back(kind);
  set.Rewind();
  EXPECT_EQ(kinds, (std::vector<int32_t>{1})) << "W3 (1, 1); W1 and W2 are fit pairs not drawn";
}

}  // namespace
