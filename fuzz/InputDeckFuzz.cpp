// The framework's deck editor on a fuzzed deck: every change kind on a fresh
// object, with output rows from the input behind a "=ROWS=" line (each row
// offered to all three tables), the element lookup, and the rewrite, which
// must read back as the very lines the editor holds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzScratch.h"
#include "InputDeck.h"

namespace {
std::vector<std::string> Split(const std::string& text) {
  std::vector<std::string> rows;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    rows.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return rows;
}

void Check(bool condition) {
  if (!condition) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FuzzScratch& scratch = fuzz::FuzzScratch::Get();
  std::string input(reinterpret_cast<const char*>(data), size);
  std::string rowsText;
  size_t mark = input.find("=ROWS=");
  if (mark != std::string::npos) {
    rowsText = input.substr(mark + 6);
    input.resize(mark);
  }
  const std::vector<std::string> rows = Split(rowsText);
  scratch.Write("FOR001.DAT", input);
  const std::string path = scratch.PathOf("FOR001.DAT");

  for (int32_t kind = 0; kind < InputDeck::kChangeKinds; ++kind) {
    InputDeck deck(path);
    const int32_t count = deck.GetLineCount();
    std::vector<size_t> next(3, 0);
    deck.SetOutputRows([&](InputDeck::OutputTable table, std::string* row) {
      size_t& at = next[static_cast<size_t>(table)];
      if (at >= rows.size()) return false;
      *row = rows[at++];
      return true;
    });
    if (kind == 3) {
      float p = deck.FindMomentum();
      deck.SetNewMomentum(p * 2.0f + 0.5f);
    }
    std::string report;
    int32_t calls = 0;
    while (deck.ApplyNextChange(kind, &report) == 1) Check(++calls <= count + 2 * static_cast<int32_t>(rows.size()) + 2);
    Check(deck.GetLineCount() == count);
    deck.ChangeElementValue(5, 0.2f, 1.5f, 5.0f, "Q1");
    Check(deck.WriteDeck());
    InputDeck again(path);
    Check(again.GetLineCount() == count);
    for (int32_t i = 0; i < count; ++i) Check(again.GetLine(i) == deck.GetLine(i));
  }
  return 0;
}
