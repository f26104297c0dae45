#include "InputFileLines.h"

#include <cstring>

#include "SpecialCardTexts.h"
#include "TextFile.h"

namespace {

// Text of a code in the deck kind's list, "unspecified" when it has none.
std::string Describe(const char* prefix, const char* text) {
  return std::string(prefix) + (text ? text : "unspecified");
}

const char* const kTypeNames[61] = {
    nullptr,          "Beam",          "Pole Face",    "Drift",
    "Bending Magnet", "Quadrupole",    nullptr,        "Shift",
    "Tolerance",      "Repeat Code",   "Fit",          "Accelerator",
    "Correlation",    "I/O Code",      "Matrix",       "Units",
    "Special Parameter", "Second Order", "Sextupole",   "Solenoid",
    "Rotation",       "Wien Filter",   "Space Charge", "RF Cavity",
    "Load Register",  "Combination",   "Octupole",     "Separator",
    nullptr,          "Jump over Collimator", "dE/dx Table", nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr,          "x-Axis 2-dim Histogramm", "y-Axis 2-dim Histogram",
    "Flag for Histograms", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    "Decay",
};

bool IsBlank(char c) { return InputFileLines::IsBlankChar(c); }

std::vector<std::string> Tokens(const std::string& text, size_t most = SIZE_MAX) {
  std::vector<std::string> out;
  size_t at = 0;
  while (out.size() < most) {
    while (at < text.size() && IsBlank(text[at])) ++at;
    if (at >= text.size()) break;
    size_t start = at;
    while (at < text.size() && !IsBlank(text[at])) ++at;
    out.push_back(text.substr(start, at - start));
  }
  return out;
}

// A leading integer the way the deck's own readers take one: blanks, an
// optional sign, at least one digit. Saturates rather than overflows, so the
// absolute value is always defined. *end (when given) is the position after
// the digits.
bool ReadInteger(const std::string& text, int32_t* value, size_t* end = nullptr) {
  size_t at = 0;
  while (at < text.size() && IsBlank(text[at])) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  size_t digits = at;
  int64_t v = 0;
  while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
    if (v < INT32_MAX) v = v * 10 + (text[at] - '0');
    ++at;
  }
  if (at == digits) return false;
  if (v > INT32_MAX) v = INT32_MAX;
  *value = static_cast<int32_t>(negative ? -v : v);
  if (end) *end = at;
  return true;
}

// A token that is one integer and nothing else.
bool IsWholeInteger(const std::string& text, int32_t* value) {
  size_t end = 0;
  if (!ReadInteger(text, value, &end)) return false;
  while (end < text.size() && IsBlank(text[end])) ++end;
  return end == text.size();
}

int32_t Abs(int32_t v) { return v < 0 ? -v : v; }

// First token cut at its first '.', read as an integer, absolute value; 0
// when it does not read.
int32_t TypeCodeOfToken(const std::string& token) {
  int32_t value = 0;
  if (!ReadInteger(token.substr(0, token.find('.')), &value)) return 0;
  return Abs(value);
}

bool IsQuote(char c) { return c == '/' || c == '\'' || c == '"'; }

std::string Cut(const std::string& text, size_t most) {
  return text.size() > most ? text.substr(0, most) : text;
}

bool IsContinuationSlot(const std::string& slot) { return slot.compare(0, 2, "_(") == 0; }

// Where a line's comment begins: its first '(' outside a label, which may
// hold one ("/D(1/"), as the deck's readers take it.
size_t CommentStart(const std::string& line) {
  char closing = 0;
  for (size_t i = 0; i < line.size(); ++i) {
    if (closing) {
      if (line[i] == closing) closing = 0;
    } else if (line[i] == '(') {
      return i;
    } else if (IsQuote(line[i])) {
      closing = line[i];
    }
  }
  return std::string::npos;
}

// A comment line or a continuation: reading never puts a continuation
// after one, so a continuation there came by an edit.
bool IsCommentSlot(const std::string& slot) {
  size_t first = slot.find_first_not_of(' ');
  return first != std::string::npos && (slot[first] == '(' || slot.compare(first, 2, "_(") == 0);
}

