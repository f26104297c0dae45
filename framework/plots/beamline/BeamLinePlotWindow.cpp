#include "BeamLinePlotWindow.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include "DisplayParameters.h"
#include "ElementInfoDialog.h"
#include "ElementTypeName.h"
#include "EnvelopeDataSet.h"
#include "KeptState.h"
#include "Menu.h"
#include "MessagePump.h"
#include "MetaDevice.h"
#include "PostScriptViewer.h"
#include "Printer.h"
#include "PlotGeometry.h"
#include "RecordValues.h"
#include "DisplayFormat.h"
#include "ResFormat.h"
#include "SecondOrderReader.h"
#include "StringTable.h"

namespace {
using plotgeometry::Pixel;
using DP = DisplayParameters;

constexpr int32_t kPrintItem = 108, kPrintFileItem = 1108, kClipboardItem = 104, kCloseItem = 103;
constexpr int32_t kPopupMenu = 8020;
constexpr int32_t kPrintText = 6213, kPrintFileText = 16213, kClipboardText = 6214;
constexpr int32_t kHeaderFormat = 6215, kSettingFormat = 6217, kTmaxFormat = 6218, kBadScalesText = 16277;

constexpr COLORREF kWhite = RGB(255, 255, 255), kBlack = RGB(0, 0, 0), kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0), kBlue = RGB(0, 0, 255), kCyan = RGB(0, 255, 255);
constexpr COLORREF kMagenta = RGB(255, 0, 255), kYellow = RGB(255, 255, 0);
enum { kGreenPen, kMagentaPen, kCyanPen, kBluePen, kRedPen, kYellowPen };
constexpr const char* kScreenFontFace = "r_ascii";
constexpr int32_t kNoActionItem = 7062;
constexpr int32_t kPrintDocument = 6216;
constexpr int32_t kWaitTotal = 3000 * 100;  // about five minutes, in ms

BeamLinePlotWindow::FieldChange gFieldChange = nullptr;
}  // namespace

void BeamLinePlotWindow::SetFieldChange(FieldChange change) { gFieldChange = change; }

BeamLinePlotWindow::BeamLinePlotWindow(int showCommand, const char* title, int x, int y, int w, int h,
                                       Window* owner, EnvelopeDataSet* dataSet, SecondOrderReader* secondOrder,
                                       const float* displayValues, int32_t screenColour, int32_t printerColour,
                                       int32_t printLineWidth)
    : Window(showCommand, title, x, y, w, h, nullptr, nullptr,
             WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX),
      owner(owner),
      ownerHandle(owner ? owner->GetHwnd() : nullptr),
      dataSet(dataSet),
      secondOrder(secondOrder),
      values(displayValues),
      screenColour(screenColour),
      printerColour(printerColour),
      printLineWidth(printLineWidth < 1 ? 1 : printLineWidth) {
  popupMenu = LoadMenuA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(kPopupMenu));
  if (popupMenu) popupSubmenu = GetSubMenu(popupMenu, 0);
  SystemMenu system(this);
  system.AppendSeparator();
  system.Append(kPrintItem, ResText(kPrintText));
  system.Append(kPrintFileItem, ResText(kPrintFileText));
  system.AppendSeparator();
  system.Append(kClipboardItem, ResText(kClipboardText));
  screenLabelFont = new Font(kScreenFontFace, static_cast<BYTE>(OEM_CHARSET));
  screenHeaderFont = new Font(kScreenFontFace, static_cast<BYTE>(OEM_CHARSET));
  printFont = new Font("Courier New", this->printLineWidth > 1 ? 1 : 0, 0);
  blackBrush = new Brush(kBlack);
  labelFont = screenLabelFont;
  headerFont = screenHeaderFont;
  std::time_t now = std::time(nullptr);
  if (const char* text = std::asctime(std::localtime(&now))) std::snprintf(dateText, sizeof dateText, "%.24s", text);
  drawingEnabled = 1;
  output = this;
  released = false;
  InvalidateNoErase();
}

BeamLinePlotWindow::~BeamLinePlotWindow() { ReleaseResources(); }

void BeamLinePlotWindow::ReleaseResources() {
  if (released) return;
  delete screenLabelFont;
  delete screenHeaderFont;
  delete printFont;
  delete blackBrush;
  screenLabelFont = screenHeaderFont = printFont = labelFont = headerFont = nullptr;
  blackBrush = nullptr;
  if (popupMenu) DestroyMenu(popupMenu);
  popupMenu = popupSubmenu = nullptr;
  released = true;
}

