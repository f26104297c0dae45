// The listing test and the plot-section reader on a fuzzed FOR002.DAT
// listing, with a fuzzed FOR001.DAT for the title (input: the listing, then
// optionally the marker line and the deck).
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzScratch.h"
#include "OutputFileReader.h"
#include "PlotSectionReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FuzzScratch& scratch = fuzz::FuzzScratch::Get();
  std::string input(reinterpret_cast<const char*>(data), size), listing, deckBytes;
  fuzz::SplitInput(input, "\n=FOR001.DAT=\n", &listing, &deckBytes);
  scratch.Write("FOR002.DAT", listing);
  scratch.Write("FOR001.DAT", deckBytes);
  IsGraphicRecordFile(scratch.PathOf("FOR002.DAT"));

  PlotSectionReader reader(scratch.PathOf("FOR002.DAT"), scratch.PathOf("FOR001.DAT"));
  reader.GetTitle();
  int steps = 0;
  while (reader.Next() && ++steps < 2000) {
    for (int i = 0; i < PlotSectionReader::kSigmaLines; ++i) reader.GetSigmaLine(i);
    for (int i = 0; i < PlotSectionReader::kTransformLines; ++i) reader.GetTransformLine(i);
  }
  for (int back = 0; back < 5; ++back) reader.Previous();
  reader.Rewind();
  reader.NextAtZ(1.5f);
  reader.NextAtZ(-1.0f);
  reader.Previous();
  reader.Rewind();
  reader.NextWithLabel("Q1");
  reader.NextWithLabel("");
  reader.Previous();
  return 0;
}
