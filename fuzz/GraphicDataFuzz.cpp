// The graphic-data reader on a fuzzed record file FOR002.DAT with saved
// runs SAVE0.DAT, SAVE1.DAT ... beside it (input: the run's file, then each
// saved run behind a marker), with a fixed deck for the title and fixed
// calibration files for the setting tables.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzScratch.h"
#include "GraphicDataReader.h"

namespace {
const char kMarker[] = "=SAVE=";
int32_t Quiet(const std::string&, const std::string&) { return 1; }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FuzzScratch& scratch = fuzz::FuzzScratch::Get();
  static bool once = [&scratch] {
    scratch.Write("FOR001.DAT", "/Fuzzed run/\r\n 0\r\n3. 1.0 ;\r\nSENTINEL\r\nSENTINEL\r\n");
    const std::string cal =
        " QD01  Q1     300    40    0.0  8.500    0.0    0.0  150.0  200.0 2000.0\r\n"
        " QGEN  %%%%   200    40    0.1  5.000   -2.0   -1.0  100.0  150.0-3000.0\r\n";
    scratch.Write("QUADS.CAL", cal);
    scratch.Write("BENDS.CAL", cal);
    return true;
  }();
  (void)once;
  std::string input(reinterpret_cast<const char*>(data), size), run, rest;
  fuzz::SplitInput(input, kMarker, &run, &rest);
  scratch.Write("FOR002.DAT", run);
  for (int i = 0; i < 10; ++i) scratch.Remove("SAVE" + std::to_string(i) + ".DAT");
  for (int i = 0; i < 10 && !rest.empty(); ++i) {
    std::string saved;
    fuzz::SplitInput(rest, kMarker, &saved, &rest);
    scratch.Write("SAVE" + std::to_string(i) + ".DAT", saved);
  }

  GraphicDataReader reader(scratch.PathOf("FOR002.DAT"), scratch.PathOf("SAVE0.DAT"),
                           scratch.PathOf("FOR001.DAT"));
  reader.GetTitle();
  for (int slot = 0; slot < 11; ++slot) reader.GetUnit(slot);
  int steps = 0;
  float f[8];
  while (reader.Next() && ++steps < 2000) {
    reader.GetXXpEllipse(&f[0], &f[1], &f[2], &f[3], &f[4], &f[5], &f[6], &f[7]);
    reader.GetDlDpEllipse(&f[0], &f[1], &f[2]);
    reader.GetXYEllipse(&f[0], &f[1], &f[2], &f[3], &f[4], &f[5]);
  }
  for (int back = 0; back < 5; ++back) reader.Previous();
  reader.Rewind();
  reader.NextAtZ(1.5f);
  reader.NextWithLabel("Q1");
  reader.Previous();
  reader.Rewind();
  GraphicDataReader::ElementInfo info;
  for (float z : {0.0f, 0.5f, 1.7f, 100.0f}) reader.ElementInfoAtZ(z, &info);
  int32_t type = 0;
  std::string label;
  reader.GetLastElement(&type, &f[0], &f[1], &f[2], &label);

  // Every output table, each twice: a second pass starts after a rewind.
  SetErrorSink(Quiet);
  std::string row;
  for (int32_t kind = 0; kind <= 13; ++kind) {
    for (int pass = 0; pass < 2; ++pass) {
      reader.Rewind();
      int rows = 0;
      while (reader.NextTableRow(kind, &row) && ++rows < 5000) {
      }
    }
  }
  reader.Rewind();
  while (reader.InitialBeamForInput(&row)) {
  }
  return 0;
}
