/*
 * Draws the held ellipses of one of three window kinds to the screen, to another output or to a
 * printer, using the device-free arithmetic of ellipsegeometry. PushEllipse shifts the slots down
 * and invalidates, and each paint runs Draw. Draw makes the pens, then DrawAxes computes the
 * layout and stores each slot's axis limits and pixel extents, DrawEllipses reads those extents
 * and DrawAnnotations places the texts, so the three steps must run in that order. The drawing
 * state (device, size, origin, colour, paper, fonts) lives in members that DrawTo and PrintJob
 * switch to their output and set back afterwards.
 */
#include "EllipseWindow.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "KeptState.h"
#include "Menu.h"
#include "PlotGeometry.h"
#include "PostScriptViewer.h"
#include "Printer.h"
#include "StringTable.h"

namespace {
using namespace ellipsegeometry;
using plotgeometry::Pixel;

constexpr COLORREF kBlack = RGB(0, 0, 0), kWhite = RGB(255, 255, 255);
constexpr COLORREF kGreen = RGB(0, 255, 0), kRed = RGB(255, 0, 0);
constexpr int32_t kSmallFontFace = 6221, kSerifFace = 6222, kSansFace = 6223, kDocumentName = 6216;
constexpr const char* kPrintText = "Print Ellipses\tP";
constexpr const char* kPrintFileText = "Print Ellipses to PS File\tF";
}  // namespace

