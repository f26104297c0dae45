/*
 * Keeps a map from device name to value and allowed range. It is filled from a device list that is
 * accepted only when every line is valid, then overlaid with a state file's values, and written
 * back as "name value" lines. Lookups ignore trailing blanks of a name.
 */
#include "DeviceTable.h"

#include <cerrno>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "TextFile.h"

namespace {

std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  std::string word;
  while (in >> word) words.push_back(word);
  return words;
}

}  // namespace

bool DeviceTable::ParseValue(const std::string& text, int32_t* value) {
  if (text.empty()) return false;
  // Only an optional sign followed by digits passes, which refuses " 5", "5x", "+" and "";
  // strtoll's result is then range checked, so "2147483648" fails.
  size_t i = (text[0] == '-' || text[0] == '+') ? 1 : 0;
  if (i == text.size()) return false;
  for (size_t k = i; k < text.size(); ++k)
    if (text[k] < '0' || text[k] > '9') return false;
  errno = 0;
  const long long v = std::strtoll(text.c_str(), nullptr, 10);
  if (errno != 0 || v < INT32_MIN || v > INT32_MAX) return false;
  *value = static_cast<int32_t>(v);
  return true;
}

std::string DeviceTable::Key(const std::string& name) {
  size_t end = name.find_last_not_of(' ');
  // A name of blanks only gives the empty key, which no listed device has, because the words of a
  // line are never empty.
  return end == std::string::npos ? std::string() : name.substr(0, end + 1);
}

bool DeviceTable::LoadList(const std::string& path, std::string* error) {
  devices.clear();
  std::vector<std::string> lines;
  if (!textfile::ReadLines(path, lines)) {
    if (error) *error = path + ": cannot be read";
    return false;
  }
  for (size_t n = 0; n < lines.size(); ++n) {
    const std::vector<std::string> w = Words(lines[n]);
    // Blank lines and lines starting with ';' or '#' are skipped but still counted in n, so error
    // line numbers match the file.
    if (w.empty() || w[0][0] == ';' || w[0][0] == '#') continue;
    Device d;
    // A line is a name of at most kNameMax characters and a value, or also lowest and highest with
    // lowest <= value <= highest; a repeated name is refused, and a two-word line keeps the full
    // int32 range.
    const bool ok = w[0].size() <= kNameMax && (w.size() == 2 || w.size() == 4) &&
                    ParseValue(w[1], &d.value) &&
                    (w.size() == 2 || (ParseValue(w[2], &d.lowest) && ParseValue(w[3], &d.highest) &&
                                       d.lowest <= d.highest && d.value >= d.lowest && d.value <= d.highest)) &&
                    devices.find(w[0]) == devices.end();
    if (!ok) {
      if (error) *error = path + " line " + std::to_string(n + 1) + ": not \"name value [lowest highest]\"";
      devices.clear();
      return false;
    }
    devices[w[0]] = d;
  }
  return true;
}

void DeviceTable::LoadState(const std::string& path) {
  std::vector<std::string> lines;
  if (!textfile::ReadLines(path, lines)) return;
  for (const std::string& line : lines) {
    const std::vector<std::string> w = Words(line);
    int32_t value = 0;
    if (w.size() != 2 || !ParseValue(w[1], &value)) continue;
    auto it = devices.find(w[0]);
    // Malformed lines, unknown names and values outside the listed range are passed over, leaving
    // the list's value.
    if (it != devices.end() && value >= it->second.lowest && value <= it->second.highest) it->second.value = value;
  }
}

bool DeviceTable::SaveState(const std::string& path) const {
  std::vector<std::string> lines;
  // Map order sorts the file by name, and every device is written, whether changed or not.
  for (const auto& d : devices) lines.push_back(d.first + " " + std::to_string(d.second.value));
  return textfile::WriteLines(path, lines);
}

int32_t DeviceTable::Get(const std::string& name) const {
  auto it = devices.find(Key(name));
  return it == devices.end() ? kNotInList : it->second.value;
}

bool DeviceTable::Set(const std::string& name, int32_t value) {
  auto it = devices.find(Key(name));
  if (it == devices.end() || value < it->second.lowest || value > it->second.highest) return false;
  it->second.value = value;
  return true;
}

std::string DeviceTable::StatePathFor(const std::string& listPath) {
  const size_t slash = listPath.find_last_of("/\\:");
  const size_t dot = listPath.find_last_of('.');
  // A dot is an extension only after the last separator: "C:\A.B\DEVICES" gives
  // "C:\A.B\DEVICES.DAC".
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  return (hasExtension ? listPath.substr(0, dot) : listPath) + ".DAC";
}
