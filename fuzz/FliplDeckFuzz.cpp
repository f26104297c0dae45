// FLIPL32 on a fuzzed FOR001.DAT: it reads the deck, is told yes, reverses
// the beam line and writes it; the written deck is reversed once more.
//
// The property, for each run: where the engine read the deck as the other
// readers of the system that read it did (KEYED32, SEQED32, ostrel32's line
// model), each of them reads the written one, and all of them alike
// (DeckReadings); a deck that both the deck library's and the engine's
// readers read alike is written so that it reads again in both
// (WrittenDeckCheck), or is refused and left as it was; and, read by the
// engine, the cards that the inversion's rules keep
// are all still there with their values and labels, whatever their new
// order: every card but the beam and I/O cards, the updates and
// tolerances, the state cards that move to the cards that need them
// (settings, switches, bend modes, units, charge, mass), and the
// 180-degree rotations that come and go; drifts may hand on their labels,
// shifts change the sign of their x', y and dp/p. And the optics: where
// the line holds only elements whose reversal the rules know, the reversed
// line is the original taken backwards in the frame of a beam retracing
// its path: its transfer matrix, the centroid its shifts give and (with a
// 17. card) its second-order terms (tools/flipl/tests/ReversedOptics.h).
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "EngineDeckReader.h"
#include "FuzzScratch.h"
#include "InversionMain.h"
#include "../tools/flipl/tests/ReversedOptics.h"
#include "DeckReadings.h"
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

// A type field as the inversion writes it: its code with a point, without
// leading zeros ("3" and "03" are "3.").
std::string PointedType(const std::string& field) {
  size_t i = !field.empty() && field[0] == '-' ? 1 : 0;
  size_t digits = i;
  while (i < field.size() && field[i] >= '0' && field[i] <= '9') ++i;
  if (i == digits) return field;
  std::string code = field.substr(digits, i - digits);
  size_t nonzero = code.find_first_not_of('0');
  if (nonzero == std::string::npos) return field;
  bool point = i < field.size() && field[i] == '.';
  return field.substr(0, digits) + code.substr(nonzero) + (point ? "" : ".") + field.substr(i);
}

