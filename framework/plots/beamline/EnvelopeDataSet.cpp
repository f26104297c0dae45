#include "EnvelopeDataSet.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "PlotGeometry.h"
#include "RecordValues.h"
#include "StringTable.h"
#include "Units.h"

namespace {
constexpr int32_t kBlankLabel = 6256;
constexpr float kPi = 3.14159f;
constexpr int kCurveCount[] = {5, 2, 4};

// a / b, 0 where the quotient has no finite value (a zero beam size, a zero
// dispersion divisor).
float Ratio(float a, float b) {
  if (b == 0.0f) return 0.0f;
  float r = a / b;
  return std::isfinite(r) ? r : 0.0f;
}

void CopyLabel(const GraphicDataReader::Record& r, char label[5]) {
  std::memcpy(label, r.bytes + 4, 4);
  for (int i = 0; i < 4; ++i)
    if (label[i] == '\0') label[i] = ' ';
  label[4] = '\0';
}

// Integer part of a code value; values without one give a code none matches.
int32_t Code(float v) { return RecordCode(v); }

// A curve value the plot can draw: finite and below what no beam line
// reaches, from a slope that is finite too.
bool Drawable(float value, float slope) { return plotgeometry::Drawable(value) && std::isfinite(slope); }

bool IsPointType(int32_t type, bool centroids) {
  switch (type) {
    case 1: case 2: case 3: case 4: case 5: case 11: case 12: case 14: case 18: case 19: case 21: case 30:
      return true;
    case 7:
      return centroids;
    default:
      return false;
  }
}
}  // namespace

EnvelopeDataSet::EnvelopeDataSet(const std::string& dataPath, const std::string& savedRunPattern,
                                 const std::string& deckPath)
    : GraphicDataReader(dataPath, std::string(), deckPath) {
  // The saved runs are opened here, as the reader would, so that each keeps
  // its name and the factors from its own header to the run's units.
  if (files.empty()) return;
  fileNames.push_back(dataPath);
  fileFactors.resize(1);
  constexpr size_t kDigitFromEnd = 5;  // the 0 of "SAVE0.DAT"
  if (savedRunPattern.size() < kDigitFromEnd) return;
  for (char digit = '0'; digit <= '9' && files.size() < static_cast<size_t>(kMaxFiles); ++digit) {
    std::string name = savedRunPattern;
    name[name.size() - kDigitFromEnd] = digit;
    std::unique_ptr<RecordFile> saved = RecordFile::Open(name);
    if (!saved) continue;
    RunUnitFactors factors;
    UnitTexts units;
    if (GetRecordCount() > 0 && ReadRunUnits(saved.get(), units)) factors = SavedRunFactors(this->units, units);
    files.push_back(std::move(saved));
    fileNames.push_back(name);
    fileFactors.push_back(factors);
  }
  Rewind();
}

bool EnvelopeDataSet::IsFileDrawn(int fileIndex) const {
  return fileIndex >= 0 && static_cast<size_t>(fileIndex) < fileFactors.size() &&
         fileFactors[static_cast<size_t>(fileIndex)].usable;
}

std::vector<EnvelopeDataSet::LeftOut> EnvelopeDataSet::LeftOutRuns() const {
  std::vector<LeftOut> out;
  for (size_t i = 1; i < fileFactors.size(); ++i)
    if (!fileFactors[i].usable) out.push_back({fileNames[i], fileFactors[i].savedUnit, fileFactors[i].currentUnit});
  return out;
}

const std::string& EnvelopeDataSet::GetFileName(int fileIndex) const {
  static const std::string kNone;
  return fileIndex >= 0 && static_cast<size_t>(fileIndex) < fileNames.size() ? fileNames[static_cast<size_t>(fileIndex)]
                                                                               : kNone;
}

void EnvelopeDataSet::Rewind() {
  GraphicDataReader::Rewind();
  rotationAngle = 0.0f;
  rotationCos = 1.0f;
  rotationSin = 0.0f;
  previousOutlineType = 0;
  lookAheadType = 0;
}

bool EnvelopeDataSet::ReadRecord(int fileIndex, Record* record) {
  RecordFile* f = GetFile(fileIndex);
  if (!f) return false;
  if (f->Read(record->bytes, sizeof record->bytes) != sizeof record->bytes) return false;
  SkipRecordTrailer(f);
  if (fileIndex > 0 && static_cast<size_t>(fileIndex) < fileFactors.size())
    ToRunUnits(fileFactors[static_cast<size_t>(fileIndex)], record);
  return true;
}

void EnvelopeDataSet::ToRunUnits(const RunUnitFactors& f, Record* record) {
  if (f.Identity()) return;
  const double* c = f.coordinate;  // x, x', y, y', l, dp/p
  // Words of the samplers: each in the unit of its coordinate, a transfer
  // term in its row's unit per its column's.
  const struct {
    int word;
    double factor;
  } kWords[] = {{6, f.z},
                {7, c[0]}, {8, c[1]}, {9, c[2]}, {10, c[3]},
                {13, c[0]}, {14, c[1]}, {15, c[2]}, {16, c[3]}, {17, c[4]}, {18, c[5]},
                {25, c[0] / c[1]}, {26, c[0] / c[5]}, {27, c[1] / c[0]}, {29, c[1] / c[5]},
                {31, c[2] / c[3]}, {32, c[2] / c[5]}, {33, c[3] / c[2]}, {35, c[3] / c[5]}};
  auto put = [record](int word, double factor) {
    if (factor == 1.0) return;
    const float value = static_cast<float>(record->Word(word) * factor);
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    unsigned char* at = record->bytes + 4 * static_cast<size_t>(word);
    for (int b = 0; b < 4; ++b) at[b] = static_cast<unsigned char>(bits >> (8 * b));
  };
  for (const auto& w : kWords) put(w.word, w.factor);
  // An element's length is a z, which the curves inside it are measured on.
  switch (record->Type()) {
    case 3: case 4: case 5: case 11: case 18: case 19: case 21: put(2, f.z); break;
    default: break;
  }
}

