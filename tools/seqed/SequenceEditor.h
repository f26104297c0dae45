// The fit-sequence editor's console dialogue: reads the deck, takes the
// user's commands and writes the deck back on the Enter key alone.
#pragma once
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "OverwriteGuard.h"
#include "SequenceTable.h"

namespace seqed {

class SequenceEditor {
 public:
  // Writes the deck's lines as a whole; false (with a reason) when the old
  // deck was left in place.
  using Writer = std::function<bool(const std::string& path, const std::vector<std::string>& lines,
                                    std::string* error)>;

  SequenceEditor(std::istream& in, std::ostream& out, Writer writer);

  // The whole program on the deck at `deckPath`; returns the exit code.
  int Run(const std::string& deckPath);

 private:
  struct EndOfInput {};

  std::string Ask(const char* prompt, size_t width);
  void Say(const std::string& text);
  int FailStart(const char* message);

  void Summary();
  void ReportDeactivated();
  void Help();
  void Print(const std::string& command);
  void Activate(const std::string& command, bool activate);
  void Numeric(const std::string& command);
  void NewSequence(int after);
  void InsertLines(int section, int after);
  void DeleteLines(int section, int from, int count);
  bool Write();

  void PrintSection(int section);
  void PrintRange(int section, int from, int to);
  void PrintWindow(int section, int centre);
  void NoFitSequenceNote();
  void Nonsense();
  void SequenceNotAllowed(int number);
  void LineNotAllowed(int number);

  // The line the summary and activation look at, the indicator where the
  // engine reads it: the section's first line that is not blank, or, when
  // that holds a title delimiter, the next one that is not blank.
  int IndicatorLine(int section) const;
  // Lines in front of the section's cards that stay there: the basic
  // sequence's title and indicator, a fit sequence's title (if any) and
  // indicator.
  int HeadLength(int section) const;
  // False (and says why) for a typed line that would break the deck.
  bool TypedLineFits(const std::string& line);
  bool DeactivatedForSummary(int section) const;
  // The title line found in the first five lines of a section (absolute
  // line number), 0 when the section has none.
  int TitleLineForWriting(int section) const;
  bool DeactivatedForWriting(int section) const;

  std::istream& in_;
  std::ostream& out_;
  Writer writer_;
  std::string path_;
  textfile::OverwriteGuard guard_;
  bool writeFailed_ = false;  // a write failed; the edits are not in the deck
  SequenceTable table_;
};

}  // namespace seqed
