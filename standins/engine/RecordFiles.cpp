/*
 * Builds the two binary result files in memory. RecordWriter is a TrackSink: its constructor
 * starts each file with the unit-name header and its trailer. Each Element call appends a zeroed
 * fixed-size block plus CR LF and fills its words through Block, converting SI values to the
 * output units. The static Graphic and SecondOrder functions run a writer over stored states and
 * return the one file asked for.
 */
#include "RecordFiles.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace kalv {

namespace {

// A fixed-size block of a file, written word by word at explicit offsets
// (little-endian) into the file's bytes.
class Block {
 public:
  // Holds a raw pointer into a string, which stays usable only while that string is not
  // reallocated.
  explicit Block(char* bytes) : bytes_(bytes) {}
  void Int(size_t offset, int32_t v) { Put(offset, static_cast<uint32_t>(v)); }
  void Float(size_t offset, double v) {
    // Non-finite values become 0 and magnitudes are clamped just inside float range, so every
    // stored word is a finite float.
    if (!std::isfinite(v)) v = 0.0;
    if (v > 3.0e38) v = 3.0e38;
    if (v < -3.0e38) v = -3.0e38;
    float f = static_cast<float>(v);
    if (f == 0.0f) f = 0.0f;  // no negative zero
    uint32_t u;
    std::memcpy(&u, &f, 4);
    Put(offset, u);
  }
  // Pads with spaces up to width, or truncates to it, so each text field fills exactly its slot.
  void Text(size_t offset, const std::string& s, size_t width) {
    for (size_t i = 0; i < width; ++i) bytes_[offset + i] = i < s.size() ? s[i] : ' ';
  }

 private:
  void Put(size_t offset, uint32_t u) {
    // Spelled out, so that the compiler makes one store of it.
    char* p = bytes_ + offset;
    p[0] = static_cast<char>(u & 0xFF);
    p[1] = static_cast<char>((u >> 8) & 0xFF);
    p[2] = static_cast<char>((u >> 16) & 0xFF);
    p[3] = static_cast<char>((u >> 24) & 0xFF);
  }
  char* bytes_;
};

const char kTrailer[] = "\r\n";

// A zeroed block of size bytes and the trailer at the end of out.
Block Append(std::string& out, size_t size) {
  // The block starts at the old end of out. Appending may reallocate out, so the returned Block is
  // usable only until out grows again; the exact reserve in RecordWriter's constructor keeps that
  // from happening within a file.
  size_t at = out.size();
  out.append(size, '\0');
  out += kTrailer;
  return Block(&out[at]);
}

}  // namespace

// Eleven four-character slots give exactly 44 bytes, with no trailer; each file adds its own.
std::string RecordFiles::UnitHeader(const UnitSet& units) {
  std::string header(44, '\0');
  Block b(&header[0]);
  for (int slot = 0; slot < 11; ++slot) b.Text(static_cast<size_t>(4 * slot), units.SlotName(slot), 4);
  return header;
}

// Types not listed here, among them 10 and any unknown code, get no second-order record.
bool RecordFiles::HasSecondOrderRecord(int type) {
  switch (type) {
    case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 11: case 12: case 14:
    case 18: case 19: case 20: case 21: case 22: case 23:
      return true;
    default:
      return false;
  }
}

RecordWriter::RecordWriter(const BeamLine& line, const FitResult& fit, bool secondOrder)
    : line_(line), fit_(fit), secondOrder_(secondOrder) {
  // Each factor is the SI size of one output unit, so SI values are divided by it when they are
  // written.
  const UnitSet& u = line.outputUnits;
  length_ = u.Factor(Quantity::Length);
  angle_ = u.Factor(Quantity::Angle);
  for (int k = 0; k < 6; ++k) coordinate_[k] = u.Factor(BeamLine::CoordinateQuantity(k));
  size_t records = 0;
  // Records are counted only to size the second-order buffer; switched-off cards and types without
  // a record take no room.
  if (secondOrder) {
    for (const LineElement& e : line.elements) {
      const DeckCard& c = line.cards[static_cast<size_t>(e.card)];
      if (!c.switchedOff && RecordFiles::HasSecondOrderRecord(c.type)) ++records;
    }
  }
  // Each file's exact size, so that it is never copied while it grows.
  graphic_ = RecordFiles::UnitHeader(u) + "    " + kTrailer;
  graphic_.reserve(RecordFiles::kGraphicHeader + line.elements.size() * RecordFiles::kGraphicRecord);
  second_ = RecordFiles::UnitHeader(u) + kTrailer;
  second_.reserve(RecordFiles::kSecondHeader + records * RecordFiles::kSecondRecord);
}

