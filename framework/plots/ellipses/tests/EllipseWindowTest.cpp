// The ellipse windows under Wine: drawings into a memory bitmap (pixels)
// and a metafile (records), the four slots, panel modes, the system menu and
// the release of the graphic objects.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "EllipseGeometry.h"
#include "GuiDriver.h"
#include "GuiTest.h"
#include "EllipseWindow.h"
#include "MemoryDevice.h"
#include "MetaDevice.h"
#include "../../../../winlib/tests/TestFiles.h"

namespace {
using namespace ellipsegeometry;
constexpr COLORREF kWhite = RGB(255, 255, 255), kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0);
constexpr int kW = 640, kH = 453;

struct Drawn {
  MemoryDevice device{kW, kH};
  COLORREF At(int x, int y) { return GetPixel(device.GetHDC(), x, y); }
};

void DrawOn(EllipseWindow& w, Drawn& d, bool colour, bool paper) {
  EllipseWindow::Output o;
  o.device = &d.device;
  o.width = kW;
  o.height = kH;
  o.colour = colour;
  o.paper = paper;
  w.DrawTo(o, 1);
}

struct Counts {
  int polylines = 0, lines = 0, texts = 0;
};
int CALLBACK CountRecord(HDC, HANDLETABLE*, METARECORD* record, int, LPARAM data) {
  Counts* c = reinterpret_cast<Counts*>(data);
  switch (record->rdFunction) {
    case META_POLYLINE: ++c->polylines; break;
    case META_LINETO: ++c->lines; break;
    case META_TEXTOUT: case META_EXTTEXTOUT: ++c->texts; break;
    default: break;
  }
  return 1;
}
Counts Record(EllipseWindow& w) {
  MetaDevice meta(nullptr, kW, kH);
  EllipseWindow::Output o;
  o.device = &meta;
  o.width = kW;
  o.height = kH;
  w.DrawTo(o, 1);
  HMETAFILE mf = meta.Close();
  Counts c;
  EnumMetaFile(nullptr, mf, CountRecord, reinterpret_cast<LPARAM>(&c));
  DeleteMetaFile(mf);
  return c;
}
// Tick lines of one axis of extent e: two per tick, ticks 0..n.
int TickLines(float e, int32_t R) { return 2 * (NiceTickStep(e, R).count + 1); }
}  // namespace

TEST(EllipseWindow, PixelsOfOneEllipseInTheThreeColourSchemes) {
  XXpEllipseWindow w(SW_HIDE, "Ellipses", 0, 0, kW, kH, 1, 1, 1);
  w.SetUnitLabels("mm", "mrad", "mm", "mrad", "m");
  // Extents just below their axis limits (7 and 3): the axis ends stand out.
  w.AddEllipse(6.95f, 2.95f, 0.0f, 2.0f, 2.0f, 0.0f, 0.0f, 0.0f, "QUAD   z = 1.0 m   Q1");
  Layout l = LayoutOf(Kind::XXp, 1, kW, kH);
  const Panel& p = l.panels[0];
  struct Scheme {
    bool colour, paper;
    COLORREF background, frame, axis, ellipse;
    const char* what;
  } schemes[] = {
      {true, false, kBlack, kWhite, kRed, kGreen, "colour screen"},
      {true, true, kWhite, kBlack, kRed, kGreen, "colour paper"},
      {false, false, kWhite, kBlack, kBlack, kBlack, "black and white"},
  };
  for (const Scheme& s : schemes) {
    Drawn d;
    DrawOn(w, d, s.colour, s.paper);
    EXPECT_EQ(d.At(kW / 2, 0), s.frame) << s.what << ": frame top";
    EXPECT_EQ(d.At(0, kH / 3), s.frame) << s.what << ": frame left";
    EXPECT_EQ(d.At(p.cx - l.R / 2, p.cy - l.R / 2), s.background) << s.what;
    // The horizontal axis beside the ellipse, the ellipse's upper point.
    EXPECT_EQ(d.At(p.cx - l.R, p.cy), s.axis) << s.what << ": x axis";
    const int32_t B = NiceTickStep(2.95f, l.R).pixelExtent;
    EXPECT_EQ(d.At(p.cx + 1, p.cy - B), s.ellipse) << s.what << ": top of the x,x' ellipse";
    EXPECT_EQ(d.At(p.cx2 + 2, p.cy2 - 2), s.background) << s.what << ": inside the y,y' ellipse";
    EXPECT_EQ(d.At(kW / 2, kH / 2), s.background) << s.what << ": no dividing lines in panel mode 1";
  }
  EXPECT_EQ(w.GetSlot(0).limits[0], 7.0f) << "the axes step keeps the limits";
  EXPECT_EQ(w.GetSlot(0).extents[0], NiceTickStep(6.95f, l.R).pixelExtent);
  EXPECT_LT(w.GetSlot(0).extents[0], l.R);
}

