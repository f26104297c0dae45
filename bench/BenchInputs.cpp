/*
 * Builds the benchmark inputs as text with CR LF line ends and moves them through the file system.
 * The deck builders (CardDeck, FodoDeck and the repeat-block deck in MakeListing) share the kBeam
 * card and end with two SENTINEL lines, while DisplayParameters writes key and value lines.
 * ReadFile, WriteFile, MakeFolder and Join are the file helpers the other functions rely on.
 * RunEngine writes the deck as FOR001.DAT in the folder and then runs the engine there.
 * MakeListing calls RunEngine in standard mode, then cuts the FOR002.DAT it produced down to the
 * number of lines asked for.
 */
#include "BenchInputs.h"

#include <cerrno>
#include <cstdio>
#include <vector>

#include "EngineDeckReader.h"
#include "EngineRun.h"
#include "TextFile.h"

#ifdef _WIN32
#include <direct.h>
#else
#include <sys/stat.h>
#endif

namespace benchinputs {

namespace {

// WriteFile writes bytes unchanged, so these two characters are the line ends that reach the disk.
const char kEnd[] = "\r\n";
const char kBeam[] = "1. 2.0 1.5 2.0 1.5 5.0 0.05 0.59 /BM/ ;";

// Formats one value into a 64-byte buffer, which the short fixed-point formats used here fit
// easily; "%.2f" with 4.3 gives "4.30".
std::string Number(const char* format, double v) {
  char text[64];
  std::snprintf(text, sizeof text, format, v);
  return text;
}

// Gives the letter plus the last three digits of n, zero-padded: Label('Q', 5) is "Q005" and
// Label('B', 1003) is "B003", so labels repeat past 999.
std::string Label(char kind, int n) {
  char text[8];
  std::snprintf(text, sizeof text, "%c%03d", kind, n % 1000);
  return text;
}

}  // namespace

// The beam card counts as one card and the loop adds cards 1 to cards-1, so there are `cards`
// cards besides the title, indicator, comment and sentinel lines.
std::string CardDeck(int cards) {
  std::string d = std::string("/Bench deck of ") + std::to_string(cards) + " cards/" + kEnd + " 0" + kEnd;
  d += std::string(kBeam) + kEnd;
  for (int i = 1; i < cards; ++i) {
    // A comment line goes before every 50th card; card 100 gets "(cell 2)" in front of it.
    if (i % 50 == 0) d += "(cell " + std::to_string(i / 50) + ")" + kEnd;
    // For i = 5 this is case 1, giving 4.0 + (5 % 7) * 0.1 = "4.50" and label "Q005". For i = 6 it
    // is case 2, giving 0.25 + (6 % 5) * 0.05 = "0.300".
    switch (i % 4) {
      case 1: d += "5.01 0.30 " + Number("%.2f", 4.0 + (i % 7) * 0.1) + " 50.0 /" + Label('Q', i) + "/ ;"; break;
      case 2: case 0: d += "3. " + Number("%.3f", 0.25 + (i % 5) * 0.05) + " ;"; break;
      default: d += "4. 1.6 9.74 0. /" + Label('B', i) + "/ ;"; break;
    }
    d += kEnd;
  }
  return d + "SENTINEL" + kEnd + "SENTINEL" + kEnd;
}

std::string FodoTitle(int cells) { return " FODO line of " + std::to_string(cells) + " cells"; }

// At 1.6 per cell, 2500 cells give 4000, which main passes as ZMAX to DisplayParameters.
double FodoLength(int cells) { return 1.6 * cells; }

std::string FodoDeck(int cells, bool secondOrder) {
  // The title line wraps FodoTitle's text, and RepaintRow waits for a plot window with that
  // caption.
  std::string d = "/*PLOT*" + FodoTitle(cells) + "/" + kEnd + " 0" + kEnd;
  if (secondOrder) d += std::string("17. ;") + kEnd;
  d += std::string(kBeam) + kEnd;
  // One cell appends 75 bytes across its four lines, so reserving 90 per cell keeps the string
  // from growing again even for thousands of cells.
  d.reserve(d.size() + static_cast<size_t>(cells) * 90);
  for (int i = 0; i < cells; ++i) {
    d += std::string("5. 0.30 4.10 50.0 /QF/ ;") + kEnd;
    d += std::string("3. 0.50 ;") + kEnd;
    d += std::string("5. 0.30 -4.10 50.0 /QD/ ;") + kEnd;
    d += std::string("3. 0.50 ;") + kEnd;
  }
  return d + "SENTINEL" + kEnd + "SENTINEL" + kEnd;
}

std::string DisplayParameters(double zmin, double zmax) {
  struct Line { const char* key; double value; };
  const Line lines[] = {
      {"ZMIN", zmin}, {"ZMAX", zmax}, {"XMPL", 5.0}, {"YMPL", 5.0}, {"APFAC", 0.3}, {"SPEZ", 1},
      {"SPEZ2", 1}, {"APLAB", 1}, {"STEER", 1}, {"DISP", 1}, {"YDISP", 1}, {"RAX", 0}, {"RAY", 0},
      {"MEASX", 0}, {"MEASY", 0}, {"MEASD", 0}, {"CSX", 0}, {"CSY", 0}, {"BUNL", 0}};
  std::string d;
  for (const Line& l : lines) {
    char text[64];
    // The key is left-aligned in 6 columns and the value right-aligned in 12 with two decimals, so
    // zmin 0 gives "ZMIN  " followed by "        0.00".
    std::snprintf(text, sizeof text, "%-6s%12.2f", l.key, l.value);
    d += std::string(text) + kEnd;
  }
  return d;
}

std::string ReadFile(const std::string& path) {
  std::string bytes;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  // A missing file and an empty file both give "".
  if (!f) return bytes;
  char buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
  std::fclose(f);
  return bytes;
}

bool WriteFile(const std::string& path, const std::string& text) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  // The close result is checked as well as the write count, so a failure to flush at close also
  // gives false; the file is closed even after a short write.
  return textfile::CloseWrittenFile(f) == 0 && ok;
}

