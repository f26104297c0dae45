// A scratch directory with a deck, the engine run on it, and the result
// files read back at explicit byte offsets.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#ifdef _WIN32
#include <direct.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "EngineDeckReader.h"
#include "EngineRun.h"

namespace kalv {
namespace test {

// Reads the whole file as raw bytes; a file that cannot be opened yields an empty string.
inline std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline void MakeFolder(const std::string& name) {
#ifdef _WIN32
  _mkdir(name.c_str());
#else
  mkdir(name.c_str(), 0755);
#endif
}

// rmdir removes only an empty directory, so the files must be deleted first.
inline void RemoveFolder(const std::string& name) {
#ifdef _WIN32
  _rmdir(name.c_str());
#else
  rmdir(name.c_str());
#endif
}

inline bool Exists(const std::string& path) { return std::ifstream(path, std::ios::binary).good(); }

inline void Spit(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// Little-endian words straight from the bytes.
inline uint32_t U32(const std::string& b, size_t o) {
  // Each byte goes through unsigned char first so that bytes of 0x80 and above are not
  // sign-extended. For example, bytes 01 02 00 00 give 0x0201 = 513.
  return static_cast<uint32_t>(static_cast<unsigned char>(b[o])) |
         static_cast<uint32_t>(static_cast<unsigned char>(b[o + 1])) << 8 |
         static_cast<uint32_t>(static_cast<unsigned char>(b[o + 2])) << 16 |
         static_cast<uint32_t>(static_cast<unsigned char>(b[o + 3])) << 24;
}
// Reinterprets the same bits as signed: 0xFFFFFFFF gives -1.
inline int32_t I32(const std::string& b, size_t o) { return static_cast<int32_t>(U32(b, o)); }
inline float F32(const std::string& b, size_t o) {
  uint32_t u = U32(b, o);
  float f;
  // Copying the bits with memcpy reads them as a float without a pointer cast.
  std::memcpy(&f, &u, 4);
  return f;
}

// One record of FOR002.DAT: word w of record n.
struct GraphicFile {
  std::string bytes;
  // A 50-byte header is followed by 170-byte records, and a partial record is not counted. For
  // example, 50 + 340 + 10 = 400 bytes gives 2.
  size_t Count() const { return bytes.size() < 50 ? 0 : (bytes.size() - 50) / 170; }
  // For example, record 1, word 3 sits at 50 + 170 + 12 = 232.
  size_t At(size_t n, int w) const { return 50 + 170 * n + 4 * static_cast<size_t>(w); }
  int Type(size_t n) const { return I32(bytes, At(n, 0)); }
  // These are the raw 4 bytes of word 1, so callers compare against blank-padded labels such as
  // "Q1  ".
  std::string Label(size_t n) const { return bytes.substr(At(n, 1), 4); }
  float Word(size_t n, int w) const { return F32(bytes, At(n, w)); }
  // First record of a type with the label (blank-padded), or -1.
  long Find(int type, const std::string& label) const {
    // An empty label matches any record of the type.
    for (size_t n = 0; n < Count(); ++n)
      if (Type(n) == type && (label.empty() || Label(n) == label)) return static_cast<long>(n);
    return -1;
  }
};

class ScratchDirectory : public ::testing::Test {
 protected:
  // Each test gets its own folder named after the test. Clean first removes files a previous run
  // may have left behind.
  void SetUp() override {
    char name[64];
    std::snprintf(name, sizeof name, "kvengine_%s", ::testing::UnitTest::GetInstance()->current_test_info()->name());
    dir_ = std::string(name) + "/";
    Clean();
    MakeFolder(name);
  }
  void TearDown() override {
    Clean();
    // The substr drops the trailing '/' from dir_.
    RemoveFolder(dir_.substr(0, dir_.size() - 1));
  }
  void Clean() {
    for (const char* f : {"FOR001.DAT", "FOR002.DAT", "FOR000.DAT"}) std::remove((dir_ + f).c_str());
  }
  void Deck(const std::string& text) { Spit(dir_ + "FOR001.DAT", text); }
  // A new reader and engine are built on each call, so runs within one test share only the files
  // in dir_.
  RunOutcome Run(RunMode mode) {
    EngineDeckReader reader;
    return EngineRun(reader).Run(mode, dir_);
  }
  GraphicFile Graphic() { return GraphicFile{Slurp(dir_ + "FOR002.DAT")}; }
  std::string SecondOrderBytes() { return Slurp(dir_ + "FOR000.DAT"); }
  // A '\r' before the newline is dropped so CRLF listings compare equal. Only text ended by '\n'
  // becomes a line.
  std::vector<std::string> ListingLines() {
    std::string t = Slurp(dir_ + "FOR002.DAT");
    std::vector<std::string> lines;
    std::string cur;
    for (char c : t) {
      if (c == '\n') {
        if (!cur.empty() && cur.back() == '\r') cur.pop_back();
        lines.push_back(cur);
        cur.clear();
      } else {
        cur += c;
      }
    }
    return lines;
  }
  std::string dir_;
};

}  // namespace test
}  // namespace kalv
