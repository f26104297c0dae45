// The optics of a deck's basic sequence as the engine stand-in computes
// them, and the test of a reversed line: it is the original taken backwards
// in the right-handed frame of a beam that retraces its path,
// T = diag(-1, 1, 1, -1, -1, 1) (x and the direction of travel turn over,
// so do y' and the path length; x', y and dp/p stay). For the transfer
// map M of the original and M_rev of the reversed line, M_rev = T M^-1 T:
// to first order R_rev T R T = 1, and for the centroid that the shifts put
// on the beam (M(c) = R c + e) R T e_rev + e = 0; to second order the
// composition M_rev (T M T) is the identity.
#pragma once
#include <cmath>
#include <string>
#include <vector>

#include "BeamLine.h"
#include "EngineDeckReader.h"
#include "Tps2.h"
#include "Tracker.h"

namespace reversedoptics {

constexpr double kFrame[6] = {-1, 1, 1, -1, -1, 1};

// What the engine makes of the line from the beam card to its end.
struct LineOptics {
  kalv::Matrix6 r;
  double centroid[6] = {};
  bool secondOrder = false;  // the line holds a 17. card: map holds its terms
  kalv::TpsMap map;
};

// False (with the engine's reason) when the engine does not run the deck.
inline bool Optics(const std::vector<std::string>& lines, LineOptics* optics, std::string* why) {
  kalv::Deck deck;
  kalv::DeckError error;
  kalv::BeamLine line;
  std::vector<kalv::ElementState> states;
  std::vector<kalv::SecondOrderTerms> terms;
  bool parsed = kalv::EngineDeckReader::Parse(lines, deck, error);
  if (!parsed || !line.Build(deck.sections[0].cards, error) ||
      !kalv::Tracker().Run(line, line.secondOrder, states, &terms, error) || states.empty()) {
    *why = "line " + std::to_string(error.line) + ": " + error.message;
    return false;
  }
  const kalv::ElementState& last = states.back();
  optics->r = last.r1;
  for (int i = 0; i < 6; ++i) optics->centroid[i] = last.centroid[i];
  optics->secondOrder = line.secondOrder;
  optics->map = kalv::TpsMap();
  for (int i = 0; i < 6; ++i) {
    for (int j = 0; j < 6; ++j) optics->map.v[i].SetLinear(j, last.r1[i][j]);
    if (line.secondOrder)
      for (int q = 0; q < 21; ++q) optics->map.v[i].SetQuadraticAt(q, terms.back()[static_cast<size_t>(i * 21 + q)]);
  }
  return true;
}

inline bool LineMatrix(const std::vector<std::string>& lines, kalv::Matrix6* r, std::string* why) {
  LineOptics optics;
  if (!Optics(lines, &optics, why)) return false;
  *r = optics.r;
  return true;
}

// The largest term of R_reversed T R T - 1: 0 when the reversed line's
// matrix is the original's taken backwards.
inline double Mismatch(const kalv::Matrix6& original, const kalv::Matrix6& reversed) {
  kalv::Matrix6 trt;
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 6; ++j) trt[i][j] = kFrame[i] * original[i][j] * kFrame[j];
  kalv::Matrix6 product = reversed * trt;
  double worst = 0;
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 6; ++j) worst = std::fmax(worst, std::fabs(product[i][j] - (i == j ? 1.0 : 0.0)));
  return worst;
}

// The largest term of R T e_rev + e: 0 when the centroid the reversed line
// gives a beam is the one it takes back from the original's.
inline double CentroidMismatch(const LineOptics& original, const LineOptics& reversed) {
  double worst = 0;
  for (int i = 0; i < 6; ++i) {
    double sum = original.centroid[i];
    for (int j = 0; j < 6; ++j) sum += original.r[i][j] * kFrame[j] * reversed.centroid[j];
    worst = std::fmax(worst, std::fabs(sum));
  }
  return worst;
}

// The largest first-order term of the line (at least 1), and the largest
// second-order one: what the mismatches are measured against.
inline double FirstOrderSize(const LineOptics& optics) {
  double size = 1;
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 6; ++j) size = std::fmax(size, std::fabs(optics.r[i][j]));
  return size;
}
inline double SecondOrderSize(const LineOptics& optics) {
  double size = 1;
  for (int i = 0; i < 6; ++i)
    for (int q = 0; q < 21; ++q) size = std::fmax(size, std::fabs(optics.map.v[i].QuadraticAt(q)));
  return size;
}

// The largest second-order term of M_rev (T M T); 0 when either line runs
// first order only.
inline double SecondOrderMismatch(const LineOptics& original, const LineOptics& reversed) {
  if (!original.secondOrder || !reversed.secondOrder) return 0;
  kalv::TpsMap inner;
  for (int i = 0; i < 6; ++i) {
    for (int j = 0; j < 6; ++j) inner.v[i].SetLinear(j, kFrame[i] * original.map.v[i].Linear(j) * kFrame[j]);
    for (int k = 0; k < 6; ++k)
      for (int j = 0; j <= k; ++j) {
        int q = kalv::Tps2::PairIndex(j, k);
        inner.v[i].SetQuadraticAt(q, kFrame[i] * original.map.v[i].QuadraticAt(q) * kFrame[j] * kFrame[k]);
      }
  }
  kalv::TpsMap product = kalv::Compose(reversed.map, inner);
  double worst = 0;
  for (int i = 0; i < 6; ++i)
    for (int q = 0; q < 21; ++q) worst = std::fmax(worst, std::fabs(product.v[i].QuadraticAt(q)));
  return worst;
}

}  // namespace reversedoptics