void EnvelopeDataSet::AddRotation(float degrees) {
  rotationAngle += degrees;
  float a = rotationAngle * kPi / 180.0f;
  rotationCos = std::cos(a);
  rotationSin = std::sin(a);
}

float EnvelopeDataSet::SlopeFactor(int plane) const {
  const double length = SlotSize(plane == 0 ? 0 : 2), angle = SlotSize(plane == 0 ? 1 : 3), z = SlotSize(7);
  if (!(length > 0.0) || !(angle > 0.0) || !(z > 0.0)) return 0.0f;
  return static_cast<float>(angle * z / length);
}

double EnvelopeDataSet::SlotSize(int slot) const { return GetHeaderUnits().Si(slot); }

double EnvelopeDataSet::ZMetres() const { return SlotSize(7); }

double EnvelopeDataSet::DrawnFactor(Curves which, int curve, int scaleSlot) const {
  const double own = SlotSize(CurveSlot(static_cast<int>(which), curve)), drawn = SlotSize(scaleSlot);
  if (!(own > 0.0) || !(drawn > 0.0)) return 1.0;
  double factor = own / drawn;
  if (which == Curves::Envelopes && (curve == 2 || curve == 3)) {
    const double dp = SlotSize(5);
    if (dp > 0.0) factor *= units::DefaultSi(units::kDp) / dp;
  }
  return factor;
}

int EnvelopeDataSet::CurveSlot(int kind, int curve) {
  switch (static_cast<Curves>(kind)) {
    case Curves::Envelopes: {
      static const int kSlots[] = {0, 2, 0, 2, 4};  // x, y, x and y dispersion, bunch length
      return curve >= 0 && curve < 5 ? kSlots[curve] : 0;
    }
    case Curves::Centroids: return curve == 1 ? 2 : 0;
    case Curves::Rays: return curve >= 2 ? 2 : 0;  // x cosine-like, x sine-like, y ...
  }
  return 0;
}

float EnvelopeDataSet::HermiteInterpolate(const float* z, const float* v, const float* s, int32_t n, float at) {
  if (n < 2 || at < z[0] || at > z[n - 1]) return 0.0f;
  int32_t lo = 0, hi = n - 1;
  while (hi - lo >= 2) {
    int32_t mid = (lo + hi) / 2;
    if (at < z[mid]) {
      hi = mid;
    } else if (at == z[mid]) {
      lo = mid;
      hi = mid + 1;
    } else {
      lo = mid;
    }
  }
  float h = z[hi] - z[lo];
  if (!(h > 0.0f)) return v[lo];
  float t = (at - z[lo]) / h;
  float d = v[hi] - v[lo];
  return v[lo] + t * h * s[lo] + t * t * (3.0f * d - h * (2.0f * s[lo] + s[hi])) +
         t * t * t * (h * (s[lo] + s[hi]) - 2.0f * d);
}

