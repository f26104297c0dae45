// The beam-line plot and the display-parameters dialog under Wine: a
// fixture run drawn into a memory bitmap (pixels) and into a metafile
// (records), at both window sizes; the dialog driven through its buttons.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "BeamLinePlotWindow.h"
#include "DisplayParameters.h"
#include "DisplayParametersDialog.h"
#include "EnvelopeDataSet.h"
#include "GuiDriver.h"
#include "MemoryDevice.h"
#include "MetaDevice.h"
#include "PlotGeometry.h"
#include "RunFixture.h"
#include "SecondOrderReader.h"

using fixtures::TempFile;
using runfixture::Beam;

namespace {

using DP = DisplayParameters;
constexpr COLORREF kWhite = RGB(255, 255, 255), kBlack = RGB(0, 0, 0), kRed = RGB(255, 0, 0);

// A beam of constant sizes 40 (x) and 25 (y) from 0 to 10 m, no elements;
// a saved run of x size 20.
struct Fixture {
  TempFile run{"PLOT002.DAT", runfixture::File({Beam(1, 0.0f, 40.0f, 25.0f), Beam(3, 5.0f, 40.0f, 25.0f),
                                               Beam(3, 10.0f, 40.0f, 25.0f)})};
  TempFile saved{"PSAVE0.DAT", runfixture::File({Beam(1, 0.0f, 20.0f, 20.0f), Beam(3, 10.0f, 20.0f, 20.0f)})};
  EnvelopeDataSet set{"PLOT002.DAT", "PSAVE0.DAT", "no_deck.dat"};
  float values[DP::kCount];
  Fixture() {
    std::memcpy(values, DP::kDefaults, sizeof values);
    values[DP::DISP] = 0;
    values[DP::YDISP] = 0;
  }
};

struct Size {
  int width, height;
};
const Size kSizes[] = {{640, 480}, {800, 600}};

// The plot drawn at width x height into the device, as on screen.
void DrawOnScreen(BeamLinePlotWindow& plot, MemoryDevice& device, int width, int height, bool colour = false) {
  BeamLinePlotWindow::Output o;
  o.device = &device;
  o.width = width;
  o.height = height;
  o.colourMode = colour;
  plot.DrawTo(o, 1);
}

TEST(PlotDrawing, PixelsOfTheEnvelopePlot) {
  for (const Size& size : kSizes) {
    for (bool colour : {false, true}) {
      Fixture fx;
      BeamLinePlotWindow plot(SW_HIDE, "plot", 0, 0, size.width, size.height, nullptr, &fx.set, nullptr,
                              fx.values, colour ? 1 : 0, 0, 1);
      MemoryDevice device(size.width, size.height);
      DrawOnScreen(plot, device, size.width, size.height, colour);
      HDC dc = device.GetHDC();
      plotgeometry::Band band = plotgeometry::BandOf(size.height, 0);
      const int half = band.height / 2;
      const int xRow = band.axisY + static_cast<int>(half / 100.0 * 40.0);
      const int yRow = band.axisY - static_cast<int>(half / 100.0 * 25.0);
      const int savedRow = band.axisY + static_cast<int>(half / 100.0 * 20.0);
      const COLORREF background = colour ? kBlack : kWhite, ink = colour ? kWhite : kBlack;
      std::string what = std::to_string(size.width) + (colour ? " colour" : " black and white");
      EXPECT_EQ(GetPixel(dc, size.width / 3, band.axisY - 5), background) << what;
      EXPECT_EQ(GetPixel(dc, size.width / 3, band.axisY), ink) << what << ": axis";
      EXPECT_EQ(GetPixel(dc, size.width / 3, xRow), ink) << what << ": x envelope";
      EXPECT_EQ(GetPixel(dc, size.width / 3, xRow + 1), background) << what;
      EXPECT_EQ(GetPixel(dc, size.width / 3, yRow), ink) << what << ": y envelope";
      // The saved run: red in colour, cyan when neither colour flag is on.
      EXPECT_EQ(GetPixel(dc, size.width / 3, savedRow), colour ? kRed : RGB(0, 255, 255)) << what << ": saved run";
      EXPECT_EQ(GetPixel(dc, 0, band.top + 3), ink) << what << ": frame";
    }
  }
}

// The x envelope's row at a size, for a drawing of the given height.
int EnvelopeRow(int height, float size, float amplitude) {
  plotgeometry::Band band = plotgeometry::BandOf(height, 0);
  return band.axisY + static_cast<int>(band.height / 2 / static_cast<double>(amplitude) * size);
}

TEST(PlotDrawing, CurvesReachTheEndOfTheLine) {
  // The line ends at ZMAX: its envelope runs to the right edge, on screen
  // (2-pixel intervals) and at a printer's width (8-pixel intervals that do
  // not divide it).
  for (int width : {640, 800, 2004}) {
    Fixture fx;
    const int height = width * 3 / 4;
    BeamLinePlotWindow plot(SW_HIDE, "plot", 0, 0, width, height, nullptr, &fx.set, nullptr, fx.values, 0, 0, 1);
    MemoryDevice device(width, height);
    DrawOnScreen(plot, device, width, height);
    const int row = EnvelopeRow(height, 40.0f, fx.values[DP::XMPL]);
    EXPECT_EQ(GetPixel(device.GetHDC(), width - 2, row), kBlack) << width << ": the x envelope at the end";
    EXPECT_EQ(GetPixel(device.GetHDC(), width / 2, row), kBlack) << width;
  }
}

// A plot drawn as on paper: at an offset on a larger white page, with a
// fifth of its height as the top margin.
namespace onpage {
constexpr int width = 640, height = 448, left = 40, top = 30, pageWidth = 720, pageHeight = 560;
}  // namespace onpage
void DrawOnPage(BeamLinePlotWindow& plot, MemoryDevice& page, int lineWidth) {
  using namespace onpage;
  RECT all = {0, 0, pageWidth, pageHeight};
  FillRect(page.GetHDC(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  BeamLinePlotWindow::Output o;
  o.device = &page;
  o.width = width;
  o.height = height;
  o.xOffset = left;
  o.yOffset = top;
  o.topMargin = height / 5;
  plot.DrawTo(o, lineWidth);
}

TEST(PlotDrawing, CurvesStayInsideTheFrameOnAPage) {
  using namespace onpage;
  // A beam that grows far wider than the amplitudes, drawn as on paper: at an offset
  // on a larger page. Nothing of it may reach the page above or below the
  // frame.
  TempFile run{"PLOTWIDE.DAT", runfixture::File({Beam(1, 0.0f, 10.0f, 10.0f), Beam(3, 10.0f, 400.0f, 400.0f)})};
  EnvelopeDataSet set{"PLOTWIDE.DAT", "", "no_deck.dat"};
  float values[DP::kCount];
  std::memcpy(values, DP::kDefaults, sizeof values);
  values[DP::DISP] = values[DP::YDISP] = 0;
  for (int lineWidth : {1, 3}) {
    BeamLinePlotWindow plot(SW_HIDE, "plot", 0, 0, width, height, nullptr, &set, nullptr, values, 0, 0, lineWidth);
    MemoryDevice page(pageWidth, pageHeight);
    DrawOnPage(plot, page, lineWidth);
    plotgeometry::Band band = plotgeometry::BandOf(height, height / 5);
    const int frameTop = top + band.top, frameBottom = top + band.top + band.height;
    int outside = 0, inside = 0;
    for (int y = 0; y < pageHeight; ++y) {
      for (int x = left; x < left + width; ++x) {
        if (GetPixel(page.GetHDC(), x, y) != kBlack) continue;
        // Below the frame, past its own line (as thick as the pen).
        if (y < top || y >= frameBottom + lineWidth / 2) ++outside;
        if (y > frameTop + 1 && y < frameBottom - 1 && x > left + 1 && x < left + width - 2) ++inside;
      }
    }
    EXPECT_EQ(outside, 0) << "line width " << lineWidth << ": ink on the page off the frame";
    EXPECT_GT(inside, width) << "line width " << lineWidth << ": the curves inside it";
  }
}

TEST(PlotDrawing, UnusableScalesDrawTheFrameOnly) {
  Fixture fx;
  fx.values[DP::ZMAX] = fx.values[DP::ZMIN];
  fx.values[DP::XMPL] = 0;
  BeamLinePlotWindow plot(SW_HIDE, "plot", 0, 0, 640, 480, nullptr, &fx.set, nullptr, fx.values, 0, 0, 1);
  MemoryDevice device(640, 480);
  DrawOnScreen(plot, device, 640, 480);
  plotgeometry::Band band = plotgeometry::BandOf(480, 0);
  EXPECT_EQ(GetPixel(device.GetHDC(), 600, band.axisY), kBlack) << "the axis";
  EXPECT_EQ(GetPixel(device.GetHDC(), 600, band.axisY + 5), kWhite) << "no curve";
}

// A hostile record file drawn as on paper (at an offset on a larger page):
// a beam point at 5 m whose x size is negative, no number or 1e30, and
// quadrupoles of no aperture (NaN), a negative aperture, a negative length,
// one whose poles reach past the amplitude and one ordinary. The curves break
// at the point (no line across it, no jump to the frame), only the ordinary
// outlines are drawn, and nothing reaches the page off the frame.
TEST(PlotDrawing, HostileSizesDrawNothingOfThem) {
  using namespace onpage;
  auto quad = [](float z, float length, float aperture, const char* label) {
    runfixture::Rec r = Beam(5, z, 40.0f, 25.0f, label);
    r.words.push_back({2, length});
    r.words.push_back({4, aperture});
    return r;
  };
  for (float sigma : {-40.0f, NAN, 1e30f}) {
    std::vector<runfixture::Rec> line;
    for (int z = 0; z <= 10; ++z) {
      runfixture::Rec r = Beam(z == 0 ? 1 : 3, static_cast<float>(z), 40.0f, 25.0f);
      if (z == 5) r.words.push_back({13, sigma});
      line.push_back(r);
      if (z == 1) line.push_back(quad(1.6f, 0.5f, 50.0f, "QOK"));
      if (z == 2) line.push_back(quad(2.6f, 0.5f, NAN, "QNAN"));
      if (z == 6) line.push_back(quad(6.6f, 0.5f, -50.0f, "QNEG"));
      if (z == 7) line.push_back(quad(7.6f, -0.5f, 50.0f, "QLEN"));
      if (z == 8) line.push_back(quad(8.6f, 0.5f, 95.0f, "QBIG"));  // its poles reach past the frame
    }
    TempFile run{"PLOTHOST.DAT", runfixture::File(line)};
    EnvelopeDataSet set{"PLOTHOST.DAT", "", "no_deck.dat"};
    float values[DP::kCount];
    std::memcpy(values, DP::kDefaults, sizeof values);
    values[DP::DISP] = values[DP::YDISP] = 0;
    values[DP::APLAB] = values[DP::SPEZ] = values[DP::SPEZ2] = 0;  // no texts
    BeamLinePlotWindow plot(SW_HIDE, "plot", 0, 0, width, height, nullptr, &set, nullptr, values, 0, 0, 1);
    MemoryDevice page(pageWidth, pageHeight);
    DrawOnPage(plot, page, 1);
    const plotgeometry::Band band = plotgeometry::BandOf(height, height / 5);
    const int frameTop = top + band.top, frameBottom = top + band.top + band.height - 1, axis = top + band.axisY;
    const int half = band.height / 2, tick = width / 200 + 1;
    const int xRow = axis + static_cast<int>(half / 100.0 * 40.0), yRow = axis - static_cast<int>(half / 100.0 * 25.0);
    auto column = [&](float z) { return left + static_cast<int>(z * width / 10.0f); };
    auto ink = [&](int x, int y) { return GetPixel(page.GetHDC(), x, y) != kWhite; };
    const std::string what = "x size " + std::to_string(sigma);
    // Ink inside the frame but off the axis and its ticks, and off the
    // beam's rows when those are left out too.
    auto inkBetween = [&](float z1, float z2, bool curveRows) {
      int count = 0;
      for (int x = column(z1); x <= column(z2); ++x)
        for (int y = frameTop + 2; y < frameBottom - 1; ++y) {
          if (std::abs(y - axis) <= tick + 1) continue;
          if (!curveRows && (std::abs(y - xRow) <= 1 || std::abs(y - yRow) <= 1)) continue;
          count += ink(x, y) ? 1 : 0;
        }
      return count;
    };
    EXPECT_EQ(inkBetween(4.1f, 5.9f, true), 0) << what << ": the curves are broken round the point at 5 m";
    EXPECT_EQ(inkBetween(3.9f, 6.1f, false), 0) << what << ": no line from the break to the axis or the frame";
    EXPECT_GT(inkBetween(1.1f, 1.6f, false), 0) << what << ": the ordinary outline";
    EXPECT_EQ(inkBetween(2.05f, 2.65f, false), 0) << what << ": no outline of no aperture";
    EXPECT_EQ(inkBetween(6.05f, 6.65f, false), 0) << what << ": no outline of a negative aperture";
    EXPECT_EQ(inkBetween(7.05f, 8.05f, false), 0) << what << ": no outline of a negative length";
    EXPECT_GT(inkBetween(8.12f, 8.65f, false), 0) << what << ": the wide outline, at the frame";
    int outside = 0;
    for (int y = 0; y < pageHeight; ++y)
      for (int x = 0; x < pageWidth; ++x)
        if ((y < frameTop || y > frameBottom || x < left || x > left + width) && ink(x, y)) ++outside;
    EXPECT_EQ(outside, 0) << what << ": ink on the page off the frame";
  }
}

struct Counts {
  int polylines = 0, lines = 0, texts = 0, dottedPens = 0, solidPens = 0, dashedPens = 0;
};

int CALLBACK CountRecord(HDC, HANDLETABLE*, METARECORD* record, int, LPARAM data) {
  Counts* c = reinterpret_cast<Counts*>(data);
  switch (record->rdFunction) {
    case META_POLYLINE: ++c->polylines; break;
    case META_LINETO: ++c->lines; break;
    case META_TEXTOUT: case META_EXTTEXTOUT: ++c->texts; break;
    case META_CREATEPENINDIRECT: {
      WORD style = record->rdParm[0];
      if (style == PS_DOT) ++c->dottedPens;
      if (style == PS_DASH) ++c->dashedPens;
      if (style == PS_SOLID) ++c->solidPens;
      break;
    }
    default: break;
  }
  return 1;
}

Counts Record(Fixture& fx, int lineWidth, int w, int h) {
  BeamLinePlotWindow plot(SW_HIDE, "plot", 0, 0, w, h, nullptr, &fx.set, nullptr, fx.values, 1, 1, lineWidth);
  MetaDevice meta(nullptr, w, h);
  meta.SetWindow(0, w, 0, h);
  BeamLinePlotWindow::Output o;
  o.device = &meta;
  o.width = w;
  o.height = h;
  o.colourMode = o.colourOutput = o.metafile = true;
  o.topMargin = h / 15;
  o.printFont = true;
  plot.DrawTo(o, lineWidth);
  HMETAFILE mf = meta.Close();
  Counts c;
  EnumMetaFile(nullptr, mf, CountRecord, reinterpret_cast<LPARAM>(&c));
  DeleteMetaFile(mf);
  return c;
}

TEST(PlotDrawing, MetafileRecords) {
  for (const Size& size : kSizes) {
    Fixture fx;
    fx.values[DP::DISP] = 1;  // one broken curve per run
    Counts thin = Record(fx, 1, size.width, size.height);
    // Frame, x and y envelope of both runs, two dispersions.
    EXPECT_EQ(thin.polylines, 1 + 4 + 2) << size.width;
    EXPECT_EQ(thin.lines, 18 + 1 + 11) << size.width << ": side ticks, axis, eleven z ticks";
    // Pens are recorded as they are selected: the broken pens of the
    // current and the saved run.
    EXPECT_EQ(thin.dottedPens, 2);
    EXPECT_EQ(thin.dashedPens, 0);
    EXPECT_GE(thin.solidPens, 3) << "white, black, the saved run's red";
    EXPECT_GT(thin.texts, 0) << "the header";
    Counts thick = Record(fx, 3, size.width, size.height);
    EXPECT_EQ(thick.dashedPens, 2) << "dashed above width 1";
    EXPECT_EQ(thick.dottedPens, 0);
    EXPECT_EQ(thick.polylines, 1 + 4 + 2 * 16) << "thick broken curves are drawn 16 times";
  }
}

// The texts of a metafile's text records, in order.
int CALLBACK CollectText(HDC, HANDLETABLE*, METARECORD* record, int, LPARAM data) {
  auto* texts = reinterpret_cast<std::vector<std::string>*>(data);
  const char* words = reinterpret_cast<const char*>(record->rdParm);
  if (record->rdFunction == META_EXTTEXTOUT) {
    const WORD count = record->rdParm[2], options = record->rdParm[3];
    const size_t at = (options & (ETO_OPAQUE | ETO_CLIPPED)) ? 8 : 4;
    texts->emplace_back(words + 2 * at, count);
  } else if (record->rdFunction == META_TEXTOUT) {
    texts->emplace_back(words + 2, record->rdParm[0]);
  }
  return 1;
}

std::vector<std::string> RecordedTexts(EnvelopeDataSet& set, SecondOrderReader* second, const float* values) {
  const int w = 640, h = 480;
  BeamLinePlotWindow plot(SW_HIDE, "plot", 0, 0, w, h, nullptr, &set, second, values, 1, 1, 1);
  MetaDevice meta(nullptr, w, h);
  meta.SetWindow(0, w, 0, h);
  BeamLinePlotWindow::Output o;
  o.device = &meta;
  o.width = w;
  o.height = h;
  o.colourMode = o.colourOutput = o.metafile = true;
  o.printFont = true;
  plot.DrawTo(o, 1);
  HMETAFILE mf = meta.Close();
  std::vector<std::string> texts;
  EnumMetaFile(nullptr, mf, CollectText, reinterpret_cast<LPARAM>(&texts));
  DeleteMetaFile(mf);
  return texts;
}

// The header line and the element settings keep four digits of a small
// value and show a huge one as stars, so the line stays on the window; a
// setting wider than seven characters is drawn whole.
TEST(PlotDrawing, HeaderAndSettingsKeepSmallValuesAndStarHugeOnes) {
  runfixture::Rec q1 = Beam(5, 2.0f, 40.0f, 25.0f, "Q1");
  q1.words.push_back({2, 0.5f});
  q1.words.push_back({3, 0.0004f});  // field
  q1.words.push_back({4, 50.0f});
  TempFile run{"PLOTHEAD.DAT", runfixture::File({Beam(1, 0.0f, 40.0f, 25.0f), q1, Beam(3, 10.0f, 40.0f, 25.0f)})};
  EnvelopeDataSet set{"PLOTHEAD.DAT", "", "no_deck.dat"};
  struct {
    float zmin, zmax, xmpl, apfac;
    const char* header;  // the start of the header line
  } cases[] = {
      {0.0f, 10.0f, 100.0f, 1.0f, "Zmin=  0.00 m Zmax= 10.00 m Xmax= 100.0 mm Ymax= 100.0 mm Ap * 1.000     "},
      {0.0f, 1e30f, 100.0f, 1e30f, "Zmin=  0.00 m Zmax= ***** m Xmax= 100.0 mm Ymax= 100.0 mm Ap * ****     "},
      {0.001f, 10.0f, 0.04f, 0.004f,
       "Zmin= 0.001000 m Zmax= 10.00 m Xmax= 0.04000 mm Ymax= 100.0 mm Ap * 0.004000     "},
  };
  for (const auto& c : cases) {
    float values[DP::kCount];
    std::memcpy(values, DP::kDefaults, sizeof values);
    values[DP::ZMIN] = c.zmin;
    values[DP::ZMAX] = c.zmax;
    values[DP::XMPL] = c.xmpl;
    values[DP::APFAC] = c.apfac;
    const std::vector<std::string> texts = RecordedTexts(set, nullptr, values);
    ASSERT_FALSE(texts.empty()) << c.header;
    EXPECT_EQ(texts[0].rfind(c.header, 0), 0u) << texts[0];
    EXPECT_EQ(texts[0].size(), std::strlen(c.header) + 24) << "the date follows: " << texts[0];
  }
  // The field 0.0004 kG stands as "0.0004000", one character under another.
  float values[DP::kCount];
  std::memcpy(values, DP::kDefaults, sizeof values);
  std::string setting;
  for (const std::string& t : RecordedTexts(set, nullptr, values))
    if (t.size() == 1) setting += t;
  EXPECT_NE(setting.find("0.0004000"), std::string::npos) << setting;
}

// ZMIN and ZMAX are metres, as the header says, whatever the run's unit of
// z: a 290 cm line ends at 2.9 m of the 10 m drawn, its quadrupole in its
// place, the header in metres; in mm and ft the same.
TEST(PlotDrawing, ARunsZInAnotherUnitIsDrawnInMetres) {
  const struct {
    const char* unit;
    float perMetre;
  } cases[] = {{"CM", 100.0f}, {"MM", 1000.0f}, {"FT", 1.0f / 0.3048f}, {"M", 1.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.unit);
    runfixture::Rec quad = Beam(5, 2.0f * c.perMetre, 40.0f, 25.0f, "Q1");
    quad.words.push_back({2, 0.5f * c.perMetre});
    quad.words.push_back({4, 50.0f});
    TempFile run{"PLOTZCM.DAT",
                 runfixture::File({Beam(1, 0.0f, 40.0f, 25.0f), quad, Beam(3, 2.9f * c.perMetre, 40.0f, 25.0f)},
                                  runfixture::Header({"MM", "MR", "MM", "MR", "CM", "PC", "DEG", c.unit, "KG", "GEV",
                                                      "MEV"}))};
    EnvelopeDataSet set{"PLOTZCM.DAT", "", "no_deck.dat"};
    float values[DP::kCount];
    std::memcpy(values, DP::kDefaults, sizeof values);
    values[DP::DISP] = values[DP::YDISP] = 0;
    const std::vector<std::string> texts = RecordedTexts(set, nullptr, values);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts[0].rfind("Zmin=  0.00 m Zmax= 10.00 m ", 0), 0u) << texts[0];
    values[DP::APLAB] = values[DP::SPEZ] = values[DP::SPEZ2] = 0;
    const int w = 640, h = 480;
    BeamLinePlotWindow plot(SW_HIDE, "plot", 0, 0, w, h, nullptr, &set, nullptr, values, 0, 0, 1);
    MemoryDevice device(w, h);
    DrawOnScreen(plot, device, w, h);
    HDC dc = device.GetHDC();
    const int row = EnvelopeRow(h, 40.0f, values[DP::XMPL]);
    const int end = static_cast<int>(2.9 * w / 10.0);
    EXPECT_EQ(GetPixel(dc, end - 3, row), kBlack) << "the envelope up to the line's end";
    EXPECT_EQ(GetPixel(dc, end + 4, row), kWhite) << "and not beyond it";
    // The quadrupole's outline from 1.5 m to 2 m at its aperture of 50 mm.
    const plotgeometry::Band band = plotgeometry::BandOf(h, 0);
    const int aperture = band.axisY + static_cast<int>(band.height / 2 * 50.0 / 100.0);
    EXPECT_EQ(GetPixel(dc, static_cast<int>(1.75 * w / 10.0), aperture), kBlack) << "the outline at 1.75 m";
    EXPECT_EQ(GetPixel(dc, static_cast<int>(1.2 * w / 10.0), aperture), kWhite) << "none at 1.2 m";
  }
}

// Slits whose first code is no number stay on the plot: the label, and the
// jaw of a second code that is one; a slit of no valid code keeps its label
// alone. A slit of the other codes (x', y', l, dp/p first) keeps its label
// and the x or y jaw it has.
TEST(PlotDrawing, SlitsKeepTheirLabelsAndTheJawsTheyHave) {
  auto slit = [](float z, float c1, float w1, float c2, float w2, const char* label) {
    return runfixture::Rec{6, label, {{2, c1}, {3, w1}, {4, c2}, {5, w2}, {6, z}}};
  };
  TempFile run{"PLOTSLIT.DAT",
               runfixture::File({Beam(1, 0.0f, 10.0f, 10.0f), slit(2.0f, NAN, 30, 1, 20, "NX"),
                                 slit(4.0f, NAN, 30, NAN, 20, "NN"), slit(6.0f, INFINITY, 30, 3, 40, "NY"),
                                 slit(8.0f, 2, 30, 3, 20, "TWO"), Beam(3, 10.0f, 10.0f, 10.0f)})};
  EnvelopeDataSet set{"PLOTSLIT.DAT", "", "no_deck.dat"};
  float values[DP::kCount];
  std::memcpy(values, DP::kDefaults, sizeof values);
  values[DP::DISP] = values[DP::YDISP] = 0;
  std::string letters;
  for (const std::string& t : RecordedTexts(set, nullptr, values))
    if (t.size() == 1) letters += t;
  EXPECT_EQ(letters, "NXNNNYTWO") << "each label, one character under another";

  const int w = 640, h = 480;
  values[DP::APLAB] = values[DP::SPEZ] = values[DP::SPEZ2] = 0;  // jaws only
  BeamLinePlotWindow plot(SW_HIDE, "plot", 0, 0, w, h, nullptr, &set, nullptr, values, 0, 0, 1);
  MemoryDevice device(w, h);
  DrawOnScreen(plot, device, w, h);
  const plotgeometry::Band band = plotgeometry::BandOf(h, 0);
  const int half = band.height / 2, m = static_cast<int>(band.height * 0.05);
  // Ink in the column of z within a jaw's stem: from the jaw at the half-width
  // w (x below the axis, y above) m pixels away from the axis.
  auto stem = [&](float z, float halfWidth, int side) {
    const int x = static_cast<int>(z * w / 10.0f), p = static_cast<int>(half * halfWidth / 100.0f);
    return GetPixel(device.GetHDC(), x, band.axisY + side * (p + m / 2)) == kBlack;
  };
  EXPECT_TRUE(stem(2.0f, 20, +1)) << "NX: the x jaw of its second code";
  EXPECT_FALSE(stem(2.0f, 30, -1)) << "NX: no y jaw from a first code that is no number";
  EXPECT_FALSE(stem(4.0f, 30, -1)) << "NN: no jaw";
  EXPECT_FALSE(stem(4.0f, 20, +1)) << "NN: no jaw";
  EXPECT_TRUE(stem(6.0f, 40, -1)) << "NY: the y jaw of its second code";
  EXPECT_TRUE(stem(8.0f, 20, -1)) << "TWO: the y jaw of its second code";
  EXPECT_FALSE(stem(8.0f, 30, +1)) << "TWO: its first code (x') has no jaw on the plot";
  EXPECT_FALSE(stem(8.0f, 30, -1)) << "TWO: its first code (x') has no jaw on the plot";
}

TEST(PlotDrawing, EngineSampleOutlinesAndSecondOrder) {
  EnvelopeDataSet set("sample_run/FOR002.DAT", "", "sample_run/FOR001.DAT");
  ASSERT_GT(set.GetRecordCount(), 0);
  float values[DP::kCount];
  std::memcpy(values, DP::kDefaults, sizeof values);
  values[DP::MEASX] = 1;
  // Envelope plot: outlines of the five magnets (two pole shapes each, or
  // one closed rectangle for a negative aperture factor) come on top of the
  // frame and curves.
  for (float apfac : {1.0f, -2.0f}) {
    values[DP::APFAC] = apfac;
    BeamLinePlotWindow plot(SW_HIDE, "plot", 0, 0, 640, 480, nullptr, &set, nullptr, values, 1, 1, 1);
    MetaDevice meta(nullptr, 640, 480);
    BeamLinePlotWindow::Output o;
    o.device = &meta;
    o.width = 640;
    o.height = 480;
    o.colourMode = o.colourOutput = o.metafile = true;
    plot.DrawTo(o, 1);
    HMETAFILE mf = meta.Close();
    Counts c;
    EnumMetaFile(nullptr, mf, CountRecord, reinterpret_cast<LPARAM>(&c));
    DeleteMetaFile(mf);
    EXPECT_EQ(c.polylines, 1 + (apfac > 0 ? 2 : 1) * 5 + 2 + 2) << "frame, outlines, envelopes, dispersions";
    EXPECT_GT(c.texts, 20) << "labels, settings, drift labels";
  }
  values[DP::APFAC] = 1.0f;
  SecondOrderReader second("sample_run/FOR000.DAT", "", "sample_run/FOR001.DAT");
  ASSERT_GT(second.GetRecordCount(), 0);
  second.ParseSelection("DTM 111 122");
  BeamLinePlotWindow plot(SW_HIDE, "plot", 0, 0, 640, 480, nullptr, &set, &second, values, 1, 1, 1);
  MemoryDevice device(640, 480);
  DrawOnScreen(plot, device, 640, 480, true);
  EXPECT_NE(plot.GetKeyCode(), 999) << "the sample has second-order terms";
  // Nothing of the envelope plot: the region below the axis holds only the
  // black background, the outlines and the markers' colours.
  int yellow = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      if (GetPixel(device.GetHDC(), x, y) == RGB(255, 255, 0)) ++yellow;
  EXPECT_GT(yellow, 20) << "the first term's curve";

  second.ParseSelection("DTM 999");
  BeamLinePlotWindow zero(SW_HIDE, "plot", 0, 0, 640, 480, nullptr, &set, &second, values, 1, 1, 1);
  DrawOnScreen(zero, device, 640, 480, true);
  EXPECT_EQ(zero.GetKeyCode(), 999) << "no term: the display ends";
}

// "Tmax=..." stands whole in the header band at both window sizes the plot
// opens with: drawn onto a bitmap wider than the plot, no ink of the band
// lies at or past the plot's right edge.
TEST(PlotDrawing, TmaxStandsWholeAtEveryWindowSize) {
  EnvelopeDataSet set("sample_run/FOR002.DAT", "", "sample_run/FOR001.DAT");
  SecondOrderReader second("sample_run/FOR000.DAT", "", "sample_run/FOR001.DAT");
  ASSERT_GT(second.GetRecordCount(), 0);
  second.ParseSelection("DTM T111 T226");
  float values[DP::kCount];
  std::memcpy(values, DP::kDefaults, sizeof values);
  for (const Size& size : kSizes) {
    BeamLinePlotWindow plot(SW_HIDE, "plot", 0, 0, size.width, size.height, nullptr, &set, &second, values, 1, 1, 1);
    RECT client{};
    GetClientRect(plot.GetHwnd(), &client);
    const int32_t w = client.right, h = client.bottom;
    ASSERT_GT(w, 0);
    const int32_t spare = 200;
    MemoryDevice device(w + spare, h);
    DrawOnScreen(plot, device, w, h, true);
    ASSERT_NE(plot.GetKeyCode(), 999);
    // The header band and the text rows below the frame's top edge: no
    // text reaches the plot's right edge or beyond it.
    const plotgeometry::Band band = plotgeometry::BandOf(h, 0);
    int32_t right = -1;
    const int32_t edge = w - 1 - (w / 200 + 1) - 1;  // the frame's right side and its ticks
    for (int32_t y = 0; y < band.top + 3 * band.headerHeight; ++y) {
      if (y >= band.top - 1 && y <= band.top + 1) continue;  // the frame's top edge
      for (int32_t x = w / 2; x < w + spare; ++x) {
        if (y > band.top && x >= edge && x < w) continue;
        if (GetPixel(device.GetHDC(), x, y) == kWhite && x > right) right = x;
      }
    }
    EXPECT_GT(right, (w / 4) * 3) << size.width << ": the Tmax text is drawn";
    EXPECT_LT(right, w - 2) << size.width << ": the Tmax text runs past the right edge";
  }
}

TEST(PlotWindow, SystemMenuAndReleasedResources) {
  Fixture fx;
  BeamLinePlotWindow plot(SW_SHOW, "plot", 0, 0, 640, 480, nullptr, &fx.set, nullptr, fx.values, 1, 0, 1);
  HMENU system = GetSystemMenu(plot.GetHwnd(), FALSE);
  EXPECT_NE(guitest::MenuState(system, 108), 0xFFFFFFFFu);
  EXPECT_NE(guitest::MenuState(system, 1108), 0xFFFFFFFFu);
  EXPECT_NE(guitest::MenuState(system, 104), 0xFFFFFFFFu);
  EXPECT_EQ(std::strlen(plot.GetDateText()), 24u);
  UpdateWindow(plot.GetHwnd());
  // The close box and a plain WM_CLOSE end the display alike and leave the
  // window, still drawn, to its command.
  struct Road {
    const char* name;
    UINT message;
    WPARAM wParam;
  } roads[] = {{"close box", WM_SYSCOMMAND, SC_CLOSE}, {"WM_CLOSE", WM_CLOSE, 0}};
  for (const Road& road : roads) {
    plot.SetKeyCode(0);
    SendMessageA(plot.GetHwnd(), road.message, road.wParam, 0);
    EXPECT_EQ(plot.GetKeyCode(), 13) << road.name;
    EXPECT_TRUE(IsWindow(plot.GetHwnd())) << road.name;
    EXPECT_FALSE(plot.ResourcesReleased()) << road.name << ": no empty frame";
  }
  InvalidateRect(plot.GetHwnd(), nullptr, FALSE);
  UpdateWindow(plot.GetHwnd());
  EXPECT_TRUE(IsWindow(plot.GetHwnd()));
}

// ---- the dialog ---------------------------------------------------------------

std::string FileBytes(const std::string& path) { return fixtures::ReadAll(path); }

TEST(DisplayParametersDialog, OkWritesCancelLeaves) {
  TempFile file("DP004.DAT", "ZMAX 12.5\r\nRAX 1\r\nSPEZ 0.4\r\nXMPL 42\r\n");
  const std::string before = FileBytes(file.path());
  {
    DisplayParameters p(file.path());
    ASSERT_TRUE(p.Load());
    guitest::GuiDriver d;
    d.WaitDialog("Display Parameters")
        .ExpectText(7101, "   0.00")
        .ExpectText(7102, "  12.50")
        .Expect("Envelopes off for a ray code 1",
                [&] { return IsDlgButtonChecked(d.Current(), 7315) == BST_CHECKED; })
        .Expect("a switch of 0.4 shows on", [&] { return IsDlgButtonChecked(d.Current(), 7201) == BST_CHECKED; })
        .Expect("centred on the screen", [&] {
          RECT r;
          GetWindowRect(d.Current(), &r);
          int cx = (r.left + r.right) / 2, sx = GetSystemMetrics(SM_CXSCREEN) / 2;
          return cx > sx - 3 && cx < sx + 3;
        })
        .SetItemText(7103, "55")
        .Click(2);
    d.Start();
    DisplayParametersDialog dialog(8008, nullptr, &p);
    EXPECT_TRUE(d.Finish()) << d.Report();
    EXPECT_EQ(dialog.GetResult(), 0);
    EXPECT_EQ(p.Get(DP::XMPL), 42.0f) << "Cancel changes nothing";
    EXPECT_EQ(FileBytes(file.path()), before);
  }
  DisplayParameters p(file.path());
  ASSERT_TRUE(p.Load());
  guitest::GuiDriver d;
  d.WaitDialog("Display Parameters")
      .SetItemText(7103, "55")
      .SetItemText(7104, "abc")
      .Click(7215)  // Envelopes on: x-Ray stays on, so RAX becomes 2
      .Click(1);
  d.Start();
  DisplayParametersDialog dialog(8008, nullptr, &p);
  EXPECT_TRUE(d.Finish()) << d.Report();
  ASSERT_EQ(dialog.GetResult(), 1);
  ASSERT_TRUE(p.Save(file.path()));
  const std::string after = FileBytes(file.path());
  EXPECT_NE(after.find("XMPL         55.00\r\n"), std::string::npos) << after;
  EXPECT_NE(after.find("YMPL        100.00\r\n"), std::string::npos) << "no number keeps the value";
  EXPECT_NE(after.find("RAX           2.00\r\n"), std::string::npos) << after;
  EXPECT_NE(after.find("SPEZ          1.00\r\n"), std::string::npos) << after;
  EXPECT_EQ(after.size(), 19u * 20u);
}

// Whether an owner-drawn button carries the frame of the button that Enter
// presses (black just inside its one-pixel margin).
bool Framed(HWND button) {
  RECT r;
  GetClientRect(button, &r);
  guitest::MemoryBitmap picture(r.right, r.bottom);
  picture.CopyFromWindow(button);
  return picture.Pixel(1, r.bottom / 2) == kBlack;
}

// Enter in a value presses OK, which is framed; with the focus on CANCEL,
// Enter presses CANCEL, and the frame is there alone.
TEST(DisplayParametersDialog, EnterPressesTheFramedButton) {
  TempFile file("DP004E.DAT", "XMPL 42\r\n");
  struct Case {
    int focus;  // the control given the focus before Enter
    int result;
    int framed, plain;
  } cases[] = {{7103, 1, 1, 2}, {2, 0, 2, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.focus);
    DisplayParameters p(file.path());
    ASSERT_TRUE(p.Load());
    bool framed = false, plain = true;
    guitest::GuiDriver d;
    d.WaitDialog("Display Parameters")
        .SetItemText(7103, "55")
        .Do("focus", [&] { SetFocus(GetDlgItem(d.Current(), c.focus)); })
        .Pause(100)
        .Do("look at the buttons", [&] {
          UpdateWindow(d.Current());
          framed = Framed(GetDlgItem(d.Current(), c.framed));
          plain = Framed(GetDlgItem(d.Current(), c.plain));
        })
        .Key(VK_RETURN)
        .WaitGone();
    d.Start();
    DisplayParametersDialog dialog(8008, nullptr, &p);
    EXPECT_TRUE(d.Finish()) << d.Report();
    EXPECT_EQ(dialog.GetResult(), c.result);
    EXPECT_EQ(p.Get(DP::XMPL), c.result ? 55.0f : 42.0f);
    EXPECT_TRUE(framed) << "the button Enter presses";
    EXPECT_FALSE(plain) << "the other one";
  }
}

TEST(DisplayParametersDialog, ValuesWiderThanSevenCharactersSurviveAnUntouchedOk) {
  // Typing is limited to 6 characters, but a value from the file may show
  // wider ("12345.67", "-2345.50"): OK reads back what the edit shows.
  TempFile file("DP004W.DAT", "ZMAX 12345.67\r\nZMIN -2345.5\r\n");
  DisplayParameters p(file.path());
  ASSERT_TRUE(p.Load());
  guitest::GuiDriver d;
  d.WaitDialog("Display Parameters").ExpectText(7102, "12345.67").Click(1);
  d.Start();
  DisplayParametersDialog dialog(8008, nullptr, &p);
  EXPECT_TRUE(d.Finish()) << d.Report();
  ASSERT_EQ(dialog.GetResult(), 1);
  EXPECT_FLOAT_EQ(p.Get(DP::ZMAX), 12345.67f);
  EXPECT_FLOAT_EQ(p.Get(DP::ZMIN), -2345.5f);
}

// Dialog 8008: huge values show as stars and stay on an untouched OK; a
// typed amplitude that is not above 0 is refused with a word, and the
// dialog stays for a new value.
TEST(DisplayParametersDialog, HugeValuesShowAsStarsAndAmplitudesMustBePositive) {
  TempFile file("DP004H.DAT", "ZMAX 1e30\r\nAPFAC 1e30\r\nXMPL 0.004\r\n");
  DisplayParameters p(file.path());
  ASSERT_TRUE(p.Load());
  struct {
    int edit;
    const char* typed;
    const char* message;  // null: accepted
  } cases[] = {{7103, "-20", "x-Amplitude must be a number above 0."},
               {7104, "0", "y-Amplitude must be a number above 0."},
               {7103, "-0.5", "x-Amplitude must be a number above 0."}};
  std::vector<std::string> said;
  std::string zmaxShown, apfacShown, xmplShown;
  guitest::GuiDriver d;
  d.WaitDialog("Display Parameters").Do("read", [&] {
    zmaxShown = guitest::ItemText(d.Current(), 7102);
    apfacShown = guitest::ItemText(d.Current(), 7105);
    xmplShown = guitest::ItemText(d.Current(), 7103);
  });
  for (const auto& c : cases) {
    d.WaitDialog("Display Parameters").SetItemText(c.edit, c.typed).Click(1);
    d.WaitDialog("Info").Do("read", [&] { said.push_back(guitest::ItemText(d.Current(), 201)); }).Click(999).WaitGone();
    d.WaitDialog("Display Parameters").SetItemText(c.edit, c.edit == 7103 ? "4.0e-03" : "100.00");
  }
  d.WaitDialog("Display Parameters").SetItemText(7104, "20").Click(1).WaitGone();
  d.Start();
  DisplayParametersDialog dialog(8008, nullptr, &p);
  EXPECT_TRUE(d.Finish()) << d.Report();
  EXPECT_EQ(zmaxShown, "*******");
  EXPECT_EQ(apfacShown, "*******");
  EXPECT_EQ(xmplShown, "0.004000") << "not 0.00";
  ASSERT_EQ(said.size(), 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(said[i], cases[i].message) << i;
  ASSERT_EQ(dialog.GetResult(), 1);
  EXPECT_EQ(p.Get(DP::ZMAX), 1e30f) << "untouched stars keep the value";
  EXPECT_EQ(p.Get(DP::APFAC), 1e30f);
  EXPECT_EQ(p.Get(DP::XMPL), 0.004f) << "its text as shown keeps the value";
  EXPECT_EQ(p.Get(DP::YMPL), 20.0f);
}

}  // namespace
