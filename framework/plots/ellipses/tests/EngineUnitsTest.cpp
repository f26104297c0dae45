// The figures made of a length per angle (beta in the Initial Beam table and
// in Beam Info, the ellipse display's waist distance) on the engine
// stand-in's own runs of one beam written in every transverse unit the
// deck's units table allows: the header names the engine writes are the
// ones the readers convert, and every unit pair shows the same beam.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "EllipseGeometry.h"
#include "EngineDeckReader.h"
#include "EngineRun.h"
#include "GraphicDataReader.h"

#ifdef _WIN32
#include <direct.h>
#else
#include <sys/stat.h>
#endif

namespace {

using namespace ellipsegeometry;

// The beam at its waist: x 2 mm and x' 1.5 mrad (beta 1.333 m), y 1 mm and
// y' 2 mrad (0.5 m); a drift of 1.5 m puts the waist 1.5 m behind.
constexpr double kSigmaXMetres = 0.002, kSigmaXpRadians = 0.0015;
constexpr double kSigmaYMetres = 0.001, kSigmaYpRadians = 0.002;
constexpr double kBetaXMetres = 4.0 / 3.0, kBetaYMetres = 0.5, kDriftMetres = 1.5;

struct Unit {
  const char* name;  // on the units card
  double factor;     // metres or radians per unit
  const char* shown; // the display name
};
const Unit kMM{"MM", 0.001, "mm"}, kCM{"CM", 0.01, "cm"}, kM{"M", 1.0, "m"}, kKM{"KM", 1000.0, "km"},
    kIN{"IN", 0.0254, "in"}, kFT{"FT", 0.3048, "ft"};
const Unit kMR{"MR", 0.001, "mrad"}, kR{"R", 1.0, "rad"}, kDEG{"DEG", 0.01745329, "Deg"};

struct Units {
  Unit x, xp, y, yp, z;
};

std::string Number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.7g", v);
  return text;
}

// The deck: classes 1 and 2 for both planes, 3 and 4 for y alone, 8 for z.
std::string DeckOf(const Units& u) {
  std::string deck = "/*PLOT* Units " + std::string(u.x.name) + " " + u.xp.name + "/\r\n 0\r\n";
  deck += "15. 1. /" + std::string(u.x.name) + "/ ;\r\n15. 2. /" + u.xp.name + "/ ;\r\n";
  deck += "15. 3. /" + std::string(u.y.name) + "/ ;\r\n15. 4. /" + u.yp.name + "/ ;\r\n";
  deck += "15. 8. /" + std::string(u.z.name) + "/ ;\r\n";
  deck += "1. " + Number(kSigmaXMetres / u.x.factor) + " " + Number(kSigmaXpRadians / u.xp.factor) + " " +
          Number(kSigmaYMetres / u.y.factor) + " " + Number(kSigmaYpRadians / u.yp.factor) +
          " 5.0 0.05 0.59 /BM/ ;\r\n";
  deck += "3. " + Number(kDriftMetres / u.z.factor) + " /D1/ ;\r\nSENTINEL\r\nSENTINEL\r\n";
  return deck;
}

class EngineUnits : public ::testing::Test {
protected:
  void SetUp() override {
#ifdef _WIN32
    _mkdir(kFolder);
#else
    mkdir(kFolder, 0755);
#endif
  }
  // Runs the engine on the deck; false when it did not end well.
  bool Run(const Units& u) {
    std::ofstream(std::string(kFolder) + "/FOR001.DAT", std::ios::binary) << DeckOf(u);
    kalv::EngineDeckReader source;
    kalv::EngineRun run(source);
    const kalv::RunOutcome outcome = run.Run(kalv::RunMode::Graphic, std::string(kFolder) + "/");
    EXPECT_EQ(outcome.status, kalv::kRunDone) << outcome.message;
    return outcome.status == kalv::kRunDone;
  }
  static std::string Path(const char* name) { return std::string(kFolder) + "/" + name; }
  static constexpr const char* kFolder = "engine_units";
};

// The number and the unit after a label in a row (" betax    1.33333 m").
struct Figure {
  double value = 0.0;
  std::string unit;
};
Figure After(const std::string& row, const std::string& label) {
  Figure f;
  const size_t at = row.find(label);
  if (at == std::string::npos) return f;
  char unit[32] = "";
  if (std::sscanf(row.c_str() + at + label.size(), "%lf %31s", &f.value, unit) >= 1) f.unit = unit;
  return f;
}

// The Twiss line: alfax betax unit alfay betay unit.
void TwissLine(const std::string& line, Figure* betaX, Figure* betaY) {
  double alphaX = 0, alphaY = 0;
  char ux[32] = "", uy[32] = "";
  ASSERT_EQ(std::sscanf(line.c_str(), "%lf %lf %31s %lf %lf %31s", &alphaX, &betaX->value, ux, &alphaY,
                        &betaY->value, uy),
            6)
      << line;
  betaX->unit = ux;
  betaY->unit = uy;
}