std::string Trimmed(const std::string& text) {
  size_t first = 0;
  while (first < text.size() && IsBlank(text[first])) ++first;
  size_t last = text.size();
  while (last > first && IsBlank(text[last - 1])) --last;
  return text.substr(first, last - first);
}

// What stands past the comments a line begins with ("(between the quads)
// 3."): the readers take a card or a number after them.
std::string PastLeadingComments(const std::string& lineText) {
  std::string line = Trimmed(lineText);
  while (!line.empty() && (line[0] == '(' || line[0] == '<')) {
    const size_t end = line.find(line[0] == '(' ? ')' : '>');
    line = end == std::string::npos ? std::string() : Trimmed(line.substr(end + 1));
  }
  return line;
}
}  // namespace

InputFileLines::InputFileLines(const std::string& path)
    : TextFileBuffer(path, LastLine::Delivered),
      slots(kSlotCount),
      displayTexts(kSlotCount),
      labelTokens(kTokenCount) {
  ReadFile();
}

InputFileLines::~InputFileLines() = default;

void InputFileLines::ReadFile() {
  fileLines = CountLines();
  const int32_t wanted = fileLines > kSlotCount ? kReadLimit : fileLines;

  char piece[kLineBuffer];
  size_t cursor = 0;
  int32_t slot = 0;
  int32_t n = 0;
  // The piece's real length tells a NUL inside it from its end (the copy
  // leaves the marker bytes after its terminator untouched); a piece that
  // consumed more than its length ended its line.
  auto nextPiece = [&](size_t* length, bool* ended) {
    std::memset(piece, 1, sizeof piece);
    const size_t before = cursor;
    if (!CopyLine(cursor, piece)) return false;
    const size_t consumed = cursor - before;
    *length = consumed < kLineBuffer && piece[consumed] == '\0' ? consumed : consumed - 1;
    *ended = *length != consumed;
    return true;
  };
  // Each line shown, as it came from the file: its first slot, whether its
  // piece ended the file's line, whether it was counted lost.
  struct Shown {
    int32_t slot;
    std::string raw;
    bool ended, lost;
  };
  std::vector<Shown> shown;
  for (; n < wanted && slot < kSlotCount; ++n) {
    size_t length = 0;
    bool ended = false;
    nextPiece(&length, &ended);
    std::string line(piece);
    shown.push_back({slot, std::string(piece, length), ended, false});
    bool lost = line.size() > kSlotLength || line.size() == kPieceLength ||
                line.size() < length;  // a NUL inside the line

    size_t first = line.find_first_not_of(' ');
    // The first line is the title to every reader of the deck, whatever it
    // begins with: kept whole, never taken for a card or a comment.
    bool title = slot == 0 || (first != std::string::npos && IsQuote(line[first]));
    size_t paren = CommentStart(line);
    // A comment behind a line takes a slot of its own only while every
    // further line still finds one: a file of up to 1000 lines is read whole.
    // A line that itself begins with "_(" is split whenever it fits: kept
    // whole, the writer would join it to the line before.
    const bool marked = line.compare(0, 2, "_(") == 0;
    const int32_t later = wanted - n - 1;
    // The readers skip the rest of a SENTINEL line: it is no comment of an
    // item that could be copied elsewhere, and the line stays whole.
    bool split = !title && !IsSentinelLine(line) && paren != std::string::npos && paren != first &&
                 slot + 2 <= kSlotCount && (marked || slot + 2 + later <= kSlotCount);
    if (marked && !split) lost = true;
    currentLine = slot == 0 ? 1 : slot;
    if (!split) {
      slots[slot] = Cut(line, kSlotLength);
      if (slot == 0) displayTexts[slot] = "TITLE";
      else ClassifyLine(slots[slot], displayTexts[slot]);
      ++slot;
    } else {
      std::string head = line.substr(0, paren);
      std::string tail = line.substr(paren);
      if (head.size() > kSlotLength || tail.size() > kSlotLength - 1) lost = true;
      slots[slot] = Cut(head, kSlotLength);
      ClassifyLine(slots[slot], displayTexts[slot]);
      ++slot;
      slots[slot] = "_" + Cut(tail, kSlotLength - 1);
      ClassifyLine(slots[slot], displayTexts[slot]);
      ++slot;
    }
    if (lost) ++linesLost;
    shown.back().lost = lost;
    currentLine = slot;
  }
  lineCount = slot;

  // The lines the slots cannot hold are kept whole, byte for byte, and
  // written after the slots: a deck longer than the model is never cut.
  std::string rest;
  bool open = false;
  size_t length = 0;
  bool ended = false;
  while (nextPiece(&length, &ended)) {
    rest.append(piece, length);
    open = !ended;
    if (ended) {
      notLoaded.push_back(rest);
      rest.clear();
    }
  }
  if (open || !rest.empty()) notLoaded.push_back(rest);

  // The list ends before a card that goes on into the lines kept aside: a
  // card cut there would open with the fields of its hidden lines empty,
  // and a value typed into them would leave those lines a card of their own.
  while (!notLoaded.empty() && shown.size() > 2) {
    size_t last = shown.size();
    while (last > 2 && IsBetweenCards(shown[last - 1].slot)) --last;
    if (last <= 2 || !GoesOnBelow(shown[last - 1].slot)) break;
    while (shown.size() >= last) {
      const Shown& line = shown.back();
      // A piece that did not end its file line goes on in the one behind it.
      if (line.ended) notLoaded.insert(notLoaded.begin(), line.raw);
      else notLoaded.front().insert(0, line.raw);
      if (line.lost) --linesLost;
      for (int32_t i = line.slot; i < lineCount; ++i) {
        slots[i].clear();
        displayTexts[i].clear();
      }
      lineCount = line.slot;
      shown.pop_back();
    }
  }
  if (lineCount != slot) RefreshModeFlags(lineCount);
}

