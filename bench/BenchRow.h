// One row of the benchmark table, as both benchmark programs print it: what
// is measured, today's figure, the bare baseline measured in the same run,
// their ratio, the goal and how the figure was taken. Rows go to a file as
// tab-separated lines (after an order key, so the rows of both programs
// come out in the order) and to the console as a table.
#pragma once
#include <string>
#include <vector>

namespace benchrow {

struct Row {
  int order = 0;         // place in the table: 1-7 the rows, then the others
  std::string what;
  std::string now;
  std::string baseline;  // "-" when the row has none
  std::string ratio;     // "-" without a baseline
  std::string goal;
  std::string detail;    // medians of how many runs, the parts of the figure
};

// "460 ms", "2.35 ms", "14.2 s", "35.1 us".
std::string Milliseconds(double ms);
std::string Microseconds(double us);
// "10,001".
std::string Count(long long n);
// "22.1x"; "-" when the baseline is not positive.
std::string Ratio(double figure, double baseline);

// The median (the mean of the middle two of an even count); 0 for none.
double Median(std::vector<double> values);

// Appends the rows to path as tab-separated lines; false when it fails.
bool AppendRows(const std::string& path, const std::vector<Row>& rows);
// Reads rows that AppendRows wrote, in their order keys' order (stable).
bool ReadRows(const std::string& path, std::vector<Row>* rows);
// The rows as a table with a heading line.
std::string Table(const std::vector<Row>& rows);

}  // namespace benchrow