TEST(EllipseWindow, FourPanelsWithTwoEllipsesLeaveTheLowerQuartersEmpty) {
  XXpEllipseWindow w(SW_HIDE, "Ellipses", 0, 0, kW, kH, 0, 0, 1);
  w.AddEllipse(1.0f, 1.0f, 0.3f, 1.0f, 1.0f, 0.3f, 0.0f, 0.0f, "first");
  w.AddEllipse(2.0f, 2.0f, -0.3f, 2.0f, 2.0f, -0.3f, 0.0f, 0.0f, "second");
  w.ShowFourPanels();
  EXPECT_EQ(w.GetPanelMode(), 4);
  Drawn d;
  DrawOn(w, d, false, false);
  Layout l = LayoutOf(Kind::XXp, 4, kW, kH);
  EXPECT_EQ(d.At(kW / 2, kH / 4), kBlack) << "vertical dividing line";
  EXPECT_EQ(d.At(kW / 4 + 3, kH / 2), kBlack) << "horizontal dividing line";
  for (int i : {0, 1}) EXPECT_EQ(d.At(l.panels[i].cx - l.R + 1, l.panels[i].cy), kBlack) << "axis of panel " << i;
  for (int i : {2, 3}) {
    for (int dx = -l.R; dx <= l.R; dx += 3)
      ASSERT_EQ(d.At(l.panels[i].cx + dx, l.panels[i].cy), kWhite) << "panel " << i << " stays empty";
  }
  // Records: frame and two dividing lines, then per panel two diagrams.
  Counts c = Record(w);
  EXPECT_EQ(c.polylines, 1 + 2 * 2) << "the frame and four ellipses";
  EXPECT_EQ(c.texts, 2 * (4 + 10)) << "axis names and annotation lines of two panels";
  int lines = 2;
  for (float e : {2.0f, 1.0f}) lines += 2 * (2 + 2 * TickLines(e, l.R) + 2);
  EXPECT_EQ(c.lines, lines) << "axes, ticks and the two lines through each centre";
}

TEST(EllipseWindow, SlotsHoldTheFourLatestNewestFirst) {
  DlDpEllipseWindow w(SW_HIDE, "dl", 0, 0, 320, kH, 0, 0, 1);
  EXPECT_EQ(w.GetCount(), -1);
  for (int i = 1; i <= 5; ++i) w.AddEllipse(static_cast<float>(i), 0.5f, 0.0f, ("element " + std::to_string(i)).c_str());
  EXPECT_EQ(w.GetCount(), 3);
  EXPECT_STREQ(w.GetSlot(0).text, "element 5");
  EXPECT_STREQ(w.GetSlot(3).text, "element 2") << "the first fell out";
  EXPECT_EQ(w.GetSlot(3).values[0], 2.0f);
  w.Clear();
  EXPECT_EQ(w.GetCount(), -1);
  EXPECT_STREQ(w.GetSlot(0).text, "element 5") << "the slots keep their values";
  Counts c = Record(w);
  EXPECT_EQ(c.polylines, 1) << "an empty display draws its frame only";
  EXPECT_EQ(c.texts, 0);
  EXPECT_EQ(c.lines, 0) << "no dividing lines in panel mode 1";
}

TEST(EllipseWindow, XYTakesTheXValuesFirstAndDrawsTwoDiagrams) {
  XYEllipseWindow w(SW_HIDE, "xy", 0, 0, kW, kH, 0, 0, 1);
  w.AddEllipse(1.0f, 2.0f, 0.5f, 3.0f, 4.0f, -0.5f, "S1");
  const Slot& s = w.GetSlot(0);
  EXPECT_EQ(s.values[1], 2.0f);
  EXPECT_EQ(s.values[3], 3.0f);
  Counts c = Record(w);
  EXPECT_EQ(c.polylines, 3);
  EXPECT_EQ(c.texts, 4 + 7);
  EXPECT_EQ(w.GetSlot(0).limits[1], 3.0f) << "diagram 1's vertical axis is sigma y";
  EXPECT_EQ(w.GetSlot(0).limits[2], 2.0f) << "diagram 2's horizontal axis is sigma x'";
}