bool InputFileLines::IsBetweenCards(int32_t index) const {
  const std::string text = Trimmed(slots[index]);
  if (text.empty()) return true;
  const bool split = index + 1 < lineCount && IsContinuationSlot(slots[index + 1]);
  if (split) return false;  // a card may begin behind its comment
  return (text[0] == '(' || text[0] == '<') && !IsCardLine(text) && !IsLoneIntegerLine(text);
}

bool InputFileLines::GoesOnBelow(int32_t index) const {
  const std::string& text = slots[index];
  if (index + 1 < lineCount && IsContinuationSlot(slots[index + 1])) {
    // What stands behind the line's comment, where a card may begin.
    const std::string behind = PastLeadingComments(slots[index + 1].substr(1));
    if (!behind.empty()) return IsOpenCardLine(behind) || IsLoneIntegerLine(behind);
  }
  return IsOpenCardLine(text) || IsLoneIntegerLine(text);
}

std::string InputFileLines::GetLine(int32_t index, int32_t offset) {
  if (index < 0 || index >= kSlotCount) return std::string();
  currentLine = index;
  const std::string& text = slots[index];
  if (offset < 0 || static_cast<size_t>(offset) >= text.size()) return std::string();
  return text.substr(static_cast<size_t>(offset));
}

void InputFileLines::SetLine(const std::string& text, int32_t index) {
  if (index < 0 || index >= kSlotCount) return;
  slots[index] = Cut(text, kSlotLength);
}

std::string InputFileLines::GetDisplayText(int32_t index) {
  if (index < 0 || index >= kSlotCount) return std::string();
  currentLine = index;
  return displayTexts[index];
}

void InputFileLines::SetDisplayText(const std::string& text, int32_t index) {
  if (index < 0 || index >= kSlotCount) return;
  displayTexts[index] = Cut(text, kDisplayLength);
}

int32_t InputFileLines::CardCodeAt(int32_t index) {
  std::string text = GetLine(index, 0);
  int32_t value = 0;
  size_t end = 0;
  if (!ReadInteger(text, &value, &end)) return -1;
  while (end < text.size() && IsBlank(text[end])) ++end;
  if (end >= text.size()) return -1;
  return Abs(value);
}

