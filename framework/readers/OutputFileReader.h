// Base of the readers of the engine's result files: the run title taken
// from the deck's first line. Also the test that tells the record file of a
// graphic run from the listing of a standard run.
#pragma once
#include <cstdint>
#include <string>

#include "GuiObject.h"

class OutputFileReader : public GuiObject {
public:
  static constexpr int32_t kKind = 33;  // no kind name: captions read "unknown"
  static constexpr size_t kTitleLength = 99;

  explicit OutputFileReader(const std::string& deckPath);
  ~OutputFileReader() override;
  OutputFileReader(const OutputFileReader&) = delete;
  OutputFileReader& operator=(const OutputFileReader&) = delete;

  const char* GetTitle() const { return title.c_str(); }

  // The title of a deck whose first line is line: the text between the
  // first two slashes (or after the first one), then what follows "*PLOT*".
  static std::string TitleOfLine(const std::string& line);

private:
  std::string title;
};

// True when the first 50 bytes of the file read as eleven blank-separated
// fields and the first and third begin with a letter: the unit names of a
// record file's header. A file that cannot be opened is no record file.
bool IsGraphicRecordFile(const std::string& path);