// The figure is the length in the unit of z, as far as its decimals show it.
void ExpectFigure(const Figure& f, double metres, const Unit& z, int decimals, const char* what) {
  EXPECT_EQ(f.unit, z.shown) << what;
  EXPECT_NEAR(f.value * z.factor, metres, 0.5 * std::pow(10.0, -decimals) * z.factor + 1e-5 * std::fabs(metres))
      << what;
}

TEST_F(EngineUnits, BetaAndTheWaistShowTheSameBeamInEveryTransverseUnitPair) {
  const Unit lengths[] = {kMM, kCM};
  const Unit angles[] = {kMR, kR, kDEG};
  std::vector<Units> cases;
  // Every pair of the transverse units the plots take, y as x.
  for (const Unit& x : lengths)
    for (const Unit& a : angles) cases.push_back({x, a, x, a, kM});
  // y in other units than x (classes 3 and 4), and z in every length unit.
  cases.push_back({kMM, kMR, kCM, kR, kM});
  cases.push_back({kCM, kDEG, kMM, kMR, kM});
  for (const Unit& z : {kMM, kCM, kKM, kIN, kFT}) cases.push_back({kCM, kR, kMM, kDEG, z});

  for (const Units& u : cases) {
    SCOPED_TRACE(std::string("x ") + u.x.name + ", x' " + u.xp.name + ", y " + u.y.name + ", y' " + u.yp.name +
                 ", z " + u.z.name);
    if (!Run(u)) continue;
    GraphicDataReader reader(Path("FOR002.DAT"), "", Path("FOR001.DAT"));
    ASSERT_GT(reader.GetRecordCount(), 1);
    ASSERT_EQ(reader.GetUnit(0), std::string(u.x.shown));
    ASSERT_EQ(reader.GetUnit(1), std::string(u.xp.shown));
    ASSERT_EQ(reader.GetUnit(2), std::string(u.y.shown));
    ASSERT_EQ(reader.GetUnit(3), std::string(u.yp.shown));
    ASSERT_EQ(reader.GetUnit(7), std::string(u.z.shown));

    // The Initial Beam table.
    std::vector<std::string> rows;
    std::string row;
    while (reader.NextTableRow(kTableInitialBeam, &row)) rows.push_back(row);
    ASSERT_EQ(rows.size(), 17u);
    ExpectFigure(After(rows[14], "betax"), kBetaXMetres, u.z, 5, "Initial Beam betax");
    ExpectFigure(After(rows[16], "betay"), kBetaYMetres, u.z, 5, "Initial Beam betay");

    // Beam Info at the beam, and after the drift (beta L^2/beta0 + beta0).
    reader.Rewind();
    ASSERT_NE(reader.NextWithLabel("BM"), nullptr);
    Figure bx, by;
    TwissLine(reader.FormatBeamInfo(6), &bx, &by);
    ExpectFigure(bx, kBetaXMetres, u.z, 5, "Beam Info betax at BM");
    ExpectFigure(by, kBetaYMetres, u.z, 5, "Beam Info betay at BM");
    ASSERT_NE(reader.NextWithLabel("D1"), nullptr);
    TwissLine(reader.FormatBeamInfo(6), &bx, &by);
    ExpectFigure(bx, kDriftMetres * kDriftMetres / kBetaXMetres + kBetaXMetres, u.z, 5, "Beam Info betax at D1");
    ExpectFigure(by, kDriftMetres * kDriftMetres / kBetaYMetres + kBetaYMetres, u.z, 5, "Beam Info betay at D1");

    // The ellipse display at the drift's end, as its bar feeds it, with the
    // units the display command gives it (x, x', y, y', z): the waist is the
    // drift's length behind.
    float v[8];
    reader.GetXXpEllipse(&v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7]);
    Slot slot;
    std::memcpy(slot.values, v, sizeof v);
    char units[5][kUnitBytes] = {};
    for (int i = 0; i < 5; ++i) std::snprintf(units[i], kUnitBytes, "%s", reader.GetUnit(i < 4 ? i : 7));
    const Layout layout = LayoutOf(Kind::XXp, 1, 640, 480);
    const std::vector<TextLine> lines = Annotations(Kind::XXp, layout, layout.panels[0], slot, units);
    ASSERT_GE(lines.size(), 2u);
    ExpectFigure(After(lines[0].text, "Lwx ="), -kDriftMetres, u.z, 2, "ellipse Lwx");
    ExpectFigure(After(lines[1].text, "Lwy ="), -kDriftMetres, u.z, 2, "ellipse Lwy");
  }
}

// A transverse length the plots do not take (the header is accepted with x
// and y in millimetres or centimetres only) gives no figure at all: the run
// is refused as a whole, never shown as millimetres.
TEST_F(EngineUnits, TransverseLengthsThePlotsDoNotTakeRefuseTheRun) {
  for (const Unit& x : {kM, kKM, kIN, kFT}) {
    SCOPED_TRACE(x.name);
    if (!Run({x, kMR, x, kMR, kM})) continue;
    GraphicDataReader reader(Path("FOR002.DAT"), "", Path("FOR001.DAT"));
    EXPECT_EQ(reader.GetRecordCount(), -1) << "the commands refuse it before any figure";
  }
}

}  // namespace