int32_t InputFileLines::KindOfLine(const std::string& lineText) {
  const std::string line = Trimmed(lineText);
  if (IsSentinelLine(line)) return kSentinel;
  if (!line.empty() && IsQuote(line[0])) return kTitle;
  if (!line.empty() && (line[0] == '(' || line.compare(0, 2, "_(") == 0)) return kComment;
  if (line.empty()) return kEmpty;
  int32_t whole = 0;
  if (IsWholeInteger(line, &whole)) return kIndicator;
  const int32_t code = TypeCodeOfToken(Tokens(line, 1)[0]);
  return code == 0 ? kEmpty : code;
}

int32_t InputFileLines::ClassifyLine(const std::string& lineText, std::string& display,
                                     int32_t quadArg, int32_t prismArg) {
  display = "????";
  const std::string line = Trimmed(lineText);

  if (IsSentinelLine(line)) {
    display = "SENTINEL";
    return kSentinel;
  }
  if (!line.empty() && IsQuote(line[0])) {
    display = "TITLE";
    return kTitle;
  }
  if (!line.empty() && (line[0] == '(' || line.compare(0, 2, "_(") == 0)) {
    display = "COMMENT";
    return kComment;
  }
  if (line.empty()) {
    display.clear();
    return kEmpty;
  }
  int32_t whole = 0;
  if (IsWholeInteger(line, &whole)) {
    // Only the deck's indicator line is a ray count: a lone integer below
    // it begins or goes on with a card over several lines.
    if (whole > 0 && currentLine <= 5 && IsIndicatorSlot(currentLine, line)) {
      display = "Number of Rays";
      zembraFlag = 1;
      updateFlag = 0;
    } else {
      display = "INDICATOR";
    }
    return kIndicator;
  }

  std::vector<std::string> tokens = Tokens(line);
  const int32_t code = TypeCodeOfToken(tokens[0]);
  if (code == 0) return kEmpty;
  int32_t codeValue = 0;
  bool hasCodeValue = tokens.size() > 1 && ReadInteger(tokens[1], &codeValue);

  std::string name;
  switch (code) {
    case 1:
      name = "Beam";
      if (!multipleScatteringFlag) {
        if (tokens.size() >= 9) {
          int32_t ignored = 0;
          if (ReadInteger(tokens[8], &ignored) || tokens[8][0] == '.') name = "Add to Beam";
        }
      } else {
        int32_t i = currentLine;
        if (zembraFlag && i >= 2 && i < lineCount - 1 && CardCodeAt(i - 1) == 6 &&
            CardCodeAt(i + 1) == 3)
          name = "Multiple Scattering";
      }
      break;
    case 3: {
      name = "Drift";
      int32_t i = currentLine;
      if (zembraFlag && multipleScatteringFlag && i > 2 && CardCodeAt(i - 2) == 6 &&
          CardCodeAt(i - 1) == 1) {
        std::string label;
        std::string beam = "Multiple Scattering";
        if (ExtractLabel(slots[i - 1], label) > 0) beam += " : " + label;
        SetDisplayText(beam, i - 1);
      }
      break;
    }
    case 4:
      name = (prismArg || elstatPrismFlag) ? "ElstatPrism" : "Bending Magnet";
      break;
    case 5:
      name = (quadArg || elstatQuadFlag) ? "ElstatQuad" : "Quadrupole";
      break;
    case 6:
      if (updateFlag)
        name = "Update Rx";
      else
        name = tokens.size() >= 6 ? "2-dim-Slit" : "1-dim-Slit";
      break;
    case 13:
      name = "I/O Code";
      if (hasCodeValue && codeValue == 48) bendAngleFlag = 1;
      break;
    case 16:
      name = "Special Parameter";
      if (hasCodeValue) {
        if (codeValue == 14) updateFlag = 0;
        if (codeValue == 165) multipleScatteringFlag = 1;
        if (codeValue == 96) elstatQuadFlag = 1;
        if (codeValue == 95) elstatQuadFlag = 0;
        if (codeValue == 94) elstatPrismFlag = 1;
        if (codeValue == 93) elstatPrismFlag = 0;
      }
      break;
    case 50:
      name = zembraFlag ? "1-dim Histogram" : "Limits";
      break;
    default:
      name = code <= 60 && kTypeNames[code] ? kTypeNames[code] : "Fragment";
      break;
  }

  std::string label;
  if (ExtractLabel(line, label) > 0) name += " : " + label;
  display = Cut(name, kDisplayLength);
  return code;
}


