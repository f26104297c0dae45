// How the system's other programs read the lines the editor writes: the
// deck library's reader, which is KEYED32's (the basic sequence and the fit
// sequences), SEQED32's sections, and, in a deck for the optics engine,
// whether its beam line begins with the beam card. The line commands hold
// a deck that reads so to keep reading so. Portable.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct DeckReading {
  // Read whole: no scan stop, no card flushed, no value, label or line that
  // the reading cut or dropped; every section where SEQED32 sees it.
  bool reads = false;
  std::string problem;       // why not, in the user's words
  int32_t problemLine = -1;  // the file line at fault, from 0; -1 for none
  // Indicator 0: a deck for the optics engine, to which the beam card
  // rules below belong.
  bool kalvion = false;
  // Few enough lines for SEQED32 (a longer deck is still the engine's and
  // KEYED32's to read).
  bool seqedHolds = true;
  // A Kalvion deck's basic sequence: no element (other than the state and
  // control cards the engine takes first) before its beam card (1.).
  bool beamFirst = true;
  // A Kalvion deck with a beam card that is on (the engine lays out no
  // beam line without one).
  bool hasBeam = false;
  int32_t beamProblemLine = -1;  // the element that stands first
};

DeckReading ReadDeckLines(const std::vector<std::string>& fileLines);

// The cards that may stand before the beam card: tolerances, repeat
// blocks, I/O codes, units, special parameters, second order, limits.
bool MayPrecedeBeamCard(int32_t typeCode);

// Why a value is none that every reader of the deck takes alike, empty
// when it is: a number of the one scanner's grammar, its exponent behind a
// capital E (the keyword editor reads no other letter), within single
// precision.
std::string DeckValueProblem(const std::string& value);
