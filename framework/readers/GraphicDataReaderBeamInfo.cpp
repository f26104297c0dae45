// The beam-information texts of the current element: the eleven-line block
// of the beam-information listing and the 23 one-quantity lines of the
// plot's beam-information dialog. Both write into the output line.
#include <cmath>

#include "DisplayFormat.h"
#include "GraphicDataReader.h"
#include "RecordValues.h"
#include "ResFormat.h"
#include "StringTable.h"

namespace {
constexpr int kBlockLines = 11;
constexpr int32_t kBlockFormats[kBlockLines] = {6166, 6167, 6168, 6169, 16172, 16173, 16174, 6170, 6171, 6172, 6172};
constexpr int kTwissLine = 6;

constexpr int kInfoLines = 23;
constexpr int32_t kFirstInfoFormat = 6173;  // line i has format 6173 + i
constexpr int kNoUnit = -1;

constexpr int kUnitX = 0, kUnitXp = 1, kUnitY = 2, kUnitYp = 3, kUnitDpp = 5, kUnitZ = 7;

using Beam = GraphicDataReader::BeamData;
enum ValueKind { kPlain, kSize, kCorrelation };
struct InfoLine {
  float Beam::*value;
  int unit;     // kNoUnit: the format takes the value only
  int perUnit;  // kNoUnit: no "a/b" unit
  ValueKind kind = kPlain;  // a size is invalid below 0, a correlation beyond 1
};
constexpr InfoLine kInfoLine[kInfoLines] = {
    {&Beam::sigmaX, kUnitX, kNoUnit, kSize},   {&Beam::sigmaXp, kUnitXp, kNoUnit, kSize},
    {&Beam::r12, kNoUnit, kNoUnit, kCorrelation}, {&Beam::sigmaY, kUnitY, kNoUnit, kSize},
    {&Beam::sigmaYp, kUnitYp, kNoUnit, kSize}, {&Beam::r34, kNoUnit, kNoUnit, kCorrelation},
    {&Beam::dpp, kUnitDpp, kNoUnit, kSize},    {&Beam::x0, kUnitX, kNoUnit},       {&Beam::x0p, kUnitXp, kNoUnit},
    {&Beam::y0, kUnitY, kNoUnit},       {&Beam::y0p, kUnitYp, kNoUnit},     {&Beam::R11, kNoUnit, kNoUnit},
    {&Beam::R12, kUnitX, kUnitXp},      {&Beam::R16, kUnitX, kUnitDpp},     {&Beam::R21, kUnitXp, kUnitX},
    {&Beam::R22, kNoUnit, kNoUnit},     {&Beam::R26, kUnitXp, kUnitDpp},    {&Beam::R33, kNoUnit, kNoUnit},
    {&Beam::R34, kUnitY, kUnitYp},      {&Beam::R36, kUnitY, kUnitDpp},     {&Beam::R43, kUnitYp, kUnitY},
    {&Beam::R44, kNoUnit, kNoUnit},     {&Beam::R46, kUnitYp, kUnitDpp},
};

// Emittance and beta of one plane, in 32-bit floats. A zero emittance (a
// correlation of magnitude 1, a zero size) gives an infinite beta, or none
// (NaN) when the size itself is zero, instead of depending on how the
// division by zero is trapped.
void PlaneTwiss(float r, float sigma, float sigmaP, float* emittance, float* alpha, float* beta) {
  const float e = std::sqrt(std::fabs(1.0f - r * r)) * sigma * sigmaP;
  const float square = sigma * sigma;
  *emittance = e;
  *beta = e != 0.0f ? square / e : square != 0.0f ? INFINITY : NAN;
  // At |r| = 1 the tangent of the float arcsine would be a large finite
  // number of the wrong sign; the limit is infinite. NaN stays NaN. The
  // added zero keeps an uncorrelated plane from showing -0.00000.
  *alpha = std::fabs(r) < 1.0f ? -std::tan(std::asin(r)) + 0.0f : r > 0.0f ? -INFINITY : r < 0.0f ? INFINITY : NAN;
}
// Alpha or beta of a plane for the text: invalid when a size or the
// correlation of the plane is (a correlation beyond 1 still gives numbers).
double ShownTwiss(float value, float r, float sigma, float sigmaP) {
  return IsRecordSize(sigma) && IsRecordSize(sigmaP) && ShownCorrelation(r) != kInvalidValue ? Printable(value)
                                                                                          : kInvalidValue;
}
}  // namespace

