// The plots on one physical beam line written in every unit set of the test
// kit, run through the engine stand-in: the curves the beam-line plot draws
// (envelopes, dispersions, bunch length, centroids, rays) at the middle of
// every element, in the unit of the scale each is drawn on, and the texts of
// the three ellipse displays, must mean the same beam as in the reference
// set once taken to standard units. The sizes of the units are the kit's
// literals, never the units module's, so a wrong factor shows here; no set
// is compared with itself.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "EllipseGeometry.h"
#include "EngineDeckReader.h"
#include "EngineRun.h"
#include "EnvelopeDataSet.h"
#include "GraphicDataReader.h"
#include "UnitSets.h"

#ifdef _WIN32
#include <direct.h>
#define mkdir(path, mode) _mkdir(path)
#else
#include <sys/stat.h>
#endif

namespace {

using unitsets::Case;
using Curves = EnvelopeDataSet::Curves;

constexpr const char* kFolder = "unit_sets_plots";

// The kit's line has no centroid of its own: a shift after the beam gives it
// one (x 0.5 mm, x' 0.3 mrad, y -0.2 mm, y' 0.4 mrad), written in the units
// in force there.
std::string WithShift(const Case& c) {
  const double si[6] = {0.0005, 0.0003, -0.0002, 0.0004, 0.0, 0.0};
  std::string card = "7.";
  for (int i = 0; i < 6; ++i)
    card += " " + unitsets::Number(si[i] / c.cardSize[unitsets::kD0][static_cast<size_t>(unitsets::kX + i)]);
  card += " ;\r\n";
  std::string deck = c.deck;
  const size_t d0 = deck.find("/D0/");
  const size_t line = deck.rfind('\n', d0);
  deck.insert(line + 1, card);
  return deck;
}

// The middles of the line's elements that have a length, in metres, with
// their labels: from the kit's own sizes.
struct Middle {
  std::string label;
  double metres;
};
std::vector<Middle> Middles() {
  std::vector<Middle> middles;
  double z = 0.0;
  for (const unitsets::Card& card : unitsets::Line()) {
    if (card.values.empty() || card.values[0].unitClass != unitsets::kLength) continue;
    const double length = card.values[0].si;
    middles.push_back({card.label, z + length / 2});
    z += length;
  }
  return middles;
}

struct SetRun {
  std::unique_ptr<EnvelopeDataSet> set;
  std::string folder;
};

class UnitSetsPlots : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    mkdir(kFolder, 0755);
    runs = new std::vector<SetRun>;
    for (size_t i = 0; i < unitsets::Cases().size(); ++i) {
      const Case& c = unitsets::Cases()[i];
      SetRun run;
      run.folder = std::string(kFolder) + "/set" + std::to_string(i);
      mkdir(run.folder.c_str(), 0755);
      std::ofstream(run.folder + "/FOR001.DAT", std::ios::binary) << WithShift(c);
      kalv::EngineDeckReader source;
      kalv::EngineRun engine(source);
      const kalv::RunOutcome outcome = engine.Run(kalv::RunMode::Graphic, run.folder + "/");
      ASSERT_EQ(outcome.status, kalv::kRunDone) << c.name << ": " << outcome.message;
      run.set = std::make_unique<EnvelopeDataSet>(run.folder + "/FOR002.DAT", "", run.folder + "/FOR001.DAT");
      runs->push_back(std::move(run));
    }
  }
  static void TearDownTestSuite() {
    delete runs;
    runs = nullptr;
  }
  static std::vector<SetRun>* runs;
};
std::vector<SetRun>* UnitSetsPlots::runs = nullptr;

// A figure in standard units, with what it is.
struct Figure {
  std::string what;
  double si;
};

