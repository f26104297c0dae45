/*
 * Starts the PostScript viewer after a print when the default printer writes into the viewer's
 * file. The printer's device entry is read (falling back to the caller's default when empty) and
 * lower-cased; only when it contains string 6050 is command string 6051 split at its first blank
 * into program and argument and started as an outside program, unawaited, with any failure shown
 * in an information dialog.
 */
#include "PostScriptViewer.h"

#include <windows.h>

#include <cstring>
#include <string>

#include "Application.h"
#include "MessageDialog.h"
#include "Printer.h"
#include "ProgramStart.h"
#include "StringTable.h"

namespace {
constexpr int kViewerFile = 6050, kViewerCommand = 6051;
constexpr DWORD kEntryBuffer = 80;
}

bool DeviceEntryNamesViewerFile(const char* deviceEntry) {
  char entry[kEntryBuffer] = "";
  // The entry is cut to 79 characters plus terminator, so a file named past that point is not
  // found; the match is case-sensitive against the lower-cased entry.
  if (deviceEntry) lstrcpynA(entry, deviceEntry, sizeof entry);
  CharLowerBuffA(entry, static_cast<DWORD>(std::strlen(entry)));
  return std::strstr(entry, ResText(kViewerFile)) != nullptr;
}

bool StartPostScriptViewer(const char* defaultEntry) {
  std::string entry = ReadDefaultPrinterEntry(kEntryBuffer);
  if (entry.empty() && defaultEntry) entry = defaultEntry;
  if (!DeviceEntryNamesViewerFile(entry.c_str())) return false;
  // "GLANCE c:\ps810.prn": the viewer's name and its file.
  const std::string command = ResText(kViewerCommand);
  const size_t blank = command.find(' ');
  const std::string program = command.substr(0, blank);
  // A command with no blank is all program, started with no argument.
  const std::string file = blank == std::string::npos ? std::string() : command.substr(blank + 1);
  std::string failure;
  if (StartProgram(program, ProgramKind::Outside, file, SW_SHOWMAXIMIZED, &failure)) return true;
  MessageDialog info(MessageDialog::kInformation, GetMainWindow(), failure.c_str());
  return false;
}
