#include "SequenceEditor.h"

#include <cstdio>
#include <cstdlib>
#include <istream>
#include <ostream>
#include <utility>

#include "DeckLine.h"
#include "MakeUpdateCard.h"
#include "CharacterSet.h"
#include "ParseCode.h"
#include "TextFile.h"
#include "ToolConsole.h"

namespace seqed {

namespace {

constexpr int kMaxLabels = 20;     // per label list
constexpr int kMaxTypedLines = 20;  // per new sequence
constexpr size_t kCommandWidth = 12;
constexpr size_t kLabelWidth = 4;
constexpr size_t kTitleEnd = 132;  // last written column

const char kLinePrompt[] = "  Enter entire arbitrary line:           ";

std::string Num(int value, int width) {
  char text[24];
  std::snprintf(text, sizeof text, "%*d", width, value);
  return text;
}

bool IsBlank(const std::string& text) { return text.find_first_not_of(' ') == std::string::npos; }

// Inserts "*PLOT*" behind the title's opening delimiter in `column`; the
// rest of the line moves right (Write cuts a title that then passes column
// 132).
void MarkTitle(std::string& line, int column) { line.insert(static_cast<size_t>(column), "*PLOT*"); }

// The text of a title line as written: its first 132 columns, with the
// delimiter put in column 132 when the title reaches it. True when text
// was lost.
bool CutTitle(std::string& line, int column) {
  char delimiter = line[column - 1];
  bool lost = line.find_first_not_of(' ', kTitleEnd) != std::string::npos;
  char& last = line[kTitleEnd - 1];
  if (last != ' ' && last != delimiter) {
    last = delimiter;
    lost = true;
  }
  line.resize(kTitleEnd);
  return lost;
}

}  // namespace

SequenceEditor::SequenceEditor(std::istream& in, std::ostream& out, Writer writer)
    : in_(in), out_(out), writer_(std::move(writer)) {}

std::string SequenceEditor::Ask(const char* prompt, size_t width) {
  out_ << prompt << std::flush;
  std::string line;
  if (!std::getline(in_, line)) {
    out_ << '\n';
    throw EndOfInput{};
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  // Padded, never cut: what lies past `width` is the caller's to refuse.
  return PadTo(line, width);
}

void SequenceEditor::Say(const std::string& text) { out_ << text << '\n'; }

int SequenceEditor::FailStart(const char* message) {
  // Its console stays until a key is pressed (main).
  Say(message);
  out_.flush();
  return toolconsole::kDeckNotRead;
}

int SequenceEditor::Run(const std::string& deckPath) {
  path_ = deckPath;
  std::vector<std::string> lines;
  guard_.Take(path_);
  if (!textfile::ReadLines(path_, lines)) return FailStart(" Beamline input_file (FOR001.DAT) not found.");
  switch (table_.Load(lines)) {
    case SequenceTable::LoadResult::kOk: break;
    case SequenceTable::LoadResult::kNoSentinel: return FailStart(" No SENTINEL card found");
    case SequenceTable::LoadResult::kOneSentinel: return FailStart(" Only one SENTINEL card found.");
    case SequenceTable::LoadResult::kTooManyLines: return FailStart(" More than 1000 lines in Input_file.");
    case SequenceTable::LoadResult::kTooManySections: return FailStart(" More than 20 SENTINEL cards found.");
  }
  table_.RemovePlotMark();
  Summary();
  try {
    for (;;) {
      std::string command = Ask(" >Enter code or press HELP : ", kCommandWidth);
      char c = command[0];
      std::string rest = command.substr(1);
      if (c == 'h' || c == 'H') {
        Help();
      } else if (command.find_first_not_of(' ', kCommandWidth) != std::string::npos) {
        // Cut to its 12 columns, it could name other numbers than typed.
        Nonsense();
      } else if (c == 'P' || c == 'p') {
        Print(command);
      } else if (c == 'a' || c == 'A' || c == 'd' || c == 'D') {
        Activate(command, c == 'a' || c == 'A');
      } else if (IsBlank(command)) {
        // A write that failed or was declined leaves the edits here.
        if (Write()) return toolconsole::kDone;
      } else if ((c == 'S' || c == 's') && IsBlank(rest)) {
        out_ << '\n';
        Summary();
      } else if ((c == 'Q' || c == 'q') && IsBlank(rest)) {
        // Quitting after a write that failed leaves the edits unwritten.
        return writeFailed_ ? toolconsole::kDeckNotWritten : toolconsole::kDone;
      } else {
        Numeric(command);
      }
    }
  } catch (const EndOfInput&) {
    // Nothing was written, and no one asked to quit.
    return toolconsole::kInputEnded;
  }
}

void SequenceEditor::Summary() {
  int n = table_.SectionCount();
  if (n > 2) {
    Say(" Input_file contains" + Num(n - 1, 3) + " sequences.");
    ReportDeactivated();
  } else {
    Say(" Input_file contains only basic sequence,");
    Say(" No fit_sequence found");
  }
}

void SequenceEditor::ReportDeactivated() {
  int n = table_.SectionCount();
  if (n <= 2) return;
  std::string list;
  int count = 0;
  for (int k = 2; k <= n - 1; ++k) {
    if (DeactivatedForSummary(k)) {
      list += Num(k, 2) + ",";
      ++count;
    }
  }
  if (count == n - 2)
    Say(" All Fit-Sequences are deactivated.");
  else if (count == 0)
    Say(" All Fit-Sequences are activated.");
  else
    Say(" Deactivated Sequences are: " + list);
}

void SequenceEditor::Help() {
  static const char* const kHelp[] = {
      " Input codes are:",
      " Entering:  1         Insert first fit_sequence if none found yet",
      "            NR        Insert new sequence after sequence number NR",
      "            NR,MR     Insert lines in sequence NR after line MR",
      "           -NR        Delete sequence number NR",
      "            NR,-MR    Delete line MR in sequence NR",
      "            NR,-MR:LR Delete lines MR through LR in sequence NR",
      "            DK        Deactivate Sequence K (Indicator = -9)",
      "            AK        Activate Sequence K (Indicator = -1)",
      "            P         Print all fit_sequences on screen",
      "            PK        Print sequence K on screen",
      "            PK,L      Print window of sequence K, line L centred",
      "            S         Print number of sequences on screen",
      "            Q         Quit",
      "            <CR>      Exit, write new FOR001.DAT",
  };
  out_ << '\n';
  for (const char* line : kHelp) Say(std::string(" ") + line);
}

void SequenceEditor::Print(const std::string& command) {
  std::string text = command;
  text[0] = ' ';
  CommandCode code = ParseCode(text);
  if (code.error) return Nonsense();
  int n = table_.SectionCount();
  // P alone prints them all; "P0" names no sequence.
  if (IsBlank(text)) {
    NoFitSequenceNote();
    for (int k = 2; k <= n - 1; ++k) PrintSection(k);
  } else if (code.nr < 1 || code.nr > n - 1) {
    SequenceNotAllowed(code.nr);
  } else {
    NoFitSequenceNote();
    if (code.comma)
      PrintWindow(code.nr, code.mr);
    else
      PrintSection(code.nr);
  }
}

void SequenceEditor::Activate(const std::string& command, bool activate) {
  std::string text = command;
  text[0] = ' ';
  CommandCode code = ParseCode(text);
  if (code.error || code.comma) return Nonsense();
  int k = code.nr;
  if (k < 2 || k > table_.SectionCount() - 1) return SequenceNotAllowed(k);
  // Only the indicator itself changes: "-1" or "-9" as a whole token, never
  // the same characters inside a title or a card.
  std::string& line = table_.Line(IndicatorLine(k));
  size_t start = line.find_first_not_of(' ');
  bool found = false;
  if (start != std::string::npos && start < 10) {
    size_t end = line.find(' ', start);
    std::string token = line.substr(start, end - start);
    if (token == "-1" || token == "-9") {
      line[start + 1] = activate ? '1' : '9';
      found = true;
    }
  }
  if (!found)
    Say(" Sequence #" + Num(k, 3) + " has no indicator line");
  else
    Say(" Sequence #" + Num(k, 3) + (activate ? " activated" : " deactivated"));
}

void SequenceEditor::Numeric(const std::string& command) {
  CommandCode code = ParseCode(command);
  if (code.error) return Nonsense();
  int n = table_.SectionCount();
  int nr = code.nr;
  if (nr >= n || nr == -1 || nr == 0 || nr <= -n) {
    SequenceNotAllowed(nr);
  } else if (nr <= -2) {
    table_.DeleteSection(-nr);
    Say(" Sequence #" + Num(-nr, 3) + " deleted");
  } else if (!code.comma) {
    NewSequence(nr);
  } else if (code.mr >= 0) {
    InsertLines(nr, code.mr);
  } else {
    int count = code.lr == 0 ? 1 : std::abs(code.lr) - std::abs(code.mr) + 1;
    if (count < 1) return Nonsense();
    DeleteLines(nr, -code.mr, count);
  }
}

void SequenceEditor::NewSequence(int after) {
  static const char* const kLabelPrompts[] = {
      "  Enter Label of Fit to be activated:    ",
      "  Enter Label of Fit to be deactivated:  ",
      "  Enter Label of Quad to be activated:   ",
      "  Enter Label of Quad to be deactivated: ",
  };
  if (table_.SectionCount() >= SequenceTable::kMaxSections) return Say(" No room for another sequence.");
  // The indicator and the SENTINEL line need room before anything is asked.
  int room = SequenceTable::kMaxLines - table_.LineCount() - 2;
  if (room < 0) return Say(" No room for more lines.");
  std::vector<std::string> section{" -1"};
  bool full = false;
  for (int list = 1; list <= 4 && !full; ++list) {
    for (int count = 0;;) {
      if (count == kMaxLabels) {
        Say(" No room for more labels in this list.");
        break;
      }
      if (room == 0) {
        Say(" No room for more lines.");
        full = true;
        break;
      }
      std::string label = TrimRight(Ask(kLabelPrompts[list - 1], SequenceTable::kWidth));
      if (label.empty()) break;
      // The label goes between slashes into an update card that the engine
      // and KEYED32 must read back: checked as KEYED32 checks typed labels.
      if (label.size() > kLabelWidth) {
        Say(" Label longer than 4 characters, try again");
        continue;
      }
      if (!deck::IsWritableLabel(label)) {
        Say(" A label may not hold / ' \" # $ = ; ( or control characters, try again");
        continue;
      }
      section.push_back(MakeUpdateCard(list, label));
      ++count;
      --room;
    }
  }
  for (int count = 0; !full; ++count) {
    if (count == kMaxTypedLines || room == 0) {
      Say(" No room for more lines.");
      break;
    }
    std::string line = Ask(kLinePrompt, SequenceTable::kWidth);
    if (IsBlank(line)) break;
    if (!TypedLineFits(line)) {
      --count;
      continue;
    }
    section.push_back(line);
    --room;
  }
  section.push_back(" SENTINEL");
  table_.InsertSection(after, section);
  PrintSection(after + 1);
}

void SequenceEditor::InsertLines(int section, int after) {
  // The head of a section (the basic sequence's title and indicator, a fit
  // sequence's title and indicator) stays in front: the readers find it
  // there. Only a title may go in front of an untitled fit sequence.
  int head = HeadLength(section);
  bool titleSlot = section > 1 && head == 1 && after == 0;
  if (after > table_.Length(section) - 1 || (after < head && !titleSlot)) return LineNotAllowed(after);
  int inserted = 0;
  for (;;) {
    if (table_.LineCount() >= SequenceTable::kMaxLines) {
      Say(" No room for more lines.");
      break;
    }
    std::string line = Ask(kLinePrompt, SequenceTable::kWidth);
    if (IsBlank(line)) break;
    if (!TypedLineFits(line)) continue;
    if (after + inserted < HeadLength(section)) {
      size_t first = line.find_first_not_of(' ');
      if (inserted > 0 || line[first] != '/') {
        Say(" Only a title line (/.../) may stand before the indicator, try again");
        continue;
      }
    }
    table_.InsertLine(section, after + inserted, line);
    ++inserted;
  }
  NoFitSequenceNote();
  PrintWindow(section, after + (inserted + 1) / 2);
}

void SequenceEditor::DeleteLines(int section, int from, int count) {
  // The whole range is checked before anything goes; a section's indicator
  // (and the basic sequence's title) cannot go: a sequence goes whole (-NR).
  if (from + count - 1 >= table_.Length(section)) return LineNotAllowed(from);
  int head = HeadLength(section);
  int keptFrom = section == 1 ? 1 : head;
  if (from <= head && from + count - 1 >= keptFrom) return LineNotAllowed(from < keptFrom ? keptFrom : from);
  for (int i = 0; i < count; ++i) table_.DeleteLine(section, from);
  NoFitSequenceNote();
  PrintWindow(section, from - 1);
}

bool SequenceEditor::TypedLineFits(const std::string& line) {
  if (line.find_first_not_of(' ', kTitleEnd) != std::string::npos) {
    // The line-oriented readers take a card from one line of 132 columns.
    Say(" A line may hold at most 132 characters, try again");
    return false;
  }
  if (deck::HoldsControlCharacter(line, true)) {
    // Ctrl-Z would end the deck's text there; the others no reader takes.
    Say(" A line may not hold control characters, try again");
    return false;
  }
  if (!SequenceTable::IsSentinel(line)) return true;
  // It would end the sequence in the deck, though not in the table.
  Say(" SENTINEL lines are set by the program, try again");
  return false;
}

bool SequenceEditor::Write() {
  std::vector<std::string> lines = table_.Lines();
  int n = table_.SectionCount();
  int plotted = 1;
  for (int k = n - 1; k >= 2; --k) {
    if (!DeactivatedForWriting(k)) {
      plotted = k;
      break;
    }
  }
  int cautions = 0;
  int title = 0;
  if (plotted == 1) {
    // The basic sequence's title is its line 1; without a delimiter there it
    // stays as it is, since a line in front of it would take its place.
    if (TitleColumn(lines[0])) title = 1;
  } else {
    title = TitleLineForWriting(plotted);
  }
  if (title) {
    // A second mark of a deck that held two stays the one mark.
    std::string& line = lines[title - 1];
    int column = TitleColumn(line);
    if (line.compare(column, 6, "*PLOT*") != 0) MarkTitle(line, column);
    ReportDeactivated();
  } else if (plotted != 1) {
    // The deck must stay readable by this program.
    if (table_.LineCount() >= SequenceTable::kMaxLines) {
      Say(" No room for the line /*PLOT*/, FOR001.DAT not modified.");
      return false;
    }
    lines.insert(lines.begin() + (table_.First(plotted) - 1), FitTo(" /*PLOT*/", SequenceTable::kWidth));
  }

  std::vector<std::string> written;
  written.reserve(lines.size());
  for (auto& line : lines) {
    // A title holds at most 132 characters and cannot go on to another
    // line: it is cut there, with a caution. Every other line is written
    // whole, as it was read or typed.
    if (int column = TitleColumn(line)) {
      if (CutTitle(line, column)) ++cautions;
    }
    std::string text = TrimRight(line);
    written.push_back(text.empty() ? " " : text);
  }
  // Another program's save since the deck was read is kept unless the user says otherwise.
  if (!guard_.MayReplace(in_, out_)) return false;
  std::string error;
  if (!writer_(path_, written, &error)) {
    out_ << toolconsole::ShownMessage("FOR001.DAT not modified: " + error);
    writeFailed_ = true;
    return false;
  }
  Say(" FOR001.DAT modified.");
  for (int i = 0; i < cautions; ++i) Say(" Caution, title_card truncated.");
  return true;
}

void SequenceEditor::PrintSection(int section) { PrintRange(section, 1, table_.Length(section)); }

void SequenceEditor::PrintRange(int section, int from, int to) {
  out_ << '\n';
  Say(" *** Sequence #" + Num(section, 3) + " ***");
  for (int line = from; line <= to; ++line)
    Say(" #" + Num(line, line >= 100 ? 3 : 2) + "  " + TrimRight(table_.At(section, line)));
}

void SequenceEditor::PrintWindow(int section, int centre) {
  int length = table_.Length(section);
  if (length <= 11) return PrintSection(section);
  int from = centre - 5;
  if (from < 1) from = 1;
  if (from > length - 10) from = length - 10;
  PrintRange(section, from, from + 10);
}

void SequenceEditor::NoFitSequenceNote() {
  if (table_.SectionCount() <= 2) Say(" No fit_sequence found");
}

void SequenceEditor::Nonsense() { Say(" Input doesn't make sense, try again or consult HELP feature."); }

void SequenceEditor::SequenceNotAllowed(int number) { Say(" Sequence #" + Num(number, 3) + " not allowed"); }

void SequenceEditor::LineNotAllowed(int number) { Say(" Line #" + Num(number, 3) + " not allowed"); }

int SequenceEditor::HeadLength(int section) const {
  return section == 1 ? 2 : IndicatorLine(section) - table_.First(section) + 1;
}

int SequenceEditor::IndicatorLine(int section) const {
  // Where the engine finds it: past blank lines, a title line and the
  // blank lines after it.
  int line = table_.First(section);
  const int last = table_.Last(section);
  auto blank = [this](int n) { return TrimRight(table_.Line(n)).empty(); };
  while (line < last && blank(line)) ++line;
  if (HoldsTitleDelimiter(table_.Line(line)) && line < last) {
    ++line;
    while (line < last && blank(line)) ++line;
  }
  return line;
}

bool SequenceEditor::DeactivatedForSummary(int section) const {
  return HoldsStartingIn(table_.Line(IndicatorLine(section)), "-9", 1, 10);
}

int SequenceEditor::TitleLineForWriting(int section) const {
  for (int n = 1; n <= 5 && n <= table_.Length(section); ++n) {
    const std::string& line = table_.At(section, n);
    size_t first = line.find_first_not_of(' ');
    if (first == std::string::npos || first >= 10) continue;
    return IsTitleDelimiter(line[first]) ? table_.First(section) + n - 1 : 0;
  }
  return 0;
}

bool SequenceEditor::DeactivatedForWriting(int section) const {
  int title = TitleLineForWriting(section);
  int from = title ? title + 1 : table_.First(section);
  for (int line = from; line < from + 4 && line <= table_.Last(section); ++line)
    if (HoldsStartingIn(table_.Line(line), "-9", 1, 10)) return true;
  return false;
}

}  // namespace seqed
