/*
 * Keeps one fixed entry per table kind, indexed by kind, so FindOutputTable is a range check and
 * an array lookup. It also builds what a table copy appends to a file: rows drained from a
 * GraphicDataReader, framed by the run and table titles, then written as Windows text in one
 * append.
 */
#include "OutputTables.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "GraphicDataReader.h"
#include "TextFile.h"

namespace {
// Entry i must hold kind i: FindOutputTable returns kTables[kind] without checking the stored
// kind.
const OutputTableInfo kTables[kOutputTableCount] = {
    {kTableQuads, 7015, 6061, 420},      {kTableBeamline, 7018, 6062, 600}, {kTableBends, 7016, 6063, 590},
    {kTableInitialBeam, 7017, 6064, 210}, {kTableFits, 7019, 6065, 490},     {kTableShiftsSlits, 7020, 6066, 600},
    {kTableElements, 7023, 6067, 590},    {kTableQuadDacs, 7035, 6068, 200}, {kTableQuadAmps, 7036, 6069, 160},
    {kTableBendDacs, 7037, 6070, 200},    {kTableBendAmps, 7038, 6071, 160}, {kTableFloor, 27018, 16071, 600},
};
}  // namespace

const OutputTableInfo* FindOutputTable(int32_t kind) {
  return kind >= 0 && kind < kOutputTableCount ? &kTables[kind] : nullptr;
}

std::vector<std::string> GatherTableRows(GraphicDataReader& reader, int32_t kind) {
  std::vector<std::string> rows;
  std::string row;
  while (reader.NextTableRow(kind, &row)) rows.push_back(row);
  return rows;
}

std::vector<std::string> OutputFileLines(const std::string& runTitle, const std::string& title,
                                         const std::vector<std::string>& rows) {
  // Fixed framing of four lines comes before any row, so an empty table still gives four lines.
  std::vector<std::string> lines = {"", runTitle, title, ""};
  lines.insert(lines.end(), rows.begin(), rows.end());
  return lines;
}

bool AppendLinesToFile(const std::string& path, const std::vector<std::string>& lines, std::string* error) {
  return textfile::AppendWhole(path, textfile::ToWindowsText(lines), error);
}
