// Base of the readers of the engine's result files: the run title, that of
// the run that wrote the result file (RunIdentity.h), else taken from the
// deck's first line; and whether a run has replaced the result file since
// the reader read it. Also the test that tells the record file of a
// graphic run from the listing of a standard run.
#pragma once
#include <cstdint>
#include <string>

#include "GuiObject.h"
#include "TextFile.h"

class OutputFileReader : public GuiObject {
public:
  static constexpr int32_t kKind = 33;  // no kind name: captions read "unknown"
  static constexpr size_t kTitleLength = 99;

  // runPath is the result file the reader reads (none: the deck's title,
  // and no run to be replaced).
  explicit OutputFileReader(const std::string& deckPath, const std::string& runPath = std::string());
  ~OutputFileReader() override;
  OutputFileReader(const OutputFileReader&) = delete;
  OutputFileReader& operator=(const OutputFileReader&) = delete;

  const char* GetTitle() const { return title.c_str(); }

  // The result file read, and whether it has changed since (a later run,
  // a copy): what the reader goes on to give is then an earlier run's.
  const std::string& GetRunPath() const { return runPath; }
  bool ShowsAnEarlierRun() const;

  // The title of the deck at deckPath ("" when it cannot be read).
  static std::string TitleOfDeck(const std::string& deckPath);

  // The title of a deck whose first line is line: the text between the
  // first two slashes (or after the first one), then what follows "*PLOT*".
  static std::string TitleOfLine(const std::string& line);

protected:
  // Called once the result file has been read: a file that changed while
  // it was read holds no run whose title is known.
  void TookRun();

private:
  std::string deckPath, runPath;
  textfile::FileStamp runStamp;
  std::string title;
};

// True when the first 50 bytes of the file read as eleven blank-separated
// fields and the first and third begin with a letter: the unit names of a
// record file's header. A file that cannot be opened is no record file.
bool IsGraphicRecordFile(const std::string& path);
