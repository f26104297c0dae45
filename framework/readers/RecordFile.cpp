#include "RecordFile.h"

#include <cstring>
#include <vector>

#include "FieldScanner.h"
#include "StringTable.h"

namespace {
constexpr int32_t kHeaderNames = 6294;
constexpr int32_t kDisplayNames = 6295;

std::vector<std::string> SplitAtTilde(const char* text) {
  std::vector<std::string> parts(1);
  for (const char* c = text; *c; ++c) {
    if (*c == '~') parts.emplace_back();
    else parts.back() += *c;
  }
  return parts;
}

// Positions in the two name lists.
enum Name { MM, CM, MR, PC, PM, DEG, M, KG, GEV, MEV, kNames };

// Which names each slot converts; slot 9 converts none.
const std::vector<std::vector<int>> kSlotNames = {
    {MM, CM}, {MR}, {MM, CM}, {MR}, {MM, CM}, {PC, PM}, {DEG}, {M}, {KG}, {}, {GEV, MEV}};

// How many leading letters recognise a name.
size_t Significant(int name) {
  switch (name) {
    case DEG: case GEV: case MEV: return 3;
    case M: return 1;
    default: return 2;
  }
}
}  // namespace

void SkipRecordTrailer(std::FILE* file) { std::fseek(file, kRecordTrailer, SEEK_CUR); }

int64_t RecordFileSize(std::FILE* file) {
  long here = std::ftell(file);
  if (here < 0 || std::fseek(file, 0, SEEK_END) != 0) return -1;
  long end = std::ftell(file);
  std::fseek(file, here, SEEK_SET);
  return end;
}

int32_t RecordCountOf(int64_t size, int32_t headerBytes, int32_t recordBytes) {
  if (size < headerBytes) return 0;
  int64_t n = (size - headerBytes) / recordBytes;
  return n > INT32_MAX ? INT32_MAX : static_cast<int32_t>(n);
}

bool ReadBytesAt(std::FILE* file, int64_t offset, void* buffer, size_t n) {
  if (!file || offset < 0 || offset > 0x7fffffff) return false;
  if (std::fseek(file, static_cast<long>(offset), SEEK_SET) != 0) return false;
  return std::fread(buffer, 1, n, file) == n;
}

int32_t Int32At(const unsigned char* b, size_t offset) {
  uint32_t v = static_cast<uint32_t>(b[offset]) | static_cast<uint32_t>(b[offset + 1]) << 8 |
               static_cast<uint32_t>(b[offset + 2]) << 16 | static_cast<uint32_t>(b[offset + 3]) << 24;
  int32_t s;
  std::memcpy(&s, &v, sizeof s);
  return s;
}

float FloatAt(const unsigned char* b, size_t offset) {
  int32_t bits = Int32At(b, offset);
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

std::string CharsAt(const unsigned char* b, size_t offset, size_t n) {
  std::string s(reinterpret_cast<const char*>(b) + offset, n);
  for (char& c : s)
    if (c == '\0') c = ' ';
  return s;
}

void ReadUnitHeader(const unsigned char* header, UnitTexts& units) {
  for (int slot = 0; slot < kUnitSlots; ++slot) units[slot] = FirstWord(CharsAt(header, 4 * static_cast<size_t>(slot), 4));
}

bool NormaliseUnits(UnitTexts& units) {
  std::vector<std::string> from = SplitAtTilde(ResText(kHeaderNames));
  std::vector<std::string> to = SplitAtTilde(ResText(kDisplayNames));
  if (from.size() < kNames || to.size() < kNames) return false;
  for (int slot = 0; slot < kUnitSlots; ++slot) {
    for (int name : kSlotNames[static_cast<size_t>(slot)]) {
      size_t n = Significant(name);
      const std::string& key = from[static_cast<size_t>(name)];
      if (units[slot].size() >= n && key.size() >= n && units[slot].compare(0, n, key, 0, n) == 0) {
        units[slot] = to[static_cast<size_t>(name)];
        break;
      }
    }
  }
  auto metric = [&to](const std::string& u) { return u == to[MM] || u == to[CM]; };
  return metric(units[0]) && metric(units[2]);
}

double MetresPerUnit(const std::string& unit) {
  if (unit == "mm") return 1e-3;
  if (unit == "cm") return 1e-2;
  if (unit == "m") return 1.0;
  return 0.0;
}

double RadiansPerUnit(const std::string& unit) { return unit == "mrad" ? 1e-3 : 0.0; }

float LengthPerAngleFactor(const std::string& lengthUnit, const std::string& angleUnit,
                           const std::string& labelUnit) {
  const double length = MetresPerUnit(lengthUnit), angle = RadiansPerUnit(angleUnit),
               label = MetresPerUnit(labelUnit);
  if (length == 0.0 || angle == 0.0 || label == 0.0) return 1.0f;
  return static_cast<float>(length / angle / label);
}
