// After a print: when the default printer writes to the PostScript file
// "c:\ps810.prn" (its WIN.INI windows/Device entry names that path), the
// viewer is started on that file, maximised.
#pragma once

// True when the viewer was started.
bool StartPrintViewer();
