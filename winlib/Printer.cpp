#include "Printer.h"

#include <commdlg.h>
#include <winspool.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "DeviceEntry.h"
#include "DriverEntry.h"
#include "PrintAbortDialog.h"
#include "TextFile.h"
#include "Window.h"

namespace {
// The job that runs (one at a time), its abort dialog, the user's abort and
// the window the job disabled.
Printer* gCurrentPrinter = nullptr;
PrintAbortDialog* gAbortDialog = nullptr;
int32_t gUserAbort = 0;
HWND gDisabledWindow = nullptr;

constexpr size_t kNameField = 40;
// Real entries hold a queue name twice ("NAME,wineps.drv,CUPS:NAME"); a read
// that fills this buffer is taken as an entry that does not fit.
constexpr DWORD kEntryBuffer = 1024;
const char kUnreadableEntry[] = "Unable to read printer info in WIN.INI";

using ExtDeviceModeEntry = int(WINAPI*)(HWND, HANDLE, LPDEVMODEA, LPSTR, LPSTR, LPDEVMODEA,
                                        LPSTR, UINT);
using DeviceModeEntry = void(WINAPI*)(HWND, HANDLE, LPSTR, LPSTR);

// An exported entry as the function type its name promises.
template <class Entry>
Entry AsEntry(FARPROC proc) {
  return reinterpret_cast<Entry>(reinterpret_cast<void (*)()>(proc));
}

// Printer drivers live in the system and spooler folders, never in the
// current directory, which holds the user's files.
HMODULE LoadDriverModule(const std::string& name) {
  return LoadLibraryExA(name.c_str(), nullptr, LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
}

void CopyField(char* field, const std::string& text) {
  std::memset(field, 0, kNameField);
  std::memcpy(field, text.data(), text.size() < kNameField ? text.size() : kNameField - 1);
}

// Windows asks for the file of a "FILE:" job inside StartDoc; not every
// spooler does (Wine writes a file named "FILE:"), so the job asks itself
// and hands the driver the chosen file. False when the user cancels.
bool AskPrintFile(HWND owner, std::string* path) {
  char name[MAX_PATH] = "";
  OPENFILENAMEA ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = owner;
  ofn.lpstrFilter = "All Files (*.*)\0*.*\0";
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = name;
  ofn.nMaxFile = sizeof name;
  ofn.lpstrTitle = "Print to File";
  ofn.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
  if (!GetSaveFileNameA(&ofn)) return false;
  *path = name;
  return true;
}

// Any call of the spooler loads it; asking for the size of the default
// printer's name changes nothing.
void LoadSpooler() {
  DWORD size = 0;
  GetDefaultPrinterA(nullptr, &size);
}

// A print file that is a device (a port, a pipe) is written as it stands:
// a device cannot be replaced by a file. False when the name is no device;
// true otherwise, with *error empty when every byte went out.
bool WriteToDevice(const std::string& path, const std::string& bytes, std::string* error) {
  HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                         0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  if (GetFileType(h) == FILE_TYPE_DISK) {
    CloseHandle(h);
    return false;
  }
  error->clear();
  size_t done = 0;
  while (done < bytes.size()) {
    const DWORD chunk = static_cast<DWORD>(bytes.size() - done < 65536 ? bytes.size() - done : 65536);
    DWORD wrote = 0;
    if (!WriteFile(h, bytes.data() + done, chunk, &wrote, nullptr) || wrote == 0) break;
    done += wrote;
  }
  if (done < bytes.size()) {
    const DWORD code = GetLastError();
    char reason[256] = "";
    DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, reason,
                             sizeof reason, nullptr);
    while (n > 0 && (reason[n - 1] == '\r' || reason[n - 1] == '\n' || reason[n - 1] == ' ' || reason[n - 1] == '.'))
      reason[--n] = '\0';
    *error = "cannot write " + path + ": " + (n > 0 ? std::string(reason) : "system error " + std::to_string(code));
  }
  CloseHandle(h);
  return true;
}

void EnableJobWindow(Window* window) {
  if (window) window->Enable();
  if (gDisabledWindow && (!window || gDisabledWindow != window->GetHwnd()) &&
      IsWindow(gDisabledWindow))
    EnableWindow(gDisabledWindow, TRUE);
}
}  // namespace