TEST(EllipseWindow, TinyCorrelationBecomesZeroInTheSlot) {
  XXpEllipseWindow w(SW_HIDE, "e", 0, 0, kW, kH, 0, 0, 1);
  w.AddEllipse(1.0f, 1.0f, 1e-12f, 1.0f, 1.0f, 0.2f, 0.0f, 0.0f, "");
  Record(w);
  EXPECT_EQ(w.GetSlot(0).values[2], 0.0f);
  EXPECT_EQ(w.GetSlot(0).values[5], 0.2f);
}

// A hostile file's sizes make no drawing: a negative sigma, one no beam
// line reaches, a correlation that is no number leave their diagram with
// its axes only; the other diagram is drawn as always.
TEST(EllipseWindow, NoEllipseOfSizesThatAreNone) {
  struct Case {
    float sx, sxp, r12;
  } cases[] = {{-5.0f, 1.0f, 0.0f}, {1.0f, 1e30f, 0.0f}, {1.0f, 1.0f, NAN}, {INFINITY, 1.0f, 0.0f}};
  for (const Case& c : cases) {
    XXpEllipseWindow w(SW_HIDE, "e", 0, 0, kW, kH, 1, 1, 1);
    w.AddEllipse(c.sx, c.sxp, c.r12, 2.0f, 2.0f, 0.0f, 0.0f, 0.0f, "hostile");
    Counts counts = Record(w);
    EXPECT_EQ(counts.polylines, 1 + 1) << c.sx << " " << c.sxp << " " << c.r12 << ": the frame and the y,y' ellipse";
    Drawn d;
    DrawOn(w, d, true, false);
    Layout l = LayoutOf(Kind::XXp, 1, kW, kH);
    int green = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW / 2; ++x)
        if (d.At(x, y) == kGreen) ++green;
    EXPECT_EQ(green, 0) << c.sx << ": nothing of an ellipse in the x,x' half";
    EXPECT_EQ(d.At(l.panels[0].cx - l.R, l.panels[0].cy), kRed) << "its axes stay";
  }
}

TEST(EllipseWindow, SystemMenuKeysAndClose) {
  XXpEllipseWindow w(SW_SHOWNOACTIVATE, "Ellipses (x,x' and y,y')", 0, 30, kW, kH, 1, 0, 1);
  HMENU system = GetSystemMenu(w.GetHwnd(), FALSE);
  EXPECT_TRUE(GetMenuState(system, SC_CLOSE, MF_BYCOMMAND) & MF_GRAYED) << "Close is greyed";
  char text[64] = "";
  GetMenuStringA(system, 108, text, sizeof text, MF_BYCOMMAND);
  EXPECT_STREQ(text, "Print Ellipses\tP");
  GetMenuStringA(system, 1108, text, sizeof text, MF_BYCOMMAND);
  EXPECT_STREQ(text, "Print Ellipses to PS File\tF");
  // Keys other than P and F do nothing and are taken.
  EXPECT_EQ(SendMessageA(w.GetHwnd(), WM_KEYDOWN, 'X', 0), 1);
  EXPECT_EQ(SendMessageA(w.GetHwnd(), WM_KEYDOWN, VK_SHIFT, 0), 1);
  w.AddEllipse(1.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, "x");
  UpdateWindow(w.GetHwnd());
  // The user cannot close it: neither the Close command nor Alt+F4.
  SendMessageA(w.GetHwnd(), WM_SYSCOMMAND, SC_CLOSE, 0);
  SendMessageA(w.GetHwnd(), WM_SYSKEYDOWN, VK_F4, 1 << 29);
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  EXPECT_FALSE(w.IsClosed()) << "the drawing stays while its bar runs";
  EXPECT_TRUE(IsWindowVisible(w.GetHwnd()));
  // Nor does another program's WM_CLOSE leave an empty frame.
  SendMessageA(w.GetHwnd(), WM_CLOSE, 0, 0);
  EXPECT_FALSE(w.IsClosed()) << "a plain WM_CLOSE is refused as the greyed Close is";
  EXPECT_EQ(Record(w).polylines, 1 + 2) << "still drawn: the frame and both ellipses";
  // The bar's quit frees the graphic objects; the window stays and still paints.
  w.Release();
  EXPECT_TRUE(w.IsClosed());
  EXPECT_TRUE(IsWindow(w.GetHwnd()));
  InvalidateRect(w.GetHwnd(), nullptr, FALSE);
  UpdateWindow(w.GetHwnd());
  w.Release();  // twice is harmless
  Drawn d;
  DrawOn(w, d, true, false);  // draws nothing any more
}

