/*
 * Keeps one scratch folder per process, made by mkdtemp under TMPDIR or /tmp, and makes it the
 * current directory so programs that open bare names find their files there. The static from Get
 * builds it once, and an atexit handler deletes its files and the folder. Writes replace a whole
 * file and abort on any failure; reads give empty text for a missing file.
 */
#include "FuzzScratch.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include <dirent.h>
#include <unistd.h>

namespace fuzz {

namespace {
// Copy of the folder path for the atexit handler, which takes no arguments.
std::string g_dir;

void RemoveScratch() {
  if (g_dir.empty()) return;
  if (DIR* d = opendir(g_dir.c_str())) {
    while (dirent* entry = readdir(d)) {
      std::string name = entry->d_name;
      // g_dir ends in '/', so the entry name is appended directly.
      if (name != "." && name != "..") std::remove((g_dir + name).c_str());
    }
    closedir(d);
  }
  rmdir(g_dir.c_str());
}
}  // namespace

FuzzScratch& FuzzScratch::Get() {
  static FuzzScratch scratch;
  return scratch;
}

FuzzScratch::FuzzScratch() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/kvfuzz.XXXXXX";
  // mkdtemp replaces the XXXXXX in the buffer itself, so pattern then holds the real folder name.
  if (!mkdtemp(&pattern[0]) || chdir(pattern.c_str()) != 0) {
    std::perror("fuzz scratch folder");
    std::abort();
  }
  dir_ = pattern + "/";
  g_dir = dir_;
  std::atexit(RemoveScratch);
}

void FuzzScratch::Write(const std::string& name, const std::string& bytes) const {
  Write(name, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

void FuzzScratch::Write(const std::string& name, const uint8_t* data, size_t size) const {
  std::FILE* f = std::fopen(PathOf(name).c_str(), "wb");
  // With size zero, fwrite is skipped and the file is left empty.
  if (!f || (size && std::fwrite(data, 1, size, f) != size) || std::fclose(f) != 0) {
    std::perror(PathOf(name).c_str());
    std::abort();
  }
}

std::string FuzzScratch::Read(const std::string& name) const {
  std::ifstream in(PathOf(name), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void FuzzScratch::Remove(const std::string& name) const { std::remove(PathOf(name).c_str()); }

void SplitInput(const std::string& input, const std::string& separator, std::string* first,
                std::string* rest) {
  size_t at = input.find(separator);
  // For example, "a=SAVE=b=SAVE=c" with "=SAVE=" gives "a" as first and "b=SAVE=c" as rest.
  if (at == std::string::npos) {
    *first = input;
    rest->clear();
  } else {
    *first = input.substr(0, at);
    *rest = input.substr(at + separator.size());
  }
}

}  // namespace fuzz