void EnvelopeDataSet::CollectPoints(Curves which, int fileIndex, Points* p) {
  *p = Points();
  int32_t c = GetRecordCount();
  // A saved run may be longer than the current one: its own size bounds it.
  if (c <= 0 || !GetFile(fileIndex) || !IsFileDrawn(fileIndex)) return;
  if (fileIndex > 0) c = RecordCountOf(RecordFileSize(GetFile(fileIndex)), kHeaderBytes, kRecordStride);
  if (c <= 0) return;
  const int curves = kCurveCount[static_cast<int>(which)];
  const size_t cap = static_cast<size_t>(c);
  p->z.assign(cap, 0.0f);
  for (int j = 0; j < curves; ++j) {
    p->values[j].assign(cap, 0.0f);
    p->slopes[j].assign(cap, 0.0f);
  }
  // Slopes in each plane's length per z unit; the bunch length's from the
  // momentum spread (dp/p unit times z unit per l unit). A turned beam mixes
  // the planes, each curve in its own plane's units.
  const float ux = SlopeFactor(0), uy = SlopeFactor(1);
  const double lSize = SlotSize(4), dpSize = SlotSize(5), zSize = SlotSize(7);
  const float lengthFactor = lSize > 0.0 ? static_cast<float>(dpSize * zSize / lSize) : 0.0f;
  p->straight = !(ux > 0.0f) || !(uy > 0.0f);
  const double xSize = SlotSize(0), xpSize = SlotSize(1);
  const float fy = xSize > 0.0 ? static_cast<float>(SlotSize(2) / xSize) : 1.0f;
  const float gy = xpSize > 0.0 && SlotSize(3) > 0.0 ? static_cast<float>(SlotSize(3) / xpSize) : 1.0f;
  const bool centroids = which == Curves::Centroids;

  p->inside.assign(cap, -1);

  int32_t index = -1;
  int32_t previousType = 1;
  float previousZ = -99.0f;
  float x0 = 0, x0p = 0, y0 = 0, y0p = 0;  // the rays' starting beam
  // The record before the current one (an element's entry), and whether
  // bends take pole faces of their own (I/O codes 41 to 43 until 40).
  Record r, last;
  bool haveLast = false, autoFaces = false;
  while (index < c - 1 && ReadRecord(fileIndex, &r)) {
    const bool haveEntry = haveLast;
    const Record entry = last;
    last = r;
    haveLast = true;
    int32_t type = r.Type();
    if (type == 13) {
      const int32_t code = Code(r.Word(2));
      if (code >= 41 && code <= 43) autoFaces = true;
      if (code == 40) autoFaces = false;
    }
    if (type == 20) {
      AddRotation(r.Word(2));
      continue;
    }
    if (type < 1 || type > 30 || !IsPointType(type, centroids)) {
      previousType = type;
      continue;
    }
    bool replaces = (type == 12 && previousType == 1) || (type == 14 && (previousType == 1 || previousType == 12));
    if (!replaces || index < 0) ++index;
    float z = r.Word(6);
    if (z - previousZ < 0.0009f && index >= 1) z += 0.0001f;
    // A point at no z keeps the table in order and holds no value.
    const bool placed = std::isfinite(z);
    if (!placed) z = index >= 1 ? p->z[static_cast<size_t>(index - 1)] + 0.0001f : 0.0f;
    previousZ = z;
    previousType = type;
    const size_t i = static_cast<size_t>(index);
    p->z[i] = z;
    // Sizes the values are made of: a negative, huge or NaN one makes a
    // value of no beam, which the plot must not draw as one.
    bool sizes = placed;
    const float co = rotationCos, si = rotationSin;
    switch (which) {
      case Curves::Envelopes: {
        float x = r.Word(13), xp = r.Word(14), y = r.Word(15), yp = r.Word(16);
        sizes = sizes && IsRecordSize(x) && IsRecordSize(xp) && IsRecordSize(y) && IsRecordSize(yp);
        float x2 = x * x, s12 = x * xp * r.Word(19);
        float y2 = y * y, s34 = y * yp * r.Word(20);
        float c2 = co * co, s2 = si * si;
        // x in x's units with the y plane taken to them; y likewise.
        float X = std::sqrt(x2 * c2 + y2 * fy * fy * s2), Y = std::sqrt(x2 / (fy * fy) * s2 + y2 * c2);
        float sX = s12 * c2 + s34 * fy * gy * s2, sY = s12 / (fy * gy) * s2 + s34 * c2;
        p->values[0][i] = X;
        p->slopes[0][i] = Ratio(sX, X) * ux;
        p->values[1][i] = Y;
        p->slopes[1][i] = Ratio(sY, Y) * uy;
        float w = r.Word(36);
        float d16 = Ratio(r.Word(26), w), d26 = Ratio(r.Word(29), w) * ux;
        float d36 = Ratio(r.Word(32), w), d46 = Ratio(r.Word(35), w) * uy;
        p->values[2][i] = d16 * co - d36 * fy * si;
        p->slopes[2][i] = d26 * co - d46 * fy * si;
        p->values[3][i] = d16 / fy * si + d36 * co;
        p->slopes[3][i] = d26 / fy * si + d46 * co;
        p->values[4][i] = r.Word(17);
        p->slopes[4][i] = r.Word(18) * r.Word(21) * lengthFactor;
        if (!IsRecordSize(r.Word(17))) p->values[4][i] = NAN;
        if (!sizes) p->values[0][i] = p->values[1][i] = NAN;
        // The quotients read a zero divisor as no dispersion; a term that is
        // no number is no dispersion either, not a zero one.
        for (int word : {26, 29, 32, 35})
          if (!plotgeometry::Drawable(r.Word(word))) p->values[2][i] = p->values[3][i] = NAN;
        sizes = placed;  // the dispersions are no sizes
        break;
      }
      case Curves::Centroids: {
        float x = r.Word(7), xp = r.Word(8) * ux, y = r.Word(9), yp = r.Word(10) * uy;
        p->values[0][i] = x * co - y * fy * si;
        p->slopes[0][i] = xp * co - yp * fy * si;
        p->values[1][i] = x / fy * si + y * co;
        p->slopes[1][i] = xp / fy * si + yp * co;
        break;
      }
      case Curves::Rays: {
        if ((type == 1 || type == 12 || type == 14) && z >= 0.0f) {
          x0 = r.Word(13);
          x0p = r.Word(14);
          y0 = r.Word(15);
          y0p = r.Word(16);
        }
        // R12 and R34 are lengths per angle of their planes: each taken to
        // the plane of the ray it makes.
        const float xy = fy / gy;
        float R11 = r.Word(24), R12 = r.Word(25), R21 = r.Word(27), R22 = r.Word(28);
        float R33 = r.Word(30), R34 = r.Word(31), R43 = r.Word(33), R44 = r.Word(34);
        p->values[0][i] = (R11 * co - R33 * si) * x0;  // x cosine-like
        p->slopes[0][i] = (R21 * ux * co - R43 * uy * si) * x0;
        p->values[1][i] = (R12 * co - R34 * xy * si) * x0p;  // x sine-like
        p->slopes[1][i] = (R22 * ux * co - R44 * uy * xy * si) * x0p;
        p->values[2][i] = (R11 * si + R33 * co) * y0;  // y cosine-like
        p->slopes[2][i] = (R21 * ux * si + R43 * uy * co) * y0;
        p->values[3][i] = (R12 / xy * si + R34 * co) * y0p;  // y sine-like
        p->slopes[3][i] = (R22 * ux / xy * si + R44 * uy * co) * y0p;
        if (!IsRecordSize(x0)) p->values[0][i] = NAN;
        if (!IsRecordSize(x0p)) p->values[1][i] = NAN;
        if (!IsRecordSize(y0)) p->values[2][i] = NAN;
        if (!IsRecordSize(y0p)) p->values[3][i] = NAN;
        break;
      }
    }
    // An interval that ends at a value of none interpolates to none (NaN
    // carries through), so the curve is broken there and not joined across.
    for (int j = 0; j < curves; ++j) {
      float& value = p->values[j][i];
      if (!sizes || !Drawable(value, p->slopes[j][i])) value = NAN;
    }
    p->inside[i] = -1;
    Inside in;
    if (!replaces && MakeInside(which, *p, index, r, haveEntry ? &entry : nullptr, autoFaces, &in)) {
      in.start[0] = x0;
      in.start[1] = x0p;
      in.start[2] = y0;
      in.start[3] = y0p;
      p->inside[i] = static_cast<int32_t>(p->insides.size());
      p->insides.push_back(in);
    }
  }
  Rewind();
  p->count = index + 1;
}

