// What the viewer tells about a PostScript file before its text: the page
// count and the document's own names from its structuring comments, and the
// text as a read-only edit control shows it. Portable, tested natively.
#pragma once
#include <cstdint>
#include <string>

namespace glance {

struct PostScriptSummary {
  bool postScript = false;  // begins with "%!"
  int32_t pages = -1;       // -1: the comments give no count
  bool counted = false;     // pages counted from %%Page: lines, no %%Pages: count
  bool complete = false;    // the %%EOF line is there
  std::string title, creator, date;
};

// The last "%%Pages:" count wins (a header's "(atend)" is answered in the
// trailer); without one, the "%%Page:" lines are counted.
PostScriptSummary Summarise(const std::string& text);

enum class FileState { Missing, Empty, Read };

// The window's text: a few lines about the file (or a message saying it is
// missing or empty), then the file's text; CR LF line breaks, no NUL bytes.
std::string DisplayText(const std::string& path, FileState state, const std::string& text);

}  // namespace glance
