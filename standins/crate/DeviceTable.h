// The simulated power supplies of the stand-ins: a device list (name, DAC
// value, optional lowest and highest value) and the values set since, kept
// in a state file so that a value set by one command is read by the next.
//
// Device list, one device a line; ';' or '#' starts a comment line:
//   Q1   1200   -32767 32767
#pragma once
#include <cstdint>
#include <map>
#include <string>

class DeviceTable {
public:
  static constexpr int32_t kNotInList = -77777;  // GetDac's answer for an unknown device
  static constexpr size_t kNameMax = 16;

  struct Device {
    int32_t value = 0;
    int32_t lowest = INT32_MIN;
    int32_t highest = INT32_MAX;
  };

  // Reads the list; false (and an empty table, with the reason) when it is
  // missing or a line is faulty: a partly read list would hide devices.
  bool LoadList(const std::string& path, std::string* error = nullptr);
  // Applies the values of a state file ("name value" lines) to the listed
  // devices; a missing file changes nothing, unknown names are ignored.
  void LoadState(const std::string& path);
  // Writes every device's value (through a temporary file).
  bool SaveState(const std::string& path) const;

  // The value, or kNotInList. Trailing blanks of a name do not count.
  int32_t Get(const std::string& name) const;
  // False for an unknown device or a value outside its range.
  bool Set(const std::string& name, int32_t value);

  size_t Count() const { return devices.size(); }
  void Clear() { devices.clear(); }

  // The state file that belongs to a device list: its name with ".DAC" in
  // place of the extension ("DEVICE.LIS" -> "DEVICE.DAC").
  static std::string StatePathFor(const std::string& listPath);

  // A whole decimal number in 32 bits, with an optional sign: the one
  // value grammar of the device list, the state file and the DAC requests.
  static bool ParseValue(const std::string& text, int32_t* value);

private:
  static std::string Key(const std::string& name);
  std::map<std::string, Device> devices;
};
