// The editor's tooltip record and its two functions, the same design as
// the framework's command-bar tooltips: one tooltip control for the main
// dialog, one tool per button (the text asked for when needed), and a
// thread message hook that relays the dialog's mouse messages to it.
#pragma once
#include <windows.h>

#include <cstdint>

struct EditorTooltipRecord {
  HWND dialog = nullptr;         // the dialog whose tooltips these are
  HWND tooltipWindow = nullptr;  // null when its creation failed
  HHOOK hook = nullptr;
};

// The program's one record.
EditorTooltipRecord& EditorTooltips();

// Adds the item with the control id of the record's dialog as a tool whose
// text the dialog gives on request; returns the add message's result.
LRESULT AddButtonTool(int32_t controlId);

// WH_GETMESSAGE hook: mouse messages of the dialog's children go to the
// tooltip control as well.
LRESULT CALLBACK TooltipHook(int code, WPARAM wParam, LPARAM lParam);
