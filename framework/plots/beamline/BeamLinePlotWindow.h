// The beam-line plot: z from left to right, the axis across the middle, x
// below it and y above. The envelope plot (envelopes, dispersions, bunch
// length, centroids or principal trajectories of the current and the saved
// runs) and the second-order plot (selected terms along z) share it; both
// show the element outlines, slits and labels. One drawing code for the
// window, a printer and a metafile.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>

#include "Brush.h"
#include "EnvelopeDataSet.h"
#include "Font.h"
#include "Pen.h"
#include "Units.h"
#include "Window.h"

class SecondOrderReader;

class BeamLinePlotWindow : public Window {
public:
  BeamLinePlotWindow(int showCommand, const char* title, int x, int y, int width, int height, Window* owner,
                     EnvelopeDataSet* dataSet, SecondOrderReader* secondOrder, const float* displayValues,
                     int32_t screenColour, int32_t printerColour, int32_t printLineWidth);
  ~BeamLinePlotWindow() override;

  LRESULT OnPaint(PAINTSTRUCT* paint) override;
  LRESULT OnDestroy() override;
  LRESULT OnClose() override;
  LRESULT OnCommand(int32_t id) override;
  LRESULT OnEraseBkgnd() override;
  LRESULT OnKeyDown(int32_t key) override;
  LRESULT OnRButtonDown(POINT* point) override;
  LRESULT OnLButtonDown(POINT* point) override;
  LRESULT OnSysCommand(int32_t command) override;

  // Waits until a key, Close or an element dialog's New Run or New
  // Reference ends the display (the key code), or about five minutes
  // without one (0). P, F and C as keys act, then end it; a print that
  // failed leaves it open.
  int32_t WaitForKey();
  // Result flags of the last element dialog (ElementInfoDialog's flags).
  int32_t GetResultFlags() const { return resultFlags; }

  // The plot on the default printer, into a PostScript file, or as a
  // metafile on the clipboard.
  void Print();
  void PrintToFile();
  void CopyToClipboard();

  // A new field entered in an element dialog, for the element clicked.
  struct ElementEdit {
    int32_t type = 0;        // its card's type (an electrostatic quadrupole or prism is a 5 or a 4); 0 none
    int32_t occurrence = 0;  // its place among the run's elements of its type and label
    float length = 0.0f, field = 0.0f, fourth = 0.0f;  // its values 1-3 in the run
    float newField = 0.0f;   // in the run's unit, as the dialog shows the field
    std::string label;       // the record's whole label, trailing blanks cut
    ::units::HeaderUnits runUnits;  // the run's units (its record header)
  };
  // What such a field changes (the deck); the framework sets it.
  using FieldChange = void (*)(const ElementEdit& edit);
  static void SetFieldChange(FieldChange change);

  // The whole plot on the output device.
  void Draw(int32_t lineWidth);

  // How a drawing off the window is made (prints and copies set these).
  struct Output {
    Device* device = nullptr;
    int32_t width = 0, height = 0;
    bool colourMode = false, colourOutput = false, metafile = false;
    int32_t topMargin = 0;
    int32_t xOffset = 0, yOffset = 0;
    float fontScale = 1.0f;
    bool printFont = false;
  };
  // Draws onto another device, then gives the window its own back.
  void DrawTo(const Output& output, int32_t lineWidth);

  int32_t GetKeyCode() const { return keyCode; }
  void SetKeyCode(int32_t code) { keyCode = code; }
  const char* GetDateText() const { return dateText; }
  bool ResourcesReleased() const { return released; }

private:
  // False when the job failed (the printer has said so).
  bool PrintJob(bool toFile);
  void CreatePens(int32_t lineWidth);
  void DrawFrame();
  void DrawElements();
  void OutlineShape(int32_t piece, int32_t x1, int32_t x2, int32_t lo, int32_t up, int32_t m);
  void DrawSlits();
  void DrawDriftLabels();
  void DrawConstraints();
  void DrawEnvelopes(int32_t lineWidth);
  void DrawCentroids();
  void DrawRays(int32_t lineWidth);
  void DrawSecondOrder();
  void DeletePens();
  void ReleaseResources();

