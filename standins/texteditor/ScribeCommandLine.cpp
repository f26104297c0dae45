/*
 * Takes the file path from a raw command line by skipping the program's name, quoted or not, and
 * trims the blanks around what is left. It also builds the editor's command line by quoting that
 * path.
 */
#include "ScribeCommandLine.h"

namespace scribe {

namespace {
bool IsBlank(char c) { return c == ' ' || c == '\t'; }
}  // namespace

std::string FileArgument(const std::string& commandLine) {
  size_t at = 0;
  while (at < commandLine.size() && IsBlank(commandLine[at])) ++at;
  // The program's name: up to the closing quote, or to the first blank.
  if (at < commandLine.size() && commandLine[at] == '"') {
    // An unclosed quote makes the rest of the line the program's name, so the path comes out
    // empty.
    const size_t close = commandLine.find('"', at + 1);
    at = close == std::string::npos ? commandLine.size() : close + 1;
  } else {
    while (at < commandLine.size() && !IsBlank(commandLine[at])) ++at;
  }
  size_t first = at, last = commandLine.size();
  while (first < last && IsBlank(commandLine[first])) ++first;
  // Line ends are trimmed only at the tail; at the head only blanks and tabs are skipped.
  while (last > first && (IsBlank(commandLine[last - 1]) || commandLine[last - 1] == '\r' ||
                          commandLine[last - 1] == '\n'))
    --last;
  std::string path = commandLine.substr(first, last - first);
  // A path the caller quoted itself.
  if (path.size() >= 2 && path.front() == '"' && path.back() == '"') path = path.substr(1, path.size() - 2);
  return path;
}

std::string EditorCommandLine(const std::string& editor, const std::string& path) {
  // No path means no empty quotes after the editor.
  if (path.empty()) return editor;
  return editor + " \"" + path + "\"";
}

}  // namespace scribe
