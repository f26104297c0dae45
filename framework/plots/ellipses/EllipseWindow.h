// The phase-space ellipse windows: x,x'/y,y', x,y/x',y' and dl,dp/p. Each
// holds the four latest ellipses handed to it, shows the newest at double
// size or the last four in the quarters, scales each diagram's axes to its
// ellipse and prints itself. Its command bar feeds and ends it; it reads no
// file. One drawing code for the window, a printer, a bitmap or a metafile.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>

#include "Brush.h"
#include "EllipseGeometry.h"
#include "Font.h"
#include "Pen.h"
#include "Window.h"

class EllipseWindow : public Window {
public:
  enum { kPrintItem = 108, kPrintFileItem = 1108 };

  EllipseWindow(ellipsegeometry::Kind kind, int showCommand, const char* title, int x, int y, int width,
                int height, int32_t screenColour, int32_t printerColour, int32_t printLineWidth);
  ~EllipseWindow() override;

  LRESULT OnPaint(PAINTSTRUCT* paint) override;           // 2
  LRESULT OnDestroy() override;                           // 3
  LRESULT OnClose() override;                             // 4: refused, as Close is greyed
  LRESULT OnEraseBkgnd() override;                        // 8
  LRESULT OnKeyDown(int32_t key) override;                // 9: P prints, F prints to a file
  LRESULT OnSysCommand(int32_t command) override;         // 18
  LRESULT OnSize(int32_t width, int32_t height) override;  // 20

  // Unit texts (at most 4 characters each): x, x', y, y' and the waist
  // distance's for the x,x' kinds; dl and dp/p first for dl,dp/p.
  void SetUnitLabels(const char* u1, const char* u2, const char* u3, const char* u4, const char* u5);
  void ShowFourPanels();
  void ShowOnePanel();
  void Clear();  // nothing shown; the slots keep their values
  void Print();
  void PrintToFile();
  // The bar's quit: frees the fonts, brushes and pens at once; the window
  // stays, drawn white, until its command deletes it.
  void Release();

  // A drawing onto another device (tests, prints): its size, colour, paper
  // and origin; the print font when asked.
  struct Output {
    Device* device = nullptr;
    int32_t width = 0, height = 0;
    bool colour = false, paper = false;
    int32_t originX = 0, originY = 0;
    bool printFont = false;
  };
  void DrawTo(const Output& output, int32_t penWidth);

  ellipsegeometry::Kind GetKind() const { return kind; }
  int32_t GetCount() const { return count; }
  int32_t GetPanelMode() const { return panelMode; }
  const ellipsegeometry::Slot& GetSlot(int i) const { return slots[i & 3]; }
  const char* GetUnit(int i) const { return units[i < 0 || i > 4 ? 0 : i]; }
  bool IsClosed() const { return closed; }

protected:
  // Slot 0 takes the ellipse, the older ones move down, the oldest of four
  // falls out; repaints without erase.
  void PushEllipse(const float* values, int valueCount, const char* text);

private:
  void Draw(int32_t penWidth);
  void CreatePens(int32_t width);
  void DeletePens();
  void DrawAxes();
  void DrawEllipses();
  void DrawAnnotations();
  void PrintJob(bool toFile);
  void ChooseScreenFonts();
  void Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
  void Text(int32_t x, int32_t y, const char* text);
  // The text's width on the device in the text font (0 when unknown).
  int32_t TextWidth(const std::string& text) const;
  // A text at (x, y), or at `left` when x is before it, that ends before
  // `right`: moved left, or smaller when it is wider than right - left.
  // Gives the x where it ends.
  int32_t FittedText(int32_t x, int32_t y, const std::string& text, int32_t left, int32_t right);
  int32_t ShownPanels() const { return panelMode == 4 ? count + 1 : 1; }

  ellipsegeometry::Kind kind;
  Device* device = nullptr;
  Font* textFont = nullptr;
  Font* fourPanelFont = nullptr;
  Font* onePanelFont = nullptr;
  Font* smallFont = nullptr;
  Font* serifFont = nullptr;
  Font* sansFont = nullptr;
  Font* printFont = nullptr;
  Pen* blackPen = nullptr;
  Pen* whitePen = nullptr;
  Pen* ellipsePen = nullptr;
  Pen* axisPen = nullptr;
  Brush* blackBrush = nullptr;
  Brush* whiteBrush = nullptr;
  int32_t clientHeight = 0, clientWidth = 0;
  float printScale = 1.0f;
  bool colourNow = false;
  int32_t screenColour = 0, printerColour = 0;
  bool paper = false;
  int32_t count = -1;
  int32_t panelMode = 1;
  ellipsegeometry::Slot slots[ellipsegeometry::kSlots];
  ellipsegeometry::Layout layout;
  ellipsegeometry::AngleTables tables;
  char units[5][ellipsegeometry::kUnitBytes] = {};
  bool closed = false;
  int32_t printLineWidth = 1;
  int32_t originX = 0, originY = 0;
  int32_t penWidth = -1;
};

// sigma x, sigma x', r12, sigma y, sigma y', r34, D, D'.
class XXpEllipseWindow : public EllipseWindow {
public:
  XXpEllipseWindow(int showCommand, const char* title, int x, int y, int width, int height, int32_t screenColour,
                   int32_t printerColour, int32_t printLineWidth);
  void AddEllipse(float sigmaX, float sigmaXp, float r12, float sigmaY, float sigmaYp, float r34, float d,
                  float dp, const char* text);
};

// sigma x, sigma x', r13, sigma y, sigma y', r24: x against y, x' against y'.
class XYEllipseWindow : public EllipseWindow {
public:
  XYEllipseWindow(int showCommand, const char* title, int x, int y, int width, int height, int32_t screenColour,
                  int32_t printerColour, int32_t printLineWidth);
  void AddEllipse(float sigmaX, float sigmaXp, float r13, float sigmaY, float sigmaYp, float r24, const char* text);
};

// dl, dp/p, r: one diagram per ellipse.
class DlDpEllipseWindow : public EllipseWindow {
public:
  DlDpEllipseWindow(int showCommand, const char* title, int x, int y, int width, int height, int32_t screenColour,
                    int32_t printerColour, int32_t printLineWidth);
  void AddEllipse(float dl, float dpp, float r, const char* text);
};
