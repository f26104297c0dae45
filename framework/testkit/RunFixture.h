// A graphic-run record file built at explicit offsets: a 50-byte header of
// unit names, then 168-byte records each with a 2-byte trailer.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Fixtures.h"

namespace runfixture {

struct Rec {
  int32_t type;
  std::string label;  // four characters
  std::vector<std::pair<int, float>> words;  // word index, value
};

// Units of slots 0-10 as the engine writes them ("MM", "MR", "CM", "PC"...).
inline std::string Header(const std::vector<std::string>& units) {
  fixtures::Bytes b(50);
  for (size_t i = 0; i < 50; ++i) b.Byte(i, ' ');
  for (size_t i = 0; i < units.size() && i < 11; ++i) b.Text(4 * i, units[i]);
  return b.str();
}

inline std::string DefaultHeader() { return Header({"MM", "MR", "MM", "MR", "CM", "PC", "DEG", "M", "KG", "GEV", "MEV"}); }

inline std::string Records(const std::vector<Rec>& recs) {
  std::string out;
  for (const Rec& r : recs) {
    fixtures::Bytes b(170);
    b.Int32(0, r.type).Text(4, (r.label + "    ").substr(0, 4));
    for (const auto& w : r.words) b.Float(4 * static_cast<size_t>(w.first), w.second);
    b.Byte(168, '\r').Byte(169, '\n');
    out += b.str();
  }
  return out;
}

inline std::string File(const std::vector<Rec>& recs, const std::string& header = DefaultHeader()) {
  return header + Records(recs);
}

// A beam-carrying record at z with beam sizes and divisor 1.
inline Rec Beam(int32_t type, float z, float sx, float sy, const std::string& label = "    ") {
  return {type, label, {{6, z}, {13, sx}, {14, 1.0f}, {15, sy}, {16, 1.0f}, {36, 1.0f}}};
}

}  // namespace runfixture
