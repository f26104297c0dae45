// A whole file's bytes as they are on disk, for the commands that copy a
// file (COPY, the saved runs): nothing is translated.
#pragma once
#include <string>

// False when the file cannot be opened or read to its end, with the
// system's reason in *why (when given); *bytes is then incomplete.
bool ReadFileBytes(const std::string& path, std::string* bytes, std::string* why = nullptr);
