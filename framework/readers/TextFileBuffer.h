// A whole text file read into memory at construction and handed out line by
// line, in pieces of at most 255 characters. Base of the deck editor, the
// calibration table, the display parameters and the graphical editor's line
// model. Windows text on both builds: CR LF reads as LF, 0x1A ends the text
// (the bytes from it on are kept apart, for a user that writes the file back).
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "GuiObject.h"

class TextFileBuffer : public GuiObject {
public:
  static constexpr int32_t kKind = 100;          // no kind name: captions read "unknown"
  static constexpr size_t kLineBuffer = 256;     // a piece and its NUL
  static constexpr size_t kPieceLength = kLineBuffer - 1;

  // Whether a last line without a line end is delivered. The Part's rule
  // (Dropped) suits files written only by other programs; the deck's users
  // take Delivered, so a deck whose last line has no line end is never
  // shortened when it is written back.
  enum class LastLine { Dropped, Delivered };

  explicit TextFileBuffer(const std::string& path, LastLine lastLine = LastLine::Dropped);
  ~TextFileBuffer() override;
  TextFileBuffer(const TextFileBuffer&) = delete;
  TextFileBuffer& operator=(const TextFileBuffer&) = delete;

  // The file's length in bytes from the file system; the file position is
  // kept. -1 when it cannot be measured or exceeds 32 bits.
  static int32_t FileLength(std::FILE* file);

  // Copies the piece at cursor into out and moves cursor past it: up to a
  // newline (consumed), the end of the text, or 255 characters (the cursor
  // then stays on the rest of the line; a newline right after them is
  // consumed). True for a piece ended by a newline or 255 characters long,
  // and, in Delivered mode, for a non-empty last line without a newline.
  bool CopyLine(size_t& cursor, char (&out)[kLineBuffer]) const;

  // Number of pieces NextLine delivers from the start; the cursor stays.
  int32_t CountLines() const;

  // CopyLine at the object's own cursor.
  bool NextLine(char (&out)[kLineBuffer]);

  // The whole line at the object's own cursor, of any length, without its
  // newline; the same results as NextLine for lines of up to 255
  // characters. For users that write the file back: a long line stays one
  // line.
  bool NextWholeLine(std::string* out);

  // False when the file could not be opened or read (a missing file and an
  // empty one both count 0 lines; a user that writes back needs to know).
  bool HasText() const { return hasText; }

  // Length on disk (CR LF pairs count two bytes), 0 without text.
  int32_t GetLength() const { return length; }

  // The file's bytes from its first 0x1A on, as they are on disk (empty
  // when it holds none). The text ends before them; a user that writes the
  // file back puts them behind what it writes, so nothing of the file is
  // lost.
  const std::string& GetTailAfterText() const { return tail; }
  // Whether the text ends with a line end (or is empty): where it does not
  // and a tail follows, the tail goes on right behind the last line.
  bool TextEndsWithLineEnd() const { return text.empty() || text.back() == '\n'; }

private:
  std::string text;  // the translated characters
  std::string tail;  // the bytes from the first 0x1A on
  bool hasText = false;
  LastLine lastLine;
  size_t cursor = 0;
  int32_t length = 0;
};
