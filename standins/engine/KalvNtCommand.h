// The console form of the engine: "KalvNT NN DIR" with NN 00 (graphic run),
// 11 (standard run) or 22 (the standard run after a failed graphic run) and
// the scratch directory with '$' for every blank. A deck error or a missing
// deck leaves the marker ERROR.KLV in the current directory; a successful
// run leaves none, nor does one whose results could not be written (exit
// code 4, the file and the reason on the console).
#pragma once
#include <string>
#include <vector>

namespace kalv {

class KalvNtCommand {
 public:
  enum ExitCode { kDone = 0, kDeckError = 1, kNotFound = 2, kUsage = 3, kNotWritten = 4 };
  static constexpr const char* kMarker = "ERROR.KLV";

  // Runs the command line's arguments (without the program name); *console
  // gets the one line the command prints.
  static int Run(const std::vector<std::string>& args, std::string* console);

  // The directory argument back to its blanks: the words joined by blanks,
  // each '$' a blank.
  static std::string DirectoryFromArguments(const std::vector<std::string>& args, size_t first);
};

}  // namespace kalv
