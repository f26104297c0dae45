/*
 * Renders the graphic data file and the second-order file as readable text. Each word is read at
 * the fixed byte offsets of the layouts that RecordFiles writes, so a file can be checked without
 * going through the writer. Each dump first prints the file size, the number of whole records
 * after the header, the bytes left over and the header trailer. It then prints the header's eleven
 * unit names and one block of lines per record.
 */
#include "RecordDump.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "Listing.h"

namespace kalv {

namespace {

// Copies n bytes from offset and turns each byte outside printable ASCII (32-126) into '?', so
// that labels read from binary data cannot put control bytes into the dump; substr shortens the
// result when fewer than n bytes remain.
std::string Chars(const std::string& b, size_t offset, size_t n) {
  std::string s = b.substr(offset, n);
  for (char& c : s)
    if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126) c = '?';
  return s;
}

// Every float in the dumps goes through the listing's exponent format with the same settings, so
// the columns line up.
std::string G(double v) { return Listing::Exp(v, 12, 4); }

// Indexed by element type code; an empty string marks a code that has no name here.
const char* const kTypeNames[] = {"", "*BEAM*", "*ROTAT*", "*DRIFT*", "*BEND*", "*QUAD*", "*SLIT*", "*AXIS SHI*",
                                  "", "", "", "*ACC*", "*CORR*", "", "*MATRIX*", "", "", "", "*SEXT*",
                                  "*SOLO*", "*Z RO*", "*WIEN*", "*SP CH*", "*RF CAV*"};

// Types outside 0-23, including the negative codes the writer gives to switched-off elements, get
// an empty name.
std::string Name(int32_t type) {
  if (type >= 0 && type < 24) return kTypeNames[type];
  return "";
}

// Fewer than two bytes left at offset gives "missing", as at the end of a truncated file;
// otherwise it tells CR LF from any other pair.
std::string Trailer(const std::string& b, size_t offset) {
  if (offset + 2 > b.size()) return "missing";
  return b[offset] == '\r' && b[offset + 1] == '\n' ? "CR LF" : "other";
}

}  // namespace

// Builds the word from its least significant byte up, so the result does not depend on the host's
// byte order, then reinterprets the bits as a float through memcpy. The caller must have four
// bytes available at o.
float RecordDump::FloatAt(const std::string& b, size_t o) {
  uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(static_cast<unsigned char>(b[o + static_cast<size_t>(i)])) << (8 * i);
  float f;
  std::memcpy(&f, &u, 4);
  return f;
}

// The same little-endian assembly as FloatAt; the cast back to int32_t recovers negative codes,
// such as those of switched-off elements.
int32_t RecordDump::IntAt(const std::string& b, size_t o) {
  uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(static_cast<unsigned char>(b[o + static_cast<size_t>(i)])) << (8 * i);
  return static_cast<int32_t>(u);
}

