/*
 * Loads a record file whole into memory and serves reads and seeks from that copy, so no file
 * stays open while a reader waits. Helpers on top of it read little-endian integers, floats and
 * blank-padded text at byte offsets, count whole records, and turn the header's eleven unit names
 * into display names. A process-wide map keeps the stamp of each file a failed run left;
 * LeftByFailedRun holds only while the file's current stamp still equals the saved one.
 */
#include "RecordFile.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <new>
#include <vector>

#include "FieldScanner.h"
#include "TextFile.h"
#include "Units.h"

namespace {
constexpr int kMassSlot = 9;  // shown as the header names it
}  // namespace

std::unique_ptr<RecordFile> RecordFile::Open(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return nullptr;
  std::string bytes;
  char buffer[65536];
  size_t n;
  bool ok = true;
  // Running out of memory while the copy grows is reported as a failed open, not thrown.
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
  // Any offset from 0 on is accepted, even past the end; Read then returns 0.
  position = offset;
  return true;
}

size_t RecordFile::Read(void* buffer, size_t n) {
  // Past the end gives 0; otherwise n is clipped to what is left, so asking for 8 bytes at offset
  // 40 of a 44-byte file returns 4.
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
  // Built on first use and shared by every caller in the process.
  static std::map<std::string, textfile::FileStamp> files;
  return files;
}
}  // namespace

void MarkLeftByFailedRun(const std::string& path) { FailedRunFiles()[path] = textfile::StampOf(path); }

bool LeftByFailedRun(const std::string& path) {
  auto& files = FailedRunFiles();
  const auto it = files.find(path);
  if (it == files.end()) return false;
  // Compares the whole stamp from textfile::StampOf; a rewrite that leaves the stamp equal still
  // counts as the failed run's file.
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

// Example: size 1000, header 46, records of 50 give (1000 - 46) / 50 = 19, with the remainder
// ignored; the count is capped at INT32_MAX.
int32_t RecordCountOf(int64_t size, int32_t headerBytes, int32_t recordBytes) {
  if (size < headerBytes) return 0;
  int64_t n = (size - headerBytes) / recordBytes;
  return n > INT32_MAX ? INT32_MAX : static_cast<int32_t>(n);
}

bool ReadBytesAt(RecordFile* file, int64_t offset, void* buffer, size_t n) {
  if (!file || !file->Seek(offset)) return false;
  // A short read, at an offset near or past the end, gives false.
  return file->Read(buffer, n) == n;
}

int32_t Int32At(const unsigned char* b, size_t offset) {
  // Assembled least significant byte first, so the result does not depend on the host's byte
  // order; memcpy then reinterprets the bits as signed.
  uint32_t v = static_cast<uint32_t>(b[offset]) | static_cast<uint32_t>(b[offset + 1]) << 8 |
               static_cast<uint32_t>(b[offset + 2]) << 16 | static_cast<uint32_t>(b[offset + 3]) << 24;
  int32_t s;
  std::memcpy(&s, &v, sizeof s);
  return s;
}

float FloatAt(const unsigned char* b, size_t offset) {
  // The same four bytes as Int32At, their bits copied into a float unchanged.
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
  // Slot i comes from bytes 4i to 4i+3 of the header, 44 bytes in all.
  for (int slot = 0; slot < kUnitSlots; ++slot) units[slot] = FirstWord(CharsAt(header, 4 * static_cast<size_t>(slot), 4));
}

bool NormaliseUnits(UnitTexts& units) {
  const ::units::HeaderUnits header(std::vector<std::string>(units, units + kUnitSlots));
  for (int slot = 0; slot < kUnitSlots; ++slot)
    if (slot != kMassSlot) units[slot] = header.Display(slot);
  // The plots draw transverse sizes in millimetres and centimetres only.
  return ::units::IsPlotLength(header.DeckName(0)) && ::units::IsPlotLength(header.DeckName(2));
}

UnitRatio LengthPerAngle(const std::string& lengthUnit, const std::string& angleUnit, const std::string& labelUnit) {
  const double length = ::units::SiPerUnit(::units::kX, lengthUnit), angle = ::units::SiPerUnit(::units::kXp, angleUnit),
               label = ::units::SiPerUnit(::units::kLength, labelUnit);
  // Any unknown unit leaves the figure unscaled, with a compound label.
  if (length == 0.0 || angle == 0.0 || label == 0.0) return {1.0f, lengthUnit + "/" + angleUnit};
  // Example: per-unit values 0.01, 0.001 and 1 give a factor of 0.01 / 0.001 / 1 = 10, labelled
  // with labelUnit.
  return {static_cast<float>(length / angle / label), labelUnit};
}