LRESULT BeamLinePlotWindow::OnPaint(PAINTSTRUCT*) {
  height = Height();
  width = Width();
  if (released) {
    // The fonts and brushes are gone while the window still shows: keep
    // its area clean, draw nothing with them.
    FillRect(GetHDC(), reinterpret_cast<RECT*>(&extentLeft), static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    return 0;
  }
  fontScale = 1.0f;
  labelFont = screenLabelFont;
  headerFont = screenHeaderFont;
  colourMode = screenColour != 0;
  colourOutput = false;
  metafile = false;
  topMargin = 0;
  if (drawingEnabled) Draw(1);
  return 0;
}

LRESULT BeamLinePlotWindow::OnDestroy() { return 0; }
LRESULT BeamLinePlotWindow::OnEraseBkgnd() { return 0; }

LRESULT BeamLinePlotWindow::OnClose() {
  // A WM_CLOSE ends the display as the close box does: the window draws on
  // until its command deletes it.
  keyCode = 13;
  return 0;
}

LRESULT BeamLinePlotWindow::OnCommand(int32_t id) {
  switch (id) {
    case kCloseItem: keyCode = 13; break;
    case kClipboardItem: CopyToClipboard(); break;
    case kPrintItem: Print(); break;
    case kPrintFileItem: PrintToFile(); break;
    case kNoActionItem:
    default: break;
  }
  return 0;
}

LRESULT BeamLinePlotWindow::OnLButtonDown(POINT* point) {
  if (popupSubmenu && point) {
    POINT at = *point;
    ClientToScreen(hwnd, &at);
    TrackPopupMenu(popupSubmenu, TPM_RIGHTBUTTON, at.x, at.y, 0, hwnd, nullptr);
  }
  return 0;
}

LRESULT BeamLinePlotWindow::OnRButtonDown(POINT* point) {
  if (!point || released) return 0;
  const float zmin = V(DP::ZMIN), zmax = V(DP::ZMAX);
  const int32_t W = width > 0 ? width : Width();
  // The click in metres, as the display values are; the element is found
  // at that z in the run's own unit.
  const double metres = W > 0 ? zmin + point->x * (static_cast<double>(zmax) - zmin) / W : zmin;
  const double perUnit = dataSet && dataSet->ZMetres() > 0.0 ? dataSet->ZMetres() : 1.0;
  const float z = static_cast<float>(metres / perUnit);
  RECT r{};
  GetWindowRect(hwnd, &r);
  float newValue = 0.0f;
  {
    ElementInfoDialog dialog(ElementInfoDialog::kResource, this, point->x, point->y, r.left, r.top, z, dataSet);
    resultFlags = dialog.GetResultFlags();
    newValue = dialog.GetNewValue();
  }
  if (resultFlags & (ElementInfoDialog::kNewRun | ElementInfoDialog::kNewReference)) {
    drawingEnabled = 0;
    keyCode = 13;
  }
  if ((resultFlags & ElementInfoDialog::kNewValue) && dataSet && gFieldChange) {
    ElementEdit edit;
    std::string firstWord;
    dataSet->GetLastElement(&edit.type, &edit.length, &edit.field, &edit.fourth, &firstWord);
    // The whole label, a blank inside too, as the deck's card holds it; the
    // record's trailing blanks are no part of it.
    edit.label = dataSet->GetLastLabel();
    edit.label.erase(edit.label.find_last_not_of(' ') + 1);
    if (edit.label.size() > 10) edit.label.resize(10);
    // An electrostatic quadrupole or prism is a card 5 or 4 of the deck.
    if (edit.type == kTypeElectrostaticQuad) edit.type = 5;
    if (edit.type == kTypeElectrostaticPrism) edit.type = 4;
    // Which of the cards of its label it is: the deck changes that one.
    edit.occurrence = dataSet->GetLastOccurrence();
    edit.newField = newValue;
    edit.runUnits = dataSet->GetHeaderUnits();
    if (edit.occurrence < 0) edit.type = 0;
    gFieldChange(edit);
  }
  return 0;
}

int32_t BeamLinePlotWindow::WaitForKey() {
  keyCode = 0;
  // A message is served as it comes (a paint, a click), and the key code is
  // looked at after each; the whole wait still lasts its five minutes.
  const DWORD start = GetTickCount();
  int32_t left = kWaitTotal;
  do {
    WaitPumping(left);
    // The program is ending: a display must not hold it for minutes.
    if (QuitRequested()) return keyCode;
    switch (keyCode) {
      case 0: break;
      // A print that failed was reported: the display stays for another
      // try, as it would after the menu's print.
      case 'P':
      case 'F':
        if (PrintJob(keyCode == 'F')) return keyCode;
        keyCode = 0;
        break;
      case 'C': CopyToClipboard(); return keyCode;
      default: return keyCode;
    }
    left = TimeLeft(start, kWaitTotal);
  } while (left > 0);
  return 0;
}

void BeamLinePlotWindow::Print() { PrintJob(false); }
void BeamLinePlotWindow::PrintToFile() { PrintJob(true); }

bool BeamLinePlotWindow::PrintJob(bool toFile) {
  if (released) return true;
  const int32_t ownW = Width(), ownH = Height();
  Output o;
  o.fontScale = 0.8f;
  o.printFont = true;
  o.metafile = false;
  o.colourMode = o.colourOutput = toFile ? true : printerColour != 0;
  o.topMargin = ownH / 5;
  Printer* printer = new Printer();
  const char* document = ResText(kPrintDocument);
  int32_t started = toFile ? printer->StartJobToFile(document, this) : printer->StartJob(document, this);
  if (started && !printer->errorFlag) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    const plotgeometry::PaperPlace place = plotgeometry::PaperPlaceOf(r.left, r.top, ScreenWidth(), printer->Width());
    printScale = place.scale;
    o.device = printer;
    o.width = static_cast<int32_t>(ownW * printScale);
    o.height = static_cast<int32_t>(o.width * 0.7f);
    o.xOffset = place.x;
    o.yOffset = place.y;
    DrawTo(o, printLineWidth);
    // The run title in the label font, under the header line.
    if (printFont && dataSet) {
      const int32_t f = static_cast<int32_t>(headerTextHeight * 0.8f);
      printFont->SetHeight(f, printer);
      printer->SelectFont(printFont);
      printer->SetTextColor(kBlack);
      printer->TextOut(o.xOffset + o.width / 300 + 1, o.yOffset + f / 2, dataSet->GetTitle());
      printer->SelectFont(nullptr);
    }
  }
  printer->EndJob(this);
  // The printer reports its own failures (no printer, a job that could not
  // start or end, a print file that could not be written); a cancel is none.
  const bool failed = !printer->GetHDC() || printer->errorFlag != 0;
  delete printer;
  printScale = 1.0f;
  width = ownW;
  height = ownH;
  StartPostScriptViewer();
  xOffset = yOffset = 0;
  return !failed;
}

