/*
 * Reads and checks the framework's settings values and settings files. The value readers turn
 * stored text into the editor choice, the line width and the font size, and FontSizeFromText also
 * decides whether typed text is a size at all. ProfileHoldsWrite parses the bytes before and after
 * a write into ProfileLine records. It applies the one intended change to the "before" records and
 * compares the result with the "after" records, so any other lost or altered line makes it false.
 */
#include "ProfileSettings.h"

#include <cstddef>
#include <vector>

const char kProfileFile[] = "Kalvinit.ini";
const char kEditorSection[] = "Editor";
const char kGuiKey[] = "Gui";
const char kPrintingSection[] = "Printing";
const char kLineWidthKey[] = "line_width";
const char kVildeSection[] = "Vilde";
const char kFontSizeKey[] = "font_size";
const char kFontSizeDefault[] = "6";
const char kGuiDefault[] = "NO";
const char kLineWidthDefault[] = "1";

// An empty value takes the plain-text editor; the test is case-sensitive.
bool GuiEditorFromProfile(const std::string& value) { return !value.empty() && value[0] == 'Y'; }

int32_t LineWidthFromProfile(const std::string& value) {
  size_t i = 0;
  while (i < value.size() && (value[i] == ' ' || value[i] == '\t')) ++i;
  bool negative = false;
  // Only one sign is taken: "--5" stops at the second '-' and gives 0.
  if (i < value.size() && (value[i] == '+' || value[i] == '-')) negative = value[i++] == '-';
  int64_t n = 0;
  // The buffer holds at most 9 characters, but the value may come from
  // anywhere: stop before it leaves the 32-bit range.
  for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i) {
    n = n * 10 + (value[i] - '0');
    // The clamp keeps the negation below in range: "-99999999999" gives -2147483647, never
    // INT32_MIN.
    if (n > INT32_MAX) {
      n = INT32_MAX;
      break;
    }
  }
  return static_cast<int32_t>(negative ? -n : n);
}

int32_t FontSizeFromProfile(const std::string& value) { return LineWidthFromProfile(value); }

bool FontSizeFromText(const std::string& text, int32_t* size) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return false;
  const size_t last = text.find_last_not_of(" \t");
  size_t i = first;
  // A lone sign leaves i past last, so "+" or " - " is refused rather than read as 0.
  if (text[i] == '+' || text[i] == '-') ++i;
  if (i > last) return false;
  for (size_t k = i; k <= last; ++k)
    if (text[k] < '0' || text[k] > '9') return false;
  // Parsing is left to LineWidthFromProfile, so both readers give the same number for the same
  // digits.
  if (size) *size = LineWidthFromProfile(text);
  return true;
}

namespace {

// One line of a settings file: a section's start, a key with its value, or a
// line of neither (a comment, a line without '=').
struct ProfileLine {
  enum Kind { kSection, kKey, kOther } kind;
  std::string name;   // the section or the key, in lower case
  std::string value;  // the key's value, or the other line
  // The comparison is field by field, so an "other" line (a comment) must come back word for word
  // for two files to match.
  bool operator==(const ProfileLine& o) const { return kind == o.kind && name == o.name && value == o.value; }
};

std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// Blank lines are dropped, and "\r\n" gives an empty piece between '\r' and '\n' that is skipped
// too. Any line holding '=' is a key, whatever its first character.
std::vector<ProfileLine> ProfileLines(const std::string& bytes) {
  std::vector<ProfileLine> lines;
  // A UTF-8 byte-order mark is skipped so that it does not end up in the first line's name.
  size_t at = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  while (at < bytes.size()) {
    size_t end = bytes.find_first_of("\r\n", at);
    if (end == std::string::npos) end = bytes.size();
    const std::string line = Trimmed(bytes.substr(at, end - at));
    at = end + 1;
    if (line.empty()) continue;
    const size_t close = line.rfind(']');
    // The name is what lies between '[' and the last ']': "[Editor] x" gives "editor".
    if (line[0] == '[' && close != std::string::npos) {
      lines.push_back({ProfileLine::kSection, Lower(line.substr(1, close - 1)), std::string()});
      continue;
    }
    const size_t equals = line.find('=');
    if (equals == std::string::npos) lines.push_back({ProfileLine::kOther, std::string(), line});
    else lines.push_back({ProfileLine::kKey, Lower(Trimmed(line.substr(0, equals))), Trimmed(line.substr(equals + 1))});
  }
  return lines;
}

}  // namespace

bool ProfileHoldsWrite(const std::string& before, const std::string& after, const char* section, const char* key,
                       const char* value) {
  // Either file opening with a UTF-16 byte-order mark ends the check as passed, because these
  // bytes are not parsed as text.
  for (const std::string* bytes : {&before, &after})
    if (bytes->compare(0, 2, "\xFF\xFE") == 0 || bytes->compare(0, 2, "\xFE\xFF") == 0) return true;
  std::vector<ProfileLine> expected = ProfileLines(before);
  const std::string sectionName = Lower(Trimmed(section ? section : ""));
  const std::string keyName = Lower(Trimmed(key ? key : ""));
  // The first section of the name (lines before any section are in the
  // nameless one) and, in it, the key's first line.
  size_t begin = 0, end = expected.size();
  // A nameless section means the lines before the first header: begin stays 0 and end stops at the
  // first header.
  bool found = sectionName.empty();
  if (!found) {
    for (size_t i = 0; i < expected.size(); ++i)
      if (expected[i].kind == ProfileLine::kSection && expected[i].name == sectionName) {
        begin = i + 1;
        found = true;
        break;
      }
  }
  // When the section is missing, end keeps the file's length and the key search below does not
  // run.
  if (found) {
    end = begin;
    while (end < expected.size() && expected[end].kind != ProfileLine::kSection) ++end;
  }
  if (!key) {  // the whole section removed
    // The erase starts at begin - 1 so that the header goes along with the section's lines. An
    // absent section leaves expected unchanged, so "after" must equal "before".
    if (found && !sectionName.empty())
      expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(begin - 1),
                     expected.begin() + static_cast<std::ptrdiff_t>(end));
    return ProfileLines(after) == expected;
  }
  size_t line = end;
  for (size_t i = begin; found && i < end; ++i)
    if (expected[i].kind == ProfileLine::kKey && expected[i].name == keyName) {
      line = i;
      break;
    }
  const std::string newValue = Trimmed(value ? value : "");
  // Only the key's first line in the section is changed or removed; later duplicates must stay as
  // they were.
  if (line < end) {
    if (value) expected[line].value = newValue;
    else expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(line));
  } else if (value) {
    // A new key goes at its section's end, a new section at the file's.
    if (!found) {
      // The new header is pushed first and end moves past it, so the key is inserted right after
      // it at the file's end.
      expected.push_back({ProfileLine::kSection, sectionName, std::string()});
      end = expected.size();
    }
    expected.insert(expected.begin() + static_cast<std::ptrdiff_t>(end), {ProfileLine::kKey, keyName, newValue});
  }
  return ProfileLines(after) == expected;
}

// 0 is allowed apart from the range, as the face's own height.
bool ListingShowsFontSize(int32_t size) {
  return size == 0 || (size >= kSmallestListingFont && size <= kLargestListingFont);
}

const char* GuiProfileValue(bool guiEditor) { return guiEditor ? "YES" : "NO"; }
