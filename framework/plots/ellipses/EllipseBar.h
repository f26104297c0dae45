// The command bars of the ellipse displays: an "Input>" field, a hidden
// default OK button that takes the typed command, and the colour buttons
// Next, Prev., Quit, *1, *4, Print and Clear. Each step through the run's
// graphic data hands the current element's ellipse to the display's window.
// The constructor runs the bar and returns when it has ended. Once a run has
// replaced the run file the display reads (heard when a run lands, or seen
// at a step), the window's caption says that it shows an earlier run.
#pragma once
#include <cstdint>
#include <string>

#include "StepBar.h"

class EllipseWindow;
class XXpEllipseWindow;
class XYEllipseWindow;
class DlDpEllipseWindow;
class GraphicDataReader;
class StringEdit;

class EllipseBar : public StepBar {
public:
  // The controls and colour of one bar kind.
  struct Controls {
    int32_t input, ok, next, previous, quit, one, four, print, clear;
    COLORREF colour;
    void (*releaseSlot)();
  };
  enum { kMaxInput = 20 };

  ~EllipseBar() override;

  LRESULT OnInitDialog() override;
  LRESULT OnCommand(int32_t id, int32_t code) override;

  // Shows the current heading's element: its ellipse, or at the end
  // ("EOF -- rewind file") and before the beginning ("BOF") a message and
  // the reader rewound.
  void ShowEllipse();

  const char* GetTypedText() const { return typedText; }

protected:
  EllipseBar(int resourceId, Window* owner, EllipseWindow* window, GraphicDataReader* dataSet, int32_t barY,
             const Controls& controls);
  // The current element's ellipse, with the heading as its text.
  virtual void AddCurrentEllipse(const char* heading) = 0;

  EllipseWindow* window;
  GraphicDataReader* dataSet;

private:
  enum class Heading { None, Text, Bof };
  void TypedCommand();
  void QuitSequence() override;  // tooltips, the window's graphic objects, the slot
  void FocusInput();
  void Step(const char* result);
  void MarkIfEarlierRun();

  char typedText[kMaxInput + 1] = "";
  StringEdit* input = nullptr;
  Heading heading = Heading::None;
  std::string headingText;
  int32_t barY;
  Controls controls;
  bool markedEarlierRun = false;
  int32_t runListener = 0;
};

class XXpEllipseBar : public EllipseBar {
public:
  static const Controls kControls;
  XXpEllipseBar(int resourceId, Window* owner, XXpEllipseWindow* window, GraphicDataReader* dataSet, int32_t barY);

protected:
  void AddCurrentEllipse(const char* heading) override;
};

class DlDpEllipseBar : public EllipseBar {
public:
  static const Controls kControls;
  DlDpEllipseBar(int resourceId, Window* owner, DlDpEllipseWindow* window, GraphicDataReader* dataSet,
                 int32_t barY);

protected:
  void AddCurrentEllipse(const char* heading) override;
};

class XYEllipseBar : public EllipseBar {
public:
  static const Controls kControls;
  XYEllipseBar(int resourceId, Window* owner, XYEllipseWindow* window, GraphicDataReader* dataSet, int32_t barY);

protected:
  void AddCurrentEllipse(const char* heading) override;
};