namespace {
// The 2x2 block of plane p (0 x, 1 y) of a record's first-order terms:
// R11, R12, R21, R22 (R33, R34, R43, R44).
void Block(const GraphicDataReader::Record& r, int plane, double m[4]) {
  const int base = plane == 0 ? 24 : 30;
  m[0] = r.Word(base);
  m[1] = r.Word(base + 1);
  m[2] = r.Word(base + 3);
  m[3] = r.Word(base + 4);
}

// The plane's sigma matrix (sigma11, sigma12, sigma22) of a record; false
// when a size is none.
bool Sigma(const GraphicDataReader::Record& r, int plane, double s[3]) {
  const float size = r.Word(plane == 0 ? 13 : 15), angle = r.Word(plane == 0 ? 14 : 16);
  const float correlation = r.Word(plane == 0 ? 19 : 20);
  if (!IsRecordSize(size) || !IsRecordSize(angle) || !std::isfinite(correlation)) return false;
  s[0] = static_cast<double>(size) * size;
  s[1] = static_cast<double>(size) * angle * correlation;
  s[2] = static_cast<double>(angle) * angle;
  return true;
}

// A sigma matrix carried by the matrix m.
void Carry(const double m[4], const double s[3], double out[3]) {
  out[0] = m[0] * m[0] * s[0] + 2.0 * m[0] * m[1] * s[1] + m[1] * m[1] * s[2];
  out[1] = m[0] * m[2] * s[0] + (m[0] * m[3] + m[1] * m[2]) * s[1] + m[1] * m[3] * s[2];
  out[2] = m[2] * m[2] * s[0] + 2.0 * m[2] * m[3] * s[1] + m[3] * m[3] * s[2];
}

// Whether two sigma matrices of one plane are the same beam, to far more
// than the records' digits need and far less than any other matrix gives.
bool SameBeam(const double a[3], const double b[3]) {
  constexpr double kTolerance = 2e-3;
  const double scale = std::sqrt(std::fabs(b[0] * b[2]));
  return std::fabs(a[0] - b[0]) <= kTolerance * b[0] + 1e-12 && std::fabs(a[2] - b[2]) <= kTolerance * b[2] + 1e-12 &&
         std::fabs(a[1] - b[1]) <= kTolerance * scale + 1e-12;
}
}  // namespace

bool EnvelopeDataSet::MakeInside(Curves which, const Points& p, int32_t index, const Record& r, const Record* entry,
                                 bool autoFaces, Inside* in) const {
  if (index < 1) return false;
  const int32_t type = r.Type();
  const bool drift = type == 3;
  // A bend whose pole faces are folded into its record is no uniform
  // element: its faces would be spread along it.
  const bool uniform = (type == 4 && !autoFaces) || type == 5 || type == 18 || type == 21;
  if (!drift && !uniform) return false;
  const size_t i = static_cast<size_t>(index);
  const float length = r.Word(2), span = p.z[i] - p.z[i - 1];
  // The interval from the point before must be the element itself: a
  // record between them that holds a length of its own, or points moved
  // apart at one z, leave the cubic.
  if (!IsRecordSize(length) || !(length > 0.0f) || !(span > 0.0f)) return false;
  if (std::fabs(span - length) > 2e-4f + 1e-6f * std::fabs(p.z[i])) return false;
  in->cosine = rotationCos;
  in->sine = rotationSin;
  in->slope[0] = SlopeFactor(0);
  in->slope[1] = SlopeFactor(1);
  // Without the slopes' units a drift's sigma matrix cannot be carried.
  if (p.straight) return false;
  const double xSize = SlotSize(0), xpSize = SlotSize(1);
  in->yToX = xSize > 0.0 ? static_cast<float>(SlotSize(2) / xSize) : 1.0f;
  in->ypToXp = xpSize > 0.0 && SlotSize(3) > 0.0 ? static_cast<float>(SlotSize(3) / xpSize) : 1.0f;
  if (drift) {
    in->kind = Inside::Drift;
    if (which == Curves::Envelopes)
      for (int plane = 0; plane < 2; ++plane)
        if (!Sigma(r, plane, in->state[plane])) return false;
    return true;
  }
  // The element's own matrix from the first-order terms before and after
  // it, taken as its transfer only when it carries the beam before it to
  // the beam after it.
  if (!entry || entry->Type() == 10) return false;
  in->kind = Inside::Uniform;
  for (int plane = 0; plane < 2; ++plane) {
    double before[4], after[4];
    Block(*entry, plane, before);
    Block(r, plane, after);
    const double det = before[0] * before[3] - before[1] * before[2];
    if (!std::isfinite(det) || std::fabs(det) < 1e-12) return false;
    const double inverse[4] = {before[3] / det, -before[1] / det, -before[2] / det, before[0] / det};
    const double m[4] = {after[0] * inverse[0] + after[1] * inverse[2], after[0] * inverse[1] + after[1] * inverse[3],
                         after[2] * inverse[0] + after[3] * inverse[2], after[2] * inverse[1] + after[3] * inverse[3]};
    double sigmaIn[3], sigmaOut[3], carried[3];
    if (!Sigma(*entry, plane, sigmaIn) || !Sigma(r, plane, sigmaOut)) return false;
    Carry(m, sigmaIn, carried);
    if (!SameBeam(carried, sigmaOut)) return false;
    if (!in->plane[plane].Set(m[0], m[1], m[2], m[3])) return false;
    double* state = in->state[plane];
    switch (which) {
      case Curves::Envelopes: {
        state[0] = sigmaIn[0];
        state[1] = sigmaIn[1];
        state[2] = sigmaIn[2];
        // Dispersion before and the element's own: D(exit) - M D(entry).
        const int d = plane == 0 ? 26 : 32;
        const double w0 = entry->Word(36), w1 = r.Word(36);
        const double D0 = w0 != 0.0 ? entry->Word(d) / w0 : 0.0, Dp0 = w0 != 0.0 ? entry->Word(d + 3) / w0 : 0.0;
        const double D1 = w1 != 0.0 ? r.Word(d) / w1 : 0.0, Dp1 = w1 != 0.0 ? r.Word(d + 3) / w1 : 0.0;
        state[3] = D0;
        state[4] = Dp0;
        state[5] = D1 - (m[0] * D0 + m[1] * Dp0);
        state[6] = Dp1 - (m[2] * D0 + m[3] * Dp0);
        break;
      }
      case Curves::Centroids: {
        const int w = plane == 0 ? 7 : 9;
        const double c0 = entry->Word(w), cp0 = entry->Word(w + 1), c1 = r.Word(w), cp1 = r.Word(w + 1);
        state[0] = c0;
        state[1] = cp0;
        state[2] = c1 - (m[0] * c0 + m[1] * cp0);
        state[3] = cp1 - (m[2] * c0 + m[3] * cp0);
        break;
      }
      case Curves::Rays:
        state[0] = before[0];  // R11
        state[1] = before[2];  // R21
        state[2] = before[1];  // R12
        state[3] = before[3];  // R22
        break;
    }
    for (int k = 0; k < 7; ++k)
      if (!std::isfinite(state[k])) return false;
  }
  return true;
}

