// Test fixtures: files in the test's working directory, removed afterwards,
// and binary files built byte by byte at explicit little-endian offsets.
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "../../winlib/tests/TestFiles.h"

namespace fixtures {

using testfiles::ReadAll;
inline bool WriteFile(const std::string& path, const std::string& bytes) { return testfiles::WriteAll(path, bytes); }

// LF line ends turned into CR LF.
inline std::string WithCrLf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// A file that exists for the life of the object.
class TempFile {
public:
  TempFile(const std::string& name, const std::string& bytes) : path_(name) { WriteFile(path_, bytes); }
  explicit TempFile(const std::string& name) : path_(name) { std::remove(path_.c_str()); }
  ~TempFile() { std::remove(path_.c_str()); }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  void Write(const std::string& bytes) const { WriteFile(path_, bytes); }
  const std::string& path() const { return path_; }

private:
  std::string path_;
};

// Bytes at explicit offsets; the buffer grows as needed.
class Bytes {
public:
  explicit Bytes(size_t size = 0) : b_(size, '\0') {}
  Bytes& Int32(size_t at, int32_t v) {
    uint32_t u = static_cast<uint32_t>(v);
    return Byte(at, u & 0xff).Byte(at + 1, (u >> 8) & 0xff).Byte(at + 2, (u >> 16) & 0xff).Byte(at + 3, u >> 24);
  }
  // IEEE single precision, written as its little-endian bit pattern.
  Bytes& Float(size_t at, float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return Int32(at, static_cast<int32_t>(bits));
  }
  Bytes& Text(size_t at, const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i) Byte(at + i, static_cast<unsigned char>(text[i]));
    return *this;
  }
  Bytes& Byte(size_t at, unsigned v) {
    if (b_.size() <= at) b_.resize(at + 1, '\0');
    b_[at] = static_cast<char>(v);
    return *this;
  }
  Bytes& Resize(size_t n) {
    b_.resize(n, '\0');
    return *this;
  }
  const std::string& str() const { return b_; }
  size_t size() const { return b_.size(); }

private:
  std::string b_;
};

}  // namespace fixtures
