/*
 * Fetches string-table texts into three reusable slots or a local buffer, and shows texts in the
 * main window's information dialog.
 */
#include "LoadResText.h"

#include <windows.h>

#include "Application.h"
#include "MessageDialog.h"
#include "OutputFileReader.h"

namespace {
char gTextRing[3][128];
}

char* LoadResText(int32_t id, int32_t slot) {
  if (slot < 0 || slot > 2) slot = 0;
  char* text = gTextRing[slot];
  if (LoadStringA(GetInstance(), static_cast<UINT>(id), text, sizeof gTextRing[0]) <= 0) text[0] = '\0';
  return text;
}

void ShowResMessage(int32_t id) {
  char text[256];
  if (LoadStringA(GetInstance(), static_cast<UINT>(id), text, sizeof text) <= 0) text[0] = '\0';
  ShowInfoText(text);
}

void ShowNoGraphicRun(int32_t records, const char* for002Path) {
  // Only a negative count on a file that is a graphic record file picks the refusal message; every
  // other case gets the no-run message.
  ShowResMessage(records < 0 && IsGraphicRecordFile(for002Path) ? 16003 : 6003);
}

void ShowInfoText(const char* text) { MessageDialog info(MessageDialog::kInformation, GetMainWindow(), text); }
