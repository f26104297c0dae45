// The plot's display parameters on a fuzzed FOR004.DAT: load, save, reload
// and save again (the second file must equal the first), and the dialog's
// choices and the plot's scales from what was read.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "DisplayChoices.h"
#include "DisplayParameters.h"
#include "FuzzScratch.h"
#include "PlotGeometry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FuzzScratch& scratch = fuzz::FuzzScratch::Get();
  scratch.Write("FOR004.DAT", data, size);
  DisplayParameters read(scratch.PathOf("FOR004.DAT"));
  read.Load();
  if (!read.Save(scratch.PathOf("FIRST.DAT"))) std::abort();

  DisplayParameters again(scratch.PathOf("FIRST.DAT"));
  if (!again.Load()) std::abort();
  if (!again.Save(scratch.PathOf("SECOND.DAT"))) std::abort();
  if (scratch.Read("FIRST.DAT") != scratch.Read("SECOND.DAT")) std::abort();

  using DP = DisplayParameters;
  const float* v = read.Values();
  displaychoices::State state;
  state.on[displaychoices::Envelopes] =
      displaychoices::InitEnvelopeChoice(v[DP::RAX], v[DP::RAY], v[DP::CSX], v[DP::CSY]);
  for (int p = 0; p < displaychoices::kPairs; ++p) {
    state = displaychoices::Interlock(state, displaychoices::kFirstOn + p);
    state = displaychoices::Interlock(state, displaychoices::kFirstOff + p);
  }
  displaychoices::RayCode(state.on[displaychoices::XRay], state.on[displaychoices::Envelopes]);
  if (plotgeometry::ScalesUsable(v[DP::ZMIN], v[DP::ZMAX], v[DP::XMPL], v[DP::YMPL])) {
    double z0 = std::trunc(static_cast<double>(v[DP::ZMIN]));
    plotgeometry::ZTickStep(plotgeometry::Pixel(std::trunc(static_cast<double>(v[DP::ZMAX]) - z0)));
    plotgeometry::Pixel(640.0 / (static_cast<double>(v[DP::ZMAX]) - v[DP::ZMIN]));
    plotgeometry::Pixel(240.0 / v[DP::XMPL]);
  }
  return 0;
}
