// Windows text files on both builds: read LF or CR LF (one CR before LF is
// dropped, a 0x1A byte ends the text), write CR LF, and replace a user's file
// only through a complete temporary copy.
#pragma once
#include <string>
#include <vector>

namespace textfile {

// Turns raw file bytes into text with LF line ends.
std::string FromWindowsText(const std::string& bytes);

// Splits text into lines (LF ends a line; a last line without LF counts).
std::vector<std::string> SplitLines(const std::string& text);

// Reads a whole file as Windows text. False when it cannot be opened or read.
bool ReadText(const std::string& path, std::string& text);
bool ReadLines(const std::string& path, std::vector<std::string>& lines);

// Joins lines with CR LF, each line ended.
std::string ToWindowsText(const std::vector<std::string>& lines);

// Writes the bytes to a temporary file in the target's folder, checks every
// write and the close, then renames it over the target. On failure the old
// file is untouched, the temporary file is removed, and the reason is put
// in *error (when given).
bool WriteReplacing(const std::string& path, const std::string& bytes, std::string* error = nullptr);

// Windows text of the lines through WriteReplacing.
bool WriteLines(const std::string& path, const std::vector<std::string>& lines,
                std::string* error = nullptr);

}  // namespace textfile
