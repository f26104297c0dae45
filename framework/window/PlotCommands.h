// State of the plot commands that outlives one command.
#pragma once

// The second-order selection last used (a typed DTM command with its term
// codes, or a line of DTM.DAT): the plot after a graphic run started from
// the second-order display uses it again.
extern char KeptSelection[40];