namespace {

// The spooler's printers (level 2); empty when it knows none.
std::vector<char> EnumeratedPrinters(DWORD* count) {
  *count = 0;
  DWORD needed = 0;
  const DWORD flags = PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS;
  EnumPrintersA(flags, nullptr, 2, nullptr, 0, &needed, count);
  if (needed == 0) return {};
  std::vector<char> bytes(needed);
  if (!EnumPrintersA(flags, nullptr, 2, reinterpret_cast<BYTE*>(bytes.data()), needed, &needed, count)) {
    *count = 0;
    return {};
  }
  return bytes;
}

// The name of the spooler's default printer: the one it calls so, else the
// one flagged default, else its only printer. Empty when there is no telling
// which of several it would be.
std::string SpoolerDefaultName() {
  char name[256] = "";
  DWORD size = sizeof name;
  if (GetDefaultPrinterA(name, &size) && name[0]) return name;
  DWORD count = 0;
  const std::vector<char> bytes = EnumeratedPrinters(&count);
  const auto* printers = reinterpret_cast<const PRINTER_INFO_2A*>(bytes.data());
  for (DWORD i = 0; i < count; ++i)
    if ((printers[i].Attributes & PRINTER_ATTRIBUTE_DEFAULT) && printers[i].pPrinterName)
      return printers[i].pPrinterName;
  return count == 1 && printers[0].pPrinterName ? printers[0].pPrinterName : std::string();
}

// A printer of the spooler as WIN.INI's Device entry names one: "device,
// driver,port", the driver and port as its [Devices] entry gives them, else
// the spooler's own driver module and the printer's port.
std::string SpoolerEntry(const std::string& name) {
  char devices[kEntryBuffer] = "";
  const DWORD n = GetProfileStringA("Devices", name.c_str(), "", devices, sizeof devices);
  if (n > 0 && n < sizeof devices - 1 && std::strchr(devices, ',')) return name + "," + devices;
  HANDLE printer = nullptr;
  if (!OpenPrinterA(const_cast<char*>(name.c_str()), &printer, nullptr)) return std::string();
  std::string entry;
  DWORD needed = 0;
  GetPrinterA(printer, 2, nullptr, 0, &needed);
  std::vector<char> bytes(needed ? needed : 1);
  if (needed && GetPrinterA(printer, 2, reinterpret_cast<BYTE*>(bytes.data()), needed, &needed)) {
    const auto* info = reinterpret_cast<const PRINTER_INFO_2A*>(bytes.data());
    entry = name + ",winspool," + (info->pPortName ? info->pPortName : "");
  }
  ClosePrinter(printer);
  return entry;
}

}  // namespace

std::string ReadDefaultPrinterEntry(DWORD size) {
  if (size < 2) return std::string();
  LoadSpooler();
  std::string entry(size, '\0');
  const DWORD length = GetProfileStringA("windows", "Device", "", &entry[0], size);
  entry.resize(length < size ? length : 0);
  if (!entry.empty()) return entry;
  // A printer added since the entry was written (the spooler writes it when
  // it loads, and for a default chosen later) is known to the spooler.
  const std::string name = SpoolerDefaultName();
  entry = name.empty() ? std::string() : SpoolerEntry(name);
  return entry.size() < size ? entry : std::string();
}

Printer* GetCurrentPrinter() { return gCurrentPrinter; }
PrintAbortDialog* GetPrintAbortDialog() { return gAbortDialog; }
int32_t GetUserAbort() { return gUserAbort; }

Printer::Printer() : Device(KindPrinter) {
  std::memset(deviceName, 0, sizeof deviceName);
  std::memset(port, 0, sizeof port);
  std::memset(driverName, 0, sizeof driverName);
  CreateForDefault();
}

Printer::Printer(const char* device, const char* driver, const char* portName)
    : Device(KindPrinter) {
  std::memset(deviceName, 0, sizeof deviceName);
  std::memset(port, 0, sizeof port);
  std::memset(driverName, 0, sizeof driverName);
  if (!CopyNames(device, driver, portName)) {
    ReportError(this, "Unable to use printer %s", device ? device : "");
    return;
  }
  printerDC = CreateDCA(driverName, deviceName, port, nullptr);
}

Printer::~Printer() {
  if (gCurrentPrinter == this) EndJob(nullptr);
  SelectFont(nullptr);
  SelectPen(nullptr);
  SelectBrush(nullptr);
  if (printerDC) DeleteDC(printerDC);
}

bool Printer::CopyNames(const char* device, const char* driver, const char* portName) {
  const char* parts[] = {device ? device : "", driver ? driver : "", portName ? portName : ""};
  for (const char* p : parts)
    if (std::strlen(p) >= kNameField) return false;
  CopyField(deviceName, parts[0]);
  CopyField(driverName, parts[1]);
  CopyField(port, parts[2]);
  return true;
}

void Printer::CreateForDefault() {
  const std::string text = ReadDefaultPrinterEntry(kEntryBuffer);
  DeviceEntry entry;
  if (text.empty() || text.size() >= kEntryBuffer - 1 ||
      SplitDeviceEntry(text.c_str(), kNameField - 1, &entry) != DeviceEntryStatus::Ok) {
    ReportError(this, kUnreadableEntry);
    return;
  }
  CopyNames(entry.device.c_str(), entry.driver.c_str(), entry.port.c_str());
  CreateWithDefaultMode();
}

