// The numbers of a typed command: "NR", "NR,MR", "-NR", "NR,-MR",
// "NR,-MR:LR" (also behind a command letter replaced by a blank).
#pragma once
#include <string>

namespace seqed {

struct CommandCode {
  int nr = 0;
  int mr = 0;
  int lr = 0;
  bool comma = false;
  bool error = false;
};

// Reads the command text (as typed, 12 columns): scanning starts at column 2
// when column 1 is blank and stops at the first blank after it. Each part is
// an integer of at most 4 characters; an empty part is 0.
CommandCode ParseCode(const std::string& text);

}  // namespace seqed
