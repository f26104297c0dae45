#include "SequenceTable.h"

#include "DeckLine.h"

namespace seqed {

bool SequenceTable::IsSentinel(const std::string& line) {
  // The word itself, behind blanks only: '  5.SENTINEL' is a card with
  // letters for vary digits to the engine and to KEYED32.
  size_t first = line.find_first_not_of(' ');
  return first != std::string::npos && first < 10 && line.compare(first, 8, "SENTINEL") == 0;
}

SequenceTable::LoadResult SequenceTable::Load(const std::vector<std::string>& fileLines) {
  lines_.clear();
  ends_.clear();
  for (const auto& raw : fileLines) {
    lines_.push_back(PadTo(raw, kWidth));
    if (IsSentinel(lines_.back())) ends_.push_back(static_cast<int>(lines_.size()));
  }
  if (ends_.empty()) return LoadResult::kNoSentinel;
  if (ends_.size() == 1) return LoadResult::kOneSentinel;
  lines_.resize(ends_.back());
  // The deck ends where a section holds nothing before its SENTINEL: there
  // the engine and KEYED32 stop reading. SENTINEL lines after it begin no
  // sequence; what lies between is kept, as part of the closing section.
  for (size_t k = 1; k < ends_.size(); ++k) {
    bool empty = true;
    for (int line = ends_[k - 1] + 1; line < ends_[k] && empty; ++line)
      empty = lines_[line - 1].find_first_not_of(' ') == std::string::npos;
    if (empty) {
      ends_[k] = ends_.back();
      ends_.resize(k + 1);
      break;
    }
  }
  if (ends_.size() > static_cast<size_t>(kMaxSections)) return LoadResult::kTooManySections;
  if (lines_.size() > static_cast<size_t>(kMaxLines)) return LoadResult::kTooManyLines;
  return LoadResult::kOk;
}

void SequenceTable::InsertLine(int section, int after, const std::string& text) {
  int at = First(section) + after - 1;  // 0-based index of the new line
  lines_.insert(lines_.begin() + at, PadTo(text, kWidth));
  for (int s = section; s <= SectionCount(); ++s) ++ends_[s - 1];
}

void SequenceTable::DeleteLine(int section, int n) {
  lines_.erase(lines_.begin() + (First(section) + n - 2));
  for (int s = section; s <= SectionCount(); ++s) --ends_[s - 1];
}

void SequenceTable::InsertSection(int after, const std::vector<std::string>& lines) {
  int at = Last(after);  // 0-based index of the section's first line
  int count = static_cast<int>(lines.size());
  for (int i = 0; i < count; ++i) lines_.insert(lines_.begin() + at + i, PadTo(lines[i], kWidth));
  for (int s = after + 1; s <= SectionCount(); ++s) ends_[s - 1] += count;
  ends_.insert(ends_.begin() + after, at + count);
}

void SequenceTable::DeleteSection(int section) {
  int first = First(section), count = Length(section);
  lines_.erase(lines_.begin() + (first - 1), lines_.begin() + (first - 1 + count));
  ends_.erase(ends_.begin() + (section - 1));
  for (int s = section; s <= SectionCount(); ++s) ends_[s - 1] -= count;
}

bool SequenceTable::RemovePlotMark() {
  static const std::string kMark = "*PLOT*";
  for (int s = 1; s <= SectionCount(); ++s) {
    for (int n = 1; n <= 4 && n <= Length(s); ++n) {
      std::string& line = At(s, n);
      // The mark as written stands behind a title's delimiter, which may
      // itself stand in column 10.
      int last = TitleColumn(line) == 10 ? 11 : 10;
      for (int c = 1; c <= last; ++c) {
        if (line.compare(c - 1, kMark.size(), kMark) == 0) {
          line.erase(c - 1, kMark.size());
          line.append(kMark.size(), ' ');
          return true;
        }
      }
    }
  }
  return false;
}

}  // namespace seqed
