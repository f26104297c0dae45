// KEYED32 on a fuzzed FOR001.DAT (optionally followed by a QUADS.CAL and a
// BENDS.CAL, each introduced by its marker line), driven by the answers
// behind an =ANSWERS= line, one a line, or else by a fixed answer plan:
// every listing with a few edits, the title and ray count, the four
// calibration listings with a setting each, then the save. When the answers
// run out, the keyword prompt gets <CR> and the save prompt "Y".
//
// The property: a deck that read without error is written so that it reads
// again (WrittenDeckCheck: in the deck library's reader, and in the engine's
// where that took it too),
// and every element, comment, title, ray count and trailing line that no
// answer changed is written as it was read (its canonical card the same,
// each of its values read back as itself within the value form's four
// digits). And saved with nothing edited, it is read by every reader of the
// system alike (CheckUneditedSave).
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <string>
#include <vector>

#include "CharacterSet.h"
#include "DeckReadings.h"
#include "DeckReader.h"
#include "DeckWriter.h"
#include "FuzzScratch.h"
#include "KeywordEditor.h"
#include "NumberScanner.h"
#include "ScriptedConsole.h"
#include "TextFile.h"
#include "ValueForm.h"
#include "WrittenDeckCheck.h"

namespace {

struct Step {
  std::string keyword;
  std::vector<std::string> inputs;  // answers to "Input or HELP", then <CR>
};

std::vector<Step> Plan() {
  std::vector<Step> plan;
  for (int type = 1; type <= 29; ++type) plan.push_back({std::to_string(type), {}});
  for (const char* special : {"50", "51", "52", "60"}) plan.push_back({special, {}});
  plan[2].inputs = {"1;2.5", "2,1;-1", "H"};
  plan[4].inputs = {"1,2;0.5", "1:2,1;1 2", "2;QX", "3;", "1;0.1 0.2 0.3"};
  plan[14].inputs = {"1,2;1.5E-3", "1:30,1;1"};
  plan[15].inputs = {"1,1;2"};
  plan.push_back({"QAMP", {"1;100", "2;-3", "H"}});
  plan.push_back({"QDAC", {"1;1500", "2;-32768"}});
  plan.push_back({"BAMP", {"1;2"}});
  plan.push_back({"BDAC", {"1;2000"}});
  plan.push_back({"TITLE", {}});
  plan.push_back({"RAYS", {}});
  plan.push_back({"H", {}});
  return plan;
}

bool EndsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The fixed plan, answered by prompt.
std::optional<std::string> PlannedAnswer(const std::string& shown, size_t* step, size_t* next,
                                         bool* titleDone) {
  static const std::vector<Step> plan = Plan();
  if (EndsWith(shown, " Keyword or HELP<CR>  ")) {
    if (*step >= plan.size()) return std::string();  // save
    *next = 0;
    return plan[(*step)++].keyword;
  }
  if (EndsWith(shown, " Input or HELP<CR>  ")) {
    const Step& current = plan[*step - 1];
    if (*next < current.inputs.size()) return current.inputs[(*next)++];
    return std::string();
  }
  if (EndsWith(shown, " Enter new title (D = as is) :\n")) {
    if (*titleDone) return std::string("D");
    *titleDone = true;
    return std::string("New title (from the answer plan)");
  }
  if (shown.find("New entry (D = as is)") != std::string::npos) return std::string("D");
  if (EndsWith(shown, "[Y/N] ? ")) return std::string("Y");
  return std::string();  // "FOR001.DAT not found" and the like: Enter
}

// After the fuzzed answers: out of every dialogue, then the save.
std::string Closing(const std::string& shown) {
  if (EndsWith(shown, "[Y/N] ? ")) return "Y";
  if (EndsWith(shown, " Enter new title (D = as is) :\n")) return "D";
  return "";
}

bool ReadsAsKeyed(const std::string& bytes, deck::Deck* deck) {
  deck::DeckReaderLimits limits;
  limits.maxElements = keyed::KeywordEditor::kMaxElements;
  limits.maxValues = keyed::KeywordEditor::kMaxValues;
  deck::DeckReadResult result =
      deck::ReadDeck(textfile::SplitLines(textfile::FromWindowsText(bytes)), limits, deck);
  return result.status == deck::DeckReadResult::Ok;
}

std::vector<std::string> CanonicalCard(const deck::Card& card) {
  return deck::WriteElementLine(card, deck::WrittenFieldCount(card));
}

// The card as its written values read back. The value form cuts a value to
// 7 characters, so the text written can read back one float step off
// (99.000004 is written 99.0000, which reads back as 99.0, written 99.0).
deck::Card ReadBack(deck::Card card) {
  for (float& v : card.values) {
    std::string text = deck::FormatReal(v);
    size_t first = text.find_first_not_of(' ');
    double back = 0;
    if (first != std::string::npos && numbers::ParseNumber(text.substr(first), &back)) v = static_cast<float>(back);
  }
  return card;
}

std::string Trailing(const std::string& line) {
  std::string text = deck::TrimRight(line.substr(0, 132));
  return text.empty() ? " " : text;
}

void CheckKept(const keyed::KeywordEditor::Edits& edits, const std::string& before,
               const std::string& after) {
  deck::Deck in, out;
  if (!ReadsAsKeyed(before, &in) || in.flushed) return;
  auto fail = [&](const std::string& what) { fuzz::PropertyFails("KEYED32", what, before, after); };
  if (!ReadsAsKeyed(after, &out)) fail("the written deck does not read");
  if (out.flushed) fail("the written deck flushes cards");
  if (!edits.title && deck::TrimRight(in.title) != deck::TrimRight(out.title)) fail("title changed");
  if (!edits.rayCount && in.rayCount != out.rayCount) fail("ray count changed");
  if (in.elements.size() != out.elements.size()) fail("element count changed");
  for (size_t e = 0; e < in.elements.size(); ++e) {
    const deck::Element& a = in.elements[e];
    const deck::Element& b = out.elements[e];
    std::string which = "element " + std::to_string(e + 1);
    if (a.card.TypeCode() != b.card.TypeCode() || a.card.Negative() != b.card.Negative())
      fail(which + ": type changed");
    if (a.comments != b.comments) fail(which + ": comments changed");
    if (edits.elements.count(e)) {
      // A Zembra card may come back shorter (a 6. card whose fourth field became 0).
      if (b.card.FieldCount() > a.card.FieldCount()) fail(which + ": edited, fields added");
      continue;
    }
    if (CanonicalCard(a.card) != CanonicalCard(b.card) && CanonicalCard(ReadBack(a.card)) != CanonicalCard(b.card))
      fail(which + ": changed, though no answer touched it");
    // Each value reads back as itself within the form's precision (the
    // canonical cards agree also when a small value became 0 in both).
    // The fields written (a 6. or 16. card drops those behind a zero fourth field by rule).
    size_t written = deck::WrittenFieldCount(a.card);
    for (size_t f = 0; f < written && f < b.card.values.size(); ++f) {
      if (a.card.hasUnitName && f == 2) continue;  // the unit name's place
      if (!fuzz::ValueKept(a.card.values[f], b.card.values[f])) {
        char text[96];
        std::snprintf(text, sizeof text, ": field %zu %.9g read back as %.9g", f + 1,
                      static_cast<double>(a.card.values[f]), static_cast<double>(b.card.values[f]));
        fail(which + text);
      }
    }
  }
  if (in.trailingLines.size() != out.trailingLines.size()) fail("trailing lines changed");
  for (size_t i = 0; i < in.trailingLines.size(); ++i) {
    if (Trailing(in.trailingLines[i]) != Trailing(out.trailingLines[i])) fail("trailing line changed");
  }
}

// The deck as KEYED32 saves it with nothing edited (the deck given when it
// does not save).
std::string SaveUnedited(const fuzz::FuzzScratch& scratch, const std::string& bytes) {
  scratch.Write("FOR001.DAT", bytes);
  fuzz::ScriptedConsole console([](const std::string& shown) -> std::optional<std::string> { return Closing(shown); },
                                8);
  keyed::KeywordEditor editor(console.in(), console.out());
  editor.Run("");
  return scratch.Read("FOR001.DAT");
}

// Saved with nothing edited: where the engine read the given deck as the
// other readers of the system that read it did, each of them reads the
// saved deck, all of them alike, and KEYED32 as the deck given (each value
// within the written form's four digits); saved again, the deck is the same
// byte for byte.
void CheckUneditedSave(const fuzz::FuzzScratch& scratch, const std::string& bytes) {
  const std::string readPath = scratch.PathOf("READ.DAT");
  const fuzz::Readings given = fuzz::ReadAll(bytes, readPath);
  const std::vector<fuzz::Reader> agreeing = fuzz::AgreeingReaders(given);
  std::string saved = SaveUnedited(scratch, bytes);
  if (saved == bytes) return;
  if (std::find(agreeing.begin(), agreeing.end(), fuzz::Reader::Engine) != agreeing.end()) {
    const fuzz::Readings after = fuzz::ReadAll(saved, readPath);
    std::string unlike = fuzz::ReadAlike(agreeing, after);
    if (!unlike.empty()) fuzz::PropertyFails("KEYED32", "the readers read the saved deck unlike: " + unlike, bytes, saved);
    std::string changed = fuzz::Difference(given.Of(fuzz::Reader::Keyed), after.Of(fuzz::Reader::Keyed),
                                           fuzz::Values::WithinValueForm);
    if (!changed.empty()) fuzz::PropertyFails("KEYED32", "a save with nothing edited changed the deck: " + changed,
                                              bytes, saved);
  }
  std::string again = SaveUnedited(scratch, saved);
  if (again != saved) fuzz::PropertyFails("KEYED32", "a save of the saved deck differs", saved, again);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FuzzScratch& scratch = fuzz::FuzzScratch::Get();
  std::string input(reinterpret_cast<const char*>(data), size);
  std::string files, answerText, deckBytes, calibration, quads, bends;
  fuzz::SplitInput(input, "\n=ANSWERS=\n", &files, &answerText);
  bool scripted = input.find("\n=ANSWERS=\n") != std::string::npos;
  fuzz::SplitInput(files, "\n=QUADS.CAL=\n", &deckBytes, &calibration);
  fuzz::SplitInput(calibration, "\n=BENDS.CAL=\n", &quads, &bends);
  auto setUp = [&] {
    scratch.Write("FOR001.DAT", deckBytes);
    scratch.Remove("QUADS.CAL");
    scratch.Remove("BENDS.CAL");
    if (!quads.empty()) scratch.Write("QUADS.CAL", quads);
    if (!bends.empty()) scratch.Write("BENDS.CAL", bends);
  };
  setUp();
  CheckUneditedSave(scratch, deckBytes);
  setUp();
  std::vector<std::string> answers = textfile::SplitLines(answerText);

  size_t step = 0, next = 0, given = 0;
  bool titleDone = false;
  auto answer = [&](const std::string& shown) -> std::optional<std::string> {
    if (!scripted) return PlannedAnswer(shown, &step, &next, &titleDone);
    if (given < answers.size()) return answers[given++];
    return Closing(shown);
  };

  // No argument: FOR001.DAT in the current directory, the scratch folder.
  fuzz::ScriptedConsole console(answer);
  keyed::KeywordEditor editor(console.in(), console.out());
  editor.Run("");

  std::string written = scratch.Read("FOR001.DAT");
  if (written != deckBytes) {
    fuzz::RequireReadsBack("KEYED32", deckBytes, written, fuzz::Readers::LibraryAlone);
    CheckKept(editor.Changed(), deckBytes, written);
  }
  return 0;
}
