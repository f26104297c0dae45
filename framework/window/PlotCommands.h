// State of the plot commands that outlives one command.
#pragma once
#include <string>

// The second-order selection last used (a typed DTM command with its term
// codes, or a line of DTM.DAT): the plot after a graphic run started from
// the second-order display uses it again.
extern char KeptSelection[40];

// The result files of the run a plot shows, as they were read when it
// opened: New Run keeps these, whatever the files hold at the click.
struct ShownRun {
  bool haveRun = false;
  std::string run;  // FOR002.DAT
  bool haveSecondOrder = false;
  std::string secondOrder;  // FOR000.DAT
};