using testfiles::ReadAll;

TEST(EllipseWindow, TheKeyPPrintsOnePageAndGivesTheScreenItsDrawingBack) {
  const std::string file = guitest::PrinterFile();
  ASSERT_FALSE(file.empty()) << "KV_PRINTER_FILE is not set: no printer in the Wine session";
  DeleteFileA(file.c_str());
  XXpEllipseWindow w(SW_SHOWNOACTIVATE, "Ellipses (x,x' and y,y')", 0, 30, kW, kH, 1, 1, 2);
  w.SetUnitLabels("mm", "mrad", "mm", "mrad", "m");
  w.AddEllipse(2.0f, 1.0f, 0.5f, 1.5f, 1.0f, -0.2f, 0.0f, 0.0f, "*QUAD*   z = 1.0 m   Q1");
  UpdateWindow(w.GetHwnd());
  const float limitBefore = w.GetSlot(0).limits[0];
  SendMessageA(w.GetHwnd(), WM_KEYDOWN, 'P', 0);
  EXPECT_TRUE(IsWindowEnabled(w.GetHwnd())) << "the job gives the window back";
  std::string job;
  for (int i = 0; i < 600 && job.empty(); ++i) {
    std::string text = ReadAll(file);
    if (text.find("%%Title: Output of Graphic Data from KALV") != std::string::npos &&
        text.find("%%EOF") != std::string::npos)
      job = text;
    else
      Sleep(100);
  }
  ASSERT_FALSE(job.empty()) << "the job did not reach " << file;
  EXPECT_NE(job.find("%%Pages: 1"), std::string::npos);
  // Ghostscript reads the page's text after this program.
  if (FILE* out = std::fopen("ellipse-printed.ps", "wb")) {
    std::fwrite(job.data(), 1, job.size(), out);
    std::fclose(out);
  }
  EXPECT_EQ(w.GetSlot(0).limits[0], limitBefore);
  // The screen draws again at its own size.
  Drawn d;
  DrawOn(w, d, true, false);
  Layout l = LayoutOf(Kind::XXp, 1, kW, kH);
  EXPECT_EQ(d.At(l.panels[0].cx - l.R, l.panels[0].cy), kRed);
}

std::vector<std::string> gReports;
int32_t CollectReport(const std::string& text, const std::string&) {
  gReports.push_back(text);
  return IDOK;
}

