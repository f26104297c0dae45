// FOR022.DAT, written by a program outside the system: quadrupole settings
// (DAC values, or fields in gauss) and profile-monitor beam widths, read
// into three lists of 30 entries. An entry that its line does not supply is
// marked undefined and never reaches the deck.
#pragma once
#include <array>
#include <cstdint>
#include <string>

struct ProfileMonitorData {
  enum class Form { Dac, Gauss };
  static constexpr int32_t kEntries = 30;
  static constexpr size_t kLineMax = 199;  // characters of a line
  static constexpr int32_t kNotFoundText = 16005;
  static constexpr int32_t kWrongFormatText = 16006;

  struct List {
    std::array<double, kEntries> value{};
    std::array<bool, kEntries> defined{};
  };

  List quads;       // DAC values or gauss
  List horizontal;  // widths: tenths of a millimetre (DAC form) or millimetres
  List vertical;

  // Reads the file by the line-count rules of its form: 0 when read, else
  // the string id of the refusal (16005 "not found", 16006 "wrong format";
  // a line longer than 199 characters is a wrong format too).
  int32_t Read(const std::string& path, Form form);
};
