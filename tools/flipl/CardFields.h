// The two field routines of the inversion: the label part of a card and the
// sign of one of its values.
#pragma once

#include "Card.h"

namespace flipl {

// The label part of a card: from `column` (its opening delimiter) over `length`
// columns, followed by the card's last ';'. A card without a label has an
// empty label part at the ';'.
struct LabelPart {
  int column = 0;
  int length = 0;
};

// False when the card holds no ';' (no anchor for a label part).
bool FindLabel(const Card& card, LabelPart* part);

// Changes the sign of value n (1 is the first value behind the type field);
// runs of blanks separate fields. A card with fewer values, or a value of
// 0, is left alone.
void NegateField(Card& card, int n);

}  // namespace flipl
