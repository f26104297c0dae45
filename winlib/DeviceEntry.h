// The default printer as WIN.INI's windows/Device entry names it:
// "device,driver,port". Portable, so the split is tested on both builds.
#pragma once
#include <cstddef>
#include <string>

struct DeviceEntry {
  std::string device;
  std::string driver;
  std::string port;
};

enum class DeviceEntryStatus {
  Ok,
  Missing,  // no device name or no driver: nothing to print on
  TooLong,  // a part does not fit its field; refused rather than cut
};

// Each ',' ends a part and the blanks after it are skipped; the first part is
// the device name, the second the driver, the third the port, and anything
// after a third comma is ignored. A part of more than maxLength characters
// makes the entry TooLong. The port may be empty.
DeviceEntryStatus SplitDeviceEntry(const std::string& entry, std::size_t maxLength,
                                   DeviceEntry* out);

// The module that holds a driver's entries: the driver name with ".DRV"
// appended when it has no '.' ("winspool" -> "winspool.DRV"), else the name
// as it stands ("wineps.drv"), so a name that already carries its extension
// does not become "wineps.drv.DRV".
std::string DriverModuleName(const std::string& driver);