void BeamLinePlotWindow::CopyToClipboard() {
  if (released) return;
  Output o;
  o.fontScale = 1.0f;
  o.printFont = true;
  o.colourMode = o.colourOutput = true;  // in colour, on white
  o.metafile = true;
  const int32_t W = Width(), H = Height();
  o.topMargin = H / 15;
  o.width = W;
  o.height = H;
  MetaDevice* meta = new MetaDevice(nullptr, ScreenWidth(), ScreenHeight());
  meta->SetWindow(0, W, 0, H);
  o.device = meta;
  DrawTo(o, printLineWidth);
  if (printFont && dataSet) {
    printFont->SetHeight(headerTextHeight, meta);
    meta->SelectFont(printFont);
    meta->SetTextColor(kBlack);
    meta->TextOut(0, 10, dataSet->GetTitle());
    meta->SelectFont(nullptr);
  }
  HMETAFILE picture = meta->Close();
  // Another program may hold the clipboard open: the copy is then not made,
  // and the user is told rather than left to paste an older picture.
  if (!picture || !MetaDevice::CopyToClipboard(hwnd, picture, W, H))
    ReportError(meta, "Unable to copy the plot to the clipboard: %s",
                picture ? "another program holds the clipboard" : "the picture could not be made");
  delete meta;
}

LRESULT BeamLinePlotWindow::OnKeyDown(int32_t key) {
  keyCode = key;
  return 0;
}

LRESULT BeamLinePlotWindow::OnSysCommand(int32_t command) {
  switch (command) {
    case kPrintItem: Print(); return 0;
    case kPrintFileItem: PrintToFile(); return 0;
    case kClipboardItem: CopyToClipboard(); return 0;
    default: break;
  }
  if ((command & 0xFFF0) == SC_CLOSE) {
    keyCode = 13;  // the window stays until its command deletes it
    return 0;
  }
  return DefaultProcessing();
}

void BeamLinePlotWindow::DrawTo(const Output& o, int32_t lineWidth) {
  if (released || !o.device) return;
  // The screen's state comes back after the drawing (offsets 0, font scale
  // 1, the screen fonts: what a paint sets).
  KeptState<Device*, int32_t, int32_t, int32_t, int32_t, int32_t, float, Font*, Font*> screen(
      output, width, height, xOffset, yOffset, topMargin, fontScale, labelFont, headerFont);
  output = o.device;
  width = o.width;
  height = o.height;
  colourMode = o.colourMode;
  colourOutput = o.colourOutput;
  metafile = o.metafile;
  topMargin = o.topMargin;
  xOffset = o.xOffset;
  yOffset = o.yOffset;
  fontScale = o.fontScale;
  labelFont = headerFont = o.printFont ? printFont : screenLabelFont;
  if (!o.printFont) headerFont = screenHeaderFont;
  Draw(lineWidth);
}

float BeamLinePlotWindow::V(int index) const { return values ? values[index] : DP::kDefaults[index]; }

int32_t BeamLinePlotWindow::ZPixel(float z) const {
  return Pixel((static_cast<double>(z) * zMetres - V(DP::ZMIN)) * zScale);
}

void BeamLinePlotWindow::Line(int x1, int y1, int x2, int y2) {
  output->MoveTo(xOffset + x1, yOffset + y1);
  output->LineTo(xOffset + x2, yOffset + y2);
}

void BeamLinePlotWindow::Text(int x, int y, const char* text) { output->TextOut(xOffset + x, yOffset + y, text); }

void BeamLinePlotWindow::VerticalText(int x, int y, const char* text, size_t count, bool skipBlanks, int step) {
  size_t n = std::strlen(text);
  for (size_t i = 0; i < count && i < n; ++i) {
    if (skipBlanks && text[i] == ' ') continue;
    char one[2] = {text[i], '\0'};
    if (CellVisible(x, y)) Text(x, y, one);
    y += step;
  }
  textDrawn = true;
}

bool BeamLinePlotWindow::CellVisible(int x, int y) const {
  if (!visibleKnown) return true;
  // A character's cell with room for any overhang of its glyph.
  const int32_t left = xOffset + x - cellMargin, top = yOffset + y - cellMargin;
  const int32_t right = xOffset + x + cellMargin, bottom = yOffset + y + cellMargin;
  return right > visible.left && left < visible.right && bottom > visible.top && top < visible.bottom;
}

void BeamLinePlotWindow::FindVisibleBox() {
  // Text outside the device's clip box leaves no pixel: the labels that a
  // long line pushes beyond the right edge are not drawn at all. A metafile
  // keeps everything (it has no box of its own).
  visibleKnown = false;
  if (metafile || !output) return;
  HDC dc = output->GetHDC();
  TEXTMETRICA tm{};
  if (!dc || !GetTextMetricsA(dc, &tm)) return;
  cellMargin = tm.tmMaxCharWidth + tm.tmHeight + tm.tmOverhang + 2;
  visibleKnown = GetClipBox(dc, &visible) != ERROR;
}

COLORREF BeamLinePlotWindow::LabelColour(COLORREF colour) const {
  if (screenColour) return colour;
  // Without screen colour the rule's white would vanish on a printed page.
  return ColourScreen() ? kWhite : kBlack;
}

void BeamLinePlotWindow::Draw(int32_t lineWidth) {
  if (released || !output) return;
  CreatePens(lineWidth);
  DrawFrame();
  FindVisibleBox();
  if (scalesUsable) {
    DrawElements();
    DrawSlits();
    DrawDriftLabels();
    DrawConstraints();
    DrawEnvelopes(lineWidth);
    DrawCentroids();
    DrawRays(lineWidth);
    DrawSecondOrder();
  }
  // Fonts and pens go back before the pens are deleted: a pen still
  // selected would not be freed.
  output->SelectFont(nullptr);
  output->SelectPen(nullptr);
  DeletePens();
}

