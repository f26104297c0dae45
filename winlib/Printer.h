// The default Windows printer as a drawing surface, and its print jobs: the
// same drawing code that paints a window prints a page. One job runs at a
// time; while it runs, its window is disabled and the modeless abort dialog
// offers Cancel.
#pragma once
#include <windows.h>

#include <string>

#include "Device.h"

class PrintAbortDialog;
class Window;

class Printer : public Device {
public:
  // The printer of WIN.INI's windows/Device entry; an entry that cannot be
  // read or used is reported and leaves the printer without a context.
  Printer();
  Printer(const char* device, const char* driver, const char* port);
  // A job still running is ended here, which enables its window again.
  ~Printer() override;
  Printer(const Printer&) = delete;
  Printer& operator=(const Printer&) = delete;

  HDC GetHDC() override { return printerDC; }

  // Start a job on the printer's port, or (ToFile) into a file the user
  // names; non-zero when the first page is open. A job to a file writes
  // that file only when it ends well; a file that cannot be written is
  // reported, with its reason, and EndJob gives 0.
  int32_t StartJob(const char* document, Window* window);
  int32_t StartJobToFile(const char* document, Window* window);
  // Ends the page and opens the next one. Always 1; a failure sets the
  // error flag, after which the job does no more GDI work.
  int32_t NewPage();
  // Ends the job, enables the window, removes the abort dialog; non-zero
  // only when the document was ended successfully.
  int32_t EndJob(Window* window);
  void Abort();
  // The driver's own settings dialog: 1 when it was called, else 0.
  int32_t Setup(Window* window);

  char deviceName[40];
  char port[40];
  char driverName[40];
  int32_t errorFlag = 0;
  HDC printerDC = nullptr;

private:
  void CreateForDefault();
  // The job's own file, copied to the user's print file when it ends.
  bool DeliverPrintFile();
  void DropPrintFile();
  bool CopyNames(const char* device, const char* driver, const char* portName);
  void CreateWithDefaultMode();
  int32_t Start(const char* document, Window* window, const char* output);

  bool documentOpen = false;  // StartDoc succeeded, EndDoc/AbortDoc not yet
  bool pageOpen = false;      // StartPage succeeded, EndPage not yet
  std::string printFile;      // a job to a file: the user's file
  std::string spoolFile;      // and the file the driver writes
};

// WIN.INI's windows/Device entry of the default printer (device, driver,
// port), up to size - 1 characters; when there is none, the spooler's
// default printer in the same form (a printer added while the program
// runs); the empty text when neither names one.
// Read only once the spooler is loaded: Wine's spooler writes the entry for
// the printers it finds when it loads, and the programs load it only at
// its first use, so a printer added after the prefix was made is otherwise
// not in the entry yet.
std::string ReadDefaultPrinterEntry(DWORD size);

// The abort procedure of every job: pumps the program's messages (the abort
// dialog's first) while the spooler works; 0 once the user has aborted.
BOOL CALLBACK PrintAbortProc(HDC dc, int code);

// Library state of printing, for the job's own parts and for tests.
Printer* GetCurrentPrinter();
PrintAbortDialog* GetPrintAbortDialog();
int32_t GetUserAbort();
