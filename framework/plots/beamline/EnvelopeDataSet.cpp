#include "EnvelopeDataSet.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "PlotGeometry.h"
#include "RecordValues.h"
#include "StringTable.h"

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
  for (const auto& w : kWords) {
    if (w.factor == 1.0) continue;
    const float value = static_cast<float>(record->Word(w.word) * w.factor);
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    unsigned char* at = record->bytes + 4 * static_cast<size_t>(w.word);
    for (int b = 0; b < 4; ++b) at[b] = static_cast<unsigned char>(bits >> (8 * b));
  }
}

void EnvelopeDataSet::AddRotation(float degrees) {
  rotationAngle += degrees;
  float a = rotationAngle * kPi / 180.0f;
  rotationCos = std::cos(a);
  rotationSin = std::sin(a);
}

float EnvelopeDataSet::SlopeFactor() const {
  float u = 1.0f;
  if (std::strcmp(GetUnit(0), unitText) == 0) u = 0.1f;
  if (std::strcmp(GetUnit(7), unitText) == 0) u *= 0.01f;
  return u;
}

float EnvelopeDataSet::DispersionUnitFactor(const char* a, const char* b) {
  bool perMille = std::strcmp(b, "pm") == 0 || std::strcmp(b, "%o") == 0;
  bool perCent = std::strcmp(b, "pc") == 0 || std::strcmp(b, "% ") == 0;
  if (std::strcmp(a, "cm") == 0 && perMille) return 0.1f;
  if (std::strcmp(a, "mm") == 0 && perCent) return 10.0f;
  // The remaining pairs (mm per mille, cm per cent) and units outside the
  // table: no conversion.
  return 1.0f;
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
  const float u = SlopeFactor();
  const float lengthFactor = DispersionUnitFactor(GetUnit(4), GetUnit(5));
  const bool centroids = which == Curves::Centroids;

  int32_t index = -1;
  int32_t previousType = 1;
  float previousZ = -99.0f;
  float x0 = 0, x0p = 0, y0 = 0, y0p = 0;  // the rays' starting beam
  Record r;
  while (index < c - 1 && ReadRecord(fileIndex, &r)) {
    int32_t type = r.Type();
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
        float x2 = x * x, xp2 = xp * xp, s12 = x * xp * r.Word(19);
        float y2 = y * y, yp2 = yp * yp, s34 = y * yp * r.Word(20);
        float c2 = co * co, s2 = si * si;
        float X = std::sqrt(x2 * c2 + y2 * s2), Y = std::sqrt(x2 * s2 + y2 * c2);
        float Xp = std::sqrt(xp2 * c2 + yp2 * s2), Yp = std::sqrt(xp2 * s2 + yp2 * c2);
        float r1 = Ratio(s12 * c2 + s34 * s2, X * Xp);
        float r3 = Ratio(s12 * s2 + s34 * c2, Y * Yp);
        p->values[0][i] = X;
        p->slopes[0][i] = Xp * r1 * u;
        p->values[1][i] = Y;
        p->slopes[1][i] = Yp * r3 * u;
        float w = r.Word(36);
        float d16 = Ratio(r.Word(26), w), d26 = Ratio(r.Word(29), w) * u;
        float d36 = Ratio(r.Word(32), w), d46 = Ratio(r.Word(35), w) * u;
        p->values[2][i] = d16 * co - d36 * si;
        p->slopes[2][i] = d26 * co - d46 * si;
        p->values[3][i] = d16 * si + d36 * co;
        p->slopes[3][i] = d26 * si + d46 * co;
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
        float x = r.Word(7), xp = r.Word(8) * u, y = r.Word(9), yp = r.Word(10) * u;
        p->values[0][i] = x * co - y * si;
        p->slopes[0][i] = xp * co - yp * si;
        p->values[1][i] = x * si + y * co;
        p->slopes[1][i] = xp * si + yp * co;
        break;
      }
      case Curves::Rays: {
        if ((type == 1 || type == 12 || type == 14) && z >= 0.0f) {
          x0 = r.Word(13);
          x0p = r.Word(14);
          y0 = r.Word(15);
          y0p = r.Word(16);
        }
        float R11 = r.Word(24), R12 = r.Word(25), R21 = r.Word(27), R22 = r.Word(28);
        float R33 = r.Word(30), R34 = r.Word(31), R43 = r.Word(33), R44 = r.Word(34);
        p->values[0][i] = (R11 * co - R33 * si) * x0;  // x cosine-like
        p->slopes[0][i] = (R21 * co - R43 * si) * x0 * u;
        p->values[1][i] = (R12 * co - R34 * si) * x0p;  // x sine-like
        p->slopes[1][i] = (R22 * co - R44 * si) * x0p * u;
        p->values[2][i] = (R11 * si + R33 * co) * y0;  // y cosine-like
        p->slopes[2][i] = (R21 * si + R43 * co) * y0 * u;
        p->values[3][i] = (R12 * si + R34 * co) * y0p;  // y sine-like
        p->slopes[3][i] = (R22 * si + R44 * co) * y0p * u;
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
  }
  Rewind();
  p->count = index + 1;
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
      float value = HermiteInterpolate(p.z.data(), p.values[j].data(), p.slopes[j].data(), p.count, zk);
      out[j][k] = which == Curves::Rays ? std::fabs(value) : value;
    }
  }
  return n;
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
    // A first code that is no number (or beyond any code) is no other kind
    // of slit: it stays a slit, with its label and its second code's jaw.
    if (first != 1 && first != 3 && first != kNoCode) continue;
    *xHalf = -99.0f;
    *yHalf = -99.0f;
    if (first != kNoCode) (first == 1 ? *xHalf : *yHalf) = r.Word(3);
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
