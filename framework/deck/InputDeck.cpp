#include "InputDeck.h"

#include <cmath>

#include "DeckLineText.h"
#include "NumberScanner.h"
#include "StringTable.h"
#include "TextFile.h"

InputDeck::InputDeck(const std::string& deckPath)
    : DeckReadStamp(deckPath), TextFileBuffer(deckPath, LastLine::Delivered), path(deckPath) {
  // Whole lines, so that a line the operations do not touch is written
  // back as it was read, however long it is.
  std::string line;
  while (NextWholeLine(&line)) lines.push_back(line);
  lineCount = static_cast<int32_t>(lines.size());
  changeOps[0] = &InputDeck::TakeQuadFields;
  changeOps[1] = &InputDeck::TakeBeam;
  changeOps[2] = &InputDeck::TakeLengths;
  changeOps[3] = &InputDeck::ScaleFieldsByBrho;
}

InputDeck::~InputDeck() = default;

int32_t InputDeck::ApplyNextChange(int32_t kind, std::string* report) {
  if (kind < 0 || kind >= kChangeKinds) return 0;
  std::string scratch;
  if (!report) report = &scratch;
  report->clear();
  return (this->*changeOps[kind])(report);
}

bool InputDeck::NextRow(OutputTable table, std::string* row) {
  return outputRows && outputRows(table, row);
}

int32_t InputDeck::CardType(const std::string& line) {
  std::vector<ScannedField> fields;
  if (ScanFields(line.substr(0, kSignificantColumns), "%f", &fields) < 1) return 0;
  double whole = std::trunc(static_cast<float>(fields[0].value));
  if (!(std::fabs(whole) < 2147483648.0)) return 0;
  return static_cast<int32_t>(whole);
}

std::string InputDeck::CardLabel(const std::string& token) {
  if (token.empty() || token[0] == ';') return std::string();
  size_t end = token.find('/', 1);
  return token.substr(1, end == std::string::npos ? std::string::npos : end - 1);
}

std::string InputDeck::LabelWord(const std::string& line, const ScannedField& token) {
  if (token.text.empty() || token.text[0] == ';') return std::string();
  const char open = token.text[0];
  if ((open == '/' || open == '\'' || open == '"') && token.start < line.size() && line[token.start] == open) {
    const size_t close = line.find(open, token.start + 1);
    if (close != std::string::npos) return line.substr(token.start, close - token.start + 1);
  }
  const std::string name = CardLabel(token.text);
  return name.empty() ? std::string() : "/" + name + "/";
}

std::string InputDeck::LabelName(const std::string& word) {
  const char open = word.empty() ? '\0' : word[0];
  if (word.size() >= 2 && (open == '/' || open == '\'' || open == '"') && word.back() == open)
    return word.substr(1, word.size() - 2);
  return CardLabel(word);
}

int InputDeck::ReadLine(int32_t index, int32_t formatId, std::vector<ScannedField>* fields) const {
  if (index < 0 || index >= lineCount) return 0;
  return ScanFields(lines[static_cast<size_t>(index)].substr(0, kSignificantColumns), ResText(formatId),
                    fields);
}

void InputDeck::StartCard(std::string& text, const ScannedField& typeField) {
  // The type field as the user wrote it: rebuilt to three decimals it would
  // lose the vary digits past the third (a beam card's '1.100111').
  StartDeckLine(text, static_cast<float>(typeField.value));
  if (!typeField.text.empty()) text = typeField.text;
}

size_t InputDeck::CardEnd(const std::string& line) {
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '(' || c == '<' || c == '/' || c == '\'' || c == '"') {
      i = line.find(c == '(' ? ')' : c == '<' ? '>' : c, i + 1);
      if (i == std::string::npos) return i;
    } else if (c == ';') {
      return i;
    }
  }
  return std::string::npos;
}

bool InputDeck::ClosesCard(const std::string& line) { return CardEnd(line) != std::string::npos; }

bool InputDeck::OnlyCommentsAfterCard(const std::string& line) {
  const size_t end = CardEnd(line);
  if (end == std::string::npos) return true;
  const std::string rest = line.substr(end + 1);
  for (size_t i = 0; i < rest.size(); ++i) {
    const char c = rest[i];
    if (c == '(' || c == '<') {
      i = rest.find(c == '(' ? ')' : '>', i + 1);
      if (i == std::string::npos) return true;
    } else if (c != ' ' && c != '\t' && c != '\r') {
      return false;
    }
  }
  return true;
}

bool InputDeck::ReplaceLine(int32_t index, const std::string& text, std::string* report) {
  if (index < 0 || index >= lineCount) return false;
  const std::string& old = lines[static_cast<size_t>(index)];
  if (text.size() > kSignificantColumns) {
    if (report) *report = ResText(6321) + old.substr(0, kSignificantColumns);
    return false;
  }
  // Closed here, a card whose rest follows would leave that rest as a
  // stray card that no reader takes.
  if (ClosesCard(old) != ClosesCard(text)) {
    if (report) *report = ResText(6330) + old.substr(0, kSignificantColumns);
    return false;
  }
  // Only a comment may follow the card on its line: a card begun behind
  // its ';' ("3. 1. ;1" over the next line) would be lost or cut apart.
  if (!OnlyCommentsAfterCard(old)) {
    if (report) *report = ResText(6332) + old.substr(0, kSignificantColumns);
    return false;
  }
  lines[static_cast<size_t>(index)] = text;
  return true;
}

int32_t InputDeck::ChangeElementValue(int32_t type, float length, float field, float fourth,
                                      const std::string& label) {
  std::vector<ScannedField> f;
  for (; cursor < lineCount; ++cursor) {
    int32_t lineType = CardType(lines[static_cast<size_t>(cursor)]);
    bool candidate = false;
    float x = fourth;
    ScannedField token;
    if (lineType == 4 || lineType == 5 || lineType == 18) {
      candidate = ReadLine(cursor, 6076, &f) >= 5;
      if (candidate) {
        x = static_cast<float>(f[3].value);
        token = f[4];
      }
    } else if (lineType == 19) {
      candidate = ReadLine(cursor, 6084, &f) >= 4;
      if (candidate) token = f[3];
    }
    if (!candidate) continue;
    float l = static_cast<float>(f[1].value);
    const std::string word = LabelWord(lines[static_cast<size_t>(cursor)], token);
    std::string cardLabel = LabelName(word);
    if (cardLabel != label || lineType != type || !(std::fabs(l - length) < 1e-6f) ||
        !(std::fabs(x - fourth) < 1e-6f))
      continue;
    std::string text;
    StartCard(text, f[0]);
    AppendDeckValue(text, l);
    AppendDeckValue(text, field);
    if (lineType != 19) AppendDeckValueFormat(text, ResText(6088), x);
    EndDeckLineWithWord(text, word);
    // A card too long to be written is left as it stands: nothing changed.
    return ReplaceLine(cursor, text, nullptr) ? 1 : 0;
  }
  return 0;
}

bool InputDeck::WriteDeck(std::string* error) {
  if (!HasText()) {
    if (error) *error = "the deck could not be read";
    return false;
  }
  if (!textfile::WriteLines(path, lines, error)) return false;
  // The file on disk is now this deck's own.
  readStamp = textfile::StampOf(path);
  return true;
}
