// After a print: when the default printer writes into the viewer's printer
// file, the PostScript viewer is started on it (maximised, not awaited).
#pragma once

// True when the windows/Device entry, lower-cased, names the viewer's file
// (string 6050).
bool DeviceEntryNamesViewerFile(const char* deviceEntry);

// Reads WIN.INI's windows/Device entry (the default when there is none)
// and starts the viewer command (string 6051) when it names the file; a
// viewer that could not be started is reported in the "Info" box. True
// when the viewer was started.
bool StartPostScriptViewer(const char* defaultEntry = "");
