// The deck writer's fixed point: whatever the keyword editor reads without
// error it writes in a form that reads back to the same tables, and saving
// that again gives the same bytes. The first save rounds values to their
// value form, and its cut to 7 characters can leave zeros ('10.0000' for
// 10.000005) that the next save drops ('10.0'): between the first and the
// second save only such texts of the same value may differ; from then on
// nothing may change.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "DeckReader.h"
#include "NumberScanner.h"
#include "DeckWriter.h"
#include "TextFile.h"

namespace {

[[noreturn]] void Fail(const char* what, const std::vector<std::string>& a,
                       const std::vector<std::string>& b) {
  std::fprintf(stderr, "deck round trip: %s\n--- first save\n", what);
  for (const auto& line : a) std::fprintf(stderr, "%s\n", line.c_str());
  std::fprintf(stderr, "--- second save\n");
  for (const auto& line : b) std::fprintf(stderr, "%s\n", line.c_str());
  std::abort();
}

bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool SameCard(const deck::Card& a, const deck::Card& b) {
  if (a.values.size() != b.values.size() || a.vary != b.vary || a.label != b.label ||
      a.hasUnitName != b.hasUnitName || a.unitName != b.unitName)
    return false;
  for (size_t i = 0; i < a.values.size(); ++i) {
    if (a.hasUnitName && i == 2) continue;  // the unit name's placeholder
    if (!SameBits(a.values[i], b.values[i])) return false;
  }
  return true;
}

const char* TableDifference(const deck::Deck& a, const deck::Deck& b) {
  if (a.title != b.title) return "title";
  if (a.rayCount != b.rayCount) return "indicator";
  if (a.elements.size() != b.elements.size()) return "element count";
  for (size_t e = 0; e < a.elements.size(); ++e) {
    if (!SameCard(a.elements[e].card, b.elements[e].card)) return "card";
    if (a.elements[e].comments != b.elements[e].comments) return "comments";
  }
  if (a.leadingComments != b.leadingComments) return "leading comments";
  if (a.slitFlag != b.slitFlag) return "slit flag";
  if (a.flushed != b.flushed) return "flushing";
  if (a.flushedTail != b.flushedTail) return "flushed tail";
  if (a.trailingLines != b.trailingLines) return "trailing lines";
  return nullptr;
}

deck::DeckReaderLimits EditorLimits() {
  deck::DeckReaderLimits limits;
  limits.maxElements = 1000;  // the keyword editor's tables
  limits.maxValues = 4000;
  return limits;
}

// A save as the editor does it, then the file read back as the editor reads it.
std::vector<std::string> Saved(const deck::Deck& d) {
  return textfile::SplitLines(textfile::FromWindowsText(textfile::ToWindowsText(deck::WriteDeckLines(d))));
}

std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  size_t at = 0;
  while ((at = line.find_first_not_of(' ', at)) != std::string::npos) {
    size_t end = line.find(' ', at);
    if (end == std::string::npos) end = line.size();
    words.push_back(line.substr(at, end - at));
    at = end;
  }
  return words;
}

// Two numbers written differently that read as the same float.
bool SameValueText(const std::string& a, const std::string& b) {
  double x = 0, y = 0;
  return numbers::ParseNumber(a, &x) && numbers::ParseNumber(b, &y) &&
         SameBits(static_cast<float>(x), static_cast<float>(y));
}

bool SameButValueTexts(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i] == b[i]) continue;
    std::vector<std::string> wa = Words(a[i]), wb = Words(b[i]);
    if (wa.size() != wb.size()) return false;
    for (size_t w = 0; w < wa.size(); ++w) {
      if (wa[w] != wb[w] && !SameValueText(wa[w], wb[w])) return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  deck::Deck first;
  deck::DeckReadResult read = deck::ReadDeck(textfile::SplitLines(textfile::FromWindowsText(bytes)),
                                             EditorLimits(), &first);
  if (read.status != deck::DeckReadResult::Ok) return 0;

  std::vector<std::string> save1 = Saved(first);
  deck::Deck second;
  if (deck::ReadDeck(save1, EditorLimits(), &second).status != deck::DeckReadResult::Ok)
    Fail("the saved deck does not read", save1, {});
  std::vector<std::string> save2 = Saved(second);
  deck::Deck third;
  if (deck::ReadDeck(save2, EditorLimits(), &third).status != deck::DeckReadResult::Ok)
    Fail("the deck saved twice does not read", save1, save2);
  if (const char* what = TableDifference(second, third)) Fail(what, save1, save2);
  if (!SameButValueTexts(save1, save2)) Fail("second save differs", save1, save2);
  if (Saved(third) != save2) Fail("third save differs", save2, Saved(third));

  // What the first save may change is only the values' rounding.
  if (first.elements.size() != second.elements.size() && !first.flushed)
    Fail("element count changed on the first save", save1, save2);
  return 0;
}
