// The deck writer's fixed point: whatever the keyword editor reads without
// error it writes in a form that reads back, and from the first save on the
// tables stay the same and every further save gives the same bytes. The
// first save itself may still change text: it rounds values to their value
// form, whose cut to 7 characters can leave zeros ('10.0000' for 10.000005)
// that the next save drops ('10.0'); but every value it writes reads back as
// itself within the form's four digits (none becomes 0).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "DeckReader.h"
#include "DeckWriter.h"
#include "TextFile.h"
#include "ValueForm.h"
#include "WrittenDeckCheck.h"

namespace {

std::string g_detail;  // what differed, for the report

[[noreturn]] void Fail(const char* what, const std::vector<std::string>& a,
                       const std::vector<std::string>& b) {
  std::fprintf(stderr, "deck round trip: %s %s\n--- first save\n", what, g_detail.c_str());
  for (const auto& line : a) std::fprintf(stderr, "%s\n", line.c_str());
  std::fprintf(stderr, "--- second save\n");
  for (const auto& line : b) std::fprintf(stderr, "%s\n", line.c_str());
  std::abort();
}

bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The fields a card is written with: a 6. or 16. card loses a zero fourth
// field by rule, and a short card of a Zembra deck then reads back shorter.
deck::Card AsWritten(const deck::Card& card) {
  deck::Card c = card;
  size_t n = deck::WrittenFieldCount(card);
  if (n < c.values.size()) c.values.resize(n);
  if (n < c.vary.size()) c.vary.resize(n);
  return c;
}

bool SameCard(const deck::Card& card1, const deck::Card& card2) {
  deck::Card a = AsWritten(card1), b = AsWritten(card2);
  if (a.values.size() != b.values.size() || a.vary != b.vary || a.label != b.label ||
      a.hasUnitName != b.hasUnitName || a.unitName != b.unitName)
    return false;
  for (size_t i = 0; i < a.values.size(); ++i) {
    if (a.hasUnitName && i == 2) continue;  // the unit name's placeholder
    if (!SameBits(a.values[i], b.values[i])) return false;
  }
  return true;
}

std::string CardText(const deck::Card& c) {
  std::string text = "card of line " + std::to_string(c.line + 1) + ":";
  for (size_t i = 0; i < c.values.size(); ++i) {
    char v[64];
    std::snprintf(v, sizeof v, " %.9g/%d", static_cast<double>(c.values[i]), static_cast<int>(c.Vary(i + 1)));
    text += v;
  }
  return text + " label '" + c.label + "'";
}

const char* TableDifference(const deck::Deck& a, const deck::Deck& b) {
  if (a.title != b.title) return "title";
  if (a.rayCount != b.rayCount) return "indicator";
  if (a.elements.size() != b.elements.size()) return "element count";
  for (size_t e = 0; e < a.elements.size(); ++e) {
    if (!SameCard(a.elements[e].card, b.elements[e].card)) {
      g_detail = CardText(a.elements[e].card) + " | " + CardText(b.elements[e].card);
      return "card";
    }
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
  if (Saved(third) != save2) Fail("third save differs", save2, Saved(third));

  // What the first save may change is only the values' rounding.
  if (first.elements.size() != second.elements.size() && !first.flushed)
    Fail(("element count changed on the first save: " + std::to_string(first.elements.size()) + " to " + std::to_string(second.elements.size())).c_str(), save1, save2);
  for (size_t e = 0; e < first.elements.size() && e < second.elements.size(); ++e) {
    const deck::Card& a = first.elements[e].card;
    const deck::Card& b = second.elements[e].card;
    // The fields written (a 6. or 16. card drops those behind a zero fourth field by rule).
    size_t written = deck::WrittenFieldCount(a);
    for (size_t f = 0; f < written && f < b.values.size(); ++f) {
      if (a.hasUnitName && f == 2) continue;  // the unit name's placeholder
      if (!fuzz::ValueKept(a.values[f], b.values[f])) {
        g_detail = CardText(a) + " | " + CardText(b) + ": value " + std::to_string(f + 1) + " written " +
                   deck::FormatReal(a.values[f]);
        Fail("a value changed on the first save", save1, save2);
      }
    }
  }
  return 0;
}
