/*
 * Summarise scans the text one line at a time, looks only at lines that begin with "%%", and fills
 * a PostScriptSummary with the page count, the first title, creator and date, and whether an %%EOF
 * line was seen. DisplayText builds the viewer's whole text. A missing or empty file gets a
 * two-line message. Any other file gets its summary lines, a rule of 72 hyphens, and then the
 * file's text with CR LF line breaks and no NUL bytes. StartsWith, TextValue, Count and AddLine
 * are the small helpers both functions rely on.
 */
#include "PostScriptSummary.h"

#include <cstdlib>

namespace glance {

namespace {

// Matches the prefix exactly and case-sensitively, so a line shorter than the prefix gives false.
// The rest is trimmed of blanks and tabs at both ends and of a trailing CR, so a CR LF file gives
// the same values: "%%Pages: 7 0\r" leaves "7 0".
bool StartsWith(const std::string& line, const char* prefix, std::string* rest) {
  const std::string p(prefix);
  if (line.compare(0, p.size(), p) != 0) return false;
  size_t at = p.size();
  while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
  size_t end = line.size();
  while (end > at && (line[end - 1] == ' ' || line[end - 1] == '\t' || line[end - 1] == '\r')) --end;
  *rest = line.substr(at, end - at);
  return true;
}

// A DSC text value: "(Output of ...)" loses its parentheses.
std::string TextValue(const std::string& value) {
  if (value.size() >= 2 && value.front() == '(' && value.back() == ')') return value.substr(1, value.size() - 2);
  return value;
}

// Whole decimal count, or -1 ("(atend)", junk, out of range).
int32_t Count(const std::string& value) {
  // At most 9 digits keeps the value below 999999999, so atol cannot overflow int32_t. "-4" fails
  // the digit check and "12345678901" fails the length check.
  if (value.empty() || value.size() > 9) return -1;
  for (char c : value)
    if (c < '0' || c > '9') return -1;
  return static_cast<int32_t>(std::atol(value.c_str()));
}

// Every summary line ends in CR LF, the same break the file's text is given below.
void AddLine(std::string& out, const std::string& line) {
  out += line;
  out += "\r\n";
}

}  // namespace

PostScriptSummary Summarise(const std::string& text) {
  PostScriptSummary s;
  // A text shorter than two characters, empty included, compares unequal and is not PostScript.
  s.postScript = text.compare(0, 2, "%!") == 0;
  int32_t pageLines = 0;
  size_t at = 0;
  // A last line without '\n' runs to the end of the text, and at = end + 1 then ends the loop.
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(at, end - at);
    at = end + 1;
    // Only a "%%" in the first two columns counts, so an indented " %%Pages: 5" is ignored.
    if (line.compare(0, 2, "%%") != 0) continue;
    std::string rest;
    if (StartsWith(line, "%%Pages:", &rest)) {
      // Only the first word is read ("7 0" gives 7). A valid count overwrites an earlier one, so a
      // trailer's count replaces a header's, while "(atend)" or junk leaves the earlier value
      // alone.
      const int32_t n = Count(rest.substr(0, rest.find_first_of(" \t")));
      if (n >= 0) s.pages = n;
    } else if (StartsWith(line, "%%Page:", &rest)) {
      ++pageLines;
    } else if (StartsWith(line, "%%Title:", &rest)) {
      // The first title is kept; later %%Title lines change nothing.
      if (s.title.empty()) s.title = TextValue(rest);
    } else if (StartsWith(line, "%%Creator:", &rest)) {
      if (s.creator.empty()) s.creator = TextValue(rest);
    } else if (StartsWith(line, "%%CreationDate:", &rest)) {
      if (s.date.empty()) s.date = TextValue(rest);
    } else if (StartsWith(line, "%%EOF", &rest)) {
      // A matching line anywhere sets complete, not only the last line.
      s.complete = true;
    }
  }
  // The %%Page: lines are counted only when no valid %%Pages count was read. "(atend)" followed by
  // three %%Page lines in a cut-off file gives 3, marked counted.
  if (s.pages < 0 && pageLines > 0) {
    s.pages = pageLines;
    s.counted = true;
  }
  return s;
}

std::string DisplayText(const std::string& path, FileState state, const std::string& text) {
  std::string out;
  // Missing and Empty return before the text is looked at.
  if (state == FileState::Missing) {
    AddLine(out, "The file " + path + " does not exist.");
    AddLine(out, "It is shown here as soon as the printer writes it.");
    return out;
  }
  if (state == FileState::Empty) {
    AddLine(out, "The file " + path + " is empty: nothing was printed into it.");
    AddLine(out, "It is shown here as soon as the printer writes it.");
    return out;
  }
  const PostScriptSummary s = Summarise(text);
  AddLine(out, "File: " + path);
  if (!s.postScript) AddLine(out, "This file is not PostScript (it does not begin with %!); its text follows.");
  if (!s.title.empty()) AddLine(out, "Title: " + s.title);
  if (!s.creator.empty()) AddLine(out, "Creator: " + s.creator);
  if (!s.date.empty()) AddLine(out, "Created: " + s.date);
  // A count of 0 is still shown. A file that is not PostScript and has no count gets no Pages
  // line.
  if (s.pages >= 0)
    AddLine(out, "Pages: " + std::to_string(s.pages) + (s.counted ? " (counted)" : ""));
  else if (s.postScript)
    AddLine(out, "Pages: not given");
  if (s.postScript && !s.complete)
    AddLine(out, "The file ends before its %%EOF line: the printer may still be writing it.");
  AddLine(out, std::string(72, '-'));
  // The edit control wants CR LF and ends its text at a NUL.
  out.reserve(out.size() + text.size() + text.size() / 32);
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // The CR of a CR LF pair is dropped so the pair becomes one CR LF, not CR CR LF. A lone CR is
    // copied as it is.
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    if (c == '\n') {
      out += "\r\n";
    } else if (c == '\0') {
      out += '.';
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace glance