float EnvelopeDataSet::ValueIn(Curves which, const Points& p, int j, int32_t hi, float z) {
  const size_t b = static_cast<size_t>(hi), a = b - 1;
  const float va = p.values[j][a], vb = p.values[j][b];
  // An interval at a point of no value has none.
  if (std::isnan(va) || std::isnan(vb)) return NAN;
  const float za = p.z[a], zb = p.z[b];
  const int32_t model = p.inside[b];
  const bool bunchLength = which == Curves::Envelopes && j == 4;
  if (model < 0 || bunchLength || !(zb > za)) {
    const float h = zb - za;
    if (!(h > 0.0f)) return va;
    const float t = (z - za) / h, d = vb - va;
    // Slopes of unknown units: straight between the points.
    const float sa = p.straight ? d / h : p.slopes[j][a], sb = p.straight ? d / h : p.slopes[j][b];
    return va + t * h * sa + t * t * (3.0f * d - h * (2.0f * sa + sb)) + t * t * t * (h * (sa + sb) - 2.0f * d);
  }
  const Inside& in = p.insides[static_cast<size_t>(model)];
  const double c = in.cosine, s = in.sine;
  // A y length in x's unit (fy), a y length per y angle in x's (fy / gy).
  const double fy = in.yToX, xy = in.yToX / in.ypToXp;
  // The lab-frame sizes of both planes, each in its own plane's unit.
  auto sizes = [&](const double size2[2]) {
    const double v = j == 0 ? size2[0] * c * c + size2[1] * fy * fy * s * s
                            : size2[0] / (fy * fy) * s * s + size2[1] * c * c;
    return static_cast<float>(std::sqrt(v));
  };
  if (in.kind == Inside::Drift) {
    const double back = static_cast<double>(zb) - z;  // from the exit, in z units
    if (which == Curves::Envelopes && j < 2) {
      double size2[2];
      for (int plane = 0; plane < 2; ++plane) {
        const double* sg = in.state[plane];
        const double d = back * in.slope[plane];
        size2[plane] = std::fmax(0.0, sg[0] - 2.0 * d * sg[1] + d * d * sg[2]);
      }
      return sizes(size2);
    }
    // Dispersion, centroid and rays run straight in a drift.
    return static_cast<float>(vb - back * p.slopes[j][b]);
  }
  const double f = (static_cast<double>(z) - za) / (static_cast<double>(zb) - za);
  double m[2][4];
  for (int plane = 0; plane < 2; ++plane) in.plane[plane].Power(f, m[plane]);
  switch (which) {
    case Curves::Envelopes: {
      if (j < 2) {
        double size2[2];
        for (int plane = 0; plane < 2; ++plane) {
          double carried[3];
          Carry(m[plane], in.state[plane], carried);
          size2[plane] = std::fmax(0.0, carried[0]);
        }
        return sizes(size2);
      }
      double D[2];
      for (int plane = 0; plane < 2; ++plane) {
        const double* st = in.state[plane];
        double own[2];
        in.plane[plane].Generated(f, st + 5, own);
        D[plane] = m[plane][0] * st[3] + m[plane][1] * st[4] + own[0];
      }
      return static_cast<float>(j == 2 ? D[0] * c - D[1] * fy * s : D[0] / fy * s + D[1] * c);
    }
    case Curves::Centroids: {
      double x[2];
      for (int plane = 0; plane < 2; ++plane) {
        const double* st = in.state[plane];
        double own[2];
        in.plane[plane].Generated(f, st + 2, own);
        x[plane] = m[plane][0] * st[0] + m[plane][1] * st[1] + own[0];
      }
      return static_cast<float>(j == 0 ? x[0] * c - x[1] * fy * s : x[0] / fy * s + x[1] * c);
    }
    case Curves::Rays: {
      // The cosine-like (R11, R33) and sine-like (R12, R34) terms at z.
      double cosine[2], sine[2];
      for (int plane = 0; plane < 2; ++plane) {
        const double* st = in.state[plane];
        cosine[plane] = m[plane][0] * st[0] + m[plane][1] * st[1];
        sine[plane] = m[plane][0] * st[2] + m[plane][1] * st[3];
      }
      switch (j) {
        case 0: return static_cast<float>((cosine[0] * c - cosine[1] * s) * in.start[0]);
        case 1: return static_cast<float>((sine[0] * c - sine[1] * xy * s) * in.start[1]);
        case 2: return static_cast<float>((cosine[0] * s + cosine[1] * c) * in.start[2]);
        default: return static_cast<float>((sine[0] / xy * s + sine[1] * c) * in.start[3]);
      }
    }
  }
  return NAN;
}

