#include "DisplayParameters.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "NumberScanner.h"
#include "StringTable.h"
#include "TextFile.h"

namespace {
constexpr int32_t kFirstKey = 6259;  // ZMIN .. CSY
constexpr int32_t kBunchKey = 16276;
constexpr int32_t kWriteFormat = 6257;
constexpr size_t kMaxWord = 63;  // longer words match no key anyway

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The read format's "%s %f": a word, then a number; false unless both. The
// number is the project's one number grammar, read as a prefix as "%f"
// reads it, so both builds take the same values (no inf, nan or hex) and
// one too large for a float is no number.
bool ScanLine(const char* line, char (&word)[kMaxWord + 1], float* value) {
  const char* p = line;
  while (IsBlank(*p)) ++p;
  size_t n = 0;
  while (p[n] && !IsBlank(p[n]) && p[n] != '\n') ++n;
  if (n == 0 || n > kMaxWord) return false;
  std::memcpy(word, p, n);
  word[n] = '\0';
  const char* q = p + n;
  while (IsBlank(*q)) ++q;
  const size_t length = numbers::ScanNumber(q, std::strlen(q));
  if (length == 0) return false;
  const double number = numbers::NumberValue(q, length);
  if (!(std::fabs(number) <= FLT_MAX)) return false;
  *value = static_cast<float>(number);
  return true;
}
}  // namespace

const float DisplayParameters::kDefaults[kCount] = {0, 10, 100, 100, 1, 1, 1, 1, 1, 1,
                                                    1, 0, 0,   0,   0, 0, 0, 0, 0};

DisplayParameters::DisplayParameters(const std::string& path) : TextFileBuffer(path) {
  std::memcpy(values, kDefaults, sizeof values);
}

const char* DisplayParameters::Key(int index) {
  if (index < 0 || index >= kCount) return "";
  return ResText(index == BUNL ? kBunchKey : kFirstKey + index);
}

bool DisplayParameters::Load() {
  if (CountLines() == 0) return false;
  char line[kLineBuffer];
  while (NextLine(line)) {
    char word[kMaxWord + 1];
    float value = 0;
    if (!ScanLine(line, word, &value)) continue;
    for (int i = 0; i < kCount; ++i)
      if (std::strcmp(word, Key(i)) == 0) values[i] = value;
  }
  // An amplitude is a full scale: a negative one (a file written by hand)
  // would draw the x plane into the y half. Its magnitude is meant.
  values[XMPL] = std::fabs(values[XMPL]);
  values[YMPL] = std::fabs(values[YMPL]);
  return true;
}

float DisplayParameters::Get(int index) const { return index >= 0 && index < kCount ? values[index] : 0.0f; }

void DisplayParameters::Set(float value, int index) {
  if (index >= 0 && index < kCount) values[index] = value;
}

std::string DisplayParameters::FormatLine(int index, float value) {
  char line[64];
  std::snprintf(line, sizeof line, ResText(kWriteFormat), Key(index), static_cast<double>(value));
  std::string text = line;
  // A value that is not zero is never written as zero (XMPL 0.004 as 0.00
  // would leave no plot): the same field in its exponent form, which the
  // reader takes.
  const size_t number = text.find_first_not_of(' ', std::strlen(Key(index)));
  if (value != 0.0f && std::isfinite(value) && number != std::string::npos &&
      text.find_first_of("123456789", number) == std::string::npos) {
    std::string format = ResText(kWriteFormat);
    const size_t f = format.rfind('f');
    if (f != std::string::npos) {
      format[f] = 'e';
      std::snprintf(line, sizeof line, format.c_str(), Key(index), static_cast<double>(value));
      text = line;
    }
  }
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

bool DisplayParameters::Save(const std::string& path, std::string* error) const {
  std::vector<std::string> lines;
  for (int i = 0; i < kCount; ++i) lines.push_back(FormatLine(i, values[i]));
  // What stood behind the file's end-of-file mark, which no reader sees,
  // stays behind the new lines.
  return textfile::WriteReplacing(path, textfile::ToWindowsText(lines) + GetTailAfterText(), error);
}
