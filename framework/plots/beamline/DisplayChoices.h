// The display-parameters dialog's on/off pairs as plain state: the
// Envelopes choice at opening, the interlocks between the pairs, and the
// ray codes written back. The dialog applies them to its radio buttons.
#pragma once
#include <cstdint>

namespace displaychoices {

// Pair p (0-14) has the "on" button 7201 + p and the "off" button 7301 + p;
// pairs 0-13 hold the display values 5-18, pair 14 is Envelopes.
constexpr int kPairs = 15;
constexpr int32_t kFirstOn = 7201;
constexpr int32_t kFirstOff = 7301;
enum Pair {
  DriftLabels, MagnetSettings, ApertureLabels, Steering, XDispersion, YDispersion, XRay, YRay,
  XMeasurements, YMeasurements, DMeasurements, XTrajectory, YTrajectory, BunchLength, Envelopes
};

struct State {
  bool on[kPairs] = {};
};

// Envelopes at opening, from the integer parts of RAX, RAY, CSX, CSY.
bool InitEnvelopeChoice(float rax, float ray, float csx, float csy);

// The state after a click on control id (the clicked button already
// checked); ids that are no radio button leave it as it is.
State Interlock(State state, int32_t id);

// RAX or RAY from its ray pair and the Envelopes pair.
float RayCode(bool rayOn, bool envelopesOn);

}  // namespace displaychoices