// The figures agree to float rounding where they are numbers, within a
// floor made of the largest of their kind where they pass through zero.
void ExpectSameFigures(const std::vector<Figure>& got, const std::vector<Figure>& want, double relative,
                       const std::string& set) {
  ASSERT_EQ(got.size(), want.size()) << set;
  if (std::getenv("KV_SHOW_FIGURES"))
    for (size_t k = 0; k < got.size(); ++k)
      std::printf("%-24s %-28s %14.7g %14.7g\n", set.c_str(), got[k].what.c_str(), got[k].si, want[k].si);
  for (size_t k = 0; k < got.size(); ++k) {
    ASSERT_EQ(got[k].what, want[k].what) << set;
    double largest = 0.0;
    for (const Figure& f : want)
      if (f.what.substr(0, f.what.find('@')) == want[k].what.substr(0, want[k].what.find('@')))
        largest = std::fmax(largest, std::fabs(f.si));
    const double tolerance = relative * std::fabs(want[k].si) + 1e-4 * largest + 1e-15;
    EXPECT_NEAR(got[k].si, want[k].si, tolerance) << set << ": " << got[k].what;
  }
}

// The curves as the plot draws them, each on its scale: x quantities and
// dispersions on the x scale (slot 0), y ones on the y scale (slot 2), the
// sine-like x ray on the y scale as the plot puts it.
struct Drawn {
  Curves which;
  int curve;
  int scaleSlot;
  const char* name;
  bool perCent;  // a dispersion: scale unit per per cent of dp/p
};
const Drawn kDrawn[] = {
    {Curves::Envelopes, 0, 0, "x envelope", false},     {Curves::Envelopes, 1, 2, "y envelope", false},
    {Curves::Envelopes, 2, 0, "x dispersion", true},    {Curves::Envelopes, 3, 0, "y dispersion", true},
    {Curves::Envelopes, 4, 0, "bunch length", false},   {Curves::Centroids, 0, 0, "x centroid", false},
    {Curves::Centroids, 1, 2, "y centroid", false},     {Curves::Rays, 0, 0, "x cosine-like ray", false},
    {Curves::Rays, 1, 2, "x sine-like ray", false},     {Curves::Rays, 2, 0, "y cosine-like ray", false},
    {Curves::Rays, 3, 2, "y sine-like ray", false},
};

// The sampled and the traced curves at each element's middle, drawn on
// their scales and taken to standard units with the header's sizes.
std::vector<Figure> CurveFigures(EnvelopeDataSet& set, const Case& c) {
  std::vector<Figure> figures;
  const double zSize = c.headerSize[7];
  for (const Middle& m : Middles()) {
    const float z = static_cast<float>(m.metres / zSize);
    float v[5][2], cen[2][2], ray[4][2];
    EXPECT_EQ(set.SampleEnvelopes(0, z, z, 1, v[0], v[1], v[2], v[3], v[4]), 1) << m.label;
    EXPECT_EQ(set.SampleCentroids(0, z, z, 1, cen[0], cen[1]), 1) << m.label;
    EXPECT_EQ(set.SampleRays(0, z, z, 1, ray[0], ray[1], ray[2], ray[3]), 1) << m.label;
    for (const Drawn& d : kDrawn) {
      const float sample = d.which == Curves::Envelopes ? v[d.curve][0]
                           : d.which == Curves::Centroids ? cen[d.curve][0]
                                                          : ray[d.curve][0];
      double si = sample * set.DrawnFactor(d.which, d.curve, d.scaleSlot) * c.headerSize[static_cast<size_t>(d.scaleSlot)];
      if (d.perCent) si /= 0.01;
      figures.push_back({std::string(d.name) + "@" + m.label, si});

      // The traced line (what the plot joins with straight lines), two
      // metres around the middle at 200 pixels a metre, 1e5 pixels a metre
      // of the curve (100 a metre per unit of dp/p for the dispersions):
      // within a pixel of the sample.
      double size = c.headerSize[static_cast<size_t>(EnvelopeDataSet::CurveSlot(static_cast<int>(d.which), d.curve))];
      if (d.perCent) size /= c.headerSize[5];
      const double perUnit = (d.perCent ? 100.0 : 1e5) * size;
      const auto& line = set.TraceCurve(d.which, 0, d.curve, static_cast<float>((m.metres - 1.0) / zSize),
                                        static_cast<float>((m.metres + 1.0) / zSize), 200.0 * zSize, perUnit);
      bool found = false;
      for (size_t k = 1; k < line.size() && !found; ++k) {
        if (!(line[k - 1].z <= z && z <= line[k].z)) continue;
        const double t = line[k].z > line[k - 1].z ? (z - line[k - 1].z) / (line[k].z - line[k - 1].z) : 0.0;
        const double traced = line[k - 1].value + t * (line[k].value - line[k - 1].value);
        const double wantPixels = d.which == Curves::Rays ? std::fabs(sample) * perUnit : sample * perUnit;
        EXPECT_NEAR(traced * perUnit, wantPixels, 1.0) << c.name << ": traced " << d.name << " at " << m.label;
        found = true;
      }
      EXPECT_TRUE(found) << c.name << ": no traced line across " << m.label << " for " << d.name;
    }
  }
  return figures;
}