void BeamLinePlotWindow::CreatePens(int32_t w) {
  penWidth = w;
  whitePen = new Pen(PS_SOLID, w, kWhite);
  blackPen = new Pen(PS_SOLID, w, kBlack);
  static const COLORREF kCurve[6] = {kGreen, kMagenta, kCyan, kBlue, kRed, kYellow};
  bool colour = screenColour || printerColour;
  for (int i = 0; i < 6; ++i) curvePens[i] = new Pen(PS_SOLID, w, colour ? kCurve[i] : kCyan);
  int style = w > 1 ? PS_DASH : PS_DOT;
  whiteBroken = new Pen(style, 0, kWhite);
  blackBroken = new Pen(style, 0, kBlack);
  redBroken = new Pen(style, 0, kRed);
}

void BeamLinePlotWindow::DeletePens() {
  delete whitePen;
  delete blackPen;
  for (Pen*& p : curvePens) {
    delete p;
    p = nullptr;
  }
  delete whiteBroken;
  delete blackBroken;
  delete redBroken;
  whitePen = blackPen = whiteBroken = blackBroken = redBroken = nullptr;
}

void BeamLinePlotWindow::DrawFrame() {
  float apfac = V(DP::APFAC);
  negativeApertureFactor = apfac < 0.0f;
  apertureFactor = std::fabs(apfac);
  int32_t W = width, H = height;
  if (ColourScreen()) {
    output->SetBkColor(kBlack);
    RECT all = {0, 0, W, H};
    FillRect(output->GetHDC(), &all, blackBrush->GetHandle());
    previousPen = output->SelectPen(whitePen);
    output->SetTextColor(kWhite);
  } else {
    previousPen = output->SelectPen(whitePen);
    output->Rectangle(0, 0, W, H);
    output->SelectPen(blackPen);
    output->SetTextColor(kBlack);
  }
  plotgeometry::Band band = plotgeometry::BandOf(H, topMargin);
  headerTextHeight = band.headerHeight;
  drawTop = band.top;
  drawHeight = band.height;
  axisY = band.axisY;
  const int32_t t = drawTop, Hp = drawHeight;
  headerEnd = 0;
  scalesUsable = plotgeometry::ScalesUsable(V(DP::ZMIN), V(DP::ZMAX), V(DP::XMPL), V(DP::YMPL));
  zScale = scalesUsable ? W / (static_cast<double>(V(DP::ZMAX)) - V(DP::ZMIN)) : 0.0;
  // ZMIN and ZMAX are metres, and so is the header: a run's z in another
  // unit (cm, mm, ft) is drawn in metres. A z unit the units table does not
  // know is drawn as it stands, and the header names it.
  zMetres = dataSet && dataSet->ZMetres() > 0.0 ? dataSet->ZMetres() : 1.0;
  const char* zUnit = dataSet && dataSet->ZMetres() > 0.0 ? "m" : dataSet ? dataSet->GetUnit(7) : "";

  headerFont->SetHeight(static_cast<LONG>(headerTextHeight * fontScale), output);
  if (V(DP::APLAB) != 0.0f) {
    previousFont = output->SelectFont(headerFont);
    // A small value keeps a digit and a huge one shows as stars: a value of
    // 1e30 would push the rest of the line off the window.
    std::string header = FormatDisplayResText(
        kHeaderFormat, static_cast<double>(V(DP::ZMIN)), zUnit, static_cast<double>(V(DP::ZMAX)), zUnit,
        static_cast<double>(V(DP::XMPL)),
        dataSet ? dataSet->GetUnit(0) : "", static_cast<double>(V(DP::YMPL)), dataSet ? dataSet->GetUnit(2) : "",
        static_cast<double>(apertureFactor), dateText);
    Text(W / 300 + 1, topMargin, header.c_str());
    SIZE extent{};
    if (!metafile && GetTextExtentPoint32A(output->GetHDC(), header.c_str(), static_cast<int>(header.size()), &extent))
      headerEnd = W / 300 + 1 + extent.cx;
  }
  POINT frame[5] = {{xOffset, yOffset + t}, {xOffset + W - 1, yOffset + t}, {xOffset + W - 1, yOffset + t + Hp - 1},
                    {xOffset, yOffset + t + Hp - 1}, {xOffset, yOffset + t}};
  output->Polyline(frame, 5);
  const int32_t L = W / 200 + 1;
  for (int i = 1; i <= 9; ++i) {
    int32_t y = t + i * Hp / 10;
    Line(0, y, L, y);
    Line(W - 1, y, W - 1 - L, y);
  }
  Line(0, axisY, W, axisY);

  labelFontHeight = plotgeometry::LabelFontHeight(Hp);
  labelFont->SetHeight(labelFontHeight, output);
  Font* before = output->SelectFont(labelFont);
  if (V(DP::APLAB) == 0.0f) previousFont = before;
  if (metafile) {
    charHeight = 8;
    charWidth = 4;
  } else {
    charHeight = output->CharHeight();
    charWidth = output->AverageCharWidth();
  }

  if (!scalesUsable) {
    Text(W / 300 + 1, axisY - Hp / 4, ResText(kBadScalesText));
    return;
  }
  const float zmin = V(DP::ZMIN), zmax = V(DP::ZMAX);
  double z0 = std::trunc(static_cast<double>(zmin));
  double spanValue = std::trunc(static_cast<double>(zmax) - z0);
  int32_t span = Pixel(spanValue);
  int32_t step = plotgeometry::ZTickStep(span);
  for (int32_t k = 0; k <= span; k += step) {
    int32_t x = Pixel(k * zScale + (z0 - zmin) * zScale);
    Line(x, axisY - L, x, axisY + L);
  }
}

