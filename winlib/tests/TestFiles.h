// Whole files as bytes, for tests on either build: what a program wrote is
// compared to the byte, and fixtures are written exactly as given (no text
// mode). Portable, header only: included by relative path, so it needs no
// library.
#pragma once
#include <cstdio>
#include <string>

namespace testfiles {

// The file's bytes; whenMissing when it cannot be opened (a test that must
// tell a missing file from an empty one passes a marker).
inline std::string ReadAll(const std::string& path, const std::string& whenMissing = std::string()) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return whenMissing;
  std::string bytes;
  char buffer[8192];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
  std::fclose(f);
  return bytes;
}

// Replaces the file with the bytes; false when it could not be written.
inline bool WriteAll(const std::string& path, const std::string& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && written;
}

}  // namespace testfiles
