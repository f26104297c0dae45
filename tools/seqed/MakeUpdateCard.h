// Update cards of a new fit sequence, one per label of the four lists.
#pragma once
#include <string>

namespace seqed {

// list 1: fit to activate, 2: fit to deactivate, 3: quadrupole to vary,
// 4: quadrupole to fix. The card is 15 columns, blank-padded; trailing blanks
// of the label are cut.
std::string MakeUpdateCard(int list, const std::string& label);

}  // namespace seqed