void BeamLinePlotWindow::Curve(EnvelopeDataSet::Curves which, int file, int curve, int sign, double scale,
                               int scaleSlot, Pen* pen, bool broken, int32_t lineWidth) {
  // The curve as the data set traces it: straight lines within half a pixel
  // of the beam, a point at each element's end, nothing where there is no
  // beam. A point of no value (a record's size that is none) breaks it: one
  // line per run of drawable points. The z range in the run's unit of z;
  // values taken from their own unit to the scale's (a y curve on the x
  // scale, the bunch length in its unit of l, a dispersion per per cent).
  scale *= dataSet->DrawnFactor(which, curve, scaleSlot);
  const float zmin = static_cast<float>(V(DP::ZMIN) / zMetres), zmax = static_cast<float>(V(DP::ZMAX) / zMetres);
  const auto& traced = dataSet->TraceCurve(which, file, curve, zmin, zmax, zScale * zMetres, scale);
  std::vector<std::vector<POINT>> runs(1);
  for (const EnvelopeDataSet::TracePoint& t : traced) {
    if (!plotgeometry::Drawable(t.value)) {
      if (!runs.back().empty()) runs.emplace_back();
      continue;
    }
    const POINT p{xOffset + ZPixel(t.z), yOffset + axisY + sign * Pixel(scale * t.value)};
    std::vector<POINT>& run = runs.back();
    if (!run.empty() && run.back().x == p.x && run.back().y == p.y) continue;
    run.push_back(p);
  }
  bool clipped = false;
  for (const std::vector<POINT>& points : runs) {
    if (points.size() < 2) continue;
    if (!clipped) {
      ClipToFrame(pen);
      if (broken) output->SetBkMode(TRANSPARENT);
      clipped = true;
    }
    const int copies = broken && lineWidth > 1 ? 16 : 1;
    for (int c = 0; c < copies; ++c) {
      int32_t dx = 0, dy = 0;
      if (copies > 1) plotgeometry::ThickShift(c, charWidth, lineWidth, &dx, &dy);
      std::vector<POINT> shifted(points);
      for (POINT& p : shifted) {
        p.x += dx;
        p.y += dy;
      }
      output->Polyline(shifted.data(), static_cast<int>(shifted.size()));
    }
  }
  if (!clipped) return;
  EndFrameClip(pen);
  if (broken) output->SetBkMode(ColourScreen() ? OPAQUE : TRANSPARENT);
}

void BeamLinePlotWindow::BeginFrameClip() {
  // Curves and outlines stay inside the frame on every device: on paper
  // nothing else would hold a dispersion or a huge aperture that runs off
  // the frame onto the page. The device's state is kept around the clip.
  if (HDC dc = output->GetHDC()) {
    SaveDC(dc);
    IntersectClipRect(dc, xOffset, yOffset + drawTop, xOffset + width, yOffset + drawTop + drawHeight);
  }
}

void BeamLinePlotWindow::ClipToFrame(Pen* pen) {
  BeginFrameClip();
  output->SelectPen(pen);
}

void BeamLinePlotWindow::EndFrameClip(Pen* pen) {
  HDC dc = output->GetHDC();
  if (!dc) return;
  RestoreDC(dc, -1);
  // The curve's pen stays selected, as the drawing after it expects.
  if (pen) SelectObject(dc, pen->GetHandle());
}

void BeamLinePlotWindow::DrawEnvelopes(int32_t lineWidth) {
  if (secondOrder || !dataSet || V(DP::CSX) != 0.0f || V(DP::CSY) != 0.0f) return;
  using C = EnvelopeDataSet::Curves;
  const double xs = (drawHeight / 2) / static_cast<double>(V(DP::XMPL));
  const double ys = (drawHeight / 2) / static_cast<double>(V(DP::YMPL));
  for (int f = dataSet->GetFileCount() - 1; f >= 0; --f) {
    if (V(DP::RAX) != 1.0f && V(DP::RAY) != 1.0f) {
      Curve(C::Envelopes, f, 0, +1, xs, 0, CurvePen(f), false, lineWidth);
      Curve(C::Envelopes, f, 1, -1, ys, 2, CurvePen(f), false, lineWidth);
      if (V(DP::BUNL) != 0.0f) Curve(C::Envelopes, f, 4, +1, xs, 0, CurvePen(f), false, lineWidth);
    }
    if (V(DP::DISP) != 0.0f) Curve(C::Envelopes, f, 2, +1, xs, 0, BrokenPen(f), true, lineWidth);
    if (V(DP::YDISP) != 0.0f) Curve(C::Envelopes, f, 3, -1, xs, 0, BrokenPen(f), true, lineWidth);
  }
}

void BeamLinePlotWindow::DrawCentroids() {
  if (secondOrder || !dataSet || (V(DP::RAX) == 0.0f && V(DP::RAY) == 0.0f)) return;
  if (V(DP::CSX) != 0.0f || V(DP::CSY) != 0.0f) return;
  using C = EnvelopeDataSet::Curves;
  const double xs = (drawHeight / 2) / static_cast<double>(V(DP::XMPL));
  const double ys = (drawHeight / 2) / static_cast<double>(V(DP::YMPL));
  for (int f = dataSet->GetFileCount() - 1; f >= 0; --f) {
    if (V(DP::RAX) != 0.0f) Curve(C::Centroids, f, 0, +1, xs, 0, CurvePen(f), false, 1);
    if (V(DP::RAY) != 0.0f) Curve(C::Centroids, f, 1, -1, ys, 2, CurvePen(f), false, 1);
  }
}