EllipseWindow::EllipseWindow(Kind kind, int showCommand, const char* title, int x, int y, int w, int h,
                             int32_t screenColour, int32_t printerColour, int32_t printLineWidth)
    : Window(showCommand, title, x, y, w, h, nullptr, nullptr, WS_OVERLAPPEDWINDOW),
      kind(kind),
      screenColour(screenColour),
      printerColour(printerColour),
      printLineWidth(printLineWidth < 1 ? 1 : printLineWidth) {
  SystemMenu system(this);
  system.AppendSeparator();
  system.Append(kPrintItem, kPrintText);
  system.Append(kPrintFileItem, kPrintFileText);
  // The window goes only when its command bar quits.
  EnableMenuItem(system.GetHandle(), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
  // The fonts are made once here; ChooseScreenFonts and PrintJob only point the panel fonts at
  // them.
  smallFont = new Font(ResText(kSmallFontFace));
  serifFont = new Font(ResText(kSerifFace));
  sansFont = new Font(ResText(kSansFace));
  printFont = new Font(ResText(kSerifFace), this->printLineWidth > 1 ? 1 : 0, 0);
  whiteBrush = new Brush(kWhite);
  blackBrush = new Brush(kBlack);
  RECT client{};
  // Without a window handle the client size stays 0 until a resize or paint sets it.
  if (GetHwnd()) GetClientRect(GetHwnd(), &client);
  clientWidth = client.right;
  clientHeight = client.bottom;
  ChooseScreenFonts();
  // The pens are not made here: the first Draw makes them for its width.
  device = this;
  InvalidateNoErase();
}

EllipseWindow::~EllipseWindow() { Release(); }

// Close is greyed: the window goes only when its command bar quits, so a
// WM_CLOSE from outside leaves it whole (rather than an empty frame).
LRESULT EllipseWindow::OnClose() { return 0; }

// Runs once: closed keeps a later call, such as the destructor's after an earlier release, from
// deleting again. textFont and the two panel fonts only point at fonts owned here, so they are
// cleared, not deleted.
void EllipseWindow::Release() {
  if (!closed) {
    delete smallFont;
    delete serifFont;
    delete sansFont;
    delete printFont;
    smallFont = serifFont = sansFont = printFont = nullptr;
    textFont = fourPanelFont = onePanelFont = nullptr;
    delete whiteBrush;
    delete blackBrush;
    whiteBrush = blackBrush = nullptr;
    DeletePens();
    closed = true;
  }
}

LRESULT EllipseWindow::OnDestroy() { return 0; }
LRESULT EllipseWindow::OnEraseBkgnd() { return 0; }

void EllipseWindow::ChooseScreenFonts() {
  // The small face only when both sizes are below 750 x 480: 700 x 500 keeps the sans face.
  fourPanelFont = clientWidth < 750 && clientHeight < 480 ? smallFont : sansFont;
  onePanelFont = serifFont;
}

LRESULT EllipseWindow::OnPaint(PAINTSTRUCT*) {
  // The size is read again from the window, so a paint after printing or DrawTo draws at the
  // screen's own size.
  clientHeight = Height();
  clientWidth = Width();
  if (closed) {
    // The graphic objects are gone while the window still shows.
    RECT all{0, 0, clientWidth, clientHeight};
    FillRect(GetHDC(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    return 0;
  }
  ChooseScreenFonts();
  colourNow = screenColour != 0;
  paper = false;
  device = this;
  Draw(0);
  return 0;
}

LRESULT EllipseWindow::OnSize(int32_t width, int32_t height) {
  clientWidth = width;
  clientHeight = height;
  return DefaultProcessing();
}

// Every key is reported as handled, whether or not it is F or P.
LRESULT EllipseWindow::OnKeyDown(int32_t key) {
  if (key == 'F') PrintToFile();
  else if (key == 'P') Print();
  return 1;
}

LRESULT EllipseWindow::OnSysCommand(int32_t command) {
  if (command == kPrintItem) {
    Print();
    return 1;
  }
  if (command == kPrintFileItem) {
    PrintToFile();
    return 1;
  }
  // Close is greyed, but the keyboard's close (Alt+F4) still asks for it:
  // the window goes only when its command bar quits.
  if ((command & 0xFFF0) == SC_CLOSE) return 1;
  return DefaultProcessing();
}

// Each unit is zero-filled first and takes at most one byte less than its buffer, so it always
// ends; a null pointer leaves it empty.
void EllipseWindow::SetUnitLabels(const char* u1, const char* u2, const char* u3, const char* u4, const char* u5) {
  const char* given[5] = {u1, u2, u3, u4, u5};
  for (int i = 0; i < 5; ++i) {
    std::memset(units[i], 0, sizeof units[i]);
    if (given[i]) std::strncpy(units[i], given[i], sizeof units[i] - 1);
  }
}

void EllipseWindow::PushEllipse(const float* values, int valueCount, const char* text) {
  // count rises by one to at most 3; after Clear it goes from -1 to 0. The copies run from the
  // end, so the oldest held slot is lost and the newest is slots[0].
  count = count + 1 > 3 ? 3 : count + 1;
  for (int j = 2; j >= 0; --j) slots[j + 1] = slots[j];
  Slot& s = slots[0];
  // slots[0] still holds the ellipse just copied down, so its values are zeroed: a DlDp push sets
  // three and the other five would otherwise be old. Limits and extents are left, as DrawAxes
  // computes them again.
  std::memset(s.values, 0, sizeof s.values);
  for (int i = 0; i < valueCount && i < kValues; ++i) s.values[i] = values[i];
  SetSlotText(s, text);
  InvalidateNoErase();
}

void EllipseWindow::ShowFourPanels() {
  panelMode = 4;
  InvalidateNoErase();
}

void EllipseWindow::ShowOnePanel() {
  panelMode = 1;
  InvalidateNoErase();
}

void EllipseWindow::Clear() {
  // The slots stay; -1 makes DrawAxes stop after the frame and the later steps draw nothing.
  count = -1;
  InvalidateNoErase();
}

void EllipseWindow::DrawTo(const Output& o, int32_t width) {
  if (closed || !o.device) return;
  // The screen's state comes back after the drawing (origin 0, the screen
  // colour, not paper: what a paint has).
  KeptState<Device*, int32_t, int32_t, Font*, Font*, int32_t, int32_t, bool, bool> screen(
      device, clientWidth, clientHeight, fourPanelFont, onePanelFont, originX, originY, colourNow, paper);
  device = o.device;
  clientWidth = o.width;
  clientHeight = o.height;
  colourNow = o.colour;
  paper = o.paper;
  originX = o.originX;
  originY = o.originY;
  // Only while the call lasts: the kept state puts the screen's panel fonts back.
  if (o.printFont) fourPanelFont = onePanelFont = printFont;
  Draw(width);
}

void EllipseWindow::Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  // Every coordinate is relative to the origin, so the same drawing can be placed anywhere on a
  // page.
  device->MoveTo(originX + x1, originY + y1);
  device->LineTo(originX + x2, originY + y2);
}

void EllipseWindow::Text(int32_t x, int32_t y, const char* text) {
  device->TextOut(originX + x, originY + y, text);
}

void EllipseWindow::Draw(int32_t width) {
  if (closed || !device || !device->GetHDC()) return;
  // width is the pen width: 0 for a paint, printLineWidth for a print.
  CreatePens(width);
  DrawAxes();
  DrawEllipses();
  DrawAnnotations();
  // Font and pen go back before either may be deleted.
  device->SelectFont(nullptr);
  device->SelectPen(nullptr);
}

void EllipseWindow::CreatePens(int32_t width) {
  // The pens are kept while the width is unchanged; penWidth -1 means none exist, so the first
  // call only creates. A print at width 2 remakes them, and the next paint at 0 remakes them
  // again.
  if (width == penWidth) return;
  if (penWidth != -1) DeletePens();
  penWidth = width;
  whitePen = new Pen(PS_SOLID, width, kWhite);
  blackPen = new Pen(PS_SOLID, width, kBlack);
  // Coloured pens are made when either setting asks for colour; each step picks them only when
  // colourNow is set.
  const bool colour = screenColour || printerColour;
  ellipsePen = new Pen(PS_SOLID, width, colour ? kGreen : kBlack);
  axisPen = new Pen(PS_SOLID, width, colour ? kRed : kBlack);
}

void EllipseWindow::DeletePens() {
  delete whitePen;
  delete blackPen;
  delete ellipsePen;
  delete axisPen;
  whitePen = blackPen = ellipsePen = axisPen = nullptr;
  penWidth = -1;
}

void EllipseWindow::DrawAxes() {
  const int32_t w = clientWidth, h = clientHeight;
  HDC dc = device->GetHDC();
  RECT all{originX, originY, originX + w, originY + h};
  // A colour screen gets a black ground and white frame; paper or black-and-white gets a white
  // ground.
  if (colourNow && !paper) {
    device->SetBkColor(kBlack);
    FillRect(dc, &all, blackBrush->GetHandle());
    device->SelectPen(whitePen);
    device->SetTextColor(kWhite);
  } else {
    device->SetBkColor(kWhite);
    FillRect(dc, &all, whiteBrush->GetHandle());
    device->SelectPen(blackPen);
    device->SetTextColor(kBlack);
  }
  // The right and bottom edges sit at w - 1 and h - 1 so the frame stays inside the w x h area.
  POINT frame[5] = {{0, 0}, {w - 1, 0}, {w - 1, h - 1}, {0, h - 1}, {0, 0}};
  for (POINT& p : frame) {
    p.x += originX;
    p.y += originY;
  }
  device->Polyline(frame, 5);
  if (panelMode == 4) {
    Line(0, h / 2, w, h / 2);
    Line(w / 2, 0, w / 2, h);
  }
  if (count == -1) return;

  if (colourNow) {
    device->SelectPen(axisPen);
    device->SetTextColor(kRed);
  } else {
    device->SelectPen(blackPen);
    device->SetTextColor(kBlack);
  }
  // Kept in a member so DrawEllipses and DrawAnnotations use the same centres, size and font
  // height.
  layout = LayoutOf(kind, panelMode, w, h);
  const int32_t R = layout.R, s = layout.s, t = layout.tickHalf;
  textFont = panelMode == 4 ? fourPanelFont : onePanelFont;
  textFont->SetHeight(layout.fontHeight, device);
  device->SelectFont(textFont);
  for (int i = 0; i < ShownPanels(); ++i) {
    Slot& slot = slots[i];
    const Panel& p = layout.panels[i];
    for (int d = 0; d < DiagramsOf(kind); ++d) {
      const int32_t cx = d == 0 ? p.cx : p.cx2, cy = d == 0 ? p.cy : p.cy2;
      const DiagramValues v = ValuesOf(kind, d);
      Line(cx - R, cy, cx + R, cy);
      Text(cx + R + s / 2, cy - s, AxisName(kind, 2 * d));
      // Each axis is scaled to its own size value; the limit and pixel extent go into the slot,
      // where DrawEllipses reads the extents as the semi-axes.
      TickStep across = NiceTickStep(slot.values[v.horizontal], R);
      slot.limits[2 * d] = across.limit;
      slot.extents[2 * d] = across.pixelExtent;
      // Ticks stand at n x spacing on both sides, n from 0, so the first one marks the centre
      // twice.
      for (int32_t n = 0; n <= across.count; ++n) {
        const int32_t e = Pixel(n * across.spacing);
        // The end is one pixel further because LineTo leaves out its last pixel, so the tick
        // covers -t to +t.
        Line(cx - e, cy - t, cx - e, cy + t + 1);
        Line(cx + e, cy - t, cx + e, cy + t + 1);
      }
      Line(cx, cy + R, cx, cy - R);
      Text(cx, cy - R - s - (3 * s) / 4, AxisName(kind, 2 * d + 1));
      TickStep up = NiceTickStep(slot.values[v.vertical], R);
      slot.limits[2 * d + 1] = up.limit;
      slot.extents[2 * d + 1] = up.pixelExtent;
      for (int32_t n = 0; n <= up.count; ++n) {
        const int32_t e = Pixel(n * up.spacing);
        Line(cx - t, cy - e, cx + t + 1, cy - e);
        Line(cx - t, cy + e, cx + t + 1, cy + e);
      }
    }
  }
}

void EllipseWindow::DrawEllipses() {
  if (count == -1) return;
  device->SelectPen(colourNow ? ellipsePen : blackPen);
  for (int i = 0; i < ShownPanels(); ++i) {
    Slot& slot = slots[i];
    const Panel& p = layout.panels[i];
    for (int d = 0; d < DiagramsOf(kind); ++d) {
      const int32_t cx = d == 0 ? p.cx : p.cx2, cy = d == 0 ? p.cy : p.cy2;
      if (!DiagramShown(kind, slot, d)) continue;  // no ellipse is made of what is no size
      const DiagramValues v = ValuesOf(kind, d);
      // A reference: a correlation that draws as 0 (magnitude below 1e-10, or not a number) is
      // written back into the slot as exactly 0.
      float& r = slot.values[v.correlation];
      if (DrawnCorrelation(r) == 0.0f) r = 0.0f;
      const int32_t A = slot.extents[2 * d], B = slot.extents[2 * d + 1];
      Point points[kPoints];
      EllipsePoints(tables, cx, cy, A, B, r, points);
      POINT line[kPoints];
      // EllipsePoints works in area coordinates, so each point is shifted by the origin for the
      // device.
      for (int k = 0; k < kPoints; ++k) line[k] = {originX + points[k].x, originY + points[k].y};
      device->Polyline(line, kPoints);
      int32_t extremes[2][4];
      ExtremeLines(cx, cy, A, B, r, extremes);
      for (const auto& e : extremes) Line(e[0], e[1], e[2], e[3]);
    }
  }
}

void EllipseWindow::DrawAnnotations() {
  if (count == -1) return;
  if (colourNow && !paper) {
    device->SelectPen(whitePen);
    device->SetTextColor(kWhite);
  } else {
    device->SelectPen(blackPen);
    device->SetTextColor(kBlack);
  }
  device->SelectFont(textFont);
  for (int i = 0; i < ShownPanels(); ++i) {
    // A line stays in its panel's part of the window (a column of quarters
    // in four panels), inside the frame and the dividing line: the figures'
    // four digits make some lines longer than the room the layout gives.
    // A line that shares its row with one before it begins after that
    // one's end and a gap of two blanks.
    const Panel& panel = layout.panels[i];
    int32_t left = 0, right = clientWidth;
    // Four panels use the half holding the panel's centre: width 800 and cx 200 give right 400, cx
    // 600 gives left 400.
    if (panelMode == 4) (panel.cx < clientWidth / 2 ? right : left) = clientWidth / 2;
    const int32_t gap = TextWidth("  ");
    struct Drawn {
      int32_t x, y, end;
    };
    std::vector<Drawn> drawn;
    for (const TextLine& line : Annotations(kind, layout, panel, slots[i], units)) {
      // Four pixels inside the frame or dividing line on either side.
      int32_t from = left + 4;
      for (const Drawn& d : drawn)
        if (d.y == line.y && d.x < line.x) from = std::max(from, d.end + gap);
      drawn.push_back({line.x, line.y, FittedText(line.x, line.y, line.text, from, right - 4)});
    }
  }
}

// Measures in the device's font; when that yields nothing it measures textFont on a memory device
// compatible with the screen, and gives 0 when neither works.
int32_t EllipseWindow::TextWidth(const std::string& text) const {
  SIZE extent{};
  const int n = static_cast<int>(text.size());
  if (GetTextExtentPoint32A(device->GetHDC(), text.c_str(), n, &extent) && extent.cx > 0) return extent.cx;
  // A metafile measures nothing: the font on a screen-like device.
  HDC screen = CreateCompatibleDC(nullptr);
  if (!screen || !textFont) return 0;
  HGDIOBJ kept = SelectObject(screen, textFont->GetHandle());
  const BOOL measured = GetTextExtentPoint32A(screen, text.c_str(), n, &extent);
  SelectObject(screen, kept);
  DeleteDC(screen);
  return measured ? extent.cx : 0;
}

// Returns where the text ends, which later lines on its row start after. Left 4, right 396: a
// 100-pixel text at x 350 would end at 450, so it is drawn at 296 and 396 is returned.
int32_t EllipseWindow::FittedText(int32_t x, int32_t y, const std::string& text, int32_t left, int32_t right) {
  const int32_t width = TextWidth(text);
  x = std::max(x, left);
  // An unmeasured text (width 0) is drawn as given.
  if (width <= 0 || x + width <= right) {
    Text(x, y, text.c_str());
    return x + width;
  }
  // Moved left until it ends at its room's right; wider than its room, it
  // starts at the room's left in a font as much smaller as it needs.
  if (left + width <= right) {
    Text(right - width, y, text.c_str());
    return right;
  }
  LOGFONTA record = textFont->Record();
  // Both sizes scale by room over width: room 392 and width 500 give 0.784, so a height of -20
  // becomes -15 by truncation.
  const double shrink = static_cast<double>(right - left) / width;
  record.lfHeight = static_cast<LONG>(record.lfHeight * shrink);
  record.lfWidth = static_cast<LONG>(record.lfWidth * shrink);
  HFONT smaller = CreateFontIndirectA(&record);
  HDC dc = device->GetHDC();
  // If the smaller font cannot be made, the text is drawn in the current font.
  HGDIOBJ kept = smaller ? SelectObject(dc, smaller) : nullptr;
  Text(left, y, text.c_str());
  if (smaller) {
    SelectObject(dc, kept);
    DeleteObject(smaller);
  }
  return right;
}

void EllipseWindow::Print() { PrintJob(false); }
void EllipseWindow::PrintToFile() { PrintJob(true); }

void EllipseWindow::PrintJob(bool toFile) {
  if (closed) return;
  // Colour and paper both follow printerColour: a colour print draws red axes and green ellipses
  // on white, while a black-and-white print uses the black pen throughout.
  fourPanelFont = onePanelFont = printFont;
  colourNow = paper = printerColour != 0;
  Printer* printer = new Printer();
  const char* document = ResText(kDocumentName);
  const int32_t started = toFile ? printer->StartJobToFile(document, this) : printer->StartJob(document, this);
  RECT screen{};
  GetWindowRect(GetHwnd(), &screen);
  const int32_t keptHeight = clientHeight, keptWidth = clientWidth;
  // Placement and scale come from the window's place on the screen and the printer's width.
  const plotgeometry::PaperPlace place =
      plotgeometry::PaperPlaceOf(screen.left, screen.top, GetSystemMetrics(SM_CXSCREEN), printer->Width());
  printScale = place.scale;
  // Drawing happens only when the job started; EndJob and the restore below run either way.
  if (started) {
    device = printer;
    // The screen size is scaled to printer pixels: a width of 600 at scale 5 gives 3000.
    clientHeight = Pixel(keptHeight * printScale);
    clientWidth = Pixel(keptWidth * printScale);
    originX = place.x;
    originY = place.y;
    Draw(printLineWidth);
  }
  printer->EndJob(this);
  delete printer;
  device = this;
  printScale = 1.0f;
  clientHeight = keptHeight;
  clientWidth = keptWidth;
  // Everything a paint expects goes back: the window as device, origin 0, the screen fonts and
  // colour.
  originX = originY = 0;
  ChooseScreenFonts();
  colourNow = screenColour != 0;
  paper = false;
  // Runs after every job, started or not.
  StartPostScriptViewer();
}

XXpEllipseWindow::XXpEllipseWindow(int showCommand, const char* title, int x, int y, int w, int h,
                                   int32_t screenColour, int32_t printerColour, int32_t printLineWidth)
    : EllipseWindow(Kind::XXp, showCommand, title, x, y, w, h, screenColour, printerColour, printLineWidth) {}

void XXpEllipseWindow::AddEllipse(float sigmaX, float sigmaXp, float r12, float sigmaY, float sigmaYp, float r34,
                                  float d, float dp, const char* text) {
  // The order is the slot layout that ValuesOf indexes for the XXp kind.
  const float values[8] = {sigmaX, sigmaXp, r12, sigmaY, sigmaYp, r34, d, dp};
  PushEllipse(values, 8, text);
}

XYEllipseWindow::XYEllipseWindow(int showCommand, const char* title, int x, int y, int w, int h,
                                 int32_t screenColour, int32_t printerColour, int32_t printLineWidth)
    : EllipseWindow(Kind::XY, showCommand, title, x, y, w, h, screenColour, printerColour, printLineWidth) {}

void XYEllipseWindow::AddEllipse(float sigmaX, float sigmaXp, float r13, float sigmaY, float sigmaYp, float r24,
                                 const char* text) {
  const float values[6] = {sigmaX, sigmaXp, r13, sigmaY, sigmaYp, r24};
  PushEllipse(values, 6, text);
}

DlDpEllipseWindow::DlDpEllipseWindow(int showCommand, const char* title, int x, int y, int w, int h,
                                     int32_t screenColour, int32_t printerColour, int32_t printLineWidth)
    : EllipseWindow(Kind::DlDp, showCommand, title, x, y, w, h, screenColour, printerColour, printLineWidth) {}

void DlDpEllipseWindow::AddEllipse(float dl, float dpp, float r, const char* text) {
  // Only three values; PushEllipse zeroes the other five.
  const float values[3] = {dl, dpp, r};
  PushEllipse(values, 3, text);
}