float EnvelopeDataSet::ValueAt(Curves which, const Points& p, int j, float z) {
  const int32_t n = p.count;
  if (n < 2) return 0.0f;
  if (!(z >= p.z[0]) || z > p.z[static_cast<size_t>(n - 1)]) return NAN;  // no beam there
  int32_t lo = 0, hi = n - 1;
  while (hi - lo >= 2) {
    int32_t mid = (lo + hi) / 2;
    if (z < p.z[static_cast<size_t>(mid)]) {
      hi = mid;
    } else if (z == p.z[static_cast<size_t>(mid)]) {
      lo = mid;
      hi = mid + 1;
    } else {
      lo = mid;
    }
  }
  return ValueIn(which, p, j, hi, z);
}

const EnvelopeDataSet::Points& EnvelopeDataSet::CollectedPoints(Curves which, int fileIndex) {
  const auto key = std::make_pair(static_cast<int>(which), fileIndex);
  auto found = pointCache.find(key);
  if (found != pointCache.end()) return found->second;
  rotationAngle = 0.0f;
  rotationCos = 1.0f;
  rotationSin = 0.0f;
  Points& points = pointCache[key];
  CollectPoints(which, fileIndex, &points);
  return points;
}

int32_t EnvelopeDataSet::Sample(Curves which, int fileIndex, float zmin, float zmax, int32_t n,
                                float* const out[5]) {
  int32_t c = GetRecordCount();
  if (c <= 0 || !GetFile(fileIndex) || !IsFileDrawn(fileIndex)) return 0;
  if (fileIndex > 0 && RecordCountOf(RecordFileSize(GetFile(fileIndex)), kHeaderBytes, kRecordStride) <= 0) return 0;
  const int curves = kCurveCount[static_cast<int>(which)];
  // The samplers start from the rotation the object holds. From none (every
  // paint: the walks rewind) the kept points and grids serve.
  const bool unrotated = rotationAngle == 0.0f && rotationCos == 1.0f && rotationSin == 0.0f;
  Points fresh;
  const Points* points = &fresh;
  Samples* kept = nullptr;
  if (unrotated) {
    const auto key = std::make_pair(static_cast<int>(which), fileIndex);
    kept = &sampleCache[key];
    if (kept->n == n && kept->zmin == zmin && kept->zmax == zmax) {
      Rewind();  // as after a walk over the files
      for (int j = 0; j < curves; ++j)
        for (int32_t k = 0; k <= kept->last; ++k) out[j][k] = kept->out[j][static_cast<size_t>(k)];
      return kept->last;
    }
    points = &CollectedPoints(which, fileIndex);
    Rewind();
  } else {
    CollectPoints(which, fileIndex, &fresh);
  }
  int32_t last = Grid(which, *points, zmin, zmax, n, out);
  if (kept) {
    kept->zmin = zmin;
    kept->zmax = zmax;
    kept->n = n;
    kept->last = last;
    for (int j = 0; j < curves; ++j) kept->out[j].assign(out[j], out[j] + (last >= 0 ? last + 1 : 0));
  }
  return last;
}

int32_t EnvelopeDataSet::Grid(Curves which, const Points& p, float zmin, float zmax, int32_t n,
                              float* const out[5]) {
  if (p.count <= 0) return -1;
  const int curves = kCurveCount[static_cast<int>(which)];
  const float lastZ = p.z[static_cast<size_t>(p.count - 1)];
  // n intervals from zmin to zmax: the last point lands on zmax itself (a
  // step of (zmax - zmin) / (n - 1) would squeeze the curve against the
  // line by (n - 1) / n).
  const float step = n > 0 ? (zmax - zmin) / static_cast<float>(n) : 0.0f;
  for (int32_t k = 0; k <= n; ++k) {
    const float zk = k == n && n > 0 ? zmax : zmin + static_cast<float>(k) * step;
    if (zk > lastZ) return k - 1;
    for (int j = 0; j < curves; ++j) {
      float value = ValueAt(which, p, j, zk);
      out[j][k] = which == Curves::Rays ? std::fabs(value) : value;
    }
  }
  return n;
}

namespace {
// The points of a trace, at most four per pixel column (its first, lowest,
// highest and last, in z order): a column that elements crowd draws the
// range the curve covers there, which is all a pixel can show.
class ColumnPoints {
public:
  using Point = EnvelopeDataSet::TracePoint;
  ColumnPoints(std::vector<Point>* out, double zmin, double zPixels) : out(out), zmin(zmin), zPixels(zPixels) {}
  void Add(double z, double value) {
    if (std::isnan(value)) {
      Break(z);
      return;
    }
    const double at = (z - zmin) * zPixels;
    const int64_t column = std::isfinite(at) ? static_cast<int64_t>(std::floor(at)) : 0;
    if (count > 0 && column != currentColumn) Flush();
    currentColumn = column;
    const Point p{static_cast<float>(z), static_cast<float>(value)};
    if (count == 0) {
      first = lowest = highest = last = p;
      firstOrder[0] = firstOrder[1] = 0;
    } else {
      ++order;
      if (p.value < lowest.value) {
        lowest = p;
        firstOrder[0] = order;
      }
      if (p.value > highest.value) {
        highest = p;
        firstOrder[1] = order;
      }
      last = p;
    }
    ++count;
  }
  void Break(double z) {
    Flush();
    if (!out->empty() && !std::isnan(out->back().value)) out->push_back({static_cast<float>(z), NAN});
  }
  void Flush() {
    if (count == 0) return;
    Push(first);
    if (count > 1) {
      if (firstOrder[0] <= firstOrder[1]) {
        Push(lowest);
        Push(highest);
      } else {
        Push(highest);
        Push(lowest);
      }
      Push(last);
    }
    count = 0;
    order = 0;
  }

private:
  void Push(const Point& p) {
    if (!out->empty() && out->back().z == p.z && out->back().value == p.value) return;
    out->push_back(p);
  }
  std::vector<Point>* out;
  double zmin, zPixels;
  int64_t currentColumn = 0;
  int count = 0, order = 0;
  int firstOrder[2] = {0, 0};
  Point first{}, lowest{}, highest{}, last{};
};
}  // namespace