// The number after a label in a text ("Epsx = 3.720e-05 * Pi mmmrad").
double After(const std::string& text, const char* label) {
  const size_t at = text.find(label);
  double v = NAN;
  if (at == std::string::npos || std::sscanf(text.c_str() + at + std::strlen(label), "%lf", &v) != 1) {
    ADD_FAILURE() << "no figure after '" << label << "' in '" << text << "'";
  }
  return v;
}

// The three ellipse displays' texts at the end of an element: the waist
// distances, tilts, emittances and dispersions (the axis limits are the
// axes rounded in the display's own units, no figure of the beam).
std::vector<Figure> EllipseFigures(const std::string& folder, const Case& c, const char* label) {
  using namespace ellipsegeometry;
  std::vector<Figure> figures;
  GraphicDataReader reader(folder + "/FOR002.DAT", "", folder + "/FOR001.DAT");
  EXPECT_NE(reader.NextWithLabel(label), nullptr) << label;
  const auto& h = c.headerSize;
  auto annotate = [&](Kind kind, const float* values, int count, const int slots[5]) {
    Slot slot;
    std::memcpy(slot.values, values, sizeof(float) * static_cast<size_t>(count));
    char units[5][kUnitBytes] = {};
    for (int i = 0; i < 5; ++i) std::snprintf(units[i], kUnitBytes, "%s", reader.GetUnit(slots[i]));
    const Layout layout = LayoutOf(kind, 1, 640, 480);
    return Annotations(kind, layout, layout.panels[0], slot, units);
  };
  const std::string at = std::string("@") + label;
  {
    float v[8];
    reader.GetXXpEllipse(&v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7]);
    const int slots[5] = {0, 1, 2, 3, 7};
    const std::vector<TextLine> lines = annotate(Kind::XXp, v, 8, slots);
    EXPECT_GE(lines.size(), 9u);
    if (lines.size() < 9) return figures;
    figures.push_back({"Lwx" + at, After(lines[0].text, "Lwx =") * h[7]});
    figures.push_back({"Lwy" + at, After(lines[1].text, "Lwy =") * h[7]});
    figures.push_back({"Chix" + at, After(lines[2].text, "Chix =")});
    figures.push_back({"Chiy" + at, After(lines[3].text, "Chiy =")});
    figures.push_back({"Epsx" + at, After(lines[4].text, "Epsx =") * h[0] * h[1]});
    figures.push_back({"Epsy" + at, After(lines[5].text, "Epsy =") * h[2] * h[3]});
    figures.push_back({"D" + at, After(lines[8].text, "D =") * h[0]});
    figures.push_back({"D'" + at, After(lines[8].text, "D'=") * h[1]});
  }
  {
    float sx, sy, r13, sxp, syp, r24;
    reader.GetXYEllipse(&sx, &sy, &r13, &sxp, &syp, &r24);
    const float v[6] = {sx, sxp, r13, sy, syp, r24};
    const int slots[5] = {0, 1, 2, 3, 7};
    const std::vector<TextLine> lines = annotate(Kind::XY, v, 6, slots);
    EXPECT_GE(lines.size(), 4u);
    if (lines.size() < 4) return figures;
    figures.push_back({"Chi1" + at, After(lines[0].text, "=")});
    figures.push_back({"Chi2" + at, After(lines[1].text, "=")});
    figures.push_back({"Eps1" + at, After(lines[2].text, "=") * h[0] * h[2]});
    figures.push_back({"Eps2" + at, After(lines[3].text, "=") * h[1] * h[3]});
  }
  {
    float v[3];
    reader.GetDlDpEllipse(&v[0], &v[1], &v[2]);
    const int slots[5] = {4, 5, 4, 5, 7};
    const std::vector<TextLine> lines = annotate(Kind::DlDp, v, 3, slots);
    EXPECT_GE(lines.size(), 2u);
    if (lines.size() < 2) return figures;
    figures.push_back({"Chi" + at, After(lines[0].text, "=")});
    figures.push_back({"Eps" + at, After(lines[1].text, "=") * h[4] * h[5]});
  }
  return figures;
}