  float V(int index) const;
  bool ColourScreen() const { return colourMode && !colourOutput; }
  int32_t ZPixel(float z) const;
  void Line(int x1, int y1, int x2, int y2);
  void Text(int x, int y, const char* text);
  void VerticalText(int x, int y, const char* text, size_t count, bool skipBlanks, int step);
  bool CellVisible(int x, int y) const;
  void FindVisibleBox();
  // Curve curve of a kind of the data set's file, drawn below (sign +1) or
  // above (-1) the axis at scale pixels per unit of the header's slot
  // scaleSlot (0 x, 2 y).
  void Curve(EnvelopeDataSet::Curves which, int file, int curve, int sign, double scale, int scaleSlot, Pen* pen,
             bool broken, int32_t lineWidth);
  void ClipToFrame(Pen* pen);
  void BeginFrameClip();
  void EndFrameClip(Pen* pen);
  void Marker(int curve, int x, int y, int q);
  Pen* CurvePen(int file) { return file == 0 ? (ColourScreen() ? whitePen : blackPen) : curvePens[4]; }
  Pen* BrokenPen(int file) { return file == 0 ? (ColourScreen() ? whiteBroken : blackBroken) : redBroken; }
  COLORREF LabelColour(COLORREF colour) const;

  Device* output = nullptr;
  Font* labelFont = nullptr;
  Font* screenLabelFont = nullptr;
  Font* printFont = nullptr;
  Font* previousFont = nullptr;
  Font* headerFont = nullptr;
  Font* screenHeaderFont = nullptr;
  Brush* blackBrush = nullptr;
  Pen* previousPen = nullptr;
  Pen* whiteBroken = nullptr;
  Pen* blackBroken = nullptr;
  Pen* redBroken = nullptr;
  Pen* blackPen = nullptr;
  Pen* whitePen = nullptr;
  Pen* curvePens[6] = {};  // green, magenta, cyan, blue, red, yellow
  HMENU popupMenu = nullptr;
  HMENU popupSubmenu = nullptr;
  Window* owner = nullptr;
  HWND ownerHandle = nullptr;
  EnvelopeDataSet* dataSet = nullptr;
  SecondOrderReader* secondOrder = nullptr;
  int32_t height = 0, width = 0;
  int32_t topMargin = 0;
  float printScale = 1.0f;
  float fontScale = 1.0f;
  char dateText[25] = "";
  int32_t keyCode = 0;
  int32_t axisY = 0, xOrigin = 0;
  int32_t headerEnd = 0;  // right end of the header line as drawn, 0 when not known
  const float* values = nullptr;
  bool colourMode = false;
  int32_t screenColour = 0, printerColour = 0;
  bool colourOutput = false;
  int32_t drawingEnabled = 1;
  int32_t headerTextHeight = 0, labelFontHeight = 0, charHeight = 0, charWidth = 0;
  int32_t resultFlags = 0;
  bool metafile = false;
  bool released = false;
  int32_t printLineWidth = 1;
  int32_t xOffset = 0, yOffset = 0;
  bool negativeApertureFactor = false;
  float apertureFactor = 1.0f;
  // Per drawing: the reduced height, its top and the scales.
  int32_t drawTop = 0, drawHeight = 0;
  double zScale = 0;  // pixels per metre
  double zMetres = 1;  // metres per unit of the run's z
  bool scalesUsable = true;
  int32_t penWidth = 1;
  // The device's clip box, when it has one: characters wholly outside it
  // are not drawn.
  RECT visible{};
  bool visibleKnown = false;
  int32_t cellMargin = 0;
  // The outline or drift line drawn last in a walk, and whether a label was
  // drawn since (a repeat of the shape is then drawn again).
  struct Shape {
    int32_t piece, x1, x2, lo, up, pen;
    bool operator==(const Shape& o) const {
      return piece == o.piece && x1 == o.x1 && x2 == o.x2 && lo == o.lo && up == o.up && pen == o.pen;
    }
  };
  Shape lastShape{};
  bool haveShape = false;
  bool textDrawn = false;
};