const std::vector<EnvelopeDataSet::TracePoint>& EnvelopeDataSet::TraceCurve(Curves which, int fileIndex, int curve,
                                                                            float zmin, float zmax, double zPixels,
                                                                            double valuePixels) {
  static const std::vector<TracePoint> kNone;
  if (curve < 0 || curve >= kCurveCount[static_cast<int>(which)]) return kNone;
  Trace& t = traceCache[std::make_pair(static_cast<int>(which) * 8 + curve, fileIndex)];
  if (t.zPixels == zPixels && t.valuePixels == valuePixels && t.zmin == zmin && t.zmax == zmax) return t.points;
  t = Trace();
  t.zmin = zmin;
  t.zmax = zmax;
  t.zPixels = zPixels;
  t.valuePixels = valuePixels;
  if (GetRecordCount() <= 0 || !GetFile(fileIndex) || !IsFileDrawn(fileIndex)) return t.points;
  if (fileIndex > 0 && RecordCountOf(RecordFileSize(GetFile(fileIndex)), kHeaderBytes, kRecordStride) <= 0)
    return t.points;
  const Points& p = CollectedPoints(which, fileIndex);
  Rewind();
  const bool magnitude = which == Curves::Rays;
  if (p.count < 2 || !(zPixels > 0.0) || !std::isfinite(zPixels) || !(zmax > zmin)) return t.points;
  const size_t n = static_cast<size_t>(p.count);
  // Only where there is beam: from the first point to the last.
  const double from = std::fmax(zmin, p.z[0]), to = std::fmin(zmax, p.z[n - 1]);
  if (!(from <= to)) return t.points;
  // Straight lines within half a pixel, on two-pixel steps at least; no
  // step finer than a quarter pixel (a curve is no steeper than that shows).
  const double tolerance = 0.5, step = 2.0 / zPixels, finest = 0.25 / zPixels;
  const double scale = std::isfinite(valuePixels) ? std::fabs(valuePixels) : 0.0;
  ColumnPoints out(&t.points, zmin, zPixels);
  int32_t hi = 1;
  auto value = [&](double z) {
    const float v = ValueIn(which, p, curve, hi, static_cast<float>(z));
    return magnitude ? std::fabs(v) : v;
  };
  // Splits [a, b] where the curve leaves the straight line by more than
  // the tolerance; adds the points after a.
  auto refine = [&](double a, float va, double b, float vb, auto&& self, int depth) -> void {
    if (depth < 16 && b - a > finest && !std::isnan(va) && !std::isnan(vb)) {
      const double m = (a + b) / 2.0;
      const float vm = value(m);
      if (std::isnan(vm) || std::fabs((static_cast<double>(vm) - (static_cast<double>(va) + vb) / 2.0) * scale) > tolerance) {
        self(a, va, m, vm, self, depth + 1);
        self(m, vm, b, vb, self, depth + 1);
        return;
      }
    }
    out.Add(b, vb);
  };
  // The first interval that reaches from.
  {
    const auto begin = p.z.begin() + 1, end = p.z.begin() + static_cast<std::ptrdiff_t>(n);
    hi = static_cast<int32_t>(std::lower_bound(begin, end, static_cast<float>(from)) - p.z.begin());
    if (hi < 1) hi = 1;
  }
  for (; static_cast<size_t>(hi) < n; ++hi) {
    const size_t b = static_cast<size_t>(hi);
    const double za = p.z[b - 1], zb = p.z[b];
    if (za > to) break;
    const double lo = std::fmax(za, from), up = std::fmin(zb, to);
    if (!(lo <= up)) continue;  // z going back: no interval of the line
    if (std::isnan(p.values[curve][b - 1]) || std::isnan(p.values[curve][b])) {
      out.Break(lo);
      continue;
    }
    float v = value(lo);
    out.Add(lo, v);
    const int64_t pieces = std::max<int64_t>(1, static_cast<int64_t>(std::ceil((up - lo) / step)));
    double a = lo;
    for (int64_t k = 1; k <= pieces; ++k) {
      const double b2 = k == pieces ? up : lo + (up - lo) * static_cast<double>(k) / static_cast<double>(pieces);
      const float vb = value(b2);
      refine(a, v, b2, vb, refine, 0);
      a = b2;
      v = vb;
    }
  }
  out.Flush();
  return t.points;
}

int32_t EnvelopeDataSet::SampleEnvelopes(int fileIndex, float zmin, float zmax, int32_t n, float* x, float* y,
                                         float* dx, float* dy, float* l) {
  float* const out[5] = {x, y, dx, dy, l};
  return Sample(Curves::Envelopes, fileIndex, zmin, zmax, n, out);
}

int32_t EnvelopeDataSet::SampleCentroids(int fileIndex, float zmin, float zmax, int32_t n, float* x, float* y) {
  float* const out[5] = {x, y, nullptr, nullptr, nullptr};
  return Sample(Curves::Centroids, fileIndex, zmin, zmax, n, out);
}

int32_t EnvelopeDataSet::SampleRays(int fileIndex, float zmin, float zmax, int32_t n, float* xc, float* xs,
                                    float* yc, float* ys) {
  float* const out[5] = {xc, xs, yc, ys, nullptr};
  return Sample(Curves::Rays, fileIndex, zmin, zmax, n, out);
}