bool InputFileLines::IsCardLine(const std::string& lineText) {
  if (IsContinuationSlot(Trimmed(lineText))) return false;
  const std::string line = PastLeadingComments(lineText);
  int32_t whole = 0;
  return !line.empty() && !IsSentinelLine(line) && !IsQuote(line[0]) && !IsWholeInteger(line, &whole);
}

bool InputFileLines::IsLoneIntegerLine(const std::string& lineText) {
  if (IsContinuationSlot(Trimmed(lineText))) return false;
  int32_t whole = 0;
  return IsWholeInteger(PastLeadingComments(lineText), &whole);
}

bool InputFileLines::IsBlankChar(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool InputFileLines::IsSentinelLine(const std::string& lineText) {
  // Its first word, as the readers take it; the rest of the line is not read.
  const std::string line = Trimmed(lineText);
  return line.compare(0, 8, "SENTINEL") == 0 && (line.size() == 8 || IsBlankChar(line[8]));
}

bool InputFileLines::HoldsSeveralCards(const std::string& line) {
  if (!IsCardLine(line)) return false;
  int32_t ends = 0;
  char closing = 0;
  for (char c : line) {
    if (closing) {
      if (c == closing) closing = 0;
    } else if (IsQuote(c)) {
      closing = c;
    } else if (c == '(') {
      closing = ')';
    } else if (c == '<') {
      closing = '>';
    } else if (c == ';') {
      ++ends;
    }
  }
  return ends > 1;
}

bool InputFileLines::IsIndicatorLine(const std::string& line) {
  int32_t whole = 0;
  return IsWholeInteger(Trimmed(line), &whole);
}

bool InputFileLines::IsIndicatorSlot(int32_t index, const std::string& trimmed) const {
  if (index < 1 || index >= kSlotCount || Trimmed(slots[index]) != trimmed) return false;
  // Below the title only comments and blank lines may stand before it.
  for (int32_t j = 1; j < index; ++j) {
    const std::string text = Trimmed(slots[j]);
    if (!text.empty() && text[0] != '(' && text[0] != '<' && !IsContinuationSlot(text)) return false;
  }
  return true;
}

bool InputFileLines::IsOpenCardLine(const std::string& line) {
  return IsCardLine(line) && EndsOpen(line);
}

bool InputFileLines::EndsOpen(const std::string& line) {
  // The last ';' outside labels and comments; behind it, past comments, a
  // card that begins.
  size_t after = std::string::npos;
  char closing = 0;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (closing) {
      if (c == closing) closing = 0;
    } else if (IsQuote(c)) {
      closing = c;
    } else if (c == '(') {
      closing = ')';
    } else if (c == '<') {
      closing = '>';
    } else if (c == ';') {
      after = i + 1;
    }
  }
  return after == std::string::npos || !PastLeadingComments(line.substr(after)).empty();
}