// The cards of the basic sequence that the rules keep, each as a text key.
std::map<std::string, int> KeptCards(const kalv::Deck& deck) {
  std::map<std::string, int> kept;
  for (const kalv::DeckCard& card : deck.sections[0].cards) {
    // The inversion knows a setting by the text of its code ("7." also in
    // "7.4", a code no engine run takes): left out by its whole part.
    double first = card.Value(0);
    double code = std::trunc(first);
    // The state cards go where they are needed (or nowhere): settings and
    // switches by the whole part of their code, as the inversion knows them
    // (no engine run takes another code), bend modes, units, slits.
    bool setting = card.type == 16 && (code == 1 || code == 3 || code == 4 || code == 5 || code == 7 ||
                                       code == 8 || code == 12 || code == 13 || code == 14 || code == 21 ||
                                       code == 22 || (code >= 25 && code <= 29) || code == 31 || code == 32 ||
                                       (code >= 93 && code <= 98));
    bool rotation = card.type == 20 && std::fabs(first) == 180;
    if (card.type == 1 || card.type == 6 || card.type == 8 || card.type == 13 || card.type == 15 || setting ||
        rotation)
      continue;
    // A zero drift is what the inversion puts where a card must not be
    // taken for the line's set-up, or a pole face for another bend's.
    if (card.type == 3 && !card.switchedOff && first == 0) continue;
    std::string key = PointedType(card.typeField);
    for (size_t i = 0; i < card.values.size(); ++i) {
      double v = card.values[i];
      if (card.type == 7 && (i == 1 || i == 2 || i == 5)) v = std::fabs(v);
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

// Lines whose reversal the rules know: besides the state cards, only
// elements that are their own reversal (or are made so by the rules), and
// nothing that starts the optics afresh (a beam card or update inside the
// line) or repeats them. Switched-off cards do nothing.
bool ControlCard(const kalv::DeckCard& card) {
  switch (card.type) {
    case 8: case 9: case 10: case 13: case 15: case 16: case 17: case 50: return true;
    default: return false;
  }
}

bool ReversibleLine(const kalv::Deck& deck) {
  bool beam = false;
  const std::vector<kalv::DeckCard>& cards = deck.sections[0].cards;
  for (size_t k = 0; k < cards.size(); ++k) {
    const kalv::DeckCard& card = cards[k];
    if (card.switchedOff) continue;
    if (card.type == 2) {
      // A pole face between two bends belongs to the bend it follows, in
      // either direction: reversed, it changes bends (the engine's rule).
      auto neighbour = [&](int step) {
        for (size_t j = k; (step < 0 ? j > 0 : j + 1 < cards.size());) {
          j = step < 0 ? j - 1 : j + 1;
          if (!cards[j].switchedOff && !ControlCard(cards[j])) return cards[j].type;
        }
        return 0;
      };
      if (neighbour(-1) == 4 && neighbour(1) == 4) return false;
    }
    switch (card.type) {
      case 1:
        if (beam) return false;
        beam = true;
        break;
      case 2: case 3: case 4: case 5: case 7: case 8: case 9: case 10: case 12: case 13: case 15: case 16:
      case 17: case 18: case 19: case 20: case 21: case 50:
        break;
      default:
        // A matrix or an energy change is refused; updates and a second
        // beam card start the optics afresh.
        return false;
    }
  }
  return true;
}

std::vector<std::string> Lines(const std::string& bytes) {
  return textfile::SplitLines(textfile::FromWindowsText(bytes));
}

// A shift in front of the line's first element is the beam's own offset,
// which the beam card in front of the reversed line keeps: the centroid is
// compared only where every shift stands inside the line.
bool ShiftsInsideLine(const kalv::Deck& deck) {
  for (const kalv::DeckCard& card : deck.sections[0].cards) {
    if (card.switchedOff || card.type == 1 || ControlCard(card)) continue;
    return card.type != 7 && card.type != 12 && card.type != 22;
  }
  return true;
}

void CheckOptics(const kalv::Deck& in, const std::string& before, const std::string& after) {
  if (!ReversibleLine(in)) return;
  reversedoptics::LineOptics original, reversed;
  std::string why;
  if (!reversedoptics::Optics(Lines(before), &original, &why)) return;
  double size = reversedoptics::FirstOrderSize(original);
  double terms = reversedoptics::SecondOrderSize(original);
  if (size > 1e4 || terms > 1e6) return;  // too near the engine's own limits to compare
  if (!reversedoptics::Optics(Lines(after), &reversed, &why))
    fuzz::PropertyFails("FLIPL32", "the reversed line does not run: " + why, before, after);
  auto fail = [&](const char* what, double by) {
    char text[120];
    std::snprintf(text, sizeof text, "reversed %s differ from the original's backwards by %.3g", what, by);
    fuzz::PropertyFails("FLIPL32", text, before, after);
  };
  double mismatch = reversedoptics::Mismatch(original.r, reversed.r);
  if (!(mismatch <= 1e-4 * size * size)) fail("optics", mismatch);
  double centroid = reversedoptics::CentroidMismatch(original, reversed);
  double offset = 1e-3;
  for (double c : original.centroid) offset = std::fmax(offset, std::fabs(c));
  if (ShiftsInsideLine(in) && !(centroid <= 1e-4 * size * offset)) fail("centroids", centroid);
  double second = reversedoptics::SecondOrderMismatch(original, reversed);
  if (!(second <= 1e-4 * size * size * terms)) fail("second-order terms", second);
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
  CheckOptics(in, before, after);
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
  const std::string readPath = scratch.PathOf("READ.DAT");
  for (int run = 0; run < 2; ++run) {
    const std::vector<fuzz::Reader> agreeing = fuzz::AgreeingReaders(fuzz::ReadAll(before, readPath));
    RunOnce(scratch.PathOf("FOR001.DAT"));
    std::string written = scratch.Read("FOR001.DAT");
    if (written == before) break;
    // Where the engine read the given deck as the other readers that read
    // it did (a deck it refuses runs no line to keep), every one of them
    // reads the reversed deck, and all of them alike.
    if (std::find(agreeing.begin(), agreeing.end(), fuzz::Reader::Engine) != agreeing.end()) {
      std::string unlike = fuzz::ReadAlike(agreeing, fuzz::ReadAll(written, readPath));
      if (!unlike.empty())
        fuzz::PropertyFails("FLIPL32", "the readers read the reversed deck unlike: " + unlike, before, written);
    }
    fuzz::RequireReadsBack("FLIPL32", before, written);
    CheckKept(before, written);
    before = written;
  }
  return 0;
}
