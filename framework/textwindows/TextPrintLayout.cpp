/*
 * Splits the text at each line feed and turns its lines into print steps, counting rows down the
 * page and opening a new page when the count reaches 55 or, with carriage control, at a '1' in
 * column 1.
 */
#include "TextPrintLayout.h"

namespace {
constexpr int32_t kPageEnd = 55;  // the counter value that opens a new page
}

std::vector<TextPrintStep> LayOutTextPrint(const std::string& text, bool carriageControl) {
  std::vector<TextPrintStep> steps;
  int32_t row = 1;
  auto newPage = [&] {
    steps.push_back({TextPrintStep::kNewPage, 0, std::string()});
    row = 1;
  };
  size_t at = 0;
  for (;;) {
    size_t end = text.find('\n', at);
    std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    if (!line.empty()) {
      if (carriageControl && line[0] == '1') {
        newPage();
        line[0] = ' ';
      }
      ++row;
      steps.push_back({TextPrintStep::kLine, row, line});
    } else {
      ++row;
    }
    // Rows start at 1 and every line, empty or not, adds one first, so text goes from row 2; the
    // 54th line lands on row 55 and closes the page.
    if (row >= kPageEnd) newPage();
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return steps;
}
