// The engine's binary record files (graphic data and second-order data):
// little-endian 32-bit integers and IEEE floats at fixed offsets, each
// header and record followed by a 2-byte trailer, and a header of eleven
// four-character unit names.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

constexpr int kUnitSlots = 11;
constexpr size_t kUnitHeaderBytes = 44;
constexpr int32_t kRecordTrailer = 2;

using UnitTexts = std::string[kUnitSlots];

// Seeks 2 bytes on from the current position.
void SkipRecordTrailer(std::FILE* file);

// Size of the file in bytes (the position is kept); -1 when unknown.
int64_t RecordFileSize(std::FILE* file);

// Number of whole records after a header: (size - header) / record, 0 for a
// shorter file.
int32_t RecordCountOf(int64_t size, int32_t headerBytes, int32_t recordBytes);

// Reads n bytes at offset; false unless all of them were read.
bool ReadBytesAt(std::FILE* file, int64_t offset, void* buffer, size_t n);

int32_t Int32At(const unsigned char* bytes, size_t offset);
float FloatAt(const unsigned char* bytes, size_t offset);

// n characters at offset as text; a NUL reads as a blank.
std::string CharsAt(const unsigned char* bytes, size_t offset, size_t n);

// The first blank-separated word of each of the eleven four-character unit
// fields (an all-blank field gives the empty text).
void ReadUnitHeader(const unsigned char* header, UnitTexts& units);

// Converts header unit names to display names slot by slot ("CM" to "cm",
// "MR" to "mrad", "PC" to "% " ...); true when slots 0 and 2 (x and y) are
// millimetres or centimetres.
bool NormaliseUnits(UnitTexts& units);

// Metres per unit of a length display name ("mm", "cm", "m"), radians per
// unit of an angle name ("mrad"); 0 for any other name.
double MetresPerUnit(const std::string& unit);
double RadiansPerUnit(const std::string& unit);

// A figure in length per angle (a beta, a waist distance: lengthUnit per
// angleUnit, as the record file's sizes give it) is labelled in labelUnit:
// the factor that converts it. 1 when a unit is unknown: the figure is then
// shown as it came.
float LengthPerAngleFactor(const std::string& lengthUnit, const std::string& angleUnit,
                           const std::string& labelUnit);
