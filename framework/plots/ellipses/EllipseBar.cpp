/*
 * The three ellipse command bars share one base that steps a GraphicDataReader through the run's
 * elements and hands each element's values to its window. Each subclass brings its own static
 * Controls table (control ids, button colour, slot release function) and reads its own kind of
 * ellipse from the reader. Step keeps the reader's heading text, and ShowEllipse then either draws
 * that element or, at either end of the data, rewinds the reader and shows a message. A run
 * listener is registered in the constructor and removed in the destructor.
 */
#include "EllipseBar.h"

#include <cstring>

#include "EllipseSlots.h"
#include "EllipseWindow.h"
#include "GraphicDataReader.h"
#include "MessageDialog.h"
#include "NumberScanner.h"
#include "ResFormat.h"
#include "RunIdentity.h"
#include "StringEdit.h"
#include "StringTable.h"
#include "huepad32.h"

namespace {
constexpr int32_t kBofText = 6241, kEofText = 6242, kQuitCommand = 6243;
constexpr int32_t kEarlierRunCaption = 17372;
}  // namespace

const EllipseBar::Controls XXpEllipseBar::kControls = {202,  9998, 5101, 5102, 5109, 5103, 5104, 5105, 5050,
                                                       RGB(0xCA, 0, 0), ReleaseXXpEllipseSlot};
const EllipseBar::Controls DlDpEllipseBar::kControls = {15051, 9999,  15101, 15102, 15109, 15103, 15104, 15105,
                                                        15050, RGB(0, 0x66, 0), ReleaseDlDpEllipseSlot};
const EllipseBar::Controls XYEllipseBar::kControls = {25051, 9997,  25101, 25102, 25109, 25103, 25104, 25105,
                                                      25050, RGB(0, 0, 0xCA), ReleaseXYEllipseSlot};

EllipseBar::EllipseBar(int resourceId, Window* owner, EllipseWindow* window, GraphicDataReader* dataSet,
                       int32_t barY, const Controls& controls)
    : StepBar(resourceId, owner), window(window), dataSet(dataSet), barY(barY), controls(controls) {
  // The listener captures this, so its id is kept and the destructor removes it before the bar is
  // gone.
  runListener = runidentity::AddRunListener([this] { MarkIfEarlierRun(); });
}

EllipseBar::~EllipseBar() {
  runidentity::RemoveRunListener(runListener);
  // The bar owns the field created in OnInitDialog; if the dialog never initialised it is still
  // null, and deleting null does nothing.
  delete input;
}

// The new caption is built from the current one, so the flag keeps it from being wrapped twice.
// The flag is set only once a live window exists, so an early call leaves the marking to a later
// step.
void EllipseBar::MarkIfEarlierRun() {
  if (markedEarlierRun || !dataSet || !dataSet->ShowsAnEarlierRun()) return;
  HWND shown = window ? window->GetHwnd() : nullptr;
  if (!shown || !IsWindow(shown)) return;
  markedEarlierRun = true;
  char caption[256] = "";
  GetWindowTextA(shown, caption, sizeof caption);
  SetWindowTextA(shown, FormatResText(kEarlierRunCaption, caption).c_str());
}

LRESULT EllipseBar::OnInitDialog() {
  MoveToRow(barY);
  input = new StringEdit(controls.input, this);
  input->SetText("");
  input->SetFocus();
  // The limit matches typedText, which holds kMaxInput characters plus the terminator, so GetText
  // always takes the whole entry.
  input->LimitText(kMaxInput);
  input->SetSelection(0, 0);
  // Only the visible buttons get the bar's colour, because OK is hidden just below.
  const int32_t coloured[7] = {controls.next, controls.previous, controls.quit, controls.one,
                               controls.four, controls.print,    controls.clear};
  for (int32_t id : coloured)
    SendDlgItemMessageA(hwnd, id, CB_SETCOLOR_MSG, 1, static_cast<LPARAM>(controls.colour));
  // Hidden, OK stays the default button: Enter in the field sends its command.
  ShowWindow(GetDlgItem(hwnd, controls.ok), SW_HIDE);
  const int32_t tools[8] = {controls.ok,  controls.quit, controls.next,  controls.previous,
                            controls.one, controls.four, controls.print, controls.clear};
  // QuitSequence removes these tooltips again.
  CreateTooltips(tools, 8);
  return 0;
}

void EllipseBar::FocusInput() {
  if (input) input->SetFocus();
}

// A null result means the reader found nothing more. Previous then turns None into Bof, so
// ShowEllipse can tell the end of the data from the beginning.
void EllipseBar::Step(const char* result) {
  if (result) {
    heading = Heading::Text;
    headingText = result;  // the reader's text lasts only until its next step
  } else {
    heading = Heading::None;
    headingText.clear();
  }
}

