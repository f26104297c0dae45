#include "EnvelopeDataSet.h"

#include <cmath>
#include <cstring>
#include <vector>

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
    : GraphicDataReader(dataPath, savedRunPattern, deckPath) {}

void EnvelopeDataSet::Rewind() {
  GraphicDataReader::Rewind();
  rotationAngle = 0.0f;
  rotationCos = 1.0f;
  rotationSin = 0.0f;
  previousOutlineType = 0;
  lookAheadType = 0;
}

bool EnvelopeDataSet::ReadRecord(int fileIndex, Record* record) {
  std::FILE* f = GetFile(fileIndex);
  if (!f) return false;
  if (std::fread(record->bytes, 1, sizeof record->bytes, f) != sizeof record->bytes) return false;
  SkipRecordTrailer(f);
  return true;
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
  if (c <= 0 || !GetFile(fileIndex)) return;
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
    previousZ = z;
    previousType = type;
    const size_t i = static_cast<size_t>(index);
    p->z[i] = z;
    const float co = rotationCos, si = rotationSin;
    switch (which) {
      case Curves::Envelopes: {
        float x = r.Word(13), xp = r.Word(14), y = r.Word(15), yp = r.Word(16);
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
        break;
      }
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
  if (c <= 0 || !GetFile(fileIndex)) return 0;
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
    if (first != 1 && first != 3) continue;
    *xHalf = -99.0f;
    *yHalf = -99.0f;
    (first == 1 ? *xHalf : *yHalf) = r.Word(3);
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
  std::FILE* f = GetFile(0);
  Record r;
  int32_t lastType = previousOutlineType;
  while (ReadRecord(0, &r)) {
    int32_t type = r.Type();
    lastType = type;
    if (type == 16 && Code(r.Word(2)) == 5) aperture = r.Word(3);
    if (type == 20) AddRotation(r.Word(2));
    if (type != 4 && type != 5 && type != 11 && type != 18 && type != 19 && type != 21) continue;
    *bendFlag = type == 4 || type == 21 ? 1 : 0;
    *z = r.Word(6);
    *length = r.Word(2);
    *field = r.Word(3);
    CopyLabel(r, label);
    if (type == 5 || type == 18) {
      *elementAperture = r.Word(4);
    } else {
      int32_t angle = Code(rotationAngle);
      bool turned = angle == 90 || angle == -90 || angle == 270;
      *elementAperture = turned ? -aperture : aperture;
    }
    int32_t keep = type;
    if (type == 11) {
      long at = std::ftell(f);
      Record ahead;
      lookAheadType = 0;
      while (ReadRecord(0, &ahead)) {
        lookAheadType = ahead.Type();
        if (lookAheadType == 11 || lookAheadType == 3) break;
      }
      std::fseek(f, at, SEEK_SET);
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