// The driver's current default device mode goes with the new context. A
// driver module that is not there, or that lacks the entry (Wine's and the
// NT drivers keep modes in the spooler), gives a context with the printer's
// own defaults instead.
void Printer::CreateWithDefaultMode() {
  HMODULE module = LoadDriverModule(DriverModuleName(driverName));
  if (!module) {
    printerDC = CreateDCA(driverName, deviceName, port, nullptr);
    return;
  }
  auto extDeviceMode = AsEntry<ExtDeviceModeEntry>(FindDriverEntry(module, "EXTDEVICEMODE"));
  if (!extDeviceMode) {
    printerDC = CreateDCA(driverName, deviceName, port, nullptr);
    FreeLibrary(module);
    return;
  }
  int size = extDeviceMode(nullptr, module, nullptr, deviceName, port, nullptr, nullptr, 0);
  constexpr int kLargest = 1 << 20;
  if (size >= static_cast<int>(offsetof(DEVMODEA, dmFields)) && size <= kLargest) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, static_cast<SIZE_T>(size));
    auto mode = block ? static_cast<DEVMODEA*>(GlobalLock(block)) : nullptr;
    if (mode) {
      std::memset(mode, 0, static_cast<size_t>(size));
      int copied =
          extDeviceMode(nullptr, module, mode, deviceName, port, nullptr, nullptr, DM_COPY);
      // A mode that claims more bytes than the driver asked for is not used.
      if (copied == IDOK && mode->dmSize + mode->dmDriverExtra <= size)
        printerDC = CreateDCA(driverName, deviceName, port, mode);
      GlobalUnlock(block);
    }
    if (block) GlobalFree(block);  // CreateDC has its own copy
  }
  FreeLibrary(module);
}

int32_t Printer::StartJob(const char* document, Window* window) {
  return Start(document, window, nullptr);
}

int32_t Printer::StartJobToFile(const char* document, Window* window) {
  if (!printerDC) return 0;
  if (gCurrentPrinter) return Start(document, window, nullptr);  // refused there
  std::string file;
  if (!AskPrintFile(window ? window->GetHwnd() : nullptr, &file)) return 0;
  // The driver writes a file of ours, which EndJob copies to the user's:
  // a spooler does not say when it could not write (a full disk, a
  // read-only folder), and a failed job must not leave a broken file.
  char folder[MAX_PATH] = "", spool[MAX_PATH] = "";
  const DWORD n = GetTempPathA(sizeof folder, folder);
  if (n == 0 || n >= sizeof folder || !GetTempFileNameA(folder, "kvp", 0, spool)) {
    ReportError(this, "Unable to print to %s: no temporary file for the job", file.c_str());
    errorFlag = 1;
    return 0;
  }
  printFile = file;
  spoolFile = spool;
  const int32_t started = Start(document, window, spoolFile.c_str());
  if (!started && gCurrentPrinter != this) DropPrintFile();
  return started;
}

void Printer::DropPrintFile() {
  if (!spoolFile.empty()) DeleteFileA(spoolFile.c_str());
  spoolFile.clear();
  printFile.clear();
}

bool Printer::DeliverPrintFile() {
  std::string bytes;
  HANDLE h = CreateFileA(spoolFile.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h != INVALID_HANDLE_VALUE) {
    char buffer[65536];
    DWORD got = 0;
    while (ReadFile(h, buffer, sizeof buffer, &got, nullptr) && got > 0) bytes.append(buffer, got);
    CloseHandle(h);
  }
  std::string error;
  if (bytes.empty()) {
    error = "the printer driver wrote nothing";
  } else if (WriteToDevice(printFile, bytes, &error)) {
    if (error.empty()) return true;
  } else if (textfile::WriteReplacing(printFile, bytes, &error)) {
    return true;
  }
  // The message names the file once: a reason that begins by naming it says only the rest.
  const std::string named = "cannot write " + printFile + ": ";
  if (error.compare(0, named.size(), named) == 0) error.erase(0, named.size());
  if (error.compare(0, printFile.size() + 1, printFile + " ") == 0) error.replace(0, printFile.size(), "it");
  ReportError(this, "Unable to write the print file %s: %s", printFile.c_str(), error.c_str());
  errorFlag = 1;
  return false;
}

