// The first-order optics of a deck's basic sequence as the engine stand-in
// computes them, and the test of a reversed line: its transfer matrix is
// the original's taken backwards, R_reversed = T R^-1 T, that is
// R_reversed T R T = 1, with T = diag(1, -1, 1, -1, 1, -1): the slopes
// change sign with the direction, and so does the dispersion, since the
// rotations around the reversed bends turn them the other way.
#pragma once
#include <cmath>
#include <string>
#include <vector>

#include "BeamLine.h"
#include "EngineDeckReader.h"
#include "Tracker.h"

namespace reversedoptics {

// The transfer matrix from the beam card to the end of the line; false
// (with the engine's reason) when the engine does not run the deck.
inline bool LineMatrix(const std::vector<std::string>& lines, kalv::Matrix6* r, std::string* why) {
  kalv::Deck deck;
  kalv::DeckError error;
  kalv::BeamLine line;
  std::vector<kalv::ElementState> states;
  if (!kalv::EngineDeckReader::Parse(lines, deck, error) || !line.Build(deck.sections[0].cards, error) ||
      !kalv::Tracker().Run(line, false, states, nullptr, error) || states.empty()) {
    *why = "line " + std::to_string(error.line) + ": " + error.message;
    return false;
  }
  *r = states.back().r1;
  return true;
}

// The largest term of R_reversed T R T - 1: 0 when the reversed line is the
// original taken backwards.
inline double Mismatch(const kalv::Matrix6& original, const kalv::Matrix6& reversed) {
  const double t[6] = {1, -1, 1, -1, 1, -1};
  kalv::Matrix6 trt;
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 6; ++j) trt[i][j] = t[i] * original[i][j] * t[j];
  kalv::Matrix6 product = reversed * trt;
  double worst = 0;
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 6; ++j) worst = std::fmax(worst, std::fabs(product[i][j] - (i == j ? 1.0 : 0.0)));
  return worst;
}

}  // namespace reversedoptics