int32_t InputFileLines::TypeFromShortName(const std::string& text) {
  static const struct {
    const char* word;
    int32_t kind;
  } kWords[] = {
      {"Fragment", -4},    {"COMMENT", -3},     {"SENTINEL", -2},   {"INDICATOR", -1},
      {"Number", -1},      {"TITLE", 0},        {"Beam", 1},        {"Add", 1},
      {"Multiple", 1},     {"Pole", 2},         {"Drift", 3},       {"Bending", 4},
      {"ElstatPrism", 4},  {"Quadrupole", 5},   {"ElstatQuad", 5},  {"1-dim-Slit", 6},
      {"2-dim-Slit", 6},   {"Update", 6},       {"Shift", 7},       {"Tolerance", 8},
      {"Repeat", 9},       {"Fit", 10},         {"Accelerator", 11}, {"Correlation", 12},
      {"I/O", 13},         {"Matrix", 14},      {"Units", 15},      {"Special", 16},
      {"Param", 16},       {"Second", 17},      {"Sextupole", 18},  {"Solenoid", 19},
      {"Rotation", 20},    {"Wien", 21},        {"Space", 22},      {"RF", 23},
      {"Load", 24},        {"Combination", 25}, {"Octupole", 26},   {"Separator", 27},
      {"Jump", 29},        {"dE/dx", 30},       {"Limits", 50},     {"1-dim", 50},
      {"x-Axis", 51},      {"y-Axis", 52},      {"Flag", 53},       {"Decay", 60},
  };
  std::vector<std::string> words = Tokens(text, 1);
  if (words.empty()) return kEmpty;
  for (const auto& entry : kWords)
    if (words[0] == entry.word) return entry.kind;
  return kEmpty;
}

int32_t InputFileLines::ExtractLabel(const std::string& card, std::string& label) {
  label.clear();
  size_t semicolon = card.rfind(';');
  std::vector<std::string> tokens =
      Tokens(semicolon == std::string::npos ? card : card.substr(0, semicolon), kTokenCount);
  for (size_t i = 0; i < labelTokens.size(); ++i)
    labelTokens[i] = i < tokens.size() ? Cut(tokens[i], kTokenLength) : std::string();
  if (tokens.empty()) return 0;
  const std::string& last = labelTokens[tokens.size() - 1];
  if (!IsQuote(last[0])) {
    // A label that holds a blank ("/Q T1/") is one to the readers: the card
    // ends in its closing quote, whose opening one begins a word.
    const std::string text = Trimmed(semicolon == std::string::npos ? card : card.substr(0, semicolon));
    const char quote = text.empty() ? '\0' : text.back();
    if (tokens.size() < 2 || !IsQuote(quote)) return 0;
    const size_t open = text.rfind(quote, text.size() - 2);
    if (open == std::string::npos || open == 0 || !IsBlank(text[open - 1])) return 0;
    label = Cut(text.substr(open + 1, text.size() - open - 2), kTokenLength - 1);
    return static_cast<int32_t>(label.size());
  }
  size_t end = 1;
  while (end < last.size() && !IsQuote(last[end])) ++end;
  label = last.substr(1, end - 1);
  return static_cast<int32_t>(label.size());
}

std::string InputFileLines::ShortText(int32_t index, int32_t zembra) {
  if (index < 0 || index >= kSlotCount) return std::string();
  currentLine = index;
  const std::string text = slots[index];
  if (index == 0) return displayTexts[index];  // the title, whatever it holds
  std::vector<std::string> tokens = Tokens(text, 3);
  if (tokens.size() >= 2) {
    int32_t code = TypeCodeOfToken(tokens[0]);
    if (code == 13 || code == 15 || code == 16) {
      int32_t value = 0;
      if (!ReadInteger(tokens[1].substr(0, tokens[1].find(';')), &value)) value = 0;
      std::string result = code == 13   ? IoCodeDescription(value, zembra)
                           : code == 15 ? UnitsCodeDescription(value, zembra)
                                        : ParameterCodeDescription(value, zembra);
      std::string label;
      if (ExtractLabel(text, label) > 0) result += " : " + label;
      return result;
    }
  }
  return displayTexts[index];
}

std::string InputFileLines::IoCodeDescription(int32_t code, int32_t zembra) {
  return Describe("I/O : ", deck::IoCodeText(code, zembra != 0));
}

std::string InputFileLines::UnitsCodeDescription(int32_t code, int32_t zembra) {
  return Describe("Units : ", deck::UnitClassText(code, zembra != 0));
}

