/*
 * Splits a "device,driver,port" entry into three fields, checks their lengths and presence, and
 * turns a driver name into its module name.
 */
#include "DeviceEntry.h"

DeviceEntryStatus SplitDeviceEntry(const std::string& entry, std::size_t maxLength,
                                   DeviceEntry* out) {
  std::string parts[3];
  std::size_t part = 0;
  std::size_t i = 0;
  // Stops after the third comma, so "a,b,c,d" gives the port "c" and drops "d"; blanks are skipped
  // only after commas, not at either end.
  while (i < entry.size() && part < 3) {
    char c = entry[i++];
    if (c == ',') {
      ++part;
      while (i < entry.size() && (entry[i] == ' ' || entry[i] == '\t')) ++i;
    } else {
      parts[part] += c;
    }
  }
  *out = DeviceEntry{};
  // Every length is checked before any part is stored, so a TooLong result leaves out empty.
  for (const std::string& p : parts)
    if (p.size() > maxLength) return DeviceEntryStatus::TooLong;
  out->device = parts[0];
  out->driver = parts[1];
  out->port = parts[2];
  if (out->device.empty() || out->driver.empty()) return DeviceEntryStatus::Missing;
  return DeviceEntryStatus::Ok;
}

std::string DriverModuleName(const std::string& driver) {
  // A dot anywhere counts, so "a.b" is returned unchanged.
  if (driver.find('.') != std::string::npos) return driver;
  return driver + ".DRV";
}
