/*
 * The constructor loads the whole listing into memory up to its 0x1A mark, records the run's
 * stamp, builds the block prefixes and leaves the position just past the line holding the plot
 * mark. ReadBlock scans forward for a line starting with a block prefix, then for the block's
 * position line, and collects the sigma and transform lines that follow. Next, NextAtZ and
 * NextWithLabel push their starting byte offset onto a stack first; Previous pops it and rescans
 * from there. All positions are offsets into the in-memory copy, so the file is not read again
 * after the constructor.
 */
#include "PlotSectionReader.h"

#include <cstdio>

#include "DisplayFormat.h"
#include "FieldScanner.h"
#include "StringTable.h"

namespace {
constexpr int32_t kPlotMark = 6236;
constexpr int32_t kPositionShape = 6237;
constexpr int32_t kSummaryFormat = 6238;
constexpr int32_t kTransformMark = 6170;
constexpr int32_t kPrefixList = 6298;
// The position line of a block with two columns of units.
const char* const kLongPositionShape = "%f %s %s %f %f %f %s %f %f %s %f";

constexpr size_t kLabelColumn = 33;
constexpr size_t kSigmaColumn = 70;
constexpr size_t kTransformColumn = 9;

// Columns from..from+n-1 (0-based) of line hold text.
bool ColumnsHold(const std::string& line, size_t from, const std::string& text) {
  // Compares in place without copying a substring; an empty text matches nothing, so an empty
  // resource string finds no line.
  return !text.empty() && line.size() >= from + text.size() && line.compare(from, text.size(), text) == 0;
}

// Up to limit characters from from; empty when the text ends at or before from, where substr would
// throw for a start past the end.
std::string Bounded(const std::string& text, size_t from, size_t limit) {
  if (text.size() <= from) return std::string();
  return text.substr(from, limit);
}
}  // namespace

PlotSectionReader::PlotSectionReader(const std::string& listingPath, const std::string& deckPath)
    : OutputFileReader(deckPath, listingPath) {
  std::FILE* f = std::fopen(listingPath.c_str(), "rb");
  if (f) {
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) listing.append(buffer, n);
    // A read error leaves the reader closed with an empty listing, so every step returns null.
    open = !std::ferror(f);
    std::fclose(f);
    // Bytes from the first 0x1A on are dropped: the listing ends there.
    size_t end = listing.find('\x1a');
    if (end != std::string::npos) listing.resize(end);
    if (!open) listing.clear();
  }
  TookRun();
  // Three characters at every fourth position; "*Z " keeps its blank.
  std::string list = ResText(kPrefixList);
  // Example: prefix 2 is characters 8 to 10 of the list; a list too short gives empty prefixes,
  // which match no line.
  for (int i = 0; i < kPrefixCount; ++i) prefixes[i] = Bounded(list, 4 * static_cast<size_t>(i), 3);
  SeekPlotSection();
}

bool PlotSectionReader::ReadLine(std::string* line) {
  if (!open || position >= listing.size()) return false;
  size_t end = listing.find('\n', position);
  // A last line with no LF ends at the listing's end and moves the position there, so the next
  // call returns false.
  size_t next = end == std::string::npos ? listing.size() : end + 1;
  if (end == std::string::npos) end = listing.size();
  *line = listing.substr(position, end - position);
  position = next;
  if (!line->empty() && line->back() == '\r') line->pop_back();
  // An empty line comes back as one blank, so a caller always gets a non-empty text for a line
  // read.
  if (line->empty()) *line = " ";
  return true;
}

void PlotSectionReader::SeekPlotSection() {
  std::string mark = ResText(kPlotMark);
  std::string line;
  // Leaves the position after the mark line, or at the end when no line holds the mark, so every
  // later step then returns null.
  while (ReadLine(&line))
    if (ColumnsHold(line, 1, mark)) return;
}

bool PlotSectionReader::HasBlockPrefix(const std::string& line) const {
  for (const std::string& p : prefixes)
    if (ColumnsHold(line, 1, p)) return true;
  return false;
}

