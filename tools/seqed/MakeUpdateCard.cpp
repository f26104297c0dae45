/*
 * Builds one update card from the fixed head of list 1 to 4 and the label.
 */
#include "MakeUpdateCard.h"

#include "DeckLine.h"

namespace seqed {

std::string MakeUpdateCard(int list, const std::string& label) {
  static const char* const kHeads[] = {"  10.0 /", " -10.0 /", "  5.01 /", "  5.0  /"};
  return FitTo(kHeads[list - 1] + TrimRight(label.substr(0, 4)) + "/ ;", 15);
}

}  // namespace seqed
