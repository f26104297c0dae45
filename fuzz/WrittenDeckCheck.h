// The one check every deck writer's property target makes: a written deck
// must read without error both in the deck library's reader (the keyword
// editor's) and in the engine stand-in's own reader.
#pragma once
#include <string>

namespace fuzz {

// True when the bytes read without error in both readers; otherwise false
// with what each reader said in *why (when given).
bool DeckReadsBack(const std::string& deckBytes, std::string* why);

}  // namespace fuzz
