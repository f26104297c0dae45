// The beam-information texts on one-record files written byte by byte.
#include <cmath>
#include <cstring>
#include <map>

#include <gtest/gtest.h>

#include "Fixtures.h"
#include "GraphicDataReader.h"

using fixtures::Bytes;
using fixtures::TempFile;

namespace {

// Words of the record layout: centroid 7-10, sizes 13-16, dp/p 18,
// correlations 19-20, transfer terms 24-35 (R11 R12 R16 R21 R22 R26 R33 R34
// R36 R43 R44 R46).
enum Word { kX0 = 7, kX0p, kY0, kY0p, kSx = 13, kSxp, kSy, kSyp, kDpp = 18, kR12c, kR34c, kR11 = 24 };

// Header of unit names, one quadrupole record at 50 with its trailer.
std::string OneElement(const std::string& units, const std::map<int, float>& words) {
  Bytes b(50);
  b.Text(0, units).Text(48, "\r\n").Resize(220);
  b.Int32(50, 5).Text(54, "Q1  ").Float(50 + 4 * 6, 1.5f);
  for (const auto& w : words) b.Float(50 + 4 * static_cast<size_t>(w.first), w.second);
  b.Text(50 + 168, "\r\n");
  return b.str();
}

const char* const kCmMrad = "CM  MR  CM  MR  CM  PC  DEG M   KG  XX  GEV ";

std::map<int, float> SampleBeam() {
  std::map<int, float> w = {{kX0, 0.1f},  {kX0p, -0.2f}, {kY0, 0.0f},    {kY0p, 1.25f}, {kSx, 2.0f},
                            {kSxp, 3.0f}, {kSy, 0.5f},   {kSyp, 4.0f},   {kDpp, 0.1f},  {kR12c, 0.5f},
                            {kR34c, -0.25f}};
  const float r[12] = {1.0f, 0.5f, 0.125f, -0.75f, 1.0f, 0.0625f, 2.0f, -1.5f, 0.0f, 0.25f, 0.5f, -0.03125f};
  for (int i = 0; i < 12; ++i) w[kR11 + i] = r[i];
  return w;
}

class BeamInfoTexts : public ::testing::Test {
protected:
  void Open(const std::string& units, const std::map<int, float>& words) {
    file.Write(OneElement(units, words));
    reader.reset(new GraphicDataReader(file.path(), "", file.path()));
    ASSERT_EQ(reader->GetRecordCount(), 1);
    ASSERT_NE(reader->Next(), nullptr);
  }
  TempFile file{"gdr_beaminfo.dat"};
  std::unique_ptr<GraphicDataReader> reader;
};

// One beam in every unit the header may name: 2 mm and 1 mrad with r12 0.6
// in x (beta 2.5 m), 2 mm and 4 mrad in y (0.5 m). Beta is shown in the
// unit of z whatever the transverse units are; where a unit is not known
// (one a deck gave by its factor alone) beta stays in x unit per x' unit
// and says so.
struct UnitCase {
  const char *x, *angle, *z;  // header names
  float sigma, sigmaP;        // 2 mm and 1 mrad in the x and x' units
  const char* line;           // the Twiss line
};
constexpr float kMradInDeg = 0.001f / 0.01745329f;
const UnitCase kUnitCases[] = {
    {"MM", "MR", "M", 2.0f, 1.0f, "  -0.75000    2.50000 m      0.00000    0.50000 m"},
    {"CM", "MR", "M", 0.2f, 1.0f, "  -0.75000    2.50000 m      0.00000    0.50000 m"},
    {"MM", "R", "M", 2.0f, 0.001f, "  -0.75000    2.50000 m      0.00000    0.50000 m"},
    {"CM", "R", "M", 0.2f, 0.001f, "  -0.75000    2.50000 m      0.00000    0.50000 m"},
    {"MM", "DEG", "M", 2.0f, kMradInDeg, "  -0.75000    2.50000 m      0.00000    0.50000 m"},
    {"CM", "DEG", "M", 0.2f, kMradInDeg, "  -0.75000    2.50000 m      0.00000    0.50000 m"},
    {"MM", "MR", "MM", 2.0f, 1.0f, "  -0.75000 2500.00000 mm      0.00000  500.00000 mm"},
    {"CM", "R", "CM", 0.2f, 0.01f, "  -0.75000   25.00000 cm      0.00000    5.00000 cm"},  // 10 mrad
    {"MM", "R", "KM", 2.0f, 0.001f, "  -0.75000   0.002500 km      0.00000  0.0005000 km"},
    {"MM", "MR", "FT", 2.0f, 1.0f, "  -0.75000    8.20210 ft      0.00000    1.64042 ft"},
    {"CM", "DEG", "IN", 0.2f, kMradInDeg, "  -0.75000   98.42520 in      0.00000   19.68504 in"},
    // Units given by their factor alone: not converted, and not called m.
    {"MM", "XX", "M", 2.0f, 1.0f, "  -0.75000    2.50000 mm/XX      0.00000    0.50000 mm/XX"},
    {"CM", "MR", "ZZ", 0.2f, 1.0f, "  -0.75000    0.25000 cm/mrad      0.00000    0.05000 cm/mrad"},
};

std::string Header(const UnitCase& c) {
  auto field = [](const char* name) { return (std::string(name) + "    ").substr(0, 4); };
  return field(c.x) + field(c.angle) + field(c.x) + field(c.angle) + field(c.x) + "PC  DEG " + field(c.z) +
         "KG  XX  GEV ";
}

TEST_F(BeamInfoTexts, BetaIsInTheUnitOfZForEveryTransverseUnit) {
  for (const UnitCase& c : kUnitCases) {
    SCOPED_TRACE(Header(c));
    Open(Header(c), {{kSx, c.sigma}, {kSxp, c.sigmaP}, {kSy, c.sigma}, {kSyp, 4.0f * c.sigmaP}, {kR12c, 0.6f}});
    EXPECT_STREQ(reader->FormatBeamInfo(6), c.line);
  }
}

TEST_F(BeamInfoTexts, ElevenLineBlock) {
  Open(kCmMrad, SampleBeam());
  const char* const expected[11] = {
      "*SIGMA*",
      " Center:        0.1000 cm  -0.2000 mrad    0.000 cm    1.250 mrad",
      " horz. Par. :    2.000 cm    3.000 mrad   0.5000",
      " vert. Par. :   0.5000 cm    4.000 mrad  -0.2500",
      "*TWISS PARAMETERS* (for dp/p = 0.1000 % )",
      "   alfax:     betax:         alfay:     betay:",
      "  -0.57735    7.69800 m      0.25820    1.29099 m",
      "*TRANSFORM 1*",
      "    horz:                              vert:",
      "    1.00000    0.50000    0.12500      2.00000   -1.50000    0.00000",
      "   -0.75000    1.00000    0.06250      0.25000    0.50000   -0.03125",
  };
  for (int i = 0; i < 11; ++i) {
    const char* line = reader->FormatBeamInfo(i);
    ASSERT_NE(line, nullptr) << i;
    EXPECT_STREQ(line, expected[i]) << "line " << i;
  }
  for (int i : {11, -1, 100}) EXPECT_EQ(reader->FormatBeamInfo(i), nullptr) << i;

  // The Twiss line leaves emittances and betas in the reader.
  const GraphicDataReader::BeamInfo& t = reader->GetBeamInfo();
  EXPECT_NEAR(t.emittanceX, 5.196152f, 1e-5f);
  EXPECT_NEAR(t.betaX, 7.69800f, 1e-5f) << "0.76980 cm/mrad";
  EXPECT_NEAR(t.emittanceY, 1.936492f, 1e-5f);
  EXPECT_NEAR(t.betaY, 1.29099f, 1e-5f);
}

TEST_F(BeamInfoTexts, OneQuantityPerLineWithUnitPairs) {
  Open(kCmMrad, SampleBeam());
  const char* const expected[23] = {
      "x    =      2.000 cm",        "x'   =      3.000 mrad",      "r12  =     0.5000",
      "y    =     0.5000 cm",        "y'   =      4.000 mrad",      "r34  =    -0.2500",
      "dp/p =     0.1000 % ",        "x0   =     0.1000 cm",        "x0'  =    -0.2000 mrad",
      "y0   =      0.000 cm",        "y0'  =      1.250 mrad",      "R11  =      1.000",
      "R12  =     0.5000 cm/mrad",   "R16  =     0.1250 cm/% ",     "R21  =    -0.7500 mrad/cm",
      "R22  =      1.000",           "R26  =    0.06250 mrad/% ",   "R33  =      2.000",
      "R34  =     -1.500 cm/mrad",   "R36  =      0.000 cm/% ",     "R43  =     0.2500 mrad/cm",
      "R44  =     0.5000",           "R46  =   -0.03125 mrad/% ",
  };
  for (int i = 0; i < 23; ++i) EXPECT_STREQ(reader->GetBeamInfoLine(i), expected[i]) << "line " << i;
  for (int i : {23, -1}) EXPECT_STREQ(reader->GetBeamInfoLine(i), " ") << i;
}

TEST_F(BeamInfoTexts, UnitsFollowTheHeader) {
  Open("MM  MR  MM  MR  MM  PM  DEG M   KG  XX  GEV ", SampleBeam());
  EXPECT_STREQ(reader->GetBeamInfoLine(12), "R12  =     0.5000 mm/mrad");
  EXPECT_STREQ(reader->FormatBeamInfo(2), " horz. Par. :    2.000 mm    3.000 mrad   0.5000");
  EXPECT_EQ(std::string(reader->FormatBeamInfo(4)).substr(0, 36), "*TWISS PARAMETERS* (for dp/p = 0.100");
}

// A correlation of magnitude 1 or more, or a zero size, has no ellipse:
// what the Twiss line would show of it is invalid, as the rest of the
// block shows invalid values.
TEST_F(BeamInfoTexts, DegenerateEllipsesShowAsInvalid) {
  struct {
    float r12, sx, r34, sy;
    const char* line;
  } cases[] = {
      {1.0f, 2.0f, -1.0f, 0.5f, "********** ********** m   ********** ********** m"},
      {0.0f, 0.0f, 0.0f, 1.0f, "   0.00000 ********** m      0.00000    0.25000 m"},
      {NAN, 2.0f, 1.5f, 1.0f, "********** ********** m   ********** ********** m"},
      {0.6f, 2.0f, -1.01f, 1.0f, "  -0.75000    0.83333 m   ********** ********** m"},
  };
  for (const auto& c : cases) {
    std::map<int, float> w = SampleBeam();
    w[kR12c] = c.r12;
    w[kSx] = c.sx;
    w[kR34c] = c.r34;
    w[kSy] = c.sy;
    Open("MM  MR  MM  MR  MM  PC  DEG M   KG  XX  GEV ", w);  // mm/mrad is m
    EXPECT_STREQ(reader->FormatBeamInfo(6), c.line) << c.r12 << " " << c.sx << " " << c.r34 << " " << c.sy;
  }
}

// Values no beam line reaches (a hostile file's) show as invalid in the
// width of their field, so every later value and unit keeps its column; a
// negative size is invalid too. What is no number prints as such.
TEST_F(BeamInfoTexts, ValuesNoBeamLineReachesShowAsInvalid) {
  // Powers of two, exact in a float: 2^66, 2^65 and 2^50.
  const float huge = 73786976294838206464.0f, half = 36893488147419103232.0f, big = 1125899906842624.0f;
  std::map<int, float> words = SampleBeam();
  words[6] = huge;  // z
  for (int w : {kX0, kX0p, kY0, kY0p, kSx, kSxp}) words[w] = huge;
  words[kSy] = -0.5f;
  words[kSyp] = -half;
  for (int i = 0; i < 12; ++i) words[kR11 + i] = -big;
  Open(kCmMrad, words);
  reader->Rewind();
  const std::string heading = reader->Next();
  EXPECT_NE(heading.find("z = ****** m   Q1  "), std::string::npos) << heading;
  const char* const block[11] = {
      "*SIGMA*",
      " Center:     ********* cm ******** mrad ******** cm ******** mrad",
      " horz. Par. : ******** cm ******** mrad   0.5000",
      " vert. Par. : ******** cm ******** mrad  -0.2500",
      nullptr,
      nullptr,
      "********** ********** m   ********** ********** m",
      nullptr,
      nullptr,
      "*********** ********** **********  *********** ********** **********",
      "*********** ********** **********  *********** ********** **********",
  };
  for (int i = 0; i < 11; ++i) {
    if (!block[i]) continue;  // headings
    EXPECT_STREQ(reader->FormatBeamInfo(i), block[i]) << "line " << i;
  }
  EXPECT_STREQ(reader->GetBeamInfoLine(0), "x    = ********** cm");
  EXPECT_STREQ(reader->GetBeamInfoLine(3), "y    = ********** cm") << "a negative size";
  EXPECT_STREQ(reader->GetBeamInfoLine(5), "r34  =    -0.2500");
  EXPECT_STREQ(reader->GetBeamInfoLine(22), "R46  = ********** mrad/% ");

  // What is no number, and a correlation beyond 1, are invalid as well.
  words = SampleBeam();
  words[kSx] = NAN;
  words[kSxp] = INFINITY;
  words[kR34c] = -1.5f;
  words[kR12c] = NAN;
  Open(kCmMrad, words);
  EXPECT_STREQ(reader->GetBeamInfoLine(0), "x    = ********** cm");
  EXPECT_STREQ(reader->GetBeamInfoLine(1), "x'   = ********** mrad");
  EXPECT_STREQ(reader->GetBeamInfoLine(2), "r12  = **********");
  EXPECT_STREQ(reader->GetBeamInfoLine(5), "r34  = **********");
  EXPECT_STREQ(reader->FormatBeamInfo(3), " vert. Par. :   0.5000 cm    4.000 mrad ********");
}

// Each text describes the reader's current element and is rewritten in the
// one output line by the reader's next text.
TEST_F(BeamInfoTexts, TextsShareTheOutputLine) {
  Open(kCmMrad, SampleBeam());
  const char* block = reader->FormatBeamInfo(2);
  const char* line = reader->GetBeamInfoLine(0);
  EXPECT_EQ(block, line);
  EXPECT_STREQ(block, "x    =      2.000 cm");
}

}  // namespace
