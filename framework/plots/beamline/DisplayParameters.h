// The beam-line plot's 19 display values and their file FOR004.DAT: one
// "KEY   value" line each, keys from the string table.
#pragma once
#include <cstdint>
#include <string>

#include "TextFileBuffer.h"

class DisplayParameters : public TextFileBuffer {
public:
  enum Index {
    ZMIN, ZMAX, XMPL, YMPL, APFAC, SPEZ, SPEZ2, APLAB, STEER, DISP, YDISP,
    RAX, RAY, MEASX, MEASY, MEASD, CSX, CSY, BUNL, kCount
  };

  // Reads the file (a missing one gives an empty buffer) and sets the
  // defaults; parsing waits for Load.
  explicit DisplayParameters(const std::string& path);

  // False, with nothing changed, when the file held no complete line.
  bool Load();
  float Get(int index) const;
  void Set(float value, int index);
  const float* Values() const { return values; }
  // Writes all 19 lines (through the replace helper); false, with the
  // reason in *error (when given), when it failed.
  bool Save(const std::string& path, std::string* error = nullptr) const;

  static const char* Key(int index);
  static const float kDefaults[kCount];
  // The text of one line of the file, without its line end.
  static std::string FormatLine(int index, float value);

private:
  float values[kCount];
};
