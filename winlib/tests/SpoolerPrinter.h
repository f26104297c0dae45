// The session's printer taken out of the spooler and added again, as a
// printer removed or installed while a program runs (Win32 test helper).
#pragma once
#include <windows.h>
#include <winspool.h>

#include <string>
#include <vector>

namespace spoolertest {

// The session's printer as the spooler keeps it, to be added again.
struct PrinterRecord {
  std::string name, share, port, driver, comment, location, separator, processor, datatype, parameters;
  DWORD attributes = 0, priority = 0, defaultPriority = 0, start = 0, until = 0;

  static std::string Text(const char* s) { return s ? s : ""; }
  static char* Field(std::string& s) { return s.empty() ? nullptr : &s[0]; }
  bool Read(const std::string& printerName) {
    HANDLE h = nullptr;
    if (!OpenPrinterA(const_cast<char*>(printerName.c_str()), &h, nullptr)) return false;
    DWORD needed = 0;
    GetPrinterA(h, 2, nullptr, 0, &needed);
    std::vector<BYTE> bytes(needed ? needed : 1);
    const bool ok = needed && GetPrinterA(h, 2, bytes.data(), needed, &needed);
    ClosePrinter(h);
    if (!ok) return false;
    const auto* p = reinterpret_cast<const PRINTER_INFO_2A*>(bytes.data());
    name = Text(p->pPrinterName), share = Text(p->pShareName), port = Text(p->pPortName);
    driver = Text(p->pDriverName), comment = Text(p->pComment), location = Text(p->pLocation);
    separator = Text(p->pSepFile), processor = Text(p->pPrintProcessor), datatype = Text(p->pDatatype);
    parameters = Text(p->pParameters);
    attributes = p->Attributes, priority = p->Priority, defaultPriority = p->DefaultPriority;
    start = p->StartTime, until = p->UntilTime;
    return true;
  }
  bool Add() {
    PRINTER_INFO_2A p{};
    p.pPrinterName = Field(name), p.pShareName = Field(share), p.pPortName = Field(port);
    p.pDriverName = Field(driver), p.pComment = Field(comment), p.pLocation = Field(location);
    p.pSepFile = Field(separator), p.pPrintProcessor = Field(processor), p.pDatatype = Field(datatype);
    p.pParameters = Field(parameters);
    p.Attributes = attributes & ~static_cast<DWORD>(PRINTER_ATTRIBUTE_DEFAULT), p.Priority = priority;
    p.DefaultPriority = defaultPriority, p.StartTime = start, p.UntilTime = until;
    HANDLE h = AddPrinterA(nullptr, 2, reinterpret_cast<BYTE*>(&p));
    if (!h) return false;
    ClosePrinter(h);
    return true;
  }
};

inline bool PrinterKnown(const std::string& name) {
  HANDLE h = nullptr;
  if (!OpenPrinterA(const_cast<char*>(name.c_str()), &h, nullptr)) return false;
  ClosePrinter(h);
  return true;
}

inline bool DeletePrinterNamed(const std::string& name) {
  HANDLE h = nullptr;
  PRINTER_DEFAULTSA rights{nullptr, nullptr, PRINTER_ALL_ACCESS};
  if (!OpenPrinterA(const_cast<char*>(name.c_str()), &h, &rights)) return false;
  const bool deleted = DeletePrinter(h) != 0;
  ClosePrinter(h);
  return deleted;
}

}  // namespace spoolertest
