// The deck as a table of lines of at least 133 columns (blank-padded; a
// longer line is kept whole, so that it is written back as it was read),
// cut into sections by SENTINEL lines: section 1 is the basic sequence, sections 2 to n-1 the fit
// sequences, section n the closing SENTINEL line alone. Line numbers are
// counted from 1, in the whole table or within a section.
#pragma once
#include <string>
#include <vector>

namespace seqed {

class SequenceTable {
 public:
  static constexpr size_t kWidth = 133;
  static constexpr int kMaxLines = 1000;
  static constexpr int kMaxSections = 20;

  enum class LoadResult { kOk, kNoSentinel, kOneSentinel, kTooManyLines, kTooManySections };

  // Takes the deck's lines; those after the last SENTINEL line are dropped,
  // since they belong to no section and are never written back. The closing
  // section is the first one that holds nothing but its SENTINEL line (the
  // deck's end for its readers), with whatever follows it up to the last
  // SENTINEL line.
  LoadResult Load(const std::vector<std::string>& fileLines);

  int SectionCount() const { return static_cast<int>(ends_.size()); }
  int LineCount() const { return static_cast<int>(lines_.size()); }
  int First(int section) const { return section == 1 ? 1 : ends_[section - 2] + 1; }
  int Last(int section) const { return ends_[section - 1]; }
  int Length(int section) const { return Last(section) - First(section) + 1; }

  const std::vector<std::string>& Lines() const { return lines_; }
  const std::string& Line(int number) const { return lines_[number - 1]; }
  std::string& Line(int number) { return lines_[number - 1]; }
  // Line n of a section.
  const std::string& At(int section, int n) const { return Line(First(section) + n - 1); }
  std::string& At(int section, int n) { return Line(First(section) + n - 1); }

  // Inserts the text as line after+1 of the section.
  void InsertLine(int section, int after, const std::string& text);
  void DeleteLine(int section, int n);
  // Inserts a whole section (its last line a SENTINEL line) after `after`.
  void InsertSection(int after, const std::vector<std::string>& lines);
  void DeleteSection(int section);

  // Removes the first "*PLOT*" that starts in columns 1 to 10 of the first
  // four lines of a section, or behind a title delimiter in column 10;
  // false when there is none.
  bool RemovePlotMark();

  // A SENTINEL line holds the word, behind blanks only, starting in one of
  // columns 1 to 10.
  static bool IsSentinel(const std::string& line);

 private:
  std::vector<std::string> lines_;
  std::vector<int> ends_;  // last line number of each section
};

}  // namespace seqed