const char* GraphicDataReader::FormatBeamInfo(int i) {
  if (i < 0 || i >= kBlockLines) return nullptr;
  const int32_t format = kBlockFormats[i];
  const BeamData& b = beam;
  const char* u[kUnitSlots];
  for (int s = 0; s < kUnitSlots; ++s) u[s] = units[s].c_str();
  switch (i) {
    case 1:
      PutOutput(FormatDisplayResText(format, Printable(b.x0), u[kUnitX], Printable(b.x0p), u[kUnitXp],
                                     Printable(b.y0), u[kUnitY], Printable(b.y0p), u[kUnitYp]));
      break;
    case 2:
      PutOutput(FormatDisplayResText(format, ShownSize(b.sigmaX), u[kUnitX], ShownSize(b.sigmaXp), u[kUnitXp],
                                     ShownCorrelation(b.r12)));
      break;
    case 3:
      PutOutput(FormatDisplayResText(format, ShownSize(b.sigmaY), u[kUnitY], ShownSize(b.sigmaYp), u[kUnitYp],
                                     ShownCorrelation(b.r34)));
      break;
    case 4:
      PutOutput(FormatDisplayResText(format, ShownSize(b.dpp), u[kUnitDpp]));
      break;
    case kTwissLine: {
      BeamInfo& t = beamInfo;
      PlaneTwiss(b.r12, b.sigmaX, b.sigmaXp, &t.emittanceX, &t.alphaX, &t.betaX);
      PlaneTwiss(b.r34, b.sigmaY, b.sigmaYp, &t.emittanceY, &t.alphaY, &t.betaY);
      // The sizes give beta in x unit per x' unit (cm/mrad is 10 m); it is
      // shown in the unit of z. Alpha has no unit.
      const UnitRatio inX = LengthPerAngle(units[kUnitX], units[kUnitXp], units[kUnitZ]);
      const UnitRatio inY = LengthPerAngle(units[kUnitY], units[kUnitYp], units[kUnitZ]);
      t.betaX *= inX.factor;
      t.betaY *= inY.factor;
      PutOutput(FormatDisplayResText(format, ShownTwiss(t.alphaX, b.r12, b.sigmaX, b.sigmaXp),
                                     ShownTwiss(t.betaX, b.r12, b.sigmaX, b.sigmaXp), inX.label.c_str(),
                                     ShownTwiss(t.alphaY, b.r34, b.sigmaY, b.sigmaYp),
                                     ShownTwiss(t.betaY, b.r34, b.sigmaY, b.sigmaYp), inY.label.c_str()));
      break;
    }
    case 9:
      PutOutput(FormatDisplayResText(format, Printable(b.R11), Printable(b.R12), Printable(b.R16), Printable(b.R33),
                                     Printable(b.R34), Printable(b.R36)));
      break;
    case 10:
      PutOutput(FormatDisplayResText(format, Printable(b.R21), Printable(b.R22), Printable(b.R26), Printable(b.R43),
                                     Printable(b.R44), Printable(b.R46)));
      break;
    default:  // headings without values
      PutOutput(ResText(format));
      break;
  }
  return outputLine.c_str();
}

const char* GraphicDataReader::GetBeamInfoLine(int i) {
  if (i < 0 || i >= kInfoLines) {
    PutOutput(" ");
    return outputLine.c_str();
  }
  const InfoLine& line = kInfoLine[i];
  const int32_t format = kFirstInfoFormat + i;
  const float raw = beam.*line.value;
  const double value = line.kind == kSize ? ShownSize(raw) : line.kind == kCorrelation ? ShownCorrelation(raw)
                                                                                       : Printable(raw);
  if (line.unit == kNoUnit)
    PutOutput(FormatDisplayResText(format, value));
  else if (line.perUnit == kNoUnit)
    PutOutput(FormatDisplayResText(format, value, units[line.unit].c_str()));
  else
    PutOutput(FormatDisplayResText(format, value, units[line.unit].c_str(), units[line.perUnit].c_str()));
  return outputLine.c_str();
}
