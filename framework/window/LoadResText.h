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
// reader of the file: none asks for a run; a record file whose units the
// readers refuse (-1) says so, as asking for another run would not help. A
// listing in its place (a standard run since) is no graphic run.
void ShowNoGraphicRun(int32_t records, const char* for002Path);
