#include "RecordFile.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <new>
#include <vector>

#include "FieldScanner.h"
#include "StringTable.h"
#include "TextFile.h"

namespace {
constexpr int32_t kHeaderNames = 6294;
constexpr int32_t kDisplayNames = 6295;
// The rest of the deck's unit names (R, KM, IN, FT, P/10, PPM, KEV) and
// their display names.
constexpr int32_t kMoreHeaderNames = 17310;
constexpr int32_t kMoreDisplayNames = 17311;

std::vector<std::string> SplitAtTilde(const char* text) {
  std::vector<std::string> parts(1);
  for (const char* c = text; *c; ++c) {
    if (*c == '~') parts.emplace_back();
    else parts.back() += *c;
  }
  return parts;
}

// Positions in the two name lists, the second list after the first.
enum Name { MM, CM, MR, PC, PM, DEG, M, KG, GEV, MEV, kNames, R = kNames, KM, IN, FT, P10, PPM, KEV, kAllNames };

// A name is recognised by its leading letters (the header's own names) or
// only whole (the others, and metres outside the z slot: "MR" is no metre).
struct SlotName {
  int name;
  bool whole;
};
constexpr bool kLead = false, kWhole = true;
const std::vector<SlotName> kLengths = {{MM, kLead}, {CM, kLead}, {KM, kWhole}, {IN, kWhole}, {FT, kWhole},
                                        {M, kWhole}};
const std::vector<SlotName> kAngles = {{MR, kLead}, {R, kWhole}, {DEG, kLead}};

// Which names each slot converts, in the order they are tried; slot 9
// converts none.
const std::vector<std::vector<SlotName>> kSlotNames = {
    kLengths,
    kAngles,
    kLengths,
    kAngles,
    kLengths,
    {{PC, kLead}, {PM, kLead}, {P10, kWhole}, {PPM, kWhole}},
    {{DEG, kLead}, {MR, kLead}, {R, kWhole}},
    // z: any name starting with M is metres, once millimetres had their turn.
    {{MM, kLead}, {CM, kLead}, {KM, kWhole}, {IN, kWhole}, {FT, kWhole}, {M, kLead}},
    {{KG, kLead}},
    {},
    {{GEV, kLead}, {MEV, kLead}, {KEV, kWhole}}};

// How many leading letters recognise a name of the header's own list.
size_t Significant(int name) {
  switch (name) {
    case DEG: case GEV: case MEV: return 3;
    case M: return 1;
    default: return 2;
  }
}

bool Recognised(const std::string& unit, const std::string& key, const SlotName& s) {
  if (s.whole) return unit == key;
  const size_t n = Significant(s.name);
  return unit.size() >= n && key.size() >= n && unit.compare(0, n, key, 0, n) == 0;
}

std::vector<std::string> AllNames(int32_t first, int32_t more) {
  std::vector<std::string> names = SplitAtTilde(ResText(first));
  std::vector<std::string> rest = SplitAtTilde(ResText(more));
  names.resize(kNames);
  names.insert(names.end(), rest.begin(), rest.end());
  return names;
}
}  // namespace

std::unique_ptr<RecordFile> RecordFile::Open(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return nullptr;
  std::string bytes;
  char buffer[65536];
  size_t n;
  bool ok = true;
  try {
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
    ok = !std::ferror(f);
  } catch (const std::bad_alloc&) {
    ok = false;
  }
  std::fclose(f);
  if (!ok) return nullptr;
  return std::unique_ptr<RecordFile>(new RecordFile(std::move(bytes)));
}

bool RecordFile::Seek(int64_t offset) {
  if (offset < 0) return false;
  position = offset;
  return true;
}

size_t RecordFile::Read(void* buffer, size_t n) {
  if (position >= Size()) return 0;
  size_t available = static_cast<size_t>(Size() - position);
  if (n > available) n = available;
  std::memcpy(buffer, bytes.data() + position, n);
  position += static_cast<int64_t>(n);
  return n;
}

namespace {
// Path and stamp of each file a failed run left.
std::map<std::string, textfile::FileStamp>& FailedRunFiles() {
  static std::map<std::string, textfile::FileStamp> files;
  return files;
}
}  // namespace

void MarkLeftByFailedRun(const std::string& path) { FailedRunFiles()[path] = textfile::StampOf(path); }

bool LeftByFailedRun(const std::string& path) {
  auto& files = FailedRunFiles();
  const auto it = files.find(path);
  if (it == files.end()) return false;
  if (it->second == textfile::StampOf(path)) return true;
  files.erase(it);  // changed since: whatever it holds now is no failed run's
  return false;
}

void ForgetFailedRun(const std::string& path) { FailedRunFiles().erase(path); }

void ForgetFailedRuns() { FailedRunFiles().clear(); }

void SkipRecordTrailer(RecordFile* file) {
  if (file) file->Seek(file->Tell() + kRecordTrailer);
}

int64_t RecordFileSize(const RecordFile* file) { return file ? file->Size() : -1; }

int32_t RecordCountOf(int64_t size, int32_t headerBytes, int32_t recordBytes) {
  if (size < headerBytes) return 0;
  int64_t n = (size - headerBytes) / recordBytes;
  return n > INT32_MAX ? INT32_MAX : static_cast<int32_t>(n);
}

bool ReadBytesAt(RecordFile* file, int64_t offset, void* buffer, size_t n) {
  if (!file || !file->Seek(offset)) return false;
  return file->Read(buffer, n) == n;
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
  const std::vector<std::string> from = AllNames(kHeaderNames, kMoreHeaderNames);
  const std::vector<std::string> to = AllNames(kDisplayNames, kMoreDisplayNames);
  if (from.size() < kAllNames || to.size() < kAllNames) return false;
  for (int slot = 0; slot < kUnitSlots; ++slot) {
    for (const SlotName& s : kSlotNames[static_cast<size_t>(slot)]) {
      if (Recognised(units[slot], from[static_cast<size_t>(s.name)], s)) {
        units[slot] = to[static_cast<size_t>(s.name)];
        break;
      }
    }
  }
  auto metric = [&to](const std::string& u) { return u == to[MM] || u == to[CM]; };
  return metric(units[0]) && metric(units[2]);
}

double MetresPerUnit(const std::string& unit) {
  static const struct {
    const char* name;
    double metres;
  } kUnits[] = {{"mm", 1e-3}, {"cm", 1e-2}, {"m", 1.0}, {"km", 1e3}, {"in", 0.0254}, {"ft", 0.3048}};
  for (const auto& u : kUnits)
    if (unit == u.name) return u.metres;
  return 0.0;
}

double RadiansPerUnit(const std::string& unit) {
  // Degrees as the deck's units table has them.
  static const struct {
    const char* name;
    double radians;
  } kUnits[] = {{"mrad", 1e-3}, {"rad", 1.0}, {"Deg", 0.01745329}};
  for (const auto& u : kUnits)
    if (unit == u.name) return u.radians;
  return 0.0;
}

UnitRatio LengthPerAngle(const std::string& lengthUnit, const std::string& angleUnit, const std::string& labelUnit) {
  const double length = MetresPerUnit(lengthUnit), angle = RadiansPerUnit(angleUnit),
               label = MetresPerUnit(labelUnit);
  if (length == 0.0 || angle == 0.0 || label == 0.0) return {1.0f, lengthUnit + "/" + angleUnit};
  return {static_cast<float>(length / angle / label), labelUnit};
}
