// The graphical editor's line model on a fuzzed deck: reading and
// classifying, every per-line query, the templates, the electrostatic
// switches, and writing back. A deck that lost nothing on reading is
// written back line for line: read, write, read again gives the same slots.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzScratch.h"
#include "InputFileLines.h"
#include "TextFile.h"
#include "TypeCatalogue.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

void Exercise(InputFileLines& model) {
  const int32_t count = model.LineCount();
  Check(count >= 0 && count <= InputFileLines::kSlotCount);
  for (int32_t i = 0; i < count; ++i) {
    std::string line = model.GetLine(i);
    Check(line.size() <= InputFileLines::kSlotLength);
    std::string display;
    int32_t kind = model.ClassifyLine(line, display, i & 1, (i >> 1) & 1);
    Check(kind >= InputFileLines::kEmpty);
    Check(display.size() <= InputFileLines::kDisplayLength);
    Check(model.GetDisplayText(i).size() <= InputFileLines::kDisplayLength);
    std::string label;
    Check(model.ExtractLabel(line, label) == static_cast<int32_t>(label.size()));
    for (int32_t zembra = 0; zembra <= 1; ++zembra) {
      std::string shortText = model.ShortText(i, zembra);
      InputFileLines::TypeFromShortName(shortText);
      int32_t cell = TypeIconCell(kind, zembra, model.IsUpdateMode(), line.size() & 1);
      Check(cell >= 0 && cell < kIconCells);
      for (int32_t p = 0; p <= ParameterCount(kind) + 1; ++p)
        ParameterLabel(kind, p, model.IsUpdateMode(), model.IsBendAngleMode(), zembra,
                       model.ElectrostaticQuadFlag(), model.ElectrostaticPrismFlag(), display);
      DialogChoice(kind, model.IsUpdateMode(), zembra, ParameterCount(kind));
      VaryDigitCount(kind, zembra);
    }
    model.GetLine(i, static_cast<int32_t>(line.size() / 2));
  }
  model.ElectrostaticQuadModeAt(count);
  model.ElectrostaticPrismModeAt(count);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FuzzScratch& scratch = fuzz::FuzzScratch::Get();
  scratch.Write("FOR001.DAT", data, size);
  InputFileLines model(scratch.PathOf("FOR001.DAT"));
  std::vector<std::string> before;
  for (int32_t i = 0; i < model.LineCount(); ++i) before.push_back(model.GetLine(i));
  const bool whole = model.LinesLostOnReading() == 0;

  scratch.Remove("OUT.DAT");
  Check(model.WriteInputFile(scratch.PathOf("OUT.DAT"), model.LineCount()));
  if (whole && model.LineCount() > 0) {
    // Written back, the deck reads as the same lines.
    std::vector<std::string> in, out;
    Check(textfile::ReadLines(scratch.PathOf("FOR001.DAT"), in));
    Check(textfile::ReadLines(scratch.PathOf("OUT.DAT"), out));
    Check(in == out);
    InputFileLines again(scratch.PathOf("OUT.DAT"));
    Check(again.LineCount() == model.LineCount());
    for (int32_t i = 0; i < again.LineCount(); ++i) Check(again.GetLine(i) == before[i]);
  }

  Exercise(model);
  for (int32_t code = -2; code <= 62; ++code) model.ElementTemplate(code);
  int32_t fresh = model.NewFileTemplate();
  Check(fresh == 7 || fresh == 9);
  Exercise(model);
  return 0;
}