void BeamLinePlotWindow::DrawRays(int32_t lineWidth) {
  if (secondOrder || !dataSet || V(DP::RAX) != 0.0f || V(DP::RAY) != 0.0f) return;
  if (V(DP::CSX) == 0.0f && V(DP::CSY) == 0.0f) return;
  using C = EnvelopeDataSet::Curves;
  const double xs = (drawHeight / 2) / static_cast<double>(V(DP::XMPL));
  const double ys = (drawHeight / 2) / static_cast<double>(V(DP::YMPL));
  // Curves of the rays' data set: x cosine-like, x sine-like, y cosine-like,
  // y sine-like.
  for (int f = dataSet->GetFileCount() - 1; f >= 0; --f) {
    if (V(DP::CSX) != 0.0f) {
      Curve(C::Rays, f, 1, +1, ys, 2, CurvePen(f), false, lineWidth);
      Curve(C::Rays, f, 0, +1, xs, 0, BrokenPen(f), true, lineWidth);
    }
    if (V(DP::CSY) != 0.0f) {
      Curve(C::Rays, f, 3, -1, ys, 2, CurvePen(f), false, lineWidth);
      Curve(C::Rays, f, 2, -1, xs, 0, BrokenPen(f), true, lineWidth);
    }
  }
}

void BeamLinePlotWindow::OutlineShape(int32_t piece, int32_t x1, int32_t x2, int32_t lo, int32_t up, int32_t m) {
  auto poly = [&](std::initializer_list<POINT> pts) {
    POINT p[5];
    int n = 0;
    for (const POINT& q : pts) p[n++] = {q.x + xOffset, q.y + yOffset};
    output->Polyline(p, n);
  };
  switch (piece) {
    case 2:
      Line(x1, lo, x2 + 1, lo);
      Line(x1, up, x2 + 1, up);
      break;
    case 1:
      if (negativeApertureFactor) {
        poly({{x2, lo}, {x1, lo}, {x1, up}, {x2, up}});
      } else {
        poly({{x1, lo + m}, {x1, lo}, {x2, lo}});
        poly({{x1, up - m}, {x1, up}, {x2, up}});
      }
      break;
    case 3:
      if (negativeApertureFactor) {
        poly({{x1, lo}, {x2, lo}, {x2, up}, {x1, up}});
      } else {
        poly({{x1, lo}, {x2, lo}, {x2, lo + m + 1}});
        poly({{x1, up}, {x2, up}, {x2, up - m - 1}});
      }
      break;
    default:
      if (negativeApertureFactor) {
        poly({{x1, lo}, {x2, lo}, {x2, up}, {x1, up}, {x1, lo}});
      } else {
        poly({{x1, lo + m}, {x1, lo}, {x2, lo}, {x2, lo + m + 1}});
        poly({{x1, up - m}, {x1, up}, {x2, up}, {x2, up - m - 1}});
      }
      break;
  }
}

void BeamLinePlotWindow::DrawElements() {
  if (!dataSet) return;
  const int32_t Hp = drawHeight, half = Hp / 2, W = width, c = charWidth, h = charHeight;
  const double xa = half * static_cast<double>(apertureFactor) / V(DP::XMPL);
  const double ya = half * static_cast<double>(apertureFactor) / V(DP::YMPL);
  const int32_t m = static_cast<int32_t>(Hp * 0.05);
  const int32_t A = axisY;
  int32_t previousBend = -1, previousLabelX = -c, previousSettingX = -c;
  haveShape = false;
  BeginFrameClip();
  for (const EnvelopeDataSet::Outline& element : dataSet->Outlines()) {
    const int32_t bend = element.bend, piece = element.piece;
    const float z = element.z, length = element.length, field = element.field, aperture = element.aperture;
    const char* label = element.label;
    if (colourMode && bend != previousBend) {
      output->SelectPen(curvePens[bend ? kBluePen : kRedPen]);
      output->SetTextColor(LabelColour(bend ? kBlue : kRed));
      previousBend = bend;
    }
    // An element at no z has no place on the line; one of no length or no
    // aperture (a hostile record) keeps its label and setting at its exit
    // but gets no outline, which would show a size it does not have.
    if (!std::isfinite(z)) continue;
    const bool sized = IsRecordSize(length) && std::isfinite(aperture);
    int32_t x2 = ZPixel(z), w = sized ? Pixel(length * zMetres * zScale) : 0, x1 = x2 - w;
    if (x2 < 0) continue;
    if (x1 > W) break;
    int32_t ax = Pixel(aperture * xa), ay = Pixel(aperture * ya);
    if (bend) {
      if (ax < 0) {
        ax = -ax;
        ay = half - static_cast<int32_t>(Hp * 0.088);
      } else {
        ax = half - m - 1;
      }
    }
    const int32_t lo = A + ax, up = A - ay;
    // Elements far narrower than a pixel fall on one another: an outline
    // the same as the one just drawn, with the same pen and nothing drawn
    // since, adds no pixel and is left out.
    const Shape shape{piece, x1, x2, lo, up, bend};
    if (sized) {
      if (!(haveShape && shape == lastShape && !textDrawn)) OutlineShape(piece, x1, x2, lo, up, m);
      lastShape = shape;
      haveShape = true;
      textDrawn = false;
    }
    const int32_t tx = x2 - w / 2 - c / 2;
    if (V(DP::APLAB) != 0.0f && tx > previousLabelX + c) {
      VerticalText(tx, A - half - h / 2 + h, label, 4, true, h);
      previousLabelX = tx;
    }
    if (V(DP::SPEZ2) != 0.0f && tx > previousSettingX + c) {
      std::string setting = FormatDisplayResText(kSettingFormat, static_cast<double>(field));
      int32_t y = A + half - 8 * h - h / 2 + h - (bend ? 3 * h : 0);
      // A small field keeps its digits in more than seven characters: the
      // whole of it, ending where seven end.
      size_t shown = 0;
      for (char ch : setting) shown += ch != ' ';
      if (shown > 7) y -= static_cast<int32_t>(shown - 7) * h;
      VerticalText(tx, y, setting.c_str(), setting.size(), true, h);
      previousSettingX = tx;
    }
  }
  dataSet->Rewind();
  EndFrameClip(nullptr);
  output->SetTextColor(ColourScreen() ? kWhite : kBlack);
}

