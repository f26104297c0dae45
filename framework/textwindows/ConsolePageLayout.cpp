#include "ConsolePageLayout.h"

#include <cstddef>

namespace {
constexpr int32_t kLinesPerHeight = 60;
constexpr int32_t kMarginDivisor = 20;
constexpr int32_t kPageBreakAt = 55;
}  // namespace

ConsolePageLayout::ConsolePageLayout(int32_t lineCount, int32_t pageWidth, int32_t pageHeight)
    : lineHeight(pageHeight / kLinesPerHeight), leftMargin(pageWidth / kMarginDivisor) {
  if (lineCount < 0) lineCount = 0;
  lines.reserve(static_cast<size_t>(lineCount));
  // The counter is reset to 0 (not 1) at a break, which is what gives every
  // page after the first its 56th line.
  int32_t y = lineHeight;
  int32_t counter = 0;
  int32_t page = 0;
  for (int32_t i = 0; i < lineCount; ++i) {
    const int32_t taken = counter++;
    if (taken >= kPageBreakAt) {
      counter = 0;
      y = 0;
      ++page;
    }
    y += lineHeight;
    lines.push_back({i, page, y});
  }
  pageCount = page + 1;
}
