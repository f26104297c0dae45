/*
 * Reads the file in binary mode, in 8 KB blocks, so its bytes arrive unchanged.
 */
#include "FileBytes.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

bool ReadFileBytes(const std::string& path, std::string* bytes, std::string* why) {
  bytes->clear();
  errno = 0;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    if (why) *why = "cannot open " + path + ": " + std::strerror(errno);
    return false;
  }
  char buffer[8192];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes->append(buffer, n);
  const bool ok = !std::ferror(f);
  // errno is kept before fclose, which may change it, so the reason reported is the read's own.
  const int error = errno;
  std::fclose(f);
  if (!ok && why) *why = "cannot read " + path + ": " + std::strerror(error);
  return ok;
}
