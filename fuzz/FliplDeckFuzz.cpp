// FLIPL32 on a fuzzed FOR001.DAT: it reads the deck, is told yes, reverses
// the beam line and writes it; the written deck is reversed once more.
//
// The property, for each run on a deck with one card to a line (or a card
// over several lines: the form the rules are made for): a deck that both
// readers (the deck library's, the engine's) read alike is written so that
// it reads again in both (WrittenDeckCheck); and, read by the engine, the
// cards that the inversion's rules keep are all still there with their
// values and labels, whatever their new order: every card but the beam and
// I/O cards, the updates and tolerances, the bend settings that move behind
// the bends, and the 180-degree rotations that come and go; drifts may hand
// on their labels and shifts change the sign of their second and fourth
// values.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "EngineDeckReader.h"
#include "FuzzScratch.h"
#include "InversionMain.h"
#include "ScriptedConsole.h"
#include "TextFile.h"
#include "WrittenDeckCheck.h"

namespace {

void RunOnce(const std::string& path) {
  fuzz::ScriptedConsole console([](const std::string&) { return std::string("Y"); }, 4);
  flipl::InversionMain(path, console.in(), console.out(),
                       [](const std::string& p, const std::vector<std::string>& lines, std::string* error) {
                         return textfile::WriteLines(p, lines, error, textfile::Durability::Volatile);
                       });
}

bool ReadByEngine(const std::string& bytes, kalv::Deck* deck) {
  kalv::DeckError error;
  return kalv::EngineDeckReader::Parse(textfile::SplitLines(textfile::FromWindowsText(bytes)), *deck, error);
}

// The cards of the basic sequence that the rules keep, each as a text key.
std::map<std::string, int> KeptCards(const kalv::Deck& deck) {
  std::map<std::string, int> kept;
  for (const kalv::DeckCard& card : deck.sections[0].cards) {
    // The inversion knows a setting by the text of its code ("7." also in
    // "7.4", a code no engine run takes): left out by its whole part.
    double first = card.Value(0);
    double code = std::trunc(first);
    bool setting = card.type == 16 && (code == 5 || code == 7 || code == 8 || code == 12 || code == 13);
    bool rotation = card.type == 20 && std::fabs(first) == 180;
    if (card.type == 1 || card.type == 6 || card.type == 8 || card.type == 13 || setting || rotation) continue;
    std::string key = card.typeField;
    for (size_t i = 0; i < card.values.size(); ++i) {
      double v = card.values[i];
      if (card.type == 7 && (i == 1 || i == 3)) v = std::fabs(v);
      char text[40];
      std::snprintf(text, sizeof text, " %.9g", v);
      key += text;
    }
    if (card.type != 3) key += " /" + card.label + "/";
    if (!card.unitName.empty()) key += " unit " + card.unitName;
    ++kept[key];
  }
  return kept;
}

// One card to a line (or one card over several), the form the inversion
// works on: no card begins behind a ';' on its line.
bool OneCardPerLine(const std::string& bytes) {
  for (const std::string& line : textfile::SplitLines(textfile::FromWindowsText(bytes))) {
    // The SENTINEL line, as the readers take it: its first word.
    size_t first = line.find_first_not_of(" \t");
    if (first != std::string::npos && line.compare(first, 8, "SENTINEL") == 0 &&
        (first + 8 == line.size() || line[first + 8] == ' ' || line[first + 8] == '\t'))
      break;
    char closing = 0;
    bool ended = false;
    for (char c : line) {
      if (closing) {
        if (c == closing) closing = 0;
      } else if (c == '(' || c == '<') {
        closing = c == '(' ? ')' : '>';
      } else if (c == ';') {
        ended = true;
      } else if (ended && c != ' ' && c != '\t') {
        return false;
      }
    }
  }
  return true;
}

void CheckKept(const std::string& before, const std::string& after) {
  kalv::Deck in, out;
  if (!ReadByEngine(before, &in)) return;
  auto fail = [&](const std::string& what) { fuzz::PropertyFails("FLIPL32", what, before, after); };
  if (!ReadByEngine(after, &out)) fail("the written deck does not read");
  std::map<std::string, int> a = KeptCards(in), b = KeptCards(out);
  for (const auto& entry : a) {
    auto found = b.find(entry.first);
    if (found == b.end() || found->second != entry.second) fail("a kept card is gone or changed: " + entry.first);
  }
  for (const auto& entry : b) {
    if (!a.count(entry.first)) fail("a card came from nowhere: " + entry.first);
  }
  const std::string& t0 = in.sections[0].title;
  const std::string& t1 = out.sections[0].title;
  bool marked = t1.compare(0, 6, "*PLOT*") == 0 && t0.compare(0, t1.size() - 6, t1, 6, std::string::npos) == 0;
  if (t1 != t0 && !marked) fail("the title changed: " + t0 + " -> " + t1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FuzzScratch& scratch = fuzz::FuzzScratch::Get();
  std::string original(reinterpret_cast<const char*>(data), size);
  scratch.Write("FOR001.DAT", original);
  std::string before = original;
  for (int run = 0; run < 2; ++run) {
    RunOnce(scratch.PathOf("FOR001.DAT"));
    std::string written = scratch.Read("FOR001.DAT");
    if (written == before) break;
    // Its rules take a line for a card (or a card over several lines):
    // cards that share a line are outside them.
    if (OneCardPerLine(before)) {
      fuzz::RequireReadsBack("FLIPL32", before, written);
      CheckKept(before, written);
    }
    before = written;
  }
  return 0;
}
