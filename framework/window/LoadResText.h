// String-table texts for the framework's windows and messages.
#pragma once
#include <cstdint>

// The text of a string id in one of three 128-byte slots (0, 1 or 2), which
// the next call for the same slot overwrites: a command that keeps a text
// across a wait or a dialog copies it first. A slot outside 0..2 is slot 0.
char* LoadResText(int32_t id, int32_t slot);

// The string (at most 255 characters) in the "Info" dialog 5003 owned by the
// main window; returns when the user has closed it.
void ShowResMessage(int32_t id);

// A text of the program (not from the string table) in the same dialog.
void ShowInfoText(const char* text);

// Why a command has no graphic run to show, from the record count of its
// reader: none (0) asks for a run, a run whose units the readers refuse
// (-1) says so, as asking for another run would not help.
void ShowNoGraphicRun(int32_t records);