std::string InputFileLines::ParameterCodeDescription(int32_t code, int32_t zembra) {
  if (zembra && code < 0) return "Param : Multipole aberration of quad";
  return Describe("Param : ", deck::SpecialParameterText(code, zembra != 0));
}

const std::string& InputFileLines::ElementTemplate(int32_t code) {
  static const struct {
    int32_t code;
    const char* text;
  } kTemplates[] = {
      {1, " 1. .1 10. .1 10. 0. 0. 1. /BEAM/ ;"},
      {2, " 2. 0.0 ;"},
      {3, " 3. 1.0 /D/ ;"},
      {4, " 4. 1.0 10.0 0.0 /BEND/ ;"},
      {5, " 5. 0.5 5.0 100.0 /QUAD/ ;"},
      {7, " 7. 0. 0. 0. 0. 0. 0. ;"},
      {8, " 8. 0.1 1.0 0.1 1.0 0.1 1.0 15. ;"},
      {9, " 9. 1.0 ;"},
      {10, " 10. 1.0 1.0 10.0 0.1 /FIT/ ;"},
      {11, " 11. 0.01 0.001 ;"},
      {12, " 12. 0. 0. 0. 0. 0. 0. 0. 0. 0. 0. 0. 0. 0. 0. 0. /CORR/ ;"},
      {13, " 13. 1.0 ;"},
      {14, " 14. 1.0 0. 0. 0. 0. 0. 1.0 ;"},
      {15, " 15. 1.0 /MM/ 0.1 ;"},
      {16, " 16. 4.0 100.0 ;"},
      {17, " 17. /SECO/ ;"},
      {18, " 18. 0.5 1.0 100.0 /SEXT/ ;"},
      {19, " 19. 1.0 10.0 /SOLO/ ;"},
      {20, " 20. 180.0 ;"},
      {21, " 21. 1.0 1.0 /WIEN/ ;"},
      {22, " 22. 0.05 0.2 0.0 0.0 /SPAC/ ;"},
      {23, " 23. 0.5 200.0 200.0 /CAVI/ ;"},
      {24, " 24. 1. 1. 1. ;"},
      {25, " 25. 1. 1. 4. 2. ;"},
      {26, " 26. 0.2 2.0 50.0 /OCTO/ ;"},
      {27, " 27. 0.1 0.0 0.0 /SEPA/ ;"},
      {29, " 29. 0.3 20.0 20.0 25.0 25.0 10.0 300.0 ;"},
      {30, " 30. 589. 1. 350. 1.27 200. 1.76 100. 2.87 10. 17.8 ;"},
      {51, "51. 1.0 -10.0 10.0 1.0 ;"},
      {52, "52. 3.0 -10.0 10.0 1.0 ;"},
      {53, "53.1 ;"},
      {60, "60.0 0.13957 0.10566 0.0 26.0 /DCAY/ ;"},
  };
  templateBuffer.clear();
  if (code == 6) {
    templateBuffer = updateFlag ? " 6. 0. 1. ;" : " 6. 1.0 50.0 3.0 50.0 /SLIT/ ;";
  } else if (code == 50) {
    templateBuffer = zembraFlag ? " 50. 1.0 -10.0 10.0 1.0 ;" : " 50. 1.0 -10.0 10.0 ;";
  } else {
    for (const auto& entry : kTemplates)
      if (entry.code == code) templateBuffer = entry.text;
  }
  return templateBuffer;
}

int32_t InputFileLines::NewFileTemplate() {
  static const char* const kZembra[] = {
      " /Test/",   " 10000", " 1.0 1.0 1.0 1.0 1.0 1.0 1.0 1.0 /BEAM/ ;", " 3.0 1.0 ;",
      " 50.0 1.0 -2.0 2.0 0.1 ;", " SENTINEL", " SENTINEL"};
  static const char* const kKalvion[] = {
      " /Test/",   " 0",  " 1.0 1.0 1.0 1.0 1.0 1.0 1.0 1.0 /BEAM/ ;", " 3.0 1.0 ;",
      " SENTINEL", " /*PLOT*/", " -1", " SENTINEL", " SENTINEL"};
  const char* const* lines = zembraFlag ? kZembra : kKalvion;
  const int32_t count = zembraFlag ? 7 : 9;
  updateFlag = zembraFlag ? 0 : 1;
  bendAngleFlag = 0;
  multipleScatteringFlag = 0;
  notLoaded.clear();  // the end of the deck read before is no part of a new one
  for (int32_t i = 0; i < count; ++i) {
    slots[i] = lines[i];
    currentLine = i == 0 ? 1 : i;
    ClassifyLine(slots[i], displayTexts[i]);
  }
  return count;
}

