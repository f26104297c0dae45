/*
 * Works out the title shown for a run. The constructor and TookRun prefer the title recorded for
 * the result file at its current stamp, and otherwise derive one from the deck's first line
 * through TitleOfLine. The stamp taken when the result file is read lets ShowsAnEarlierRun later
 * tell that the file has been replaced. IsGraphicRecordFile probes a file's first bytes against an
 * eleven-field shape to tell a record file from a text listing.
 */
#include "OutputFileReader.h"

#include <cstdio>
#include <vector>

#include "FieldScanner.h"
#include "RunIdentity.h"
#include "StringTable.h"

namespace {
constexpr int32_t kPlotMark = 6236;
constexpr int32_t kElevenWords = 6302;
constexpr size_t kProbeBytes = 50;

// The first line of a Windows text file, without its line end.
bool ReadFirstLine(const std::string& path, std::string* line) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  line->clear();
  int c;
  while ((c = std::fgetc(f)) != EOF && c != '\n' && c != 0x1a) line->push_back(static_cast<char>(c));
  std::fclose(f);
  // Drops the CR of a CR LF ending; a line ended by LF alone is kept as it is.
  if (!line->empty() && line->back() == '\r') line->pop_back();
  return true;
}

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
}  // namespace

OutputFileReader::OutputFileReader(const std::string& deckPath, const std::string& runPath)
    : GuiObject(kKind), deckPath(deckPath), runPath(runPath) {
  if (!runPath.empty()) runStamp = textfile::StampOf(runPath);
  if (runPath.empty() || !runidentity::RunTitleOf(runPath, runStamp, &title)) title = TitleOfDeck(deckPath);
}

void OutputFileReader::TookRun() {
  if (runPath.empty()) return;
  const textfile::FileStamp now = textfile::StampOf(runPath);
  // Same stamp: the title already belongs to this file, so it is not looked up again.
  if (now == runStamp) return;
  runStamp = now;
  if (!runidentity::RunTitleOf(runPath, runStamp, &title)) title = TitleOfDeck(deckPath);
}

bool OutputFileReader::ShowsAnEarlierRun() const {
  return !runPath.empty() && textfile::StampOf(runPath) != runStamp;
}

std::string OutputFileReader::TitleOfDeck(const std::string& deckPath) {
  std::string line;
  return ReadFirstLine(deckPath, &line) ? TitleOfLine(line) : std::string();
}

OutputFileReader::~OutputFileReader() = default;

std::string OutputFileReader::TitleOfLine(const std::string& line) {
  std::string t = line;
  // Example: "A /MY DECK/ B" keeps "MY DECK"; with one slash only, everything after it is kept;
  // with none, the whole line.
  size_t slash = t.find('/');
  if (slash != std::string::npos) {
    t = t.substr(slash + 1);
    size_t end = t.find('/');
    if (end != std::string::npos) t.resize(end);
  }
  std::string mark = ResText(kPlotMark);
  size_t at = mark.empty() ? std::string::npos : t.find(mark);
  if (at != std::string::npos) t = t.substr(at + mark.size());
  // The cut comes last, after the mark has been stripped.
  if (t.size() > kTitleLength) t.resize(kTitleLength);
  return t;
}

bool IsGraphicRecordFile(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  char bytes[kProbeBytes];
  size_t n = std::fread(bytes, 1, sizeof bytes, f);
  std::fclose(f);
  std::string probe;
  // Stops early at 0x1A, so bytes after that mark are not scanned.
  for (size_t i = 0; i < n && bytes[i] != 0x1a; ++i)
    // A NUL in the first bytes marks a binary file, never a listing's text:
    // it separates fields like a blank.
    probe.push_back(bytes[i] == '\0' ? ' ' : bytes[i]);
  std::vector<ScannedField> fields;
  // Any count other than eleven, including a probe too short to hold them, means a listing.
  if (ScanFields(probe, ResText(kElevenWords), &fields) != 11) return false;
  return IsLetter(fields[0].text[0]) && IsLetter(fields[2].text[0]);
}