int32_t EnvelopeDataSet::NextLabelledDrift(float* z, char label[5]) {
  if (GetRecordCount() <= 0) return 0;
  Record r;
  while (ReadRecord(0, &r)) {
    if (r.Type() != 3) continue;
    CopyLabel(r, label);
    if (std::strcmp(label, ResText(kBlankLabel)) == 0) continue;
    *z = r.Word(6);
    return 1;
  }
  return 0;
}

int32_t EnvelopeDataSet::NextSlit(float* z, float* xHalf, float* yHalf, char label[5]) {
  if (GetRecordCount() <= 0) return 0;
  Record r;
  while (ReadRecord(0, &r)) {
    if (r.Type() != 6) continue;
    int32_t first = Code(r.Word(2)), second = Code(r.Word(4));
    // Every slit code (1 to 6) makes a slit: it keeps its label, and the
    // plot draws the jaws of the codes it shows (1 x, 3 y), whichever of the
    // two codes holds them. A first code 0 is an update; one that is no
    // number (or beyond any code) still keeps the label and the second jaw.
    const bool slitCode = first >= 1 && first <= 6;
    if (!slitCode && first != kNoCode) continue;
    *xHalf = -99.0f;
    *yHalf = -99.0f;
    if (first == 1) *xHalf = r.Word(3);
    if (first == 3) *yHalf = r.Word(3);
    if (second == 1) *xHalf = r.Word(5);
    if (second == 3) *yHalf = r.Word(5);
    *z = r.Word(6);
    CopyLabel(r, label);
    return 1;
  }
  return 0;
}

int32_t EnvelopeDataSet::NextOutlineElement(int32_t* bendFlag, float* z, float* length, float* field,
                                            float* elementAperture, char label[5], int32_t* pieceCode) {
  *pieceCode = 0;
  if (GetRecordCount() <= 0) return 0;
  RecordFile* f = GetFile(0);
  Record r;
  int32_t lastType = previousOutlineType;
  while (ReadRecord(0, &r)) {
    int32_t type = r.Type();
    lastType = type;
    // An aperture that is no size (negative, huge, NaN) is none: NaN, which
    // the plot leaves undrawn (a negative one would mean a turned beam).
    if (type == 16 && Code(r.Word(2)) == 5) aperture = IsRecordSize(r.Word(3)) ? r.Word(3) : NAN;
    if (type == 20) AddRotation(r.Word(2));
    if (type != 4 && type != 5 && type != 11 && type != 18 && type != 19 && type != 21) continue;
    *bendFlag = type == 4 || type == 21 ? 1 : 0;
    *z = r.Word(6);
    *length = r.Word(2);
    *field = r.Word(3);
    CopyLabel(r, label);
    if (type == 5 || type == 18) {
      *elementAperture = IsRecordSize(r.Word(4)) ? r.Word(4) : NAN;
    } else {
      int32_t angle = Code(rotationAngle);
      bool turned = angle == 90 || angle == -90 || angle == 270;
      *elementAperture = turned ? -aperture : aperture;
    }
    int32_t keep = type;
    if (type == 11) {
      const int64_t at = f->Tell();
      Record ahead;
      lookAheadType = 0;
      while (ReadRecord(0, &ahead)) {
        lookAheadType = ahead.Type();
        if (lookAheadType == 11 || lookAheadType == 3) break;
      }
      f->Seek(at);
      if (previousOutlineType == 11 && lookAheadType == 11) {
        *pieceCode = 2;
      } else if (previousOutlineType == 11) {
        *pieceCode = 3;
        lookAheadType = 0;
        keep = 0;
      } else {
        *pieceCode = 1;
      }
    }
    previousOutlineType = keep;
    return 1;
  }
  rotationAngle = 0.0f;
  rotationCos = 1.0f;
  rotationSin = 0.0f;
  previousOutlineType = lastType;
  return 0;
}

int32_t EnvelopeDataSet::NextConstraint(int32_t* kind, float* z, float* value) {
  if (GetRecordCount() <= 0) return 0;
  static const struct {
    int32_t p1, p2, kind;
  } kPairs[] = {{1, 1, 1}, {3, 3, 2}, {0, 1, 3}, {0, 3, 4}, {5, 5, 5}};
  Record r;
  while (ReadRecord(0, &r)) {
    if (r.Type() != 10) continue;
    int32_t p1 = Code(r.Word(2)), p2 = Code(r.Word(3));
    for (const auto& pair : kPairs) {
      if (pair.p1 != p1 || pair.p2 != p2) continue;
      *kind = pair.kind;
      *z = r.Word(7);
      *value = r.Word(4);
      return 1;
    }
  }
  return 0;
}

void EnvelopeDataSet::MakeWalks() {
  if (walksMade) return;
  walksMade = true;
  Rewind();
  Outline o;
  while (NextOutlineElement(&o.bend, &o.z, &o.length, &o.field, &o.aperture, o.label, &o.piece)) outlines.push_back(o);
  Rewind();
  Slit s;
  while (NextSlit(&s.z, &s.xHalfWidth, &s.yHalfWidth, s.label)) slits.push_back(s);
  Rewind();
  LabelledDrift d;
  while (NextLabelledDrift(&d.z, d.label)) drifts.push_back(d);
  Rewind();
  Constraint c;
  while (NextConstraint(&c.kind, &c.z, &c.value)) constraints.push_back(c);
  Rewind();
}

const std::vector<EnvelopeDataSet::Outline>& EnvelopeDataSet::Outlines() {
  MakeWalks();
  return outlines;
}

const std::vector<EnvelopeDataSet::Slit>& EnvelopeDataSet::Slits() {
  MakeWalks();
  return slits;
}

const std::vector<EnvelopeDataSet::LabelledDrift>& EnvelopeDataSet::LabelledDrifts() {
  MakeWalks();
  return drifts;
}

const std::vector<EnvelopeDataSet::Constraint>& EnvelopeDataSet::Constraints() {
  MakeWalks();
  return constraints;
}
