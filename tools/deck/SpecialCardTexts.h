// Display texts of the special cards: I/O codes (13.), unit classes (15.)
// and special parameter codes (16.), for a Kalvion or a Zembra deck.
#pragma once
#include <cstdint>

namespace deck {

// nullptr where the deck kind has no text for the code.
const char* IoCodeText(int32_t code, bool zembra);
const char* UnitClassText(int32_t unitClass, bool zembra);
const char* SpecialParameterText(int32_t code, bool zembra);

}  // namespace deck
