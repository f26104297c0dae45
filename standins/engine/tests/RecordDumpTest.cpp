// The dump tool on files built byte by byte.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "RecordDump.h"

namespace kalv {
namespace {

// Writes the float's bit pattern low byte first at offset o. b must already hold o + 4 bytes,
// because operator[] does not grow the string.
void PutFloat(std::string& b, size_t o, float f) {
  uint32_t u;
  std::memcpy(&u, &f, 4);
  for (int i = 0; i < 4; ++i) b[o + static_cast<size_t>(i)] = static_cast<char>((u >> (8 * i)) & 0xFF);
}
// Same byte order as PutFloat, through an unsigned cast, so -1 is written as four 0xFF bytes.
void PutInt(std::string& b, size_t o, int32_t v) {
  for (int i = 0; i < 4; ++i) b[o + static_cast<size_t>(i)] = static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
}

TEST(RecordDump, GraphicFileShowsRecordsAndTheFitOverlay) {
  // The header is 48 characters plus CR LF, 50 bytes. Each record that follows is 170 bytes, and
  // word n of a record sits at byte 4n.
  std::string b = "CM  MR  CM  MR  CM  PC  DEG M   KG  MO  GEV     \r\n";
  std::string q(170, '\0'), f(170, '\0');
  PutInt(q, 0, 5);
  q.replace(4, 4, "Q1  ");
  PutFloat(q, 8, 0.5f);
  PutFloat(q, 24, 2.5f);
  PutFloat(q, 52, 1.25f);
  q.replace(168, 2, "\r\n");
  PutInt(f, 0, 10);
  f.replace(4, 4, "W1  ");
  PutFloat(f, 32, 0.75f);
  PutFloat(f, 36, 2.0f);
  f.replace(40, 8, "Q1  Q2  ");
  PutFloat(f, 120, 1.0f);
  // The second record ends in "xx" rather than CR LF, and the dump is expected to report "trailer
  // other".
  f.replace(168, 2, "xx");
  // 50 + 170 + 170 + 4 = 394 bytes: two whole records and 4 bytes left over.
  std::string text = RecordDump::Graphic(b + q + f + "tail");
  EXPECT_NE(text.find("2 records, 4 bytes left over"), std::string::npos) << text;
  EXPECT_NE(text.find("*QUAD*     [Q1  ]"), std::string::npos) << text;
  EXPECT_NE(text.find("1.2500E+00"), std::string::npos);
  EXPECT_NE(text.find("varied 2: [Q1  ] [Q2  ]  failed yes"), std::string::npos) << text;
  EXPECT_NE(text.find("trailer other"), std::string::npos);
  // 49 bytes is one short of the header, so no record can follow it.
  EXPECT_NE(RecordDump::Graphic(std::string(49, ' ')).find("no records"), std::string::npos);
}

TEST(RecordDump, SecondOrderFileListsNonZeroTerms) {
  // This header is 44 characters plus CR LF, 46 bytes, and each record is 438 bytes.
  std::string b = "CM  MR  CM  MR  CM  PC  DEG M   KG  MO  GEV \r\n";
  std::string r(438, '\0');
  PutInt(r, 0, 20);
  PutFloat(r, 4, 3.0f);
  r.replace(8, 4, "R90 ");
  PutFloat(r, 12, 90.0f);
  // A term sits at 16 + 84 * (row - 1) + 4 * index. Row 2 at index 15 is the term the dump names
  // T216.
  PutFloat(r, 16 + 84 * 1 + 4 * 15, -0.5f);  // row x', term 16
  r.replace(436, 2, "\r\n");
  std::string text = RecordDump::SecondOrder(b + r);
  EXPECT_NE(text.find("1 records"), std::string::npos) << text;
  EXPECT_NE(text.find("[R90 ]"), std::string::npos);
  EXPECT_NE(text.find("rotation   9.0000E+01"), std::string::npos) << text;
  EXPECT_NE(text.find("T216 -5.0000E-01"), std::string::npos) << text;
  // Zero terms are left out of the listing.
  EXPECT_EQ(text.find("T111"), std::string::npos);
}

}  // namespace
}  // namespace kalv