bool PlotSectionReader::IsPositionLine(const std::string& line, float* z, std::string* unit) {
  std::vector<ScannedField> f;
  // Either the short shape or the long one makes a position line; in both, f holds z first and its
  // unit second.
  if (ScanFields(line, ResText(kPositionShape), &f) != 5 && ScanFields(line, kLongPositionShape, &f) != 10)
    return false;
  *z = static_cast<float>(f[0].value);
  *unit = f[1].text;
  return true;
}

const char* PlotSectionReader::ReadBlock(float z, const std::string* label) {
  std::string wanted;
  if (label) {
    if (label->size() > 4) wanted = "";  // no element label is that long
    else wanted = *label + std::string(4 - label->size(), ' ');
  }
  std::string line, elementLabel, unit;
  float z0 = 0.0f;
  while (true) {
    do {
      if (!ReadLine(&line)) return nullptr;
    } while (!HasBlockPrefix(line));
    elementLabel = Bounded(line, kLabelColumn, 4);
    elementLabel.resize(4, ' ');
    do {
      if (!ReadLine(&line)) return nullptr;
    } while (!IsPositionLine(line, &z0, &unit));
    // By label when one is given; otherwise, for z above 0, the first block whose z0 reaches z;
    // otherwise the first block found.
    bool match = label ? !wanted.empty() && wanted == elementLabel : z > 0.0f ? z0 >= z : true;
    if (match) break;
  }

  // The sigma text starts at column 70 of the position line and of the five lines after it.
  sigmaLines[0] = Bounded(line, kSigmaColumn, kSigmaLength);
  for (int i = 1; i < kSigmaLines; ++i) {
    // A listing cut short inside the block leaves the rest empty.
    sigmaLines[i] = ReadLine(&line) ? Bounded(line, kSigmaColumn, kSigmaLength) : std::string();
  }
  std::string mark = ResText(kTransformMark);
  // Saved so that a line which is not the transform mark can be given back.
  size_t before = position;
  if (ReadLine(&line) && ColumnsHold(line, 1, mark)) {
    // The first transform line is built from the mark, indented by six blanks, not copied from the
    // listing.
    transformLines[0] = "      " + mark;
    for (int i = 1; i < kTransformLines; ++i)
      transformLines[i] = ReadLine(&line) ? Bounded(line, kTransformColumn, kTransformLength) : std::string();
  } else {
    // Cleared lines make GetTransformLine return null for this block.
    for (std::string& t : transformLines) t.clear();
    position = before;  // that line belongs to what follows
  }

  // The unit is shown in lower case.
  for (char& c : unit)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  currentLine = FormatDisplayResText(kSummaryFormat, static_cast<double>(z0), unit.c_str(), elementLabel.c_str());
  if (currentLine.size() > kLineLength) currentLine.resize(kLineLength);
  return currentLine.c_str();
}

const char* PlotSectionReader::Next() {
  // A full stack refuses the step without moving, so Previous can still retrace every saved one.
  if (stack.size() >= kStackDepth) return nullptr;
  stack.push_back(position);
  return ReadBlock(0.0f, nullptr);
}

const char* PlotSectionReader::NextAtZ(float z) {
  if (stack.size() >= kStackDepth) return nullptr;
  stack.push_back(position);
  return ReadBlock(z, nullptr);
}

const char* PlotSectionReader::NextWithLabel(const std::string& label) {
  if (stack.size() >= kStackDepth) return nullptr;
  stack.push_back(position);
  return ReadBlock(0.0f, &label);
}

const char* PlotSectionReader::Previous() {
  if (stack.empty()) return nullptr;
  // Rescans from where the last forward step began with no filter, so a step taken by NextAtZ or
  // NextWithLabel comes back as the first block after that offset, which need not be the block it
  // found.
  position = stack.back();
  stack.pop_back();
  return ReadBlock(0.0f, nullptr);
}

const char* PlotSectionReader::GetSigmaLine(int i) const {
  return i >= 0 && i < kSigmaLines ? sigmaLines[i].c_str() : nullptr;
}

const char* PlotSectionReader::GetTransformLine(int i) const {
  // transformLines[0] is empty when the current block has no transform part or no block has been
  // read yet.
  if (i < 0 || i >= kTransformLines || transformLines[0].empty()) return nullptr;
  return transformLines[i].c_str();
}

void PlotSectionReader::Rewind() {
  position = 0;
  stack.clear();
  // Same as after construction, minus reloading the listing.
  SeekPlotSection();
}
