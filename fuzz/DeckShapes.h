// Decks built from a table of card shapes, the same on every build: every
// element kind (solenoids, rotated quadrupoles and vertical bends among
// them), the state cards before and after the beam card and inside repeat
// blocks (nested too), fit sequences, comments, cards over several lines and
// several cards on a line, lines up to and past every column limit of the
// system's readers (132, 133, 135), and the number forms the readers take
// (and some that only some of them take).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace fuzz {

struct DeckShapeOptions {
  // Only what the engine stand-in's optics can be compared on: a line of
  // physical values (lengths, fields, angles of their usual size), a beam
  // card, no fit sequences. The number forms and line lengths vary all the
  // same, and the cards whose reversal is not known (a matrix, an energy
  // change) come in now and then.
  bool optics = false;
};

struct ShapedDeck {
  std::string what;                // the shapes it was built from, for messages
  std::vector<std::string> lines;  // without line ends
  bool crlf = false;               // written with CR LF line ends
  std::string Bytes() const;
};

// Deck number n of the shapes (n from 0; any n gives a deck).
ShapedDeck MakeShapedDeck(uint32_t n, const DeckShapeOptions& options);

}  // namespace fuzz
