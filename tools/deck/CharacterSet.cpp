/*
 * Character classes of the deck. Vary codes map to and from the first 36 characters of
 * kCharacterSet. The delimiters in kDelimiters are tested and chosen in their listed order. Small
 * trim, pad and control-character helpers support the scanner and writers.
 */
#include "CharacterSet.h"

#include <cstring>

namespace deck {

const char kCharacterSet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ+&- .;,*!?/'#$=\"(<)>";
const char kDelimiters[] = "/'\"#$=";

int VaryCodeValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  return -1;
}

char VaryCodeChar(int32_t code) {
  // Example: 12 gives 'C', and 36 gives '?'.
  if (code < 0 || code > 35) return '?';
  return kCharacterSet[code];
}

std::string VaryCodeText(int32_t code) {
  std::string text;
  if (code < 0) {
    // Example: -12 is written as "-C".
    text += '-';
    code = -code;
  }
  text += VaryCodeChar(code);
  return text;
}

// The '\0' test is needed because strchr also matches the terminating null.
bool IsDelimiter(char c) { return c != '\0' && std::strchr(kDelimiters, c) != nullptr; }

char ChooseDelimiter(const std::string& text) {
  for (const char* d = kDelimiters; *d; ++d) {
    if (text.find(*d) == std::string::npos) return *d;
  }
  // Returns '/' when every delimiter occurs in the text; CanBeDelimited lets callers detect that
  // case.
  return '/';
}

bool CanBeDelimited(const std::string& text) {
  for (const char* d = kDelimiters; *d; ++d) {
    if (text.find(*d) == std::string::npos) return true;
  }
  return false;
}

bool IsWritableLabel(const std::string& label) {
  for (char c : label) {
    if (IsDelimiter(c) || c == ';' || c == '(') return false;
  }
  return !HoldsControlCharacter(label);
}

bool HoldsControlCharacter(const std::string& text, bool tabAllowed) {
  for (char c : text) {
    unsigned char u = static_cast<unsigned char>(c);
    if ((u < 0x20 || u == 0x7f) && !(tabAllowed && c == '\t')) return true;
  }
  return false;
}

std::string Delimited(const std::string& text) {
  char d = ChooseDelimiter(text);
  return std::string(1, d) + text + d;
}

std::string TrimRight(const std::string& text) {
  size_t end = text.find_last_not_of(' ');
  // An all-blank or empty text gives the empty string.
  return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

std::string PadRight(const std::string& text, size_t width) {
  std::string out = text.substr(0, width);
  out.resize(width, ' ');
  return out;
}

}  // namespace deck