// F into a folder where no file can be made (nofiles, a link the build makes
// to /dev/pts): the printer says which file and why, no file is made, and
// the display goes on.
TEST(EllipseWindow, TheKeyFIntoAFileThatCannotBeWrittenSaysSo) {
  const std::string file =
      guitest::CurrentDirectory() + "\\nofiles\\ellipses-" + std::to_string(GetCurrentProcessId()) + ".prn";
  XXpEllipseWindow w(SW_SHOWNOACTIVATE, "Ellipses (x,x' and y,y')", 0, 30, kW, kH, 0, 0, 1);
  w.AddEllipse(2.0f, 1.0f, 0.5f, 1.5f, 1.0f, -0.2f, 0.0f, 0.0f, "*QUAD*   z = 1.0 m   Q1");
  gReports.clear();
  ErrorSink before = SetErrorSink(CollectReport);
  guitest::GuiDriver d(30000);
  d.WaitDialog("Print to File").SetItemText(1148, file).Click(1).WaitGone();
  d.Until("the failure is said", [] { return !gReports.empty(); });
  d.Start();
  PostMessageA(w.GetHwnd(), WM_KEYDOWN, 'F', 0);
  EXPECT_TRUE(d.Finish()) << d.Report();
  SetErrorSink(before);
  ASSERT_EQ(gReports.size(), 1u);
  EXPECT_EQ(gReports[0].rfind("Unable to write the print file " + file + ": ", 0), 0u) << gReports[0];
  EXPECT_EQ(GetFileAttributesA(file.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(IsWindowEnabled(w.GetHwnd()));
}

TEST(EllipseWindow, TheKeyFPrintsIntoTheFileTheUserNames) {
  char temp[MAX_PATH] = "";
  GetTempPathA(sizeof temp, temp);
  const std::string file = std::string(temp) + "ellipses-" + std::to_string(GetCurrentProcessId()) + ".prn";
  DeleteFileA(file.c_str());
  XXpEllipseWindow w(SW_SHOWNOACTIVATE, "Ellipses (x,x' and y,y')", 0, 30, kW, kH, 0, 0, 1);
  w.AddEllipse(2.0f, 1.0f, 0.5f, 1.5f, 1.0f, -0.2f, 0.0f, 0.0f, "*QUAD*   z = 1.0 m   Q1");
  guitest::GuiDriver d(30000);
  d.WaitDialog("Print to File").SetItemText(1148, file).Click(1).WaitGone();
  d.Until("the file", [&] {
    std::string text = ReadAll(file);
    return text.find("%%EOF") != std::string::npos;
  });
  d.Start();
  PostMessageA(w.GetHwnd(), WM_KEYDOWN, 'F', 0);
  EXPECT_TRUE(d.Finish()) << d.Report();
  EXPECT_NE(ReadAll(file).find("Output of Graphic Data from KALV"), std::string::npos);
  EXPECT_TRUE(IsWindowEnabled(w.GetHwnd()));
  DeleteFileA(file.c_str());
}

// A figure keeps four digits: in rad, N and ppm units some annotation lines
// are wider than the room the layout gives them. Each stays in its panel's
// part of the window (moved left, or smaller when wider than the panel):
// drawn into a bitmap wider than the window, nothing lies beyond the
// window's edge, and in four panels nothing of the left panels' texts
// crosses the dividing line.
TEST(EllipseWindow, LongAnnotationLinesStayInTheirPanel) {
  constexpr int kBeyond = 120;
  auto nothingBeyond = [](EllipseWindow& w, int width, int height, const char* what) {
    MemoryDevice device(width + kBeyond, height);
    HDC dc = device.GetHDC();
    RECT all{0, 0, width + kBeyond, height};
    HBRUSH grey = CreateSolidBrush(RGB(0x80, 0x80, 0x80));
    FillRect(dc, &all, grey);
    DeleteObject(grey);
    EllipseWindow::Output o;
    o.device = &device;
    o.width = width;
    o.height = height;
    o.colour = true;  // white texts on black
    w.DrawTo(o, 1);
    int outside = 0;
    for (int y = 0; y < height; ++y)
      for (int x = width; x < width + kBeyond; ++x) outside += GetPixel(dc, x, y) != RGB(0x80, 0x80, 0x80);
    EXPECT_EQ(outside, 0) << what << ": pixels drawn beyond the window's right edge";
    if (w.GetPanelMode() == 4) {
      // Beside the vertical dividing line in the right panels: no white
      // (the texts' colour) but the frame's and the horizontal dividing
      // line's; the axis names are red.
      int crossing = 0;
      for (int y = 1; y < height - 1; ++y) {
        if (std::abs(y - height / 2) <= 1) continue;
        for (int x = width / 2 + 2; x < width / 2 + 8; ++x) crossing += GetPixel(dc, x, y) == kWhite;
      }
      EXPECT_EQ(crossing, 0) << what << ": a left panel's text across the dividing line";
    }
  };
  XXpEllipseWindow xxp(SW_HIDE, "Ellipses", 0, 0, kW, kH, 1, 1, 1);
  xxp.SetUnitLabels("mm", "rad", "mm", "rad", "m");
  for (int i = 0; i < 4; ++i)
    xxp.AddEllipse(0.9f, 0.005f, 0.8483f, 6.7f, 0.007f, 0.999f, 0.1166f, -0.0001202f, "*DRIFT*      z =  1.800 m   D1");
  nothingBeyond(xxp, kW, kH, "x,x' one panel");
  xxp.ShowFourPanels();
  nothingBeyond(xxp, kW, kH, "x,x' four panels");

  DlDpEllipseWindow dl(SW_HIDE, "dl", 0, 0, 320, kH, 1, 1, 1);
  dl.SetUnitLabels("cm", "N", "cm", "N", "m");
  for (int i = 0; i < 4; ++i) dl.AddEllipse(1.1f, 0.001f, 0.001488f, "*DRIFT*      z =  1.800 m   D1");
  nothingBeyond(dl, 320, kH, "dl,dp/p one panel");
  dl.ShowFourPanels();
  nothingBeyond(dl, 320, kH, "dl,dp/p four panels");
}

namespace {
// The text boxes of a metafile drawing: each record played onto a memory
// context, each text measured there in the font the drawing selected.
struct TextBox {
  int32_t x, y, end;
  std::string text;
};
struct Played {
  HDC dc;
  std::vector<TextBox> boxes;
};
int CALLBACK PlayAndMeasure(HDC, HANDLETABLE* table, METARECORD* record, int objects, LPARAM data) {
  Played* p = reinterpret_cast<Played*>(data);
  PlayMetaFileRecord(p->dc, table, record, static_cast<UINT>(objects));
  const char* words = reinterpret_cast<const char*>(record->rdParm);
  std::string text;
  int32_t x = 0, y = 0;
  if (record->rdFunction == META_EXTTEXTOUT) {
    const WORD count = record->rdParm[2], options = record->rdParm[3];
    text.assign(words + 2 * ((options & (ETO_OPAQUE | ETO_CLIPPED)) ? 8 : 4), count);
    y = static_cast<int16_t>(record->rdParm[0]);
    x = static_cast<int16_t>(record->rdParm[1]);
  } else if (record->rdFunction == META_TEXTOUT) {
    const WORD count = record->rdParm[0];
    text.assign(words + 2, count);
    const WORD* after = &record->rdParm[1 + (count + 1) / 2];
    y = static_cast<int16_t>(after[0]);
    x = static_cast<int16_t>(after[1]);
  } else {
    return 1;
  }
  SIZE extent{};
  GetTextExtentPoint32A(p->dc, text.c_str(), static_cast<int>(text.size()), &extent);
  p->boxes.push_back({x, y, x + extent.cx, text});
  return 1;
}
std::vector<TextBox> TextBoxes(EllipseWindow& w, int width, int height) {
  MetaDevice meta(nullptr, width, height);
  EllipseWindow::Output o;
  o.device = &meta;
  o.width = width;
  o.height = height;
  o.colour = true;
  w.DrawTo(o, 1);
  HMETAFILE mf = meta.Close();
  MemoryDevice memory(width, height);
  Played p{memory.GetHDC(), {}};
  const int kept = SaveDC(p.dc);
  EnumMetaFile(p.dc, mf, PlayAndMeasure, reinterpret_cast<LPARAM>(&p));
  RestoreDC(p.dc, kept);
  DeleteMetaFile(mf);
  return p.boxes;
}
}  // namespace

// The same in the metafile a copy or a print records: every text measured
// in its own font ends inside its panel's part of the window, and texts of
// one row do not run into each other.
TEST(EllipseWindow, LongAnnotationLinesNeitherLeaveTheirPanelNorMeet) {
  XXpEllipseWindow xxp(SW_HIDE, "Ellipses", 0, 0, kW, kH, 1, 1, 1);
  xxp.SetUnitLabels("mm", "rad", "mm", "rad", "m");
  for (int i = 0; i < 4; ++i)
    xxp.AddEllipse(0.9f, 0.005f, 0.8483f, 6.7f, 0.007f, 0.999f, 0.1166f, -0.0001202f, "*DRIFT*      z =  1.800 m   D1");
  DlDpEllipseWindow dl(SW_HIDE, "dl", 0, 0, 320, kH, 1, 1, 1);
  dl.SetUnitLabels("cm", "N", "cm", "N", "m");
  for (int i = 0; i < 4; ++i) dl.AddEllipse(1.1f, 0.001f, 0.001488f, "*DRIFT*      z =  1.800 m   D1");
  struct Case {
    EllipseWindow* w;
    int width;
    bool four;
    const char* what;
  } cases[] = {{&xxp, kW, false, "x,x' one panel"}, {&xxp, kW, true, "x,x' four panels"},
               {&dl, 320, false, "dl,dp/p one panel"}, {&dl, 320, true, "dl,dp/p four panels"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.four) {
      c.w->ShowFourPanels();
    } else {
      c.w->ShowOnePanel();
    }
    const std::vector<TextBox> boxes = TextBoxes(*c.w, c.width, kH);
    ASSERT_GE(boxes.size(), 6u) << "the axis names and the annotation lines";
    for (const TextBox& b : boxes) {
      const int32_t right = c.four && b.x < c.width / 2 ? c.width / 2 : c.width;
      EXPECT_LE(b.end, right) << "'" << b.text << "' at " << b.x;
      for (const TextBox& o : boxes) {
        if (&o != &b && o.y == b.y && o.x > b.x && o.x < right) {
          EXPECT_LT(b.end, o.x) << "'" << b.text << "' runs into '" << o.text << "'";
        }
      }
    }
  }
}
