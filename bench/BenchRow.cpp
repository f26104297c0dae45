/*
 * Formats benchmark figures and carries rows between a tab-separated file and a console table.
 * Milliseconds and Microseconds pass a value to each other to pick the unit, and both end in
 * Significant; Count and Ratio format the other cells. AppendRows writes each Row as one line of
 * seven tab-separated fields, and ReadRows parses exactly that layout back and sorts by the order
 * key. Table puts a heading row first and pads the first five columns to their widest cell.
 */
#include "BenchRow.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "BenchInputs.h"
#include "TextFile.h"

namespace benchrow {

namespace {

std::string Format(const char* format, double v, const char* unit) {
  char text[64];
  std::snprintf(text, sizeof text, format, v);
  return std::string(text) + unit;
}

// Three significant digits, at least one decimal below 100.
std::string Significant(double v, const char* unit) {
  // 123.4 gives "123", 12.34 gives "12.3" and 1.234 gives "1.23". 99.96 takes the one-decimal
  // branch and prints as "100.0".
  if (v >= 100.0) return Format("%.0f", v, unit);
  if (v >= 10.0) return Format("%.1f", v, unit);
  return Format("%.2f", v, unit);
}

// Tabs and line breaks become spaces, so a cell cannot split its line or its field when ReadRows
// reads it back.
std::string Cell(const std::string& s) {
  std::string t = s;
  for (char& c : t)
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  return t;
}

// A string at least as wide as the column is returned whole, never cut.
std::string Pad(const std::string& s, size_t width) { return s.size() >= width ? s : s + std::string(width - s.size(), ' '); }

}  // namespace

std::string Milliseconds(double ms) {
  // 14200 ms gives "14.2 s" and 0.035 ms gives "35.0 us". Each hand-off rescales by 1000 into the
  // other function's range, so the two calls do not loop.
  if (ms >= 1000.0) return Significant(ms / 1000.0, " s");
  if (ms < 0.1) return Microseconds(ms * 1000.0);
  return Significant(ms, " ms");
}

std::string Microseconds(double us) {
  if (us >= 1000.0) return Milliseconds(us / 1000.0);
  return Significant(us, " us");
}

std::string Count(long long n) {
  std::string s = std::to_string(n);
  // Commas go in every three digits from the right and stop before a leading minus: 10001 gives
  // "10,001" and -123456 gives "-123,456".
  for (int i = static_cast<int>(s.size()) - 3; i > (n < 0 ? 1 : 0); i -= 3) s.insert(static_cast<size_t>(i), ",");
  return s;
}

std::string Ratio(double figure, double baseline) {
  // The test is written as !(baseline > 0), so a NaN baseline gives "-" as well as zero or a
  // negative one.
  if (!(baseline > 0.0)) return "-";
  return Significant(figure / baseline, "x");
}

// The vector is taken by value, so sorting leaves the caller's copy as it was; {3, 1, 2, 4} sorts
// to 1, 2, 3, 4 and gives (2 + 3) / 2 = 2.5.
double Median(std::vector<double> values) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

bool AppendRows(const std::string& path, const std::vector<Row>& rows) {
  // Opening in "ab" adds to the file, so rows from several runs or programs collect in one file.
  std::FILE* f = std::fopen(path.c_str(), "ab");
  if (!f) return false;
  bool ok = true;
  for (const Row& r : rows) {
    std::string line = std::to_string(r.order) + "\t" + Cell(r.what) + "\t" + Cell(r.now) + "\t" +
                       Cell(r.baseline) + "\t" + Cell(r.ratio) + "\t" + Cell(r.goal) + "\t" + Cell(r.detail) + "\n";
    // After the first failed fputs, ok stays false and the && skips writing the remaining rows.
    ok = ok && std::fputs(line.c_str(), f) >= 0;
  }
  return textfile::CloseWrittenFile(f) == 0 && ok;
}

bool ReadRows(const std::string& path, std::vector<Row>* rows) {
  // Never empty when it was written: scripts/bench adds a row of its own.
  const std::string text = benchinputs::ReadFile(path);
  // An unreadable or empty file gives false; any other file gives true even when no line parses.
  if (text.empty()) return false;
  size_t start = 0;
  while (start < text.size()) {
    // A last line with no newline is still read, and the '\r' removed below lets CR LF files parse
    // too.
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> cells;
    size_t b = 0;
    for (;;) {
      size_t t = line.find('\t', b);
      cells.push_back(line.substr(b, t == std::string::npos ? std::string::npos : t - b));
      if (t == std::string::npos) break;
      b = t + 1;
    }
    // Lines that do not have exactly seven fields, such as blank lines, are skipped.
    if (cells.size() != 7) continue;
    Row r;
    r.order = std::atoi(cells[0].c_str());
    r.what = cells[1];
    r.now = cells[2];
    r.baseline = cells[3];
    r.ratio = cells[4];
    r.goal = cells[5];
    r.detail = cells[6];
    rows->push_back(r);
  }
  // The stable sort keeps file order among rows with the same order key.
  std::stable_sort(rows->begin(), rows->end(), [](const Row& a, const Row& b) { return a.order < b.order; });
  return true;
}

std::string Table(const std::vector<Row>& rows) {
  std::vector<Row> all;
  Row heading;
  heading.what = "what";
  heading.now = "now";
  heading.baseline = "bare baseline (same run)";
  heading.ratio = "ratio";
  heading.goal = "goal";
  heading.detail = "how";
  all.push_back(heading);
  all.insert(all.end(), rows.begin(), rows.end());
  // Only the rows after the heading are sorted, so the heading stays first.
  std::stable_sort(all.begin() + 1, all.end(), [](const Row& a, const Row& b) { return a.order < b.order; });
  // These are the widths of the five padded columns, heading included; detail comes last and is
  // not padded.
  size_t w[5] = {0, 0, 0, 0, 0};
  for (const Row& r : all) {
    const std::string* c[5] = {&r.what, &r.now, &r.baseline, &r.ratio, &r.goal};
    for (int i = 0; i < 5; ++i) w[i] = std::max(w[i], c[i]->size());
  }
  std::string out;
  for (const Row& r : all) {
    out += Pad(r.what, w[0]) + " | " + Pad(r.now, w[1]) + " | " + Pad(r.baseline, w[2]) + " | " +
           Pad(r.ratio, w[3]) + " | " + Pad(r.goal, w[4]) + " | " + r.detail + "\n";
  }
  return out;
}

}  // namespace benchrow
