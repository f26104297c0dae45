// Where the console's print puts each of its lines: 60 line heights to the
// page, 55 lines on the first page (the first two line heights down), 56 on
// every later one (the first one line height down). Portable, so the
// arithmetic is tested without a printer.
#pragma once
#include <cstdint>
#include <vector>

class ConsolePageLayout {
public:
  struct Placement {
    int32_t line;  // 0-based line of the text
    int32_t page;  // 0-based page
    int32_t y;     // baseline-free top of the text, from the page's top
  };

  // The page extent of the started job; the line count of the edit control.
  ConsolePageLayout(int32_t lineCount, int32_t pageWidth, int32_t pageHeight);

  int32_t LineHeight() const { return lineHeight; }
  int32_t LeftMargin() const { return leftMargin; }
  // At least 1: a job always has its first page, even with nothing on it.
  int32_t PageCount() const { return pageCount; }
  const std::vector<Placement>& Lines() const { return lines; }

private:
  int32_t lineHeight;
  int32_t leftMargin;
  int32_t pageCount = 1;
  std::vector<Placement> lines;
};
