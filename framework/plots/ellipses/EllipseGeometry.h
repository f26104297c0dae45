// The arithmetic of the ellipse windows, apart from any device: panel and
// diagram centres, axis limits and ticks, the points of an ellipse and the
// annotation lines of each window kind.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace ellipsegeometry {

// The three windows: x,x'/y,y' (two diagrams per panel), x,y/x',y' (two),
// dl,dp/p (one).
enum class Kind { XXp, XY, DlDp };

constexpr int kSlots = 4;        // ellipses held, newest first
constexpr int kValues = 8;       // values per ellipse (the XXp kind uses all)
constexpr int kAxes = 4;         // two diagrams of two axes
constexpr int kPoints = 101;     // polyline points of an ellipse
constexpr int kTextBytes = 80;   // element text: 79 characters and the end
constexpr int kUnitBytes = 5;    // unit text: 4 characters and the end

int DiagramsOf(Kind kind);
// Axis names: diagram 1 horizontal, vertical, diagram 2 horizontal, vertical.
const char* AxisName(Kind kind, int axis);
// Indices into the slot values: the horizontal axis, vertical axis and
// correlation of diagram d (0 or 1).
struct DiagramValues {
  int horizontal, vertical, correlation;
};
DiagramValues ValuesOf(Kind kind, int diagram);

// Where the diagrams of the panels stand (device pixels of a w x h area).
struct Panel {
  int32_t cx, cy;    // first diagram's centre
  int32_t cx2, cy2;  // second diagram's centre (the first's for one diagram)
};
struct Layout {
  int32_t panelMode = 1;  // 1 or 4
  int32_t k = 2;          // 2 in panel mode 1, else 1
  int32_t R = 0;          // half size of a diagram
  int32_t s = 0;          // text size and annotation line step
  int32_t fontHeight = 0; // (3 s) / 2
  int32_t tickHalf = 0;   // R / 30
  Panel panels[4] = {};
};
Layout LayoutOf(Kind kind, int32_t panelMode, int32_t width, int32_t height);
// Left edge of the annotation column of a panel's first diagram.
int32_t AnnotationX(Kind kind, const Layout& layout, const Panel& panel);

// An axis scaled to the extent it must show.
struct TickStep {
  float limit = 1.0f;       // the extent rounded up to a tenth, or below 0.1 to a digit of its own decade
  int32_t pixelExtent = 0;  // the extent's length on an axis whose half length R stands for the limit
  float spacing = 0.0f;     // pixels between ticks
  int32_t count = 0;        // ticks per side beyond the centre
};
TickStep NiceTickStep(float extent, int32_t R);

// The cosine and sine of k x 0.0628318 for k = 0 to 100.
struct AngleTables {
  float cosine[kPoints];
  float sine[kPoints];
  AngleTables();
};

// A correlation as it is drawn: magnitudes below 1e-10 become exactly 0,
// magnitudes above 1 are held at 1, a value that is no number is 0.
float DrawnCorrelation(float r);

struct Slot;
// Whether diagram d (0 or 1) of the slot shows an ellipse: its two sizes are
// sizes (finite, not negative, not huge) and its correlation is a number.
// Otherwise the diagram shows its axes alone and its texts as invalid.
bool DiagramShown(Kind kind, const Slot& slot, int diagram);

struct Point {
  int32_t x, y;
};
// The 101 polyline points of the ellipse x = A cos t, y = B (q sin t + r cos
// t) around (cx, cy), y downwards on the device.
void EllipsePoints(const AngleTables& tables, int32_t cx, int32_t cy, int32_t A, int32_t B, float r,
                   Point* points);
// The two lines through the centre that join the horizontal extremes and
// the vertical extremes: {x1, y1, x2, y2} each.
void ExtremeLines(int32_t cx, int32_t cy, int32_t A, int32_t B, float r, int32_t lines[2][4]);

// One ellipse as the window holds it.
struct Slot {
  float values[kValues] = {};
  char text[kTextBytes] = "";
  float limits[kAxes] = {1.0f, 1.0f, 1.0f, 1.0f};
  int32_t extents[kAxes] = {};
};
// Copies at most 79 characters of the element text into the slot.
void SetSlotText(Slot& slot, const char* text);

struct TextLine {
  int32_t x, y;
  std::string text;
};
// The annotation lines of one panel (slot), top left corners given; the
// units are the window's five unit texts. The axis limits are the slot's,
// set by the axes step of the same draw.
std::vector<TextLine> Annotations(Kind kind, const Layout& layout, const Panel& panel, const Slot& slot,
                                  const char units[5][kUnitBytes]);

}  // namespace ellipsegeometry
