/*
 * Tests TextFileBuffer, which reads a file and hands out its text one line at a time through
 * NextLine into a buffer of kLineBuffer chars. A table of cases runs twice, once with LF and once
 * with CR LF line ends. Each case checks CountLines before any reading, then the exact pieces and
 * results NextLine gives. Lines longer than 255 characters arrive in pieces. Separate tests cover
 * a missing file, FileLength keeping the stream position, CopyLine's caller-owned cursor, and the
 * bytes kept apart from the first 0x1A on.
 */
#include "TextFileBuffer.h"

#include <gtest/gtest.h>

#include "Fixtures.h"

using fixtures::TempFile;
using fixtures::WithCrLf;
using LastLine = TextFileBuffer::LastLine;

namespace {

// The outcome of one NextLine call: the text left in the buffer and the bool the call returned.
struct Piece {
  std::string text;
  bool result;
};

struct BufferCase {
  const char* name;
  std::string content;  // LF line ends; each case also runs with CR LF
  LastLine mode;
  // The value CountLines must return. In Dropped mode a last line with no line end is not counted,
  // so "a\nb" counts 1, while Delivered counts 2.
  int32_t count;
  std::vector<Piece> pieces;  // what NextLine gives, in order
};

// Calls NextLine exactly `calls` times, even after it has returned false, so the cases can check
// that reading past the end keeps giving an empty line and false.
std::vector<Piece> Walk(TextFileBuffer& buffer, size_t calls) {
  std::vector<Piece> out;
  char line[TextFileBuffer::kLineBuffer];
  for (size_t i = 0; i < calls; ++i) {
    bool r = buffer.NextLine(line);
    out.push_back({line, r});
  }
  return out;
}

// A 300-char line comes as 255 then 45 characters. A 510-char line comes as two whole 255-char
// pieces with no trailing empty piece. A 255-char line followed by a line end yields no extra
// empty piece either.
std::vector<BufferCase> Cases() {
  const std::string a255(255, 'a');
  const std::string b300(300, 'b');
  const std::string c510(510, 'c');
  return {
      {"empty", "", LastLine::Dropped, 0, {{"", false}, {"", false}}},
      {"last line without line end", "a\nb", LastLine::Dropped, 1, {{"a", true}, {"b", false}, {"", false}}},
      {"long line in two pieces", b300 + "\nx\n", LastLine::Dropped, 3,
       {{std::string(255, 'b'), true}, {std::string(45, 'b'), true}, {"x", true}, {"", false}}},
      {"exactly 255 then line end", a255 + "\nx\n", LastLine::Dropped, 2, {{a255, true}, {"x", true}, {"", false}}},
      {"exactly 255 at the end", a255, LastLine::Dropped, 1, {{a255, true}, {"", false}}},
      {"510 in two whole pieces", c510 + "\n", LastLine::Dropped, 2,
       {{std::string(255, 'c'), true}, {std::string(255, 'c'), true}, {"", false}}},
      {"empty lines count", "a\n\nb\n", LastLine::Dropped, 3, {{"a", true}, {"", true}, {"b", true}, {"", false}}},
      {"Ctrl-Z ends the text", "a\nb\n\x1a" "c\n", LastLine::Dropped, 2, {{"a", true}, {"b", true}, {"", false}}},
      {"delivered last line", "a\nb", LastLine::Delivered, 2, {{"a", true}, {"b", true}, {"", false}}},
      {"delivered, ended file", "a\nb\n", LastLine::Delivered, 2, {{"a", true}, {"b", true}, {"", false}}},
      {"delivered, empty file", "", LastLine::Delivered, 0, {{"", false}}},
  };
}

// The bool parameter chooses LF (false) or CR LF (true) line ends for the same case content.
class TextFileBufferCases : public ::testing::TestWithParam<bool> {};

TEST_P(TextFileBufferCases, PiecesAndCounts) {
  bool crlf = GetParam();
  for (const BufferCase& c : Cases()) {
    SCOPED_TRACE(std::string(c.name) + (crlf ? " (CR LF)" : " (LF)"));
    TempFile file("tfb_case.txt", crlf ? WithCrLf(c.content) : c.content);
    TextFileBuffer buffer(file.path(), c.mode);
    EXPECT_TRUE(buffer.HasText());
    EXPECT_EQ(buffer.CountLines(), c.count);
    // Called a second time to show that counting leaves the read cursor where it was.
    EXPECT_EQ(buffer.CountLines(), c.count) << "counting moves nothing";
    std::vector<Piece> got = Walk(buffer, c.pieces.size());
    for (size_t i = 0; i < c.pieces.size(); ++i) {
      EXPECT_EQ(got[i].text, c.pieces[i].text) << "piece " << i;
      EXPECT_EQ(got[i].result, c.pieces[i].result) << "piece " << i;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(LineEnds, TextFileBufferCases, ::testing::Values(false, true));

TEST(TextFileBuffer, CrLfLinesArriveWithoutCarriageReturnsAndLengthIsOnDisk) {
  TempFile file("tfb_crlf.txt", "one\r\ntwo\r\n");
  TextFileBuffer buffer(file.path());
  // "one\r\ntwo\r\n" is 10 bytes. GetLength reports the size on disk, carriage returns included,
  // while NextLine strips them from the lines.
  EXPECT_EQ(buffer.GetLength(), 10);
  char line[TextFileBuffer::kLineBuffer];
  ASSERT_TRUE(buffer.NextLine(line));
  EXPECT_STREQ(line, "one");
  ASSERT_TRUE(buffer.NextLine(line));
  EXPECT_STREQ(line, "two");
}

TEST(TextFileBuffer, LoneCarriageReturnStays) {
  // A CR with no LF after it is kept as text, not taken as a line end.
  TempFile file("tfb_cr.txt", "a\rb\n");
  TextFileBuffer buffer(file.path());
  char line[TextFileBuffer::kLineBuffer];
  ASSERT_TRUE(buffer.NextLine(line));
  EXPECT_STREQ(line, "a\rb");
}

TEST(TextFileBuffer, MissingFileHasNoText) {
  TempFile file("tfb_missing.txt");
  TextFileBuffer buffer(file.path());
  EXPECT_FALSE(buffer.HasText());
  EXPECT_EQ(buffer.CountLines(), 0);
  // Filled beforehand so the test shows that a failed NextLine empties the buffer.
  char line[TextFileBuffer::kLineBuffer] = "junk";
  EXPECT_FALSE(buffer.NextLine(line));
  EXPECT_STREQ(line, "");
  EXPECT_EQ(buffer.kind, 100);
}

TEST(TextFileBuffer, FileLengthKeepsThePosition) {
  TempFile file("tfb_length.txt", "0123456789");
  std::FILE* f = std::fopen(file.path().c_str(), "rb");
  ASSERT_NE(f, nullptr);
  std::fseek(f, 3, SEEK_SET);
  EXPECT_EQ(TextFileBuffer::FileLength(f), 10);
  EXPECT_EQ(std::ftell(f), 3);
  std::fclose(f);
}

TEST(TextFileBuffer, CopyLineWalksAPrivateCursor) {
  TempFile file("tfb_copy.txt", "x\ny\n");
  TextFileBuffer buffer(file.path());
  char line[TextFileBuffer::kLineBuffer];
  size_t cursor = 0;
  ASSERT_TRUE(buffer.CopyLine(cursor, line));
  EXPECT_STREQ(line, "x");
  // The cursor is now 2, just past "x\n". CopyLine advances only the caller's cursor.
  EXPECT_EQ(cursor, 2u);
  ASSERT_TRUE(buffer.NextLine(line));
  EXPECT_STREQ(line, "x") << "the object's cursor did not move";
}

}  // namespace

namespace {

// The text ends at the first 0x1A; the bytes from it on are kept as they
// are on disk, for a user that writes the file back.
TEST(TextFileBuffer, BytesFromTheFirstEndOfFileMarkAreKeptApart) {
  // The tail field holds what GetTailAfterText must return. The lines field is the CountLines
  // result in Delivered mode. In "within a line", "a\r\nb" counts 2 lines because the b before the
  // 0x1A is delivered.
  struct Case {
    const char* name;
    std::string bytes, tail;
    int32_t lines;
    bool endsWithLineEnd;
  } cases[] = {
      {"none", "a\r\nb\r\n", "", 2, true},
      {"behind the last line end", std::string("a\r\nb\r\n\x1a" "c\r\n\0\x1a", 12), std::string("\x1a" "c\r\n\0\x1a", 6), 2,
       true},
      {"within a line", "a\r\nb\x1a\r\nc", "\x1a\r\nc", 2, false},
      {"at the start", "\x1a" "a\n", "\x1a" "a\n", 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFile file("tfb_tail.txt", c.bytes);
    TextFileBuffer buffer(file.path(), LastLine::Delivered);
    EXPECT_EQ(c.tail, buffer.GetTailAfterText());
    EXPECT_EQ(c.lines, buffer.CountLines());
    EXPECT_EQ(c.endsWithLineEnd, buffer.TextEndsWithLineEnd());
    // GetLength covers the whole file, tail included; that is 12 bytes for the second case.
    EXPECT_EQ(static_cast<int32_t>(c.bytes.size()), buffer.GetLength());
  }
}

}  // namespace
