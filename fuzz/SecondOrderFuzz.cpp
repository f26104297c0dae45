// The second-order reader on a fuzzed FOR000.DAT with kept runs KEEP0.DAT ...
// and a fuzzed term selection (input: the selection text up to the first
// line end, then the run's file, then each kept run behind a marker).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzScratch.h"
#include "SecondOrderReader.h"

namespace {
const char kMarker[] = "=KEEP=";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FuzzScratch& scratch = fuzz::FuzzScratch::Get();
  // Written once per process; each input reads this same fixed deck.
  static bool once = [&scratch] {
    scratch.Write("FOR001.DAT", "/Fuzzed run/\r\n 0\r\n3. 1.0 ;\r\nSENTINEL\r\nSENTINEL\r\n");
    return true;
  }();
  (void)once;
  std::string input(reinterpret_cast<const char*>(data), size), selection, files, run, rest;
  fuzz::SplitInput(input, "\n", &selection, &files);
  fuzz::SplitInput(files, kMarker, &run, &rest);
  scratch.Write("FOR000.DAT", run);
  // Files left by the previous input go first; at most ten are written, and anything past the
  // tenth marker is dropped.
  for (int i = 0; i < 10; ++i) scratch.Remove("KEEP" + std::to_string(i) + ".DAT");
  for (int i = 0; i < 10 && !rest.empty(); ++i) {
    std::string kept;
    fuzz::SplitInput(rest, kMarker, &kept, &rest);
    scratch.Write("KEEP" + std::to_string(i) + ".DAT", kept);
  }

  SecondOrderReader reader(scratch.PathOf("FOR000.DAT"), scratch.PathOf("KEEP0.DAT"),
                           scratch.PathOf("FOR001.DAT"));
  reader.GetTitle();
  for (int slot = 0; slot < 11; ++slot) reader.GetUnit(slot);
  reader.ParseSelection(selection);
  reader.GetUnreadWords();
  reader.LeftOutRuns();
  // s covers -1 and kMaxSelection as well as the slots between, so each query meets an index on
  // either side of the kMaxSelection slots the curve buffers have.
  for (int s = -1; s <= SecondOrderReader::kMaxSelection; ++s) {
    reader.GetSelectionText(s);
    reader.IsSelectionValid(s);
    reader.GetSelectionRow(s);
    reader.GetSelectionColumn(s);
  }
  int steps = 0;
  // The row loop reaches both 0 and kRows + 1, so at least one row index lies outside any range of
  // kRows rows.
  while (reader.Next() && ++steps < 2000) {
    for (int row = 0; row <= SecondOrderReader::kRows + 1; ++row) reader.LargestTermsOfRow(row);
  }
  reader.Previous();
  reader.Rewind();
  reader.NextAtZ(1.5f);
  reader.NextWithLabel("Q1");
  reader.Rewind();

  const int32_t capacity = 64;
  std::vector<float> z(capacity);
  std::vector<std::vector<float>> columns(SecondOrderReader::kMaxSelection, std::vector<float>(capacity));
  // Each pointer gives SelectedCurves a 64-float column, the same capacity passed as its last
  // argument.
  float* const values[SecondOrderReader::kMaxSelection] = {columns[0].data(), columns[1].data(),
                                                           columns[2].data(), columns[3].data()};
  // The loop includes file GetFileCount as well as 0, so count + 1 indices are asked.
  for (int file = 0; file <= reader.GetFileCount(); ++file) {
    int count = 0;
    float scale = 0;
    reader.IsFileDrawn(file);
    reader.SelectedCurves(file, &count, &scale, z.data(), values, capacity);
  }
  return 0;
}