std::string RecordDump::Graphic(const std::string& b) {
  std::string out;
  char line[512];
  // A file shorter than the 50-byte header gives only a size line.
  if (b.size() < 50) return "graphic data file of " + std::to_string(b.size()) + " bytes: no header, no records\n";
  // Whole 170-byte records after the header; the rest is reported as left over. For 397 bytes,
  // (397 - 50) / 170 gives 2 records with 7 bytes left over.
  size_t count = (b.size() - 50) / 170;
  std::snprintf(line, sizeof line, "graphic data file: %zu bytes, %zu records, %zu bytes left over, header trailer %s\n",
                b.size(), count, (b.size() - 50) % 170, Trailer(b, 48).c_str());
  out += line;
  out += "units:";
  for (int s = 0; s < 11; ++s) out += " [" + Chars(b, static_cast<size_t>(4 * s), 4) + "]";
  out += "\n";
  for (size_t n = 0; n < count; ++n) {
    size_t o = 50 + 170 * n;
    // Word w of the current record, at byte o + 4w; word 0 is the type code and word 1 the label.
    auto f = [&](int w) { return static_cast<double>(FloatAt(b, o + static_cast<size_t>(4 * w))); };
    int32_t type = IntAt(b, o);
    std::snprintf(line, sizeof line, "%4zu type %4d %-10s [%s]  v1-4 %s%s%s%s  z %s   trailer %s\n", n, type,
                  Name(type).c_str(), Chars(b, o + 4, 4).c_str(), G(f(2)).c_str(), G(f(3)).c_str(), G(f(4)).c_str(),
                  G(f(5)).c_str(), G(f(6)).c_str(), Trailer(b, o + 168).c_str());
    out += line;
    // Type-10 records hold the fit overlay instead of the beam words: reached, z, chi-square and
    // count in words 6-9, labels from byte 40 and the failed flag in word 30. The count is printed
    // as read, but at most 20 labels are shown.
    if (type == 10) {
      int nv = static_cast<int>(f(9));
      std::string labels;
      for (int k = 0; k < nv && k < 20; ++k) labels += " [" + Chars(b, o + 40 + 4 * static_cast<size_t>(k), 4) + "]";
      std::snprintf(line, sizeof line, "       fit: reached %s  at z %s  chi2 %s  varied %d:%s  failed %s\n",
                    G(f(6)).c_str(), G(f(7)).c_str(), G(f(8)).c_str(), nv, labels.c_str(), f(30) != 0 ? "yes" : "no");
      out += line;
      continue;
    }
    // Words 7-10 are the centroid and words 13-18 the six sizes; words 11 and 12 are not printed.
    std::snprintf(line, sizeof line, "       centre %s%s%s%s   sizes %s%s%s%s%s%s\n", G(f(7)).c_str(), G(f(8)).c_str(),
                  G(f(9)).c_str(), G(f(10)).c_str(), G(f(13)).c_str(), G(f(14)).c_str(), G(f(15)).c_str(),
                  G(f(16)).c_str(), G(f(17)).c_str(), G(f(18)).c_str());
    out += line;
    std::snprintf(line, sizeof line, "       r12 r34 r56 r13 r24 %s%s%s%s%s   divisor %s\n", G(f(19)).c_str(),
                  G(f(20)).c_str(), G(f(21)).c_str(), G(f(22)).c_str(), G(f(23)).c_str(), G(f(36)).c_str());
    out += line;
    // The twelve first-order terms in words 24-35, in the order of the heading.
    std::string r;
    for (int w = 24; w < 36; ++w) r += G(f(w));
    out += "       R11 R12 R16 R21 R22 R26 R33 R34 R36 R43 R44 R46" + r + "\n";
    std::snprintf(line, sizeof line, "       floor X Y Z %s%s%s  theta phi %s%s\n", G(f(37)).c_str(), G(f(38)).c_str(),
                  G(f(39)).c_str(), G(f(40)).c_str(), G(f(41)).c_str());
    out += line;
  }
  return out;
}

std::string RecordDump::SecondOrder(const std::string& b) {
  static const char* const kPairs[21] = {"11", "12", "22", "13", "23", "33", "14", "24", "34", "44", "15",
                                         "25", "35", "45", "55", "16", "26", "36", "46", "56", "66"};
  std::string out;
  char line[512];
  if (b.size() < 46) return "second-order file of " + std::to_string(b.size()) + " bytes: no header, no records\n";
  // Records of 438 bytes after the 46-byte header. The first 16 bytes of each hold the type, z,
  // label and rotation, followed by five rows of 21 floats at 84 bytes per row.
  size_t count = (b.size() - 46) / 438;
  std::snprintf(line, sizeof line, "second-order file: %zu bytes, %zu records, %zu bytes left over, header trailer %s\n",
                b.size(), count, (b.size() - 46) % 438, Trailer(b, 44).c_str());
  out += line;
  out += "units:";
  for (int s = 0; s < 11; ++s) out += " [" + Chars(b, static_cast<size_t>(4 * s), 4) + "]";
  out += "\n";
  for (size_t n = 0; n < count; ++n) {
    size_t o = 46 + 438 * n;
    int32_t type = IntAt(b, o);
    std::snprintf(line, sizeof line, "%4zu type %4d %-10s [%s]  z %s  rotation %s deg   trailer %s\n", n, type,
                  Name(type).c_str(), Chars(b, o + 8, 4).c_str(), G(FloatAt(b, o + 4)).c_str(),
                  G(FloatAt(b, o + 12)).c_str(), Trailer(b, o + 436).c_str());
    out += line;
    // Only rows T1-T5 are shown. Within a row only non-zero terms appear, named by kPairs in
    // PairIndex order, and a row with none prints no line.
    for (int i = 0; i < 5; ++i) {
      std::string terms;
      for (int q = 0; q < 21; ++q) {
        double v = FloatAt(b, o + 16 + 84 * static_cast<size_t>(i) + 4 * static_cast<size_t>(q));
        if (v != 0.0) terms += "  T" + std::to_string(i + 1) + kPairs[q] + G(v);
      }
      if (!terms.empty()) out += "      " + terms + "\n";
    }
  }
  return out;
}

}  // namespace kalv
