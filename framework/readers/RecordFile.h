// The engine's binary record files (graphic data and second-order data):
// little-endian 32-bit integers and IEEE floats at fixed offsets, each
// header and record followed by a 2-byte trailer, and a header of eleven
// four-character unit names.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

constexpr int kUnitSlots = 11;
constexpr size_t kUnitHeaderBytes = 44;
constexpr int32_t kRecordTrailer = 2;

using UnitTexts = std::string[kUnitSlots];

// A record file read whole when it is opened and closed at once: a reader
// that waits for the user (a question, a bar's next press) holds no file,
// so a run meanwhile can replace it, and what the reader goes on to use is
// the run it showed. Reads and seeks as a binary stream does.
class RecordFile {
public:
  // Null when the file cannot be opened or read.
  static std::unique_ptr<RecordFile> Open(const std::string& path);
  explicit RecordFile(std::string bytes) : bytes(std::move(bytes)) {}

  int64_t Size() const { return static_cast<int64_t>(bytes.size()); }
  int64_t Tell() const { return position; }
  // Anywhere from 0 on (past the end a read gives nothing); false before 0.
  bool Seek(int64_t offset);
  // Up to n bytes from the position, which moves past them; the count read.
  size_t Read(void* buffer, size_t n);

private:
  std::string bytes;
  int64_t position = 0;
};

// The result files that a failed engine run left behind, as they stood
// after it: until such a file changes (a later run, a copy), the record
// readers take it for no run at all, so no table, plot or viewer shows it
// as the results of a run. The engine runs mark them; a mark of the same
// path replaces the earlier one.
void MarkLeftByFailedRun(const std::string& path);
bool LeftByFailedRun(const std::string& path);
void ForgetFailedRun(const std::string& path);
void ForgetFailedRuns();

// Seeks 2 bytes on from the current position.
void SkipRecordTrailer(RecordFile* file);

// Size of the file in bytes; -1 for none.
int64_t RecordFileSize(const RecordFile* file);

// Number of whole records after a header: (size - header) / record, 0 for a
// shorter file.
int32_t RecordCountOf(int64_t size, int32_t headerBytes, int32_t recordBytes);

// Reads n bytes at offset; false unless all of them were read.
bool ReadBytesAt(RecordFile* file, int64_t offset, void* buffer, size_t n);

int32_t Int32At(const unsigned char* bytes, size_t offset);
float FloatAt(const unsigned char* bytes, size_t offset);

// n characters at offset as text; a NUL reads as a blank.
std::string CharsAt(const unsigned char* bytes, size_t offset, size_t n);

// The first blank-separated word of each of the eleven four-character unit
// fields (an all-blank field gives the empty text).
void ReadUnitHeader(const unsigned char* header, UnitTexts& units);

// Converts header unit names to display names slot by slot, as the units
// module shows them ("CM" to "cm", "MR" to "mrad", "R" to "rad", "PC" to
// "% " ...: every name of the deck's units table that the slot's class
// allows; slot 9, the mass, stays as read); a name it does not know stays
// as read. True when slots 0 and 2 (x and y) are millimetres or
// centimetres.
bool NormaliseUnits(UnitTexts& units);

// A figure in length per angle (a beta, a waist distance: lengthUnit per
// angleUnit, as the record file's sizes give it) shown in labelUnit, the
// unit of z: the factor that converts it and the label. When a unit is not
// known (a unit given by its factor alone), the figure stays as it came
// and is labelled lengthUnit/angleUnit.
struct UnitRatio {
  float factor;
  std::string label;
};
UnitRatio LengthPerAngle(const std::string& lengthUnit, const std::string& angleUnit, const std::string& labelUnit);
