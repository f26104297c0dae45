#include "RecordFiles.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace kalv {

namespace {

// A fixed-size block written word by word at explicit offsets.
class Block {
 public:
  explicit Block(size_t size) : bytes_(size, '\0') {}
  void Int(size_t offset, int32_t v) { Put(offset, static_cast<uint32_t>(v)); }
  void Float(size_t offset, double v) {
    if (!std::isfinite(v)) v = 0.0;
    if (v > 3.0e38) v = 3.0e38;
    if (v < -3.0e38) v = -3.0e38;
    float f = static_cast<float>(v);
    if (f == 0.0f) f = 0.0f;  // no negative zero
    uint32_t u;
    std::memcpy(&u, &f, 4);
    Put(offset, u);
  }
  void Text(size_t offset, const std::string& s, size_t width) {
    for (size_t i = 0; i < width; ++i) bytes_[offset + i] = i < s.size() ? s[i] : ' ';
  }
  const std::string& Bytes() const { return bytes_; }

 private:
  void Put(size_t offset, uint32_t u) {
    for (int i = 0; i < 4; ++i) bytes_[offset + static_cast<size_t>(i)] = static_cast<char>((u >> (8 * i)) & 0xFF);
  }
  std::string bytes_;
};

const char kTrailer[] = "\r\n";

double Factor(const UnitSet& u, int coordinate) { return u.Factor(BeamLine::CoordinateQuantity(coordinate)); }

}  // namespace

std::string RecordFiles::UnitHeader(const UnitSet& units) {
  Block b(44);
  for (int slot = 0; slot < 11; ++slot) b.Text(static_cast<size_t>(4 * slot), units.SlotName(slot), 4);
  return b.Bytes();
}

bool RecordFiles::HasSecondOrderRecord(int type) {
  switch (type) {
    case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 11: case 12: case 14:
    case 18: case 19: case 20: case 21: case 22: case 23:
      return true;
    default:
      return false;
  }
}

std::string RecordFiles::Graphic(const BeamLine& line, const std::vector<ElementState>& states,
                                 const FitResult& fit) {
  const UnitSet& u = line.outputUnits;
  std::string out = UnitHeader(u) + "    " + kTrailer;
  for (size_t ei = 0; ei < line.elements.size(); ++ei) {
    const DeckCard& c = line.cards[static_cast<size_t>(line.elements[ei].card)];
    const ElementState& s = states[ei];
    Block b(168);
    b.Int(0, c.switchedOff ? -c.type : c.type);
    b.Text(4, c.label, 4);
    for (int w = 0; w < 4; ++w) b.Float(static_cast<size_t>(8 + 4 * w), s.words[w]);
    b.Float(24, u.ToUnit(Quantity::Length, s.z));
    for (int k = 0; k < 4; ++k)
      b.Float(static_cast<size_t>(28 + 4 * k), u.ToUnit(BeamLine::CoordinateQuantity(k), s.centroid[k]));
    for (int k = 0; k < 6; ++k)
      b.Float(static_cast<size_t>(52 + 4 * k),
              u.ToUnit(BeamLine::CoordinateQuantity(k), std::sqrt(std::fmax(s.sigma[k][k], 0.0))));
    auto corr = [&](int i, int j) {
      double d = s.sigma[i][i] * s.sigma[j][j];
      return d > 0.0 ? s.sigma[i][j] / std::sqrt(d) : 0.0;
    };
    b.Float(76, corr(0, 1));
    b.Float(80, corr(2, 3));
    b.Float(84, corr(4, 5));
    b.Float(88, corr(0, 2));
    b.Float(92, corr(1, 3));
    static const int kTerms[12][2] = {{0, 0}, {0, 1}, {0, 5}, {1, 0}, {1, 1}, {1, 5},
                                      {2, 2}, {2, 3}, {2, 5}, {3, 2}, {3, 3}, {3, 5}};
    for (int k = 0; k < 12; ++k) {
      int i = kTerms[k][0], j = kTerms[k][1];
      b.Float(static_cast<size_t>(96 + 4 * k), s.r1[i][j] * Factor(u, j) / Factor(u, i));
    }
    b.Float(144, 1.0);  // the dispersion terms are written as they are
    for (int k = 0; k < 3; ++k) b.Float(static_cast<size_t>(148 + 4 * k), u.ToUnit(Quantity::Length, s.floor[k]));
    b.Float(160, u.ToUnit(Quantity::Angle, s.theta));
    b.Float(164, u.ToUnit(Quantity::Angle, s.phi));
    if (c.type == 10 && !c.switchedOff) {
      // The fit overlay: value reached, the constraint's z, chi-square, the
      // varied elements and the failed flag.
      b.Float(24, s.reached);
      b.Float(28, u.ToUnit(Quantity::Length, s.z));
      b.Float(32, fit.chi2);
      size_t n = fit.variedLabels.size() < 20 ? fit.variedLabels.size() : 20;
      b.Float(36, static_cast<double>(n));
      for (size_t k = 0; k < 20; ++k) b.Text(40 + 4 * k, k < n ? fit.variedLabels[k] : std::string(), 4);
      b.Float(120, fit.failed ? 1.0 : 0.0);
      for (int k = 0; k < 5; ++k) b.Float(static_cast<size_t>(124 + 4 * k), 0.0);
    }
    out += b.Bytes();
    out += kTrailer;
  }
  return out;
}

std::string RecordFiles::SecondOrder(const BeamLine& line, const std::vector<ElementState>& states,
                                     const std::vector<SecondOrderTerms>* terms) {
  const UnitSet& u = line.outputUnits;
  std::string out = UnitHeader(u) + kTrailer;
  if (!terms) return out;
  for (size_t ei = 0; ei < line.elements.size(); ++ei) {
    const DeckCard& c = line.cards[static_cast<size_t>(line.elements[ei].card)];
    if (c.switchedOff || !HasSecondOrderRecord(c.type)) continue;
    const ElementState& s = states[ei];
    const SecondOrderTerms& t = (*terms)[ei];
    Block b(436);
    b.Int(0, c.type);
    b.Float(4, u.ToUnit(Quantity::Length, s.z));
    b.Text(8, c.label, 4);
    b.Float(12, s.rotationDeg);
    for (int i = 0; i < 5; ++i)
      for (int k = 0; k < 6; ++k)
        for (int j = 0; j <= k; ++j) {
          int pair = Tps2::PairIndex(j, k);
          double v = t[static_cast<size_t>(i * 21 + pair)] * Factor(u, j) * Factor(u, k) / Factor(u, i);
          b.Float(static_cast<size_t>(16 + 84 * i + 4 * pair), v);
        }
    out += b.Bytes();
    out += kTrailer;
  }
  return out;
}

}  // namespace kalv
