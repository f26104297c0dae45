// The output tables of a graphic run: each kind's command, console title
// and width, its rows gathered from a reader, and the text appended to
// OUTPUT.DAT. Portable; the command that shows a table is the main window's.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class GraphicDataReader;

struct OutputTableInfo {
  int32_t kind;       // TableKind
  int32_t commandId;  // of the command table
  int32_t titleId;    // string id of the console title
  int32_t width;      // console width before scaling
};

constexpr int32_t kOutputTableCount = 12;
constexpr int32_t kOutputTableHeight = 350;  // console height before scaling
constexpr int32_t kOutputTableX = 20, kOutputTableY = 45;

// Kinds 0-11; null for any other kind.
const OutputTableInfo* FindOutputTable(int32_t kind);

// Every row of the kind from the reader's current position.
std::vector<std::string> GatherTableRows(GraphicDataReader& reader, int32_t kind);

// What a copy of the table adds to OUTPUT.DAT: an empty line, the run
// title, the table title, an empty line, then the rows. The rows are the
// ones the console showed: the files may have changed since.
std::vector<std::string> OutputFileLines(const std::string& runTitle, const std::string& title,
                                         const std::vector<std::string>& rows);

// Appends the lines, each ended by CR LF, to the file (created when
// missing), all or nothing (textfile::AppendWhole). False when it cannot be
// opened or a write fails, with the system's reason in *error (when given).
bool AppendLinesToFile(const std::string& path, const std::vector<std::string>& lines,
                       std::string* error = nullptr);