bool MakeFolder(const std::string& path) {
#ifdef _WIN32
  // A folder that already exists counts as success, and errno is only read after mkdir has failed.
  return _mkdir(path.c_str()) == 0 || errno == EEXIST;
#else
  return mkdir(path.c_str(), 0777) == 0 || errno == EEXIST;
#endif
}

std::string Join(const std::string& folder, const std::string& name) {
  return kalv::EngineRun::ScratchPath(folder, name);
}

bool RunEngine(const std::string& folder, const std::string& deck, int mode, std::string* why) {
  // The deck always replaces FOR001.DAT in the folder before the run.
  if (!WriteFile(Join(folder, "FOR001.DAT"), deck)) {
    if (why) *why = "cannot write " + Join(folder, "FOR001.DAT");
    return false;
  }
  kalv::EngineDeckReader reader;
  kalv::EngineRun run(reader);
  // Mode 0 gives a graphic run and any other value gives a standard run.
  kalv::RunOutcome outcome = run.Run(mode == 0 ? kalv::RunMode::Graphic : kalv::RunMode::Standard, folder);
  // *why is set only on failure and only when a pointer was given.
  if (outcome.status != kalv::kRunDone && why) *why = "engine run in " + folder + ": " + outcome.message;
  return outcome.status == kalv::kRunDone;
}

bool MakeListing(const std::string& folder, int lines, std::string* why) {
  // Seven lines per element block: enough cells for the lines asked for.
  int cells = lines / 28 + 4;
  // 60000 lines give 60000 / 28 + 4 = 2146 cells. Only one cell of cards sits between the repeat
  // card carrying that count and the closing "9. 0. ;", so the deck stays a few lines long
  // whatever the size of the listing.
  std::string deck = "/*PLOT* FODO line in a repeat block/" + std::string(kEnd) + " 0" + kEnd + kBeam + kEnd +
                     "9. " + std::to_string(cells) + ". ;" + kEnd + "5. 0.30 4.10 50.0 /QF/ ;" + kEnd +
                     "3. 0.50 ;" + kEnd + "5. 0.30 -4.10 50.0 /QD/ ;" + kEnd + "3. 0.50 ;" + kEnd + "9. 0. ;" +
                     kEnd + "SENTINEL" + kEnd + "SENTINEL" + kEnd;
  if (!RunEngine(folder, deck, 1, why)) return false;
  const std::string path = Join(folder, "FOR002.DAT");
  std::vector<std::string> all;
  // Fewer lines than asked for is a failure; any extra lines are cut off by the resize below.
  if (!textfile::ReadLines(path, all) || all.size() < static_cast<size_t>(lines)) {
    if (why) *why = "the engine's listing has fewer than " + std::to_string(lines) + " lines";
    return false;
  }
  all.resize(static_cast<size_t>(lines));
  // The cut lines replace the engine's own FOR002.DAT, written with CR LF ends.
  if (!WriteFile(path, textfile::ToWindowsText(all))) {
    if (why) *why = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace benchinputs
