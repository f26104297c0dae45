/*
 * Splits a file's text into list items at each LF and joins items back into clipboard text with CR
 * LF after each, reserving the exact length before building it.
 */
#include "ListingText.h"

std::vector<std::string> ListingLinesOf(const std::string& text) {
  std::vector<std::string> items;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      items.push_back(text.substr(start));
      return items;
    }
    items.push_back(text.substr(start, end - start));
    start = end + 1;
  }
}

std::string ListingClipboardText(const std::vector<std::string>& items) {
  size_t size = 0;
  // Two bytes per item for the CR LF appended below.
  for (const std::string& item : items) size += item.size() + 2;
  std::string text;
  text.reserve(size);
  for (const std::string& item : items) text.append(item).append("\r\n");
  return text;
}