void BeamLinePlotWindow::DrawSlits() {
  if (!dataSet) return;
  const int32_t Hp = drawHeight, half = Hp / 2, W = width, c = charWidth, h = charHeight, A = axisY;
  const double xsa = half * static_cast<double>(apertureFactor) / V(DP::XMPL);
  const double ysa = half * static_cast<double>(apertureFactor) / V(DP::YMPL);
  const int32_t m = static_cast<int32_t>(Hp * 0.05), a = m / 10, b = m / 5;
  int32_t previousLabelX = -99;
  ClipToFrame(ColourScreen() ? whitePen : blackPen);
  for (const EnvelopeDataSet::Slit& slit : dataSet->Slits()) {
    const float z = slit.z, xh = slit.xHalfWidth, yh = slit.yHalfWidth;
    const char* label = slit.label;
    if (!std::isfinite(z)) continue;  // at no place on the line
    int32_t x = ZPixel(z);
    if (x < 0) continue;
    if (x > W) break;
    // A half-width that is no size (the -99 of a plane the slit does not
    // set, or a hostile value) draws no jaw.
    if (IsRecordSize(xh)) {
      int32_t p = Pixel(xh * xsa);
      Line(x, A + p + m, x, A + p);
      Line(x, A + p, x - a, A + p + b);
      Line(x, A + p, x + a, A + p + b);
    }
    if (IsRecordSize(yh)) {
      int32_t p = Pixel(yh * ysa);
      Line(x, A - p - m, x, A - p);
      Line(x, A - p, x - a, A - p - b);
      Line(x, A - p, x + a, A - p - b);
    }
    if (V(DP::APLAB) != 0.0f && !(label[0] == ' ' && label[1] == ' ') && x >= previousLabelX + c) {
      VerticalText(x, A + half - 5 * h - h / 2 + h, label, 4, true, h);
      previousLabelX = x;
    }
  }
  dataSet->Rewind();
  EndFrameClip(ColourScreen() ? whitePen : blackPen);
}

void BeamLinePlotWindow::DrawDriftLabels() {
  if (!dataSet || V(DP::SPEZ) == 0.0f) return;
  const int32_t Hp = drawHeight, W = width, c = charWidth, h = charHeight, A = axisY;
  const int32_t L = static_cast<int32_t>(Hp * 0.35);
  int32_t previousX = -99, previousDirection = -99;
  haveShape = false;
  for (const EnvelopeDataSet::LabelledDrift& drift : dataSet->LabelledDrifts()) {
    const float z = drift.z;
    const char* label = drift.label;
    if (!std::isfinite(z)) continue;  // at no place on the line
    int32_t x = ZPixel(z);
    if (x < 0) continue;
    if (x > W) break;
    bool steering = label[0] == 'S' && V(DP::STEER) != 0.0f;
    int32_t direction = steering ? 1 : -1;
    if (colourMode) {
      output->SelectPen(curvePens[steering ? kGreenPen : kCyanPen]);
      output->SetTextColor(LabelColour(steering ? kGreen : kCyan));
    }
    // Drifts on one pixel column draw the same line again: with a thin pen
    // (a thick one reaches the labels) only the first of them is drawn.
    const Shape line{0, x, x, A, A + direction * L, steering ? 1 : 0};
    if (!(haveShape && line == lastShape && penWidth <= 1)) Line(x, A, x, A + direction * L);
    lastShape = line;
    haveShape = true;
    int32_t tx = x - c / 2;
    if (direction == previousDirection && tx < previousX + c) tx = previousX + c;
    int32_t y = direction > 0 ? A + L : A - L - 4 * h;
    VerticalText(tx, y, label, 4, false, h);
    previousX = tx;
    previousDirection = direction;
  }
  dataSet->Rewind();
  output->SetTextColor(ColourScreen() ? kWhite : kBlack);
}

void BeamLinePlotWindow::DrawConstraints() {
  if (secondOrder || !dataSet) return;
  if (V(DP::MEASX) == 0.0f && V(DP::MEASY) == 0.0f && V(DP::MEASD) == 0.0f) return;
  if (V(DP::CSX) != 0.0f || V(DP::CSY) != 0.0f) return;
  ClipToFrame(ColourScreen() ? whitePen : blackPen);
  const int32_t m = static_cast<int32_t>(drawHeight * 0.015), W = width, A = axisY;
  const double xs = (drawHeight / 2) / static_cast<double>(V(DP::XMPL));
  const double ys = (drawHeight / 2) / static_cast<double>(V(DP::YMPL));
  for (const EnvelopeDataSet::Constraint& constraint : dataSet->Constraints()) {
    const int32_t kind = constraint.kind;
    const float z = constraint.z, value = constraint.value;
    if (!std::isfinite(z) || !plotgeometry::Drawable(value)) continue;  // no place or no value to mark
    int32_t x = ZPixel(z);
    if (x < 0) continue;
    if (x > W) break;
    int32_t vx = Pixel(value * xs), vy = Pixel(value * ys);
    float sw = kind == 1 ? V(DP::MEASX) : kind == 2 ? V(DP::MEASY) : kind == 5 ? V(DP::BUNL) : V(DP::MEASD);
    if (sw != 1.0f) continue;
    switch (kind) {
      case 1: case 5:
        Line(x - m / 2, A + vx, x + m / 2 + 1, A + vx);
        Line(x, A + vx, x, A + vx + m);
        break;
      case 2:
        Line(x - m / 2, A - vy, x + m / 2 + 1, A - vy);
        Line(x, A - vy, x, A - vy - m);
        break;
      case 3:
        Line(x - m / 2, A + vx, x + m / 2 + 1, A + vx);
        Line(x, A + vx - m / 2, x, A + vx + m / 2 + 1);
        break;
      case 4:
        Line(x - m / 2, A - vy, x + m / 2 + 1, A - vy);
        Line(x, A - vy - m / 2, x, A - vy + m / 2 + 1);
        break;
      default:
        break;
    }
  }
  dataSet->Rewind();
  EndFrameClip(ColourScreen() ? whitePen : blackPen);
}

