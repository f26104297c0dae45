// Tooltips of the step-through command bars and of the graphical editor's
// main dialog: one tooltip control per dialog, one tool per button, the tip
// text taken from the program's string table under the control's id, and a
// thread message hook that relays the dialog's mouse messages to the
// tooltip control. Needs no program state but the instance (winlib), so both
// graphical programs link it.
#pragma once
#include <windows.h>

#include <cstddef>
#include <cstdint>

// The tooltips that are current: those of the dialog that created its
// tooltips last and has not removed them yet (all null when none).
struct BarTooltipRecord {
  HWND dialog = nullptr;
  HWND tooltipWindow = nullptr;
  HHOOK hook = nullptr;
};
extern BarTooltipRecord BarTooltips;

// Adds the dialog item with that id as a tool of BarTooltips.tooltipWindow
// (text asked for on demand); the result of TTM_ADDTOOL.
LRESULT AddButtonTool(int32_t controlId);

// The WH_GETMESSAGE hook: single clicks, button releases, right clicks and
// mouse moves on a child of a dialog with tooltips go to that dialog's
// tooltip control; double clicks and other windows' messages do not.
LRESULT CALLBACK TooltipHook(int code, WPARAM wParam, LPARAM lParam);

// Tooltip control, tools (in the order given) and hook for a dialog; the
// dialog's tooltips become current. True when the hook is installed; a
// control that cannot be created leaves the dialog without tips (no tool,
// no hook, false).
bool CreateDialogTooltips(HWND dialog, const int32_t* controlIds, size_t count);

// Removes the dialog's tooltips: its hook share and its tooltip control.
// The newest dialog that still has tooltips becomes current again. Safe to
// call twice, or for a dialog that has none.
void RemoveDialogTooltips(HWND dialog);

// The string-table id of a tip request: the control id of the tool whose
// text is asked for; -1 when the notification is no TTN_NEEDTEXT (8-bit).
int32_t TipRequestId(const NMHDR* header);

// Answers a tip request with string textId of the program, loaded into the
// caller's buffer (128 bytes); does nothing for another notification.
void AnswerTipRequest(NMHDR* header, int32_t textId, char* buffer, int size);

// Dialogs that hold tooltips now (for tests).
size_t TooltipDialogCount();