int32_t Printer::Start(const char* document, Window* window, const char* output) {
  if (!printerDC) return 0;
  if (!document) document = "";
  if (gCurrentPrinter) {
    // Another display's Print during a job: the running job keeps its state.
    ReportError(this, "Unable to start printing of %s while another job is printing", document);
    return 0;
  }
  DOCINFOA info{};
  info.cbSize = sizeof info;
  info.lpszDocName = document;
  info.lpszOutput = output;
  info.lpszDatatype = nullptr;
  info.fwType = 0;

  gCurrentPrinter = this;
  gUserAbort = 0;
  gDisabledWindow = window ? window->GetHwnd() : nullptr;
  errorFlag = 0;
  gAbortDialog = new PrintAbortDialog(window, document);
  if (window) window->Disable();

  SetAbortProc(printerDC, PrintAbortProc);
  if (StartDocA(printerDC, &info) < 1) {
    ReportError(this, "Unable to start printing of %s", document);
    errorFlag = 1;
    return 0;
  }
  documentOpen = true;
  SetExtent(0, 0, GetDeviceCaps(printerDC, HORZRES), GetDeviceCaps(printerDC, VERTRES));
  if (StartPage(printerDC) <= 0) {
    errorFlag = 1;
    return 0;
  }
  pageOpen = true;
  return 1;
}

int32_t Printer::NewPage() {
  // Spoolers that call the abort procedure only when a job starts would
  // leave Cancel unanswered for the whole job: each page end offers it.
  if (gCurrentPrinter == this && !gUserAbort) PrintAbortProc(printerDC, 0);
  if (gCurrentPrinter == this && !gUserAbort && !errorFlag && printerDC && documentOpen) {
    pageOpen = false;
    if (EndPage(printerDC) > 0) {
      if (StartPage(printerDC) > 0) {
        pageOpen = true;
        MoveTo(0, 0);
      } else {
        errorFlag = 1;
      }
    } else {
      errorFlag = 1;
    }
  }
  return 1;
}

int32_t Printer::EndJob(Window* window) {
  if (gCurrentPrinter != this) {
    // No job of this printer runs (it never started, or was refused): the
    // running job, if any, is not touched.
    if (window) window->Enable();
    return 0;
  }
  if (!gUserAbort) PrintAbortProc(printerDC, 0);
  bool success = false;
  const bool documentStarted = documentOpen;
  if (documentOpen && !gUserAbort && !errorFlag && printerDC) {
    bool pageEnded = !pageOpen || EndPage(printerDC) > 0;
    pageOpen = false;
    if (pageEnded && EndDoc(printerDC) > 0) {
      documentOpen = false;
      success = true;
    } else {
      errorFlag = 1;
    }
  }
  if (documentOpen) {
    // Aborted, failed, or ended without a page: the spooler drops the job.
    AbortDoc(printerDC);
    documentOpen = false;
  }
  pageOpen = false;

  EnableJobWindow(window);
  PrintAbortDialog* dialog = gAbortDialog;
  gAbortDialog = nullptr;
  delete dialog;
  // A job to a file is done when the user's file holds it; a failed or
  // aborted one leaves that file as it was. Said with the job's dialog gone.
  if (!printFile.empty()) {
    if (success) {
      success = DeliverPrintFile();
    } else if (documentStarted && !gUserAbort) {
      // A page that would not end or start: said here, as nothing else does.
      ReportError(this, "Unable to write the print file %s: the printer driver failed", printFile.c_str());
      errorFlag = 1;
    }
    DropPrintFile();
  }
  gDisabledWindow = nullptr;
  gCurrentPrinter = nullptr;
  return success ? 1 : 0;
}

void Printer::Abort() { gUserAbort = 1; }

int32_t Printer::Setup(Window* window) {
  OSVERSIONINFOA version{};
  version.dwOSVersionInfoSize = sizeof version;
  if (GetVersionExA(&version) && version.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS) {
    HANDLE printer = nullptr;
    if (OpenPrinterA(deviceName, &printer, nullptr)) {
      PrinterProperties(nullptr, printer);
      ClosePrinter(printer);
    }
    return 0;
  }
  std::string name = DriverModuleName(driverName);
  HMODULE module = LoadDriverModule(name);
  if (!module) {
    ReportError(this, "Unable to load printer driver:  %s  (%x)", name.c_str(), 0u);
    return 0;
  }
  auto deviceMode = AsEntry<DeviceModeEntry>(FindDriverEntry(module, "DEVICEMODE"));
  if (!deviceMode) {
    FreeLibrary(module);
    return 0;
  }
  // The driver's dialog may outlive this call in its own windows, so the
  // module stays loaded.
  deviceMode(window ? window->GetHwnd() : nullptr, module, deviceName, port);
  return 1;
}

BOOL CALLBACK PrintAbortProc(HDC, int) {
  MSG msg;
  while (!gUserAbort && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      // The program's loop must still see it once the job is over.
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    HWND dialog = gAbortDialog ? gAbortDialog->GetHwnd() : nullptr;
    if (!dialog || !IsDialogMessageA(dialog, &msg)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
  return gUserAbort ? FALSE : TRUE;
}
