// The six files that carry the scratch directory; every other file of the
// framework is named without a directory and lies in the current directory.
#pragma once
#include <string>

struct ScratchPaths {
  std::string for000;  // second-order records
  std::string for001;  // the deck
  std::string for002;  // listing or graphic record file
  std::string for004;  // display parameters
  std::string save0;   // saved runs; the digit is replaced by the readers
  std::string keep0;   // saved second-order runs
};

// Names are strings 6020, 6021, 6022, 6023, 6060 and 6059, in the order of
// the fields; the directory is the upper-cased scratch directory.
struct ScratchFileNames {
  std::string for000 = "FOR000.DAT", for001 = "FOR001.DAT", for002 = "FOR002.DAT",
              for004 = "FOR004.DAT", save0 = "SAVE0.DAT", keep0 = "KEEP0.DAT";
};

ScratchPaths BuildScratchPaths(const std::string& scratchDirectory, const ScratchFileNames& names);

// The upper-casing that the start-up applies to the scratch directory for
// the portable build and tests (ASCII; the Windows program uses the
// platform's conversion of its code page).
std::string UpperCaseAscii(std::string text);