void RecordWriter::Element(size_t ei, const ElementState& s, const SecondOrderTerms* terms) {
  const DeckCard& c = line_.cards[static_cast<size_t>(line_.elements[ei].card)];
  // Every call appends exactly one 168-byte record and its trailer to the graphic file, whether or
  // not the element is switched off; bytes that are not set stay zero.
  Block b = Append(graphic_, RecordFiles::kGraphicRecord - 2);
  // A switched-off element is marked by its negated type code.
  b.Int(0, c.switchedOff ? -c.type : c.type);
  b.Text(4, c.label, 4);
  for (int w = 0; w < 4; ++w) b.Float(static_cast<size_t>(8 + 4 * w), s.words[w]);
  b.Float(24, s.z / length_);
  // Only the first four centroid coordinates are written, at bytes 28-40.
  for (int k = 0; k < 4; ++k) b.Float(static_cast<size_t>(28 + 4 * k), s.centroid[k] / coordinate_[k]);
  // Sizes are rms values, the square root of the diagonal, with a negative diagonal read as zero.
  for (int k = 0; k < 6; ++k)
    b.Float(static_cast<size_t>(52 + 4 * k), std::sqrt(std::fmax(s.sigma[k][k], 0.0)) / coordinate_[k]);
  // The correlation sigma_ij / sqrt(sigma_ii sigma_jj), or 0 when either size is zero.
  auto corr = [&](int i, int j) {
    double d = s.sigma[i][i] * s.sigma[j][j];
    return d > 0.0 ? s.sigma[i][j] / std::sqrt(d) : 0.0;
  };
  b.Float(76, corr(0, 1));
  b.Float(80, corr(2, 3));
  b.Float(84, corr(4, 5));
  b.Float(88, corr(0, 2));
  b.Float(92, corr(1, 3));
  // The twelve first-order terms R11 R12 R16 R21 R22 R26 R33 R34 R36 R43 R44 R46, written as
  // 0-based indices.
  static const int kTerms[12][2] = {{0, 0}, {0, 1}, {0, 5}, {1, 0}, {1, 1}, {1, 5},
                                    {2, 2}, {2, 3}, {2, 5}, {3, 2}, {3, 3}, {3, 5}};
  for (int k = 0; k < 12; ++k) {
    int i = kTerms[k][0], j = kTerms[k][1];
    // An SI term R_ij is converted by f_j / f_i. With x in cm (0.01) and x' in mrad (0.001), an
    // R12 of 2 m/rad is written as 2 * 0.001 / 0.01 = 0.2 cm/mrad.
    b.Float(static_cast<size_t>(96 + 4 * k), s.r1[i][j] * coordinate_[j] / coordinate_[i]);
  }
  b.Float(144, 1.0);  // the dispersion terms are written as they are
  for (int k = 0; k < 3; ++k) b.Float(static_cast<size_t>(148 + 4 * k), s.floor[k] / length_);
  b.Float(160, s.theta / angle_);
  b.Float(164, s.phi / angle_);
  // The overlay overwrites bytes 24-143 of the record just filled: the reached value takes z's
  // place at byte 24 and z moves to byte 28. The divisor, floor position and angles stay as
  // written.
  if (c.type == 10 && !c.switchedOff) {
    // The fit overlay: value reached, the constraint's z, chi-square, the
    // varied elements and the failed flag.
    b.Float(24, s.reached);
    b.Float(28, s.z / length_);
    b.Float(32, fit_.chi2);
    // At most 20 varied labels are written, and their count is stored as a float.
    size_t n = fit_.variedLabels.size() < 20 ? fit_.variedLabels.size() : 20;
    b.Float(36, static_cast<double>(n));
    for (size_t k = 0; k < 20; ++k) b.Text(40 + 4 * k, k < n ? fit_.variedLabels[k] : std::string(), 4);
    b.Float(120, fit_.failed ? 1.0 : 0.0);
    for (int k = 0; k < 5; ++k) b.Float(static_cast<size_t>(124 + 4 * k), 0.0);
  }

  // A second-order record is written only when this writer was built for one, the tracking
  // supplied terms, the element is on and its type has a record.
  if (!secondOrder_ || !terms || c.switchedOff || !RecordFiles::HasSecondOrderRecord(c.type)) return;
  const SecondOrderTerms& t = *terms;
  Block o = Append(second_, RecordFiles::kSecondRecord - 2);
  o.Int(0, c.type);
  o.Float(4, s.z / length_);
  o.Text(8, c.label, 4);
  o.Float(12, s.rotationDeg);
  // Row i of T1-T5 holds its 21 pairs at byte 16 + 84i + 4 * pair. An SI term T_ijk is converted
  // by f_j f_k / f_i, and the loop visits each pair once with j <= k.
  for (int i = 0; i < 5; ++i)
    for (int k = 0; k < 6; ++k)
      for (int j = 0; j <= k; ++j) {
        int pair = Tps2::PairIndex(j, k);
        double v = t[static_cast<size_t>(i * 21 + pair)] * coordinate_[j] * coordinate_[k] / coordinate_[i];
        o.Float(static_cast<size_t>(16 + 84 * i + 4 * pair), v);
      }
}

std::string RecordFiles::Graphic(const BeamLine& line, const std::vector<ElementState>& states,
                                 const FitResult& fit) {
  // With secondOrder false the second-order file stays a header, and only the graphic file is
  // returned.
  RecordWriter writer(line, fit, false);
  for (size_t ei = 0; ei < line.elements.size(); ++ei) writer.Element(ei, states[ei], nullptr);
  return std::move(writer.Graphic());
}

std::string RecordFiles::SecondOrder(const BeamLine& line, const std::vector<ElementState>& states,
                                     const std::vector<SecondOrderTerms>* terms) {
  // Only the second-order file is returned, so the graphic file built alongside takes a default
  // fit result.
  FitResult none;
  // A null terms pointer leaves the second-order file as its header only.
  RecordWriter writer(line, none, terms != nullptr);
  for (size_t ei = 0; ei < line.elements.size(); ++ei)
    writer.Element(ei, states[ei], terms ? &(*terms)[ei] : nullptr);
  return std::move(writer.SecondOrder());
}

}  // namespace kalv
