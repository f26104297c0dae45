/*
 * Decides which curves the beam-line plot shows: whether envelopes start on, judged from four run
 * values, and how a menu command sets or clears display flags. Interlock keeps trajectories apart
 * from envelopes, dispersions, rays and bunch length. It turns envelopes back on when no
 * trajectory or ray is left.
 */
#include "DisplayChoices.h"

#include <cmath>

namespace displaychoices {

namespace {
// Non-finite values and magnitudes of 1e9 or more give 0, so the cast stays in range; 2.7 gives 2,
// -1.5 gives -1.
int32_t Truncated(float v) { return std::isfinite(v) && std::fabs(v) < 1e9f ? static_cast<int32_t>(v) : 0; }
}  // namespace

bool InitEnvelopeChoice(float rax, float ray, float csx, float csy) {
  int32_t x = Truncated(rax), y = Truncated(ray);
  // Any nonzero whole part in csx or csy leaves envelopes off.
  if (Truncated(csx) != 0 || Truncated(csy) != 0) return false;
  // rax 1.0, ray 0.0 gives x 1, y 0 and so false; rax 2.0 gives true.
  return x > 1 || y > 1 || (x == 0 && y == 0);
}

State Interlock(State s, int32_t id) {
  bool* on = s.on;
  // The flag changes before the interlocks below, so the checks that follow already see it.
  if (id >= kFirstOn && id < kFirstOn + kPairs) on[id - kFirstOn] = true;
  if (id >= kFirstOff && id < kFirstOff + kPairs) on[id - kFirstOff] = false;
  auto trajectoriesOff = [&] { return !on[XTrajectory] && !on[YTrajectory]; };
  switch (id) {
    case kFirstOn + XDispersion: case kFirstOn + YDispersion: case kFirstOn + Envelopes:
      on[XTrajectory] = on[YTrajectory] = false;
      break;
    case kFirstOn + XRay: case kFirstOn + YRay:
      on[XTrajectory] = on[YTrajectory] = on[BunchLength] = false;
      break;
    case kFirstOn + XTrajectory: case kFirstOn + YTrajectory:
      on[Envelopes] = on[XDispersion] = on[YDispersion] = on[XRay] = on[YRay] = on[BunchLength] = false;
      break;
    case kFirstOn + BunchLength:
      on[Envelopes] = true;
      on[XTrajectory] = on[YTrajectory] = on[XRay] = on[YRay] = false;
      break;
    case kFirstOff + XTrajectory: case kFirstOff + YTrajectory:
      if (trajectoriesOff()) on[Envelopes] = true;
      break;
    case kFirstOff + XRay: case kFirstOff + YRay: case kFirstOff + Envelopes:
      if (trajectoriesOff() && !on[XRay] && !on[YRay]) on[Envelopes] = true;
      break;
    default:
      break;
  }
  return s;
}

// 2 for the ray with envelopes, 1 for the ray alone, 0 with the ray off.
float RayCode(bool rayOn, bool envelopesOn) { return rayOn ? (envelopesOn ? 2.0f : 1.0f) : 0.0f; }

}  // namespace displaychoices
