/*
 * Runs the interactive keyword editor over the deck file FOR001.DAT found under a path prefix. Run
 * loads the deck, builds the keyword table from it and loops in KeywordMenu, which lists cards of
 * a chosen type and edits them by input codes, or edits the title, the ray count, or a magnet's
 * field through calibration records. ListType and ListMagnets fill the shown list and magnets_,
 * whose 1-based line numbers the following edits address, and each edited element is noted in
 * edits_. The dialogue ends by throwing ProgramExit, whose code Run returns.
 */
#include "KeywordEditor.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <istream>
#include <ostream>

#include "CharacterSet.h"
#include "DeckReader.h"
#include "DeckWriter.h"
#include "ElementTypeTable.h"
#include "InputCode.h"
#include "TextFile.h"
#include "ToolConsole.h"
#include "ValueForm.h"

namespace keyed {

KeywordEditor::KeywordEditor(std::istream& in, std::ostream& out) : in_(in), out_(out) {}

// The menu loop has no way out but a throw, so a ProgramExit's code is the result; output is
// flushed first so the last messages are shown.
int KeywordEditor::Run(const std::string& prefix) {
  path_ = prefix + "FOR001.DAT";
  try {
    KeywordMenu();
  } catch (const ProgramExit& exit) {
    out_.flush();
    return exit.code;
  }
  return toolconsole::kDone;
}

void KeywordEditor::Print(const std::string& line) { out_ << line << '\n'; }

// Flushes without a newline, so the answer is typed on the prompt's line.
void KeywordEditor::Prompt(const std::string& text) { out_ << text << std::flush; }

// Reads one line, drops a trailing carriage return, cuts it to width and, when pad is set, fills
// it with blanks to exactly width characters, so a padded answer can compare equal to a padded
// keyword table entry.
std::string KeywordEditor::ReadAnswer(size_t width, bool pad) {
  std::string line;
  if (!std::getline(in_, line)) {
    // No answer will come: end without touching the deck.
    out_ << '\n';
    throw ProgramExit{toolconsole::kInputEnded};
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line.size() > width) line.resize(width);
  if (pad) line.resize(width, ' ');
  return line;
}

void KeywordEditor::LoadInputFile() {
  // The probe only separates a missing file from one that exists but cannot be read; each gets its
  // own message and the same exit code.
  std::FILE* probe = std::fopen(path_.c_str(), "rb");
  if (!probe) {
    // Its console stays until a key is pressed (main).
    Print(" FOR001.DAT not found");
    throw ProgramExit{toolconsole::kDeckNotRead};
  }
  std::fclose(probe);
  std::vector<std::string> lines;
  // The guard takes the path before the lines are read; SaveInputFile asks it with MayReplace
  // before overwriting.
  guard_.Take(path_);
  if (!textfile::ReadLines(path_, lines)) {
    Print(" FOR001.DAT read error");
    throw ProgramExit{toolconsole::kDeckNotRead};
  }
  deck::DeckReaderLimits limits;
  limits.maxElements = kMaxElements;
  limits.maxValues = kMaxValues;
  deck::DeckReadResult result = deck::ReadDeck(lines, limits, &deck_);
  // Reader messages are shown before the status is checked, so they appear even when the deck is
  // refused.
  for (const auto& message : result.messages) Print(message);
  if (result.status == deck::DeckReadResult::EndOfFile) {
    Print(" FOR001.DAT EOF encountered");
    throw ProgramExit{toolconsole::kDeckNotRead};
  }
  if (result.status == deck::DeckReadResult::ScanError) {
    Print(" error in FOR001.DAT");
    throw ProgramExit{toolconsole::kDeckNotRead};
  }
}

void KeywordEditor::SaveInputFile() {
  Prompt(" Updating FOR001.DAT [Y/N] ? ");
  // Any answer but N or n, a blank one included, goes on to save.
  std::string answer = ReadAnswer(1);
  // Ending after a save that failed leaves the edits unwritten: not done as asked.
  if (answer[0] == 'N' || answer[0] == 'n')
    throw ProgramExit{writeFailed_ ? toolconsole::kDeckNotWritten : toolconsole::kDone};
  // Another program's save since the deck was read is kept unless the user
  // says otherwise; the dialogue goes on with the edits, so that nothing
  // typed is lost.
  if (!guard_.MayReplace(in_, out_)) return;
  std::string error;
  if (!textfile::WriteLinesKeepingTail(path_, deck::WriteDeckLines(deck_), &error)) {
    // The edits stay: the deck may be made writable and saved again, or
    // the dialogue ended without them.
    out_ << toolconsole::ShownMessage("FOR001.DAT not written: " + error);
    // Noted so that a later N ends with kDeckNotWritten; a later successful save throws kDone
    // instead.
    writeFailed_ = true;
    return;
  }
  Print(" new FOR001.DAT written");
  throw ProgramExit{toolconsole::kDone};
}

namespace {
const float kDefaultBendAperture = 100.0f;
const deck::CalibrationMatchRule kMatchRule{0.001f, deck::LabelCompare::FixedField};

// Prints two doubles into a 256-character buffer; longer text is cut off by snprintf.
std::string Formatted(const char* format, double a, double b) {
  char text[256];
  std::snprintf(text, sizeof text, format, a, b);
  return text;
}

// Why a magnet's field has no setting in a calibration listing.
std::string NoSettingNote(const deck::CalibrationRecord& record, deck::Conversion status) {
  if (status == deck::Conversion::NotANumber) return "  field is no number";
  float lowest = 0, highest = 0;
  deck::FieldReach(record, &lowest, &highest);
  return Formatted("  field beyond the calibration curve (%.3f to %.3f kG)", lowest, highest);
}

// The settings a record covers, in DAC values or in amperes.
std::string SettingRange(const deck::CalibrationRecord& record, bool amperes) {
  const double largest = deck::LargestDac(record);
  if (!amperes) return Formatted("%.0f to %.0f", -largest, largest);
  // Amperes scale the DAC reach by |p6/p7|: a reach of 2000 with p6/p7 = -0.05 gives "-100.000 to
  // 100.000 A".
  const double amps = largest * std::fabs(record.p6 / record.p7);
  return Formatted("%.3f to %.3f A", -amps, amps);
}

bool IsNumberAnswer(const std::string& answer, int32_t* number) {
  std::string text = deck::TrimRight(answer);
  // Only one or two digits pass; "0" passes as a number, and SelectType then rejects it by range,
  // so it reaches the title branch.
  if (text.empty() || text.size() > 2) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  // "05" is no type number: the number must be written as the type is.
  int32_t n = std::stoi(text);
  if (std::to_string(n) != text) return false;
  *number = n;
  return true;
}

bool BeginsWith(const std::string& answer, const char* prefix) {
  return answer.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

bool Is(const std::string& answer, const char* word) { return deck::TrimRight(answer) == word; }

}  // namespace

void KeywordEditor::SetUpKeywordTable() {
  // Indexed by type code: entry 0 is TITLE and entry t names type t; the last three are blank
  // unless the deck is Zembra.
  static const char* const kWords[] = {
      "TITLE", "BEAM", "EDGE", "DRIFT", "BEND", "QUAD", "UPDAT", "SHIFT", "TOLER", "REPEAT",
      "FIT", "ACCEL", "CORR", "IO", "MATRIX", "UNITS", "SPEC", "SEC", "SEXT", "SOLO",
      "ROT", "WIEN", "SPACE", "RFCAV", "LDREG", "COMBIN", "QDAC", "BDAC", "", "", ""};
  bool zembra = deck_.IsZembra();
  keywords_.clear();
  // Each word is padded to 6 so it compares equal to a padded 6-character answer; blank entries
  // become six blanks.
  for (const char* word : kWords) keywords_.push_back(deck::PadRight(word, 6));
  // Zembra decks and decks with slitFlag set call type 6 SLIT instead of UPDAT.
  if (zembra || deck_.slitFlag) keywords_[6] = deck::PadRight("SLIT", 6);
  if (zembra) {
    keywords_[27] = deck::PadRight("ExB", 6);
    keywords_[28] = deck::PadRight("RAYS", 6);
    keywords_[29] = deck::PadRight("KOLSPZ", 6);
    keywords_[30] = deck::PadRight("dE/dx", 6);
  }
}

void KeywordEditor::KeywordMenu() {
  LoadInputFile();
  SetUpKeywordTable();
  Print(" ");
  bool zembra = deck_.IsZembra();
  for (;;) {
    Prompt(" Keyword or HELP<CR>  ");
    std::string answer = UppercaseKeyword(ReadAnswer(6));
    int32_t type = 0;
    // Order matters: any answer starting with H asks for help, and a blank first character saves,
    // before any keyword is tried.
    if (answer[0] == 'H') {
      ShowKeywordHelp();
    } else if (answer[0] == ' ') {
      SaveInputFile();
    } else if (Is(answer, "QAMP") || Is(answer, "BAMP") || BeginsWith(answer, "26") ||
               Is(answer, "QDAC") || (!zembra && (Is(answer, "27") || Is(answer, "BDAC")))) {
      CalibrationCommand(answer);
    } else if (zembra && (Is(answer, "RAYS") || BeginsWith(answer, "28"))) {
      EditRayCount();
    } else if (SelectType(answer, &type)) {
      ListAndEdit(type, answer);
    } else if (Is(answer, "0") || Is(answer, "TITLE")) {
      EditTitle();
    } else {
      Print(" Illegal keyword, try again");
    }
  }
}

bool KeywordEditor::SelectType(const std::string& answer, int32_t* type) const {
  int32_t number = 0;
  // Type numbers 1 to 29 are accepted even when their table entry is blank.
  if (IsNumberAnswer(answer, &number) && number >= 1 && number <= 29) {
    *type = number;
    return true;
  }
  // Blank table entries are skipped so that an all-blank answer never selects them.
  for (int32_t t = 1; t <= 29; ++t) {
    if (keywords_[t] != "      " && answer == keywords_[t]) {
      *type = t;
      return true;
    }
  }
  // These codes are matched as prefixes of the answer, so "50" and "500" both give 50.
  for (int32_t t : {50, 51, 52, 60}) {
    if (BeginsWith(answer, std::to_string(t).c_str())) {
      *type = t;
      return true;
    }
  }
  return false;
}

size_t KeywordEditor::ListType(int32_t type, const std::string& answer,
                               std::vector<size_t>* shown, size_t* editable) {
  shown->clear();
  size_t lastShown = 0;
  for (size_t e = 0; e < deck_.elements.size(); ++e) {
    const deck::Card& card = deck_.elements[e].card;
    if (card.TypeCode() != type) continue;
    // The table's field count is cut for short cards: a type 6 or 16 card with field 4 zero and
    // three written fields shows three, a type 1 card with field 9 zero shows nine, and no card
    // shows more than it holds.
    size_t fields = static_cast<size_t>(deck::ElementTypeTable::FieldCount(type));
    if ((type == 6 || type == 16) && card.Field(4) == 0.0f && deck::WrittenFieldCount(card) == 3) fields = 3;
    if (type == 1 && card.FieldCount() >= 9 && card.Field(9) == 0.0f) fields = 9;
    if (card.FieldCount() < fields) fields = card.FieldCount();
    // Field 1 is not listed, so a card with 5 fields shows fields 2 to 5 as 4 values; editable
    // keeps the count of the last card listed.
    lastShown = fields ? fields - 1 : 0;
    if (shown->empty()) Print(" ");
    shown->push_back(e);
    Print(FormatListingLine(card, shown->size(), answer, lastShown));
  }
  *editable = lastShown;
  // Type 1 allows positions up to 7, and type 6 in a Zembra deck up to 4, whatever was listed.
  if (type == 1) *editable = 7;
  if (type == 6 && deck_.IsZembra()) *editable = 4;
  return shown->size();
}

// An answer starting with H or h shows the given help and asks again; an empty or all-blank answer
// returns false and ends the caller's edit loop.
bool KeywordEditor::NextEditInput(size_t width, void (KeywordEditor::*help)(), std::string* input) {
  for (;;) {
    Prompt(" Input or HELP<CR>  ");
    *input = ReadAnswer(width, false);
    if (input->empty() || (input->front() != 'H' && input->front() != 'h'))
      return input->find_first_not_of(' ') != std::string::npos;
    (this->*help)();
  }
}

bool KeywordEditor::ReportedInputError(InputCodeStatus status) {
  if (status == InputCodeStatus::IncorrectRange) Print(" Incorrect range, try again");
  else if (status == InputCodeStatus::WrongFormat) Print(" Wrong input format, try again");
  else return false;
  return true;
}

void KeywordEditor::ListAndEdit(int32_t type, const std::string& answer) {
  std::vector<size_t> shown;
  size_t editable = 0;
  if (ListType(type, answer, &shown, &editable) == 0) {
    Print(" No elements of this type found");
    return;
  }
  Print(" ");
  size_t changes = 0;
  std::string input;
  while (NextEditInput(100, &KeywordEditor::ShowInputCodeHelp, &input)) {
    InputCode code;
    // The semicolon must stand within the first 12 characters of an answer of up to 100.
    InputCodeStatus status = ParseInputCode(input, 12, &code);
    if (status == InputCodeStatus::Ok) status = CheckInputCodeRange(code, shown.size(), editable);
    if (ReportedInputError(status)) continue;
    // Position 0 names the label; the entries, padded to 4, replace it on every line from I1 to
    // I2.
    if (code.i3 == 0) {
      std::string label = deck::PadRight(code.entries, 4);
      // A delimiter, ';' or '(' in a label would make the deck unreadable.
      if (!deck::IsWritableLabel(label)) {
        Print(" Wrong input format, try again");
        continue;
      }
      for (int32_t line = code.i1; line <= code.i2; ++line) {
        deck_.elements[shown[line - 1]].card.label = label;
        edits_.elements.insert(shown[line - 1]);
      }
    } else if (type == 15 && code.i3 == 2) {
      std::string name = deck::PadRight(code.entries, 4);
      for (int32_t line = code.i1; line <= code.i2; ++line) {
        deck::Card& card = deck_.elements[shown[line - 1]].card;
        if (!card.hasUnitName) continue;  // only an existing name is edited
        edits_.elements.insert(shown[line - 1]);
        for (size_t k = 0; k < 4; ++k) {
          if (name[k] != ' ') card.unitName[k] = name[k];
        }
      }
    } else {
      std::vector<float> values;
      if (!ParseEntries(code.entries, &values)) {
        Print(" Wrong input format, try again");
        continue;
      }
      for (int32_t line = code.i1; line <= code.i2; ++line) {
        deck::Card& card = deck_.elements[shown[line - 1]].card;
        edits_.elements.insert(shown[line - 1]);
        for (size_t k = 0; k < values.size(); ++k) {
          size_t position = static_cast<size_t>(code.i3) + k;
          size_t field = position + 1;
          if (position > editable || field > card.FieldCount()) continue;
          if (type == 15 && position == 2) continue;  // the unit name's place
          float v = values[k];
          // A units card without a unit name resets the units: with any class
          // but 0 no reader takes it.
          if (type == 15 && position == 1 && !card.hasUnitName && v != 0.0f) continue;
          // Stored as typed: the value form writes the shortest digits of
          // the float, so no nudge is needed to keep them (and one would
          // show in a small value's exponent form: 0 as 0.2000E-05).
          card.values[field - 1] = v;
        }
      }
    }
    // Counted once per accepted answer, even when every value was dropped; any count relists the
    // type so the new values show.
    ++changes;
  }
  if (changes) ListType(type, answer, &shown, &editable);
}

void KeywordEditor::EditTitle() {
  Print(" ");
  Print(" Title is now :");
  Print(" " + deck::TrimRight(deck_.title));
  for (;;) {
    Print(" Enter new title (D = as is) :");
    // Read unpadded and trimmed, so an empty answer or D keeps the title.
    std::string trimmed = deck::TrimRight(ReadAnswer(132, false));
    if (trimmed.empty() || trimmed == "D") return;
    // The title is written between delimiters: one of them must be free.
    if (deck::HoldsControlCharacter(trimmed, true)) {
      Print(" A title may not hold control characters, try again");
    } else if (!deck::CanBeDelimited(trimmed)) {
      Print(" A title may not hold all of / ' \" # $ =, try again");
    } else {
      deck_.title = trimmed;
      edits_.title = true;
      return;
    }
  }
}

void KeywordEditor::EditRayCount() {
  Print(" ");
  for (;;) {
    char prompt[80];
    std::snprintf(prompt, sizeof prompt, " # of rays =%7d. New entry (D = as is) : ",
                  static_cast<int>(deck_.rayCount));
    Prompt(prompt);
    // A blank answer or D keeps the count; a negative or unreadable number asks again, and 0 is
    // accepted but leaves the count unchanged.
    std::string answer = ReadAnswer(7, false);
    if (deck::TrimRight(answer) == "D" ||
        answer.find_first_not_of(' ') == std::string::npos) {
      return;
    }
    int32_t rays = 0;
    if (!ReadIntegerField(answer, &rays) || rays < 0) {
      Print(" Wrong input format, try again");
      continue;
    }
    if (rays != 0) {
      deck_.rayCount = rays;
      edits_.rayCount = true;
    }
    return;
  }
}

void KeywordEditor::LoadCalibrationFiles() {
  // Set first, so a missing file is reported once and not searched for again on the next command.
  calibrationLoaded_ = true;
  struct File {
    const char* name;
    std::vector<deck::CalibrationRecord>* records;
    bool stopAtBadLine;
  } files[] = {{"QUADS.CAL", &quadRecords_, true}, {"BENDS.CAL", &bendRecords_, false}};
  for (const auto& file : files) {
    std::vector<std::string> lines;
    if (!textfile::ReadLines(file.name, lines)) {
      Print(std::string(" ") + file.name + " not found");
      continue;
    }
    for (const auto& line : lines) {
      deck::CalibrationRecord record;
      if (deck::ParseCalibrationLine(line, &record)) {
        file.records->push_back(record);
      } else if (file.stopAtBadLine) {
        break;
      }
    }
  }
}

size_t KeywordEditor::ListMagnets(bool bends, bool amperes, const std::string& answer) {
  magnets_.clear();
  // The cards are positional, so each walk starts from the deck's defaults.
  int bendMode = 0;
  float bendAperture = kDefaultBendAperture;
  const std::vector<deck::CalibrationRecord>& records = bends ? bendRecords_ : quadRecords_;
  for (size_t e = 0; e < deck_.elements.size(); ++e) {
    const deck::Card& card = deck_.elements[e].card;
    int32_t type = card.TypeCode();
    // Type 13 cards with field 2 at 47 or 48 set bendMode, and bends are listed only while it is
    // 0; a type 16 card with field 2 at 5 sets the aperture for the bends that follow.
    if (type == 13 && card.Field(2) == 47.0f) bendMode = 0;
    if (type == 13 && card.Field(2) == 48.0f) bendMode = 1;
    if (type == 16 && card.Field(2) == 5.0f) bendAperture = card.Field(3);
    if (bends ? (type != 4 || bendMode != 0) : type != 5) continue;
    if (card.FieldCount() < 3) continue;  // a short Zembra card holds no field
    // Quads carry their own aperture in field 4; bends use the last one set by a type 16 card, or
    // kDefaultBendAperture.
    float aperture = bends ? bendAperture : card.Field(4);
    size_t index = deck::FindCalibrationRecord(records, card.label, card.Field(2), aperture,
                                               kMatchRule);
    ListedMagnet magnet{e, index < records.size() ? records[index]
                                                  : deck::DefaultCalibrationRecord()};
    magnets_.push_back(magnet);
    float current = 0;
    int32_t dac = 0;
    // Field 3 holds the magnet's field, converted here to a current and a DAC setting.
    const deck::Conversion status = deck::FieldToExcitation(magnet.record, card.Field(3), &current, &dac);
    char text[160];
    if (status != deck::Conversion::Done) {
      // Stars in the setting's column, and why no setting is shown.
      std::snprintf(text, sizeof text, " #%3d  %s%s%s", static_cast<int>(magnets_.size()),
                    deck::PadRight(answer, 6).c_str(), deck::PadRight(card.label, 4).c_str(),
                    amperes ? " *********" : "*******");
      Print(text + NoSettingNote(magnet.record, status));
      continue;
    }
    if (amperes) {
      std::snprintf(text, sizeof text, " #%3d  %s%s %9.3f", static_cast<int>(magnets_.size()),
                    deck::PadRight(answer, 6).c_str(), deck::PadRight(card.label, 4).c_str(),
                    static_cast<double>(current));
    } else {
      std::snprintf(text, sizeof text, " #%3d  %s%s%7d", static_cast<int>(magnets_.size()),
                    deck::PadRight(answer, 6).c_str(), deck::PadRight(card.label, 4).c_str(),
                    static_cast<int>(dac));
    }
    Print(text);
  }
  return magnets_.size();
}

// A DAC command works on quads unless it is BDAC or 27, so an answer beginning with 26 works on
// quads.
void KeywordEditor::CalibrationCommand(const std::string& answer) {
  bool bends = Is(answer, "BDAC") || Is(answer, "BAMP") || Is(answer, "27");
  bool amperes = Is(answer, "QAMP") || Is(answer, "BAMP");
  if (!calibrationLoaded_) LoadCalibrationFiles();
  Print(" ");
  if (ListMagnets(bends, amperes, answer) == 0) {
    Print(" No element of desired type found");
    return;
  }
  Print(" ");
  size_t changes = 0;
  std::string input;
  while (NextEditInput(30, &KeywordEditor::ShowCalibrationHelp, &input)) {
    InputCode code;
    InputCodeStatus status = ParseInputCode(input, 12, &code);
    // A missing semicolon is a format error here; a semicolon past column 12 stays a range error.
    if (status == InputCodeStatus::IncorrectRange && input.find(';') == std::string::npos) {
      status = InputCodeStatus::WrongFormat;
    }
    // Only the form I;VALUE is allowed: a colon or comma is refused.
    if (status == InputCodeStatus::Ok && (code.hasRange || code.hasPosition)) {
      status = InputCodeStatus::WrongFormat;
    }
    if (status == InputCodeStatus::Ok &&
        (code.i1 < 1 || static_cast<size_t>(code.i1) > magnets_.size())) {
      status = InputCodeStatus::IncorrectRange;
    }
    if (ReportedInputError(status)) continue;
    const ListedMagnet& magnet = magnets_[code.i1 - 1];
    float dac = 0;
    if (amperes) {
      std::vector<float> values;
      // Exactly one value is needed; an empty entry reads as a single 0, so "3;" asks for 0 A on
      // the third magnet.
      if (!ParseEntries(code.entries, &values) || values.size() != 1) {
        Print(" Wrong input format, try again");
        continue;
      }
      dac = deck::CurrentToDac(magnet.record, values[0]);
    } else {
      int32_t value = 0;
      // DAC settings are integers read from the first 10 characters of the entry.
      if (!ReadIntegerField(code.entries.substr(0, 10), &value)) {
        Print(" Wrong input format, try again");
        continue;
      }
      dac = static_cast<float>(value);
    }
    // A setting beyond the record's full scale has no field; the default
    // record takes any value that gives a field the deck can hold.
    float field = 0;
    const deck::Conversion converted = deck::FieldFromSetting(magnet.record, dac, &field);
    if (converted == deck::Conversion::OutsideRange && magnet.record.bounded) {
      Print(" Setting outside " + SettingRange(magnet.record, amperes) + " of the calibration record, try again");
      continue;
    }
    if (converted != deck::Conversion::Done) {
      Print(" Wrong input format, try again");
      continue;
    }
    deck::Card& card = deck_.elements[magnet.element].card;
    // values[2] is field 3, the field ListMagnets converts and shows.
    card.values[2] = field;
    edits_.elements.insert(magnet.element);
    ++changes;
  }
  if (changes == 0) return;
  Print(" ");
  ListMagnets(bends, amperes, answer);
  Print(" ");
}

void KeywordEditor::ShowKeywordHelp() {
  Print(" Keywords for Kalvion/Zembra input-files are:");
  // Four rows print table entries 0 to 8, 9 to 17, 18 to 27 and 28 to 30, blank ones included.
  const size_t rows[][2] = {{0, 8}, {9, 17}, {18, 27}, {28, 30}};
  for (const auto& row : rows) {
    std::string line = " ";
    for (size_t i = row[0]; i <= row[1]; ++i) line += keywords_[i] + " ";
    Print(line);
  }
  Print(" The numbers 0 to 30 (Type-codes) may be used instead.");
  Print(" Use QAMP/BAMP for getting Ampere-settings of quads/bends.");
  Print(" For Zembra the numbers 50, 51, 52 and 60 may also be used.");
  Print(" Press <CR> for new FOR001.DAT (with confirmation) for Exit.");
}

void KeywordEditor::ShowInputCodeHelp() {
  static const char* const kLines[] = {
      "Input codes at this level are :",
      "I1,I2;ENTRY       ENTRY replaces I2th value of line I1.",
      "I1;ENTRY          ENTRY replaces Label of line I1.",
      "I1,I2;ENTRIES     ENTRIES replace values of line I1 starting at position I2.",
      "I1:I2,I3;ENTRY    ENTRY replaces I3th value of lines I1 through I2.",
      "I1:I2;ENTRY       ENTRY replaces Label of lines I1 through I2.",
      "I1:I2,I3;ENTRIES  ENTRIES replace values of lines I1 through I2",
      "                  starting at position I3.",
      "<CR>              Ends input at this level. (Back to keyword selection).",
      "   I1, I2 and I3 (1-3 digit integers) >= 1 together with (: , ;)",
      "   define the range. ENTRIES are 2 to 10 values separated by 1 blank.",
  };
  // Each help line is printed with one leading blank, like the editor's other messages.
  for (const char* line : kLines) Print(std::string(" ") + line);
}

void KeywordEditor::ShowCalibrationHelp() {
  static const char* const kLines[] = {
      "Special input code for Keyword QDAC/BDAC (26/27) :",
      "I;IVAL   IVAL replaces field of Ith Quad/Bend in 2 ways:",
      "         IVAL = DAC-value if Quad/Bend found in QUADS.CAL/BENDS.CAL",
      "         IVAL = Value in Gauss otherwise.",
      "or Keyword QAMP/BAMP :",
      "I;VAL    VAL replaces field of Ith Quad/Bend in 2 ways:",
      "         VAL = Amp-setting if Quad/Bend found in QUADS.CAL/BENDS.CAL",
      "         VAL = Value in kG otherwise.",
      "<CR>     Ends input for QDAC/QAMP/BDAC/BAMP (Back to keyword selection).",
  };
  for (const char* line : kLines) Print(std::string(" ") + line);
}

}  // namespace keyed
