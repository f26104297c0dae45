// How the text editor stand-in reads its command line and hands the file to
// the editor it opens. Portable, so it is tested without starting anything.
#pragma once
#include <string>

namespace scribe {

// The file path: the whole command line after the program's own name
// (quoted or not), without the blanks around it; blanks inside stay, as the
// framework passes paths unquoted. Empty when no file was given.
std::string FileArgument(const std::string& commandLine);

// The editor's command line: the editor program and the path in quotes
// (no file: the program alone).
std::string EditorCommandLine(const std::string& editor, const std::string& path);

}  // namespace scribe
