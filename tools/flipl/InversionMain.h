// FLIPL32's dialogue: reads the deck, asks, reverses the beam line and
// writes the deck back without its fit sequences.
#pragma once
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace flipl {

// Writes the deck's lines as a whole; false (with a reason) when the old
// deck was left in place.
using DeckWriter =
    std::function<bool(const std::string& path, const std::vector<std::string>& lines, std::string* error)>;

// The whole program on the deck at `deckPath`; returns the exit code
// (toolconsole::ExitCode).
int InversionMain(const std::string& deckPath, std::istream& in, std::ostream& out, const DeckWriter& writer);

}  // namespace flipl
