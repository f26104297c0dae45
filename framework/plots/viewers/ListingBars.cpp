/*
 * Wraps a ListingViewer in a step bar with one text input. OnInitDialog creates the input and the
 * tooltips; OnCommand passes typed lines on OK, and any other tool id, to the viewer, and closes
 * the bar on Quit or when the viewer asks for it. Each subclass builds its own source over a
 * reader, picks an echo text id and starts the bar with Run.
 */
#include "ListingBars.h"

#include <cctype>

#include "MessagePump.h"
#include "StringEdit.h"
#include "StringTable.h"

namespace {
constexpr int32_t kInfoEcho = 6252;
constexpr int32_t kSigmaEcho = 6251;
constexpr int32_t kTijkEcho = 6253;
constexpr int32_t kQuitPause = 1000;
const int32_t kTools[] = {ListingViewer::kOk,   ListingViewer::kQuit,  ListingViewer::kNext, ListingViewer::kPrevious,
                          ListingViewer::kClose, ListingViewer::kFile, ListingViewer::kErase};
}  // namespace

ListingBar::ListingBar(int resourceId, Window* owner, ViewerConsole* console, ListingSource* source,
                       int32_t echoName)
    : StepBar(resourceId, owner), source(source), viewer(*console, *source, ResText(echoName)) {}

// The input exists only after OnInitDialog, so it may still be null here and in FocusInput and OK.
ListingBar::~ListingBar() { delete input; }

LRESULT ListingBar::OnInitDialog() {
  input = new StringEdit(kInputItem, this);
  input->SetText("");
  input->SetFocus();
  input->LimitText(ListingViewer::kMaxInput);
  input->SetSelection(0, 0);
  CreateTooltips(kTools, sizeof kTools / sizeof kTools[0]);
  return 0;
}

void ListingBar::FocusInput() {
  if (input) input->SetFocus();
}

LRESULT ListingBar::OnCommand(int32_t id, int32_t) {
  switch (id) {
    case ListingViewer::kOk: {
      if (!input) return 0;
      input->GetText(typedText, sizeof typedText);
      bool quit = viewer.Typed(typedText);
      // A true result from the viewer ends the bar. Otherwise the input is emptied for the next
      // line.
      if (quit) {
        Close();
        return 0;
      }
      input->SetText("");
      FocusInput();
      return 0;
    }
    case ListingViewer::kQuit:
      Close();
      return 0;
    default:
      // Focus returns to the input only when the viewer handled the id.
      if (viewer.Command(id)) FocusInput();
      return 0;
  }
}

void ListingBar::QuitSequence() {
  // The pause, with messages pumped, runs only when the viewer shows a quit echo.
  if (viewer.QuitEcho()) SleepPumping(kQuitPause);
  RemoveTooltips();
}

BeamInfoBar::BeamInfoBar(int resourceId, Window* owner, ViewerConsole* console, GraphicDataReader* reader)
    : ListingBar(resourceId, owner, console, new BeamInfoSource(*reader), kInfoEcho) {
  Run();
}

SigmaBar::SigmaBar(int resourceId, Window* owner, ViewerConsole* console, PlotSectionReader* reader)
    : ListingBar(resourceId, owner, console, new SigmaSource(*reader), kSigmaEcho) {
  Run();
}

TijkBar::TijkBar(int resourceId, Window* owner, ViewerConsole* console, SecondOrderReader* reader)
    : ListingBar(resourceId, owner, console, new TijkSource(*reader), kTijkEcho) {
  Run();
}
