/*
 * Splits a typed command into up to three signed numbers around a comma and a colon. If any part
 * is refused, all the numbers are cleared and the error flag is set.
 */
#include "ParseCode.h"

namespace seqed {

namespace {

// The sign counts toward the four characters, so -999 is the lowest value accepted. An empty part
// reads as 0 and succeeds, while a blank or any other non-digit fails.
bool ReadPart(const std::string& part, int* value) {
  if (part.size() > 4) return false;
  size_t i = 0;
  bool negative = false;
  if (i < part.size() && (part[i] == '+' || part[i] == '-')) negative = part[i++] == '-';
  if (i == part.size()) {
    *value = 0;
    return i == 0;  // a sign alone is no number
  }
  int v = 0;
  for (; i < part.size(); ++i) {
    if (part[i] < '0' || part[i] > '9') return false;
    v = v * 10 + (part[i] - '0');
  }
  *value = negative ? -v : v;
  return true;
}

}  // namespace

CommandCode ParseCode(const std::string& text) {
  CommandCode code;
  // Only one leading blank is skipped, and the text ends at the next blank, so "1,2 3" reads as
  // "1,2".
  size_t start = (!text.empty() && text[0] == ' ') ? 1 : 0;
  size_t end = text.find(' ', start);
  std::string s = start < text.size() ? text.substr(start, end == std::string::npos ? end : end - start)
                                      : std::string();
  size_t comma = s.find(',');
  size_t colon = s.find(':');
  bool ok;
  if (comma == std::string::npos) {
    ok = ReadPart(s, &code.nr);
  } else {
    code.comma = true;
    // A colon before the comma, as in "1:2,3", is refused.
    if (colon != std::string::npos && colon < comma) {
      ok = false;
    } else if (colon == std::string::npos) {
      ok = ReadPart(s.substr(0, comma), &code.nr) && ReadPart(s.substr(comma + 1), &code.mr);
    } else {
      ok = ReadPart(s.substr(0, comma), &code.nr) &&
           ReadPart(s.substr(comma + 1, colon - comma - 1), &code.mr) &&
           ReadPart(s.substr(colon + 1), &code.lr);
    }
  }
  // On error, the comma flag is kept so callers can still tell a "NR,MR" form, and every number
  // returns to 0.
  if (!ok) code = CommandCode{0, 0, 0, code.comma, true};
  return code;
}

}  // namespace seqed
