/*
 * Breaks a message into lines of at most `columns` characters at the last blank that fits, cutting
 * a word only where no blank does; continuation lines begin with the indent, which counts toward
 * their width.
 */
#include "WrapText.h"

std::vector<std::string> WrapToColumns(const std::string& text, size_t columns, const std::string& indent) {
  if (columns < 8) columns = 8;
  // An indent of half the width or more is dropped: at 8 columns a 4-character indent leaves
  // continuation lines unindented.
  std::string lead = indent.size() < columns / 2 ? indent : std::string();
  std::vector<std::string> lines;
  if (text.size() <= columns) {
    lines.push_back(text);
    return lines;
  }
  std::string line;
  size_t at = 0;
  while (at < text.size()) {
    size_t room = columns - line.size();
    size_t rest = text.size() - at;
    if (rest <= room) {
      line += text.substr(at);
      break;
    }
    // The last blank within the room (a blank right after it counts too).
    size_t cut = std::string::npos;
    for (size_t i = at + room; i > at; --i) {
      if (text[i] == ' ') {
        cut = i;
        break;
      }
    }
    if (cut == std::string::npos || cut == at) {
      line += text.substr(at, room);
      at += room;
    } else {
      line += text.substr(at, cut - at);
      at = cut;
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    while (at < text.size() && text[at] == ' ') ++at;
    lines.push_back(line);
    line = lead;
  }
  // A line holding only the indent carries no text and is not kept.
  if (!line.empty() && line != lead) lines.push_back(line);
  return lines;
}