void InputFileLines::RefreshModeFlags(int32_t count) {
  if (count < 0) count = 0;
  if (count > kSlotCount) count = kSlotCount;
  lineCount = count;
  updateFlag = 1;
  bendAngleFlag = 0;
  elstatQuadFlag = 0;
  elstatPrismFlag = 0;
  zembraFlag = 0;
  multipleScatteringFlag = 0;
  for (int32_t i = 0; i < count; ++i) {
    currentLine = i == 0 ? 1 : i;
    if (i == 0) displayTexts[i] = "TITLE";
    else ClassifyLine(slots[i], displayTexts[i]);
  }
  currentLine = count;
}

bool InputFileLines::JoinsLineBefore(const std::string& before, const std::string& slot) {
  // Only "_(" marks a continuation: reading never makes another slot that
  // begins so, while a deck line of its own may well begin with '_'.
  return IsContinuationSlot(slot) && !IsCommentSlot(before);
}

std::vector<std::string> InputFileLines::FileLines(const std::vector<std::string>& slotTexts,
                                                   std::vector<int32_t>* slotOfLine) {
  std::vector<std::string> lines;
  lines.reserve(slotTexts.size());
  if (slotOfLine) slotOfLine->clear();
  for (size_t i = 0; i < slotTexts.size(); ++i) {
    std::string text = slotTexts[i];
    if (slotOfLine) slotOfLine->push_back(static_cast<int32_t>(i));
    if (i + 1 < slotTexts.size() && JoinsLineBefore(text, slotTexts[i + 1])) {
      text += slotTexts[i + 1].substr(1);
      ++i;
    } else if (IsContinuationSlot(text)) {
      // A continuation with no line to go to (first, or after a comment,
      // where a paste can put it): a comment line of its own.
      text.erase(0, 1);
    }
    lines.push_back(text);
  }
  return lines;
}

std::vector<std::string> InputFileLines::LinesToWrite(int32_t count) const {
  if (count <= 0) return {};
  if (count > kSlotCount) count = kSlotCount;
  std::vector<std::string> lines = FileLines(std::vector<std::string>(slots.begin(), slots.begin() + count));
  lines.insert(lines.end(), notLoaded.begin(), notLoaded.end());
  return lines;
}

bool InputFileLines::WriteInputFile(const std::string& path, int32_t count, std::string* error) {
  if (count <= 0) return true;
  return textfile::WriteReplacing(path, textfile::ToWindowsText(LinesToWrite(count)) + GetTailAfterText(), error);
}

int32_t InputFileLines::ElectrostaticModeAt(int32_t n, int32_t on, int32_t off) {
  int32_t result = 0;
  if (n > kSlotCount) n = kSlotCount;
  for (int32_t i = 0; i < n; ++i) {
    std::vector<std::string> tokens = Tokens(slots[i], 2);
    if (tokens.size() < 2 || TypeCodeOfToken(tokens[0]) != 16) continue;
    // The code value as the classifier reads it: a code such as 196 holds
    // the digits "96" but is no electrostatic switch.
    int32_t value = 0;
    if (!ReadInteger(tokens[1], &value)) continue;
    if (value == on) result = 1;
    if (value == off) result = 0;
  }
  return result;
}

int32_t InputFileLines::ElectrostaticQuadModeAt(int32_t n) { return ElectrostaticModeAt(n, 96, 95); }

int32_t InputFileLines::ElectrostaticPrismModeAt(int32_t n) {
  return ElectrostaticModeAt(n, 94, 93);
}
