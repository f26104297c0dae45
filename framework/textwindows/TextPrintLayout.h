// Where the lines of a printed text file go: 54 lines a page at one line
// height each, and (for the engine's listing) a '1' in column 1 that starts
// a new page, printed as a blank.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct TextPrintStep {
  enum Kind { kNewPage, kLine };
  Kind kind = kLine;
  int32_t row = 0;   // vertical position in line heights from the top
  std::string text;  // kLine only
};

// Every page is opened by the job; kNewPage means "end this page and open
// the next". The read pass that meets the end of the file counts as one
// more empty line, so a text ending in a line break gets one empty line
// more, and a file of exactly 54 lines ends with an empty page.
std::vector<TextPrintStep> LayOutTextPrint(const std::string& text, bool carriageControl);