void BeamLinePlotWindow::Marker(int curve, int x, int y, int q) {
  switch (curve) {
    case 0:
      Line(x - q, y, x + q + 1, y);
      Line(x, y - q, x, y + q + 1);
      break;
    case 1:
      Line(x - q, y - q, x + q + 1, y + q + 1);
      Line(x - q, y + q, x + q + 1, y - q - 1);
      break;
    case 2: {
      POINT d[5] = {{x, y - q}, {x + q, y}, {x, y + q}, {x - q, y}, {x, y - q}};
      for (POINT& p : d) {
        p.x += xOffset;
        p.y += yOffset;
      }
      output->Polyline(d, 5);
      break;
    }
    default: {
      POINT s[5] = {{x - q, y - q}, {x + q, y - q}, {x + q, y + q}, {x - q, y + q}, {x - q, y - q}};
      for (POINT& p : s) {
        p.x += xOffset;
        p.y += yOffset;
      }
      output->Polyline(s, 5);
      break;
    }
  }
}

void BeamLinePlotWindow::DrawSecondOrder() {
  if (!secondOrder) return;
  const int32_t Hp = drawHeight, W = width, A = axisY, h = charHeight;
  // Sized by the largest file drawn, so a kept run longer than the current
  // one cannot overflow (the reader is also told the capacity).
  int32_t capacity = secondOrder->GetRecordCount();
  for (int f = 1; f < secondOrder->GetFileCount(); ++f) {
    int32_t n = RecordCountOf(RecordFileSize(secondOrder->GetFile(f)), SecondOrderReader::kHeaderBytes,
                              SecondOrderReader::kRecordStride);
    if (n > capacity) capacity = n;
  }
  if (capacity < 0) capacity = 0;
  const size_t n1 = static_cast<size_t>(capacity) + 1;
  std::vector<float> zt(n1), curves[SecondOrderReader::kMaxSelection];
  float* tables[SecondOrderReader::kMaxSelection];
  for (int s = 0; s < SecondOrderReader::kMaxSelection; ++s) {
    curves[s].assign(n1, 0.0f);
    tables[s] = curves[s].data();
  }
  COLORREF colours[4];
  Pen* pens[4];
  if (ColourScreen()) {
    Pen* p[4] = {curvePens[kYellowPen], curvePens[kMagentaPen], whitePen, curvePens[kGreenPen]};
    const COLORREF c[4] = {kYellow, kMagenta, kWhite, kGreen};
    for (int i = 0; i < 4; ++i) pens[i] = p[i], colours[i] = c[i];
  } else if (colourMode) {
    Pen* p[4] = {blackPen, curvePens[kMagentaPen], curvePens[kGreenPen], curvePens[kRedPen]};
    const COLORREF c[4] = {kBlack, kMagenta, kGreen, kRed};
    for (int i = 0; i < 4; ++i) pens[i] = p[i], colours[i] = c[i];
  } else {
    for (int i = 0; i < 4; ++i) pens[i] = blackPen, colours[i] = kBlack;
  }
  float reference = 0.0f;
  const int32_t q = Hp / 150;
  for (int f = 0; f < secondOrder->GetFileCount(); ++f) {
    int count = 0;
    float scale = 0.0f;
    int32_t points = secondOrder->SelectedCurves(f, &count, &scale, zt.data(), tables, capacity + 1);
    if (f == 0) {
      reference = scale;
      if (!(reference > 1e-6f)) {
        keyCode = 999;
        break;
      }
    } else if (!(scale > 1e-6f)) {
      continue;
    }
    const double v = (Hp / 2) / static_cast<double>(reference);
    for (int s = 0; s < count && s < SecondOrderReader::kMaxSelection; ++s) {
      output->SetTextColor(colours[s]);
      ClipToFrame(pens[s]);
      bool started = false;
      int px = 0, py = 0;
      for (int32_t k = 0; k < points; ++k) {
        // A term of no value, or at no z, is left out and breaks the line.
        if (!std::isfinite(zt[static_cast<size_t>(k)]) || !plotgeometry::Drawable(tables[s][k])) {
          started = false;
          continue;
        }
        int32_t x = ZPixel(zt[static_cast<size_t>(k)]);
        if (x < 0 || x > W) continue;
        int32_t y = A - Pixel(tables[s][k] * v);
        if (started) Line(px, py, x, y);
        Marker(s, x, y, q);
        px = x;
        py = y;
        started = true;
      }
      EndFrameClip(pens[s]);
      if (f == 0 && V(DP::APLAB) != 0.0f) {
        int32_t ly = A - Hp / 2 - h / 2 + (s + 1) * h;
        if (const char* code = secondOrder->GetSelectionText(s)) Text(static_cast<int>(W * 0.96), ly, code);
        Marker(s, static_cast<int>(W * 0.95), ly + static_cast<int>(Hp * 0.01), q);
      }
    }
  }
  output->SetTextColor(ColourScreen() ? kWhite : kBlack);
  output->SelectFont(headerFont);
  if (V(DP::APLAB) != 0.0f && keyCode != 999) {
    std::string tmax = FormatResText(kTmaxFormat, Printable(reference));
    SIZE extent{};
    if (metafile || !GetTextExtentPoint32A(output->GetHDC(), tmax.c_str(), static_cast<int>(tmax.size()), &extent))
      extent.cx = 0;
    const plotgeometry::TextPlace at = plotgeometry::TmaxPlace(W, headerEnd, charWidth, extent.cx, topMargin, drawTop,
                                                               static_cast<int32_t>(W * 0.95) - charWidth);
    Text(at.x, at.y, tmax.c_str());
  }
}
