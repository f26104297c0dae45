// Whole files as bytes, for tests on either build: what a program wrote is
// compared to the byte, and fixtures are written exactly as given (no text
// mode). Portable, header only: included by relative path, so it needs no
// library.
#pragma once
#include <cstdio>
#include <cstdlib>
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

// A file that takes no byte: every write to it fails with the disk full.
#ifdef _WIN32
inline const char kFullDevice[] = "Z:\\dev\\full";
#else
inline const char kFullDevice[] = "/dev/full";
#endif

// A folder that tools/deck/tests/write-fixtures made, in this build's path
// form with its separator at the end; empty when the fixtures were not set
// up (KV_WRITE_FIXTURES names their folder).
inline std::string WriteFixtureFolder(const std::string& name) {
  const char* dir = std::getenv("KV_WRITE_FIXTURES");
  if (!dir || !*dir) return std::string();
#ifdef _WIN32
  std::string folder = std::string("Z:") + dir + "/" + name + "/";
  for (char& c : folder)
    if (c == '/') c = '\\';
#else
  std::string folder = std::string(dir) + "/" + name + "/";
#endif
  return folder;
}

}  // namespace testfiles