TEST_F(UnitSetsPlots, TheDrawnCurvesShowTheSameBeamInEveryUnitSet) {
  const std::vector<Figure> reference = CurveFigures(*(*runs)[0].set, unitsets::Cases()[0]);
  ASSERT_FALSE(reference.empty());
  // The line carries a beam of every kind: no curve is zero everywhere
  // (but the y dispersion: no bend turns the beam up or down).
  for (const Drawn& d : kDrawn) {
    if (d.which == Curves::Envelopes && d.curve == 3) continue;
    double largest = 0.0;
    for (const Figure& f : reference)
      if (f.what.rfind(std::string(d.name) + "@", 0) == 0) largest = std::fmax(largest, std::fabs(f.si));
    EXPECT_GT(largest, 1e-9) << d.name;
  }
  for (size_t i = 1; i < runs->size(); ++i) {
    const Case& c = unitsets::Cases()[i];
    SCOPED_TRACE(c.name);
    ExpectSameFigures(CurveFigures(*(*runs)[i].set, c), reference, 2e-4, c.name);
  }
}

// The plot's z is metres whatever the run's unit: each element's end stands
// where the reference's does.
TEST_F(UnitSetsPlots, TheElementsStandAtTheSameMetres) {
  auto ends = [](EnvelopeDataSet& set) {
    std::vector<Figure> figures;
    for (const EnvelopeDataSet::LabelledDrift& d : set.LabelledDrifts())
      figures.push_back({std::string("drift ") + d.label, d.z * set.ZMetres()});
    for (const EnvelopeDataSet::Outline& o : set.Outlines()) {
      figures.push_back({std::string("end ") + o.label, o.z * set.ZMetres()});
      figures.push_back({std::string("length ") + o.label, o.length * set.ZMetres()});
    }
    return figures;
  };
  const std::vector<Figure> reference = ends(*(*runs)[0].set);
  ASSERT_GT(reference.size(), 6u);
  for (size_t i = 1; i < runs->size(); ++i) {
    const Case& c = unitsets::Cases()[i];
    EXPECT_NEAR((*runs)[i].set->ZMetres(), c.headerSize[7], 1e-6 * c.headerSize[7]) << c.name;
    ExpectSameFigures(ends(*(*runs)[i].set), reference, 2e-6, c.name);
  }
}

// Every figure of the ellipse texts keeps four digits: taken to standard
// units they agree to those.
TEST_F(UnitSetsPlots, TheEllipseTextsShowTheSameBeamInEveryUnitSet) {
  for (const char* label : {"DL", "D3", "D5"}) {
    SCOPED_TRACE(label);
    const std::vector<Figure> reference = EllipseFigures((*runs)[0].folder, unitsets::Cases()[0], label);
    ASSERT_FALSE(reference.empty());
    for (size_t i = 1; i < runs->size(); ++i) {
      const Case& c = unitsets::Cases()[i];
      ExpectSameFigures(EllipseFigures((*runs)[i].folder, c, label), reference, 1.2e-3, c.name);
    }
  }
}

}  // namespace
