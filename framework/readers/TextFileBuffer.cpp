/*
 * Reads the whole file in binary at construction, keeps its text as textfile::FromWindowsText
 * translates it and the raw bytes from the first 0x1A apart, then walks the text with the object's
 * cursor, in pieces of at most 255 characters or as whole lines.
 */
#include "TextFileBuffer.h"

#include <new>

#include "TextFile.h"

TextFileBuffer::TextFileBuffer(const std::string& path, LastLine lastLine)
    : GuiObject(kKind), lastLine(lastLine) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return;
  int32_t size = FileLength(file);
  if (size >= 0) {
    try {
      std::string bytes(static_cast<size_t>(size), '\0');
      // Fewer bytes than measured may arrive; only those read are kept, while length stays the
      // measured size.
      size_t got = bytes.empty() ? 0 : std::fread(&bytes[0], 1, bytes.size(), file);
      if (!std::ferror(file)) {
        bytes.resize(got);
        text = textfile::FromWindowsText(bytes);
        const size_t end = bytes.find('\x1a');
        if (end != std::string::npos) tail = bytes.substr(end);
        length = size;
        hasText = true;
      }
    } catch (const std::bad_alloc&) {
      // hasText stays false, so a file too large to hold reads as missing.
      text.clear();  // handled as a missing file
    }
  }
  std::fclose(file);
}

TextFileBuffer::~TextFileBuffer() = default;

int32_t TextFileBuffer::FileLength(std::FILE* file) {
  long here = std::ftell(file);
  if (here < 0 || std::fseek(file, 0, SEEK_END) != 0) return -1;
  long end = std::ftell(file);
  std::fseek(file, here, SEEK_SET);
  if (end < 0 || end > INT32_MAX) return -1;
  return static_cast<int32_t>(end);
}

bool TextFileBuffer::CopyLine(size_t& at, char (&out)[kLineBuffer]) const {
  size_t n = 0;
  while (at < text.size() && text[at] != '\n' && n < kPieceLength) out[n++] = text[at++];
  out[n] = '\0';
  if (at < text.size() && text[at] == '\n') {
    ++at;
    return true;
  }
  // A full piece counts even without a newline: a 300-character line gives one piece of 255, then
  // one of 45.
  if (n == kPieceLength) return true;
  return lastLine == LastLine::Delivered && n > 0;
}

int32_t TextFileBuffer::CountLines() const {
  char scratch[kLineBuffer];
  size_t at = 0;
  int32_t count = 0;
  while (CopyLine(at, scratch)) ++count;
  return count;
}

bool TextFileBuffer::NextLine(char (&out)[kLineBuffer]) {
  return CopyLine(cursor, out);
}

bool TextFileBuffer::NextWholeLine(std::string* out) {
  size_t end = text.find('\n', cursor);
  if (end == std::string::npos) end = text.size();
  out->assign(text, cursor, end - cursor);
  cursor = end;
  if (cursor < text.size()) {
    ++cursor;
    return true;
  }
  return lastLine == LastLine::Delivered && !out->empty();
}
