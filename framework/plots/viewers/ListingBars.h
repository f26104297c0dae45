// The command bars of the listing viewers (dialogs 8003 and 8017): an
// "Input>" field and the buttons OK, Next, Prev., Quit, File, Close and
// Erase. Each step writes the element's text into the viewer's console and
// echo file (ListingViewer). The constructor runs the bar and returns when
// it has ended.
#pragma once
#include <cstdint>
#include <memory>

#include "ListingSources.h"
#include "ListingViewer.h"
#include "StepBar.h"

class StringEdit;

class ListingBar : public StepBar {
public:
  enum { kInputItem = 202 };
  ~ListingBar() override;

  LRESULT OnInitDialog() override;
  LRESULT OnCommand(int32_t id, int32_t code) override;

  const ListingViewer& GetViewer() const { return viewer; }

protected:
  ListingBar(int resourceId, Window* owner, ViewerConsole* console, ListingSource* source, int32_t echoName);
  void ShowElement() { viewer.ShowElement(); }

  void QuitSequence() override;  // the echo file's question and pause

private:
  void FocusInput();

  char typedText[ListingViewer::kMaxInput + 1] = "";
  StringEdit* input = nullptr;
  std::unique_ptr<ListingSource> source;
  ListingViewer viewer;
};

class BeamInfoBar : public ListingBar {
public:
  BeamInfoBar(int resourceId, Window* owner, ViewerConsole* console, GraphicDataReader* reader);
};

class SigmaBar : public ListingBar {
public:
  SigmaBar(int resourceId, Window* owner, ViewerConsole* console, PlotSectionReader* reader);
};

class TijkBar : public ListingBar {
public:
  TijkBar(int resourceId, Window* owner, ViewerConsole* console, SecondOrderReader* reader);
};