// Every handled command except Quit returns focus to the field. Quit returns at once because the
// bar is closing, and ids not handled here leave the focus alone.
LRESULT EllipseBar::OnCommand(int32_t id, int32_t) {
  if (id == controls.next) {
    Step(dataSet->Next());
    ShowEllipse();
  } else if (id == controls.previous) {
    Step(dataSet->Previous());
    if (heading == Heading::None) heading = Heading::Bof;
    ShowEllipse();
  } else if (id == controls.one) {
    window->ShowOnePanel();
  } else if (id == controls.four) {
    window->ShowFourPanels();
  } else if (id == controls.print) {
    window->Print();
  } else if (id == controls.clear) {
    window->Clear();
  } else if (id == controls.quit) {
    Close();
    return 0;
  } else if (id == controls.ok) {
    TypedCommand();
    // The field is cleared, so pressing Enter again on the empty field steps to the next element.
    if (input) input->SetText("");
  } else {
    return 0;
  }
  FocusInput();
  return 0;
}

// The text is upper-cased, so single-letter commands and labels match in either case. For example,
// " 3.5" skips one blank, scans a 3-character number and calls NextAtZ(3.5), while "d3" becomes
// the label "D3".
void EllipseBar::TypedCommand() {
  // Clearing the buffer first means a missing field or an empty read counts as an empty entry,
  // which steps to Next.
  std::memset(typedText, 0, sizeof typedText);
  if (input) input->GetText(typedText, sizeof typedText);
  CharUpperA(typedText);
  const std::string text = typedText;
  if (text.empty()) {
    Step(dataSet->Next());
    ShowEllipse();
  } else if (text == "-1") {
    Step(dataSet->Previous());
    if (heading == Heading::None) heading = Heading::Bof;
    ShowEllipse();
  } else if (text == "P") {
    window->Print();
  } else if (text == "*4") {
    window->ShowFourPanels();
  } else if (text == "*1") {
    window->ShowOnePanel();
  } else if (text == "C") {
    window->Clear();
  } else if (text == ResText(kQuitCommand)) {
    Close();
  } else {
    // A text that starts with a number is a position (leading blanks
    // skipped); the one number grammar, so a label such as NAN1 stays a label.
    size_t start = text.find_first_not_of(' ');
    size_t length = start == std::string::npos ? 0 : numbers::ScanNumber(text.c_str(), text.size(), start);
    if (length > 0) {
      float z = static_cast<float>(numbers::NumberValue(text.c_str() + start, length));
      Step(dataSet->NextAtZ(z));
    } else {
      Step(dataSet->NextWithLabel(text));
    }
    ShowEllipse();
  }
  FocusInput();
}

void EllipseBar::ShowEllipse() {
  MarkIfEarlierRun();
  if (heading == Heading::None || heading == Heading::Bof) {
    // The reader is rewound before the message, so the next step starts again from the first
    // element.
    dataSet->Rewind();
    MessageDialog info(MessageDialog::kInformation, window, ResText(heading == Heading::None ? kEofText : kBofText));
    return;
  }
  AddCurrentEllipse(headingText.c_str());
}

void EllipseBar::QuitSequence() {
  // Tooltips go first, then the window's graphic objects, then the display's slot through the
  // kind's release function.
  RemoveTooltips();
  if (window) window->Release();
  if (controls.releaseSlot) controls.releaseSlot();
}

XXpEllipseBar::XXpEllipseBar(int resourceId, Window* owner, XXpEllipseWindow* window, GraphicDataReader* dataSet,
                             int32_t barY)
    : EllipseBar(resourceId, owner, window, dataSet, barY, kControls) {
  // Run is called from the derived constructor, not the base one. Inside a base constructor a
  // virtual call would not reach this class's AddCurrentEllipse.
  Run();
}

void XXpEllipseBar::AddCurrentEllipse(const char* heading) {
  float v[8];
  dataSet->GetXXpEllipse(&v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7]);
  static_cast<XXpEllipseWindow*>(window)->AddEllipse(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], heading);
}

DlDpEllipseBar::DlDpEllipseBar(int resourceId, Window* owner, DlDpEllipseWindow* window,
                               GraphicDataReader* dataSet, int32_t barY)
    : EllipseBar(resourceId, owner, window, dataSet, barY, kControls) {
  Run();
}

void DlDpEllipseBar::AddCurrentEllipse(const char* heading) {
  float dl = 0, dpp = 0, r = 0;
  dataSet->GetDlDpEllipse(&dl, &dpp, &r);
  static_cast<DlDpEllipseWindow*>(window)->AddEllipse(dl, dpp, r, heading);
}

XYEllipseBar::XYEllipseBar(int resourceId, Window* owner, XYEllipseWindow* window, GraphicDataReader* dataSet,
                           int32_t barY)
    : EllipseBar(resourceId, owner, window, dataSet, barY, kControls) {
  Run();
}

void XYEllipseBar::AddCurrentEllipse(const char* heading) {
  float sx = 0, sy = 0, r13 = 0, sxp = 0, syp = 0, r24 = 0;
  dataSet->GetXYEllipse(&sx, &sy, &r13, &sxp, &syp, &r24);
  // The window takes the x values first: sigma x, sigma x', r13, sigma y, sigma y', r24.
  static_cast<XYEllipseWindow*>(window)->AddEllipse(sx, sxp, r13, sy, syp, r24, heading);
}
