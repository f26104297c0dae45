// SEQED32 on a fuzzed FOR001.DAT, driven by a fixed answer plan: the
// summary and listings, activating and deactivating, a new sequence, lines
// inserted and deleted, then the exit that writes the deck. The labels the
// new sequences get come from the lines behind a =LABELS= line (a blank
// one ends a list), or else from the plan.
//
// The property: a deck that both readers (the deck library's, the
// engine's) read alike is written so that it reads again in both
// (WrittenDeckCheck); the basic sequence, which no command of the plan
// names, is written as it was read (its title but for the *PLOT* mark); and
// every line of the fit sequences is a line that was read (an indicator
// maybe switched, the mark moved), one the plan typed, an update card of a
// label it gave, or one of the lines that frame a new sequence. And saved
// with nothing edited, it is read by every reader of the system as the
// deck given (CheckUneditedSave).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "DeckReadings.h"
#include "FuzzScratch.h"
#include "MakeUpdateCard.h"
#include "PromptPlan.h"
#include "ScriptedConsole.h"
#include "SequenceEditor.h"
#include "TextFile.h"
#include "WrittenDeckCheck.h"

namespace {

const char* const kLabelPrompts[] = {
    "  Enter Label of Fit to be activated:    ", "  Enter Label of Fit to be deactivated:  ",
    "  Enter Label of Quad to be activated:   ", "  Enter Label of Quad to be deactivated: "};
const std::vector<std::string> kTyped = {"  13. 1. ;", " (note)"};

fuzz::PromptPlan Plan() {
  fuzz::PromptPlan plan;
  plan.Add(" >Enter code or press HELP : ",
           {"S", "P", "P1", "P2", "P2,3", "P9,99", "D2", "A2", "A3", "D1", "2", "2,1", "3,-1",
            "2,-1:2", "-3", "1", "P", "P0", "H"},
           "");  // <CR>: exit and write
  plan.Add(kLabelPrompts[0], {"F1"});
  plan.Add(kLabelPrompts[1], {"F2"});
  plan.Add(kLabelPrompts[2], {"Q1"});
  plan.Add(kLabelPrompts[3], {"Q2"});
  plan.Add("  Enter entire arbitrary line:           ", kTyped);
  plan.Fallback("");
  return plan;
}

bool EndsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

bool IsSentinel(const std::string& line) {
  size_t at = line.find("SENTINEL");
  return at != std::string::npos && at < 10;
}

std::string TrimRight(const std::string& text) {
  size_t end = text.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

// A line as compared: without the *PLOT* marks of its first columns, the
// indicator -9 read as -1, a title cut where its moving mark may have cut
// it. Every other line is compared whole: it is written as it was read.
std::string Compared(std::string line) {
  // Marks that start in columns 1 to 11, where the program takes and puts
  // them (behind a title delimiter in column 10 at the latest; one taken
  // away can bring the next one there).
  for (size_t mark; (mark = line.find("*PLOT*")) != std::string::npos && mark <= 10;) line.erase(mark, 6);
  size_t first = line.find_first_not_of(' ');
  bool title = first != std::string::npos && first < 10 && line[first] != '\0' && std::strchr("/'#$=\"", line[first]);
  if (title) line = line.substr(0, 120);
  line = TrimRight(line);
  first = line.find_first_not_of(' ');
  if (first != std::string::npos && line.compare(first, 2, "-9") == 0 &&
      (line.size() == first + 2 || line[first + 2] == ' '))
    line[first + 1] = '1';
  return line;
}

void CheckKept(const std::string& before, const std::string& after, const std::vector<std::string>& labels) {
  std::vector<std::string> in = textfile::SplitLines(textfile::FromWindowsText(before));
  std::vector<std::string> out = textfile::SplitLines(textfile::FromWindowsText(after));
  auto fail = [&](const std::string& what) { fuzz::PropertyFails("SEQED32", what, before, after); };
  size_t basic = 0;
  while (basic < in.size() && !IsSentinel(in[basic])) ++basic;
  if (basic == in.size()) return;
  if (out.size() <= basic) fail("the basic sequence lost lines");
  for (size_t i = 0; i <= basic; ++i) {
    if (Compared(in[i]) != Compared(out[i])) fail("basic sequence line " + std::to_string(i + 1) + " changed");
  }
  std::set<std::string> known;
  for (const auto& line : in) known.insert(Compared(line));
  for (const auto& line : kTyped) known.insert(Compared(line));
  for (int list = 1; list <= 4; ++list) {
    for (std::string label : labels) {
      // As the program takes an answer: one CR before the line end dropped.
      if (!label.empty() && label.back() == '\r') label.pop_back();
      known.insert(Compared(seqed::MakeUpdateCard(list, TrimRight(label))));
    }
  }
  for (const char* frame : {" -1", " SENTINEL", " /*PLOT*/"}) known.insert(Compared(frame));
  for (size_t i = basic + 1; i < out.size(); ++i) {
    if (!known.count(Compared(out[i]))) fail("line " + std::to_string(i + 1) + " of a fit sequence came from nowhere");
  }
}

// The deck as SEQED32 saves it with nothing edited (Enter alone; the deck
// given when it does not save).
std::string SaveUnedited(const fuzz::FuzzScratch& scratch, const std::string& bytes) {
  scratch.Write("FOR001.DAT", bytes);
  fuzz::ScriptedConsole console([](const std::string&) -> std::optional<std::string> { return std::string(); }, 8);
  seqed::SequenceEditor editor(console.in(), console.out(),
                               [](const std::string& path, const std::vector<std::string>& lines,
                                  std::string* error) {
                                 return textfile::WriteLines(path, lines, error, textfile::Durability::Volatile);
                               });
  editor.Run(scratch.PathOf("FOR001.DAT"));
  return scratch.Read("FOR001.DAT");
}

// Saved with nothing edited: where the engine read the given deck as the
// other readers of the system that read it did, each of them reads the
// saved deck as the deck given, and all of them alike.
void CheckUneditedSave(const fuzz::FuzzScratch& scratch, const std::string& bytes) {
  const std::string readPath = scratch.PathOf("READ.DAT");
  const fuzz::Readings given = fuzz::ReadAll(bytes, readPath);
  const std::vector<fuzz::Reader> agreeing = fuzz::AgreeingReaders(given);
  std::string saved = SaveUnedited(scratch, bytes);
  if (saved == bytes) return;
  if (std::find(agreeing.begin(), agreeing.end(), fuzz::Reader::Engine) == agreeing.end()) return;
  const fuzz::Readings after = fuzz::ReadAll(saved, readPath);
  std::string unlike = fuzz::ReadAlike(agreeing, after);
  if (!unlike.empty()) fuzz::PropertyFails("SEQED32", "the readers read the saved deck unlike: " + unlike, bytes, saved);
  for (fuzz::Reader reader : agreeing) {
    std::string changed = fuzz::Difference(given.Of(reader), after.Of(reader));
    if (!changed.empty())
      fuzz::PropertyFails("SEQED32", std::string(fuzz::ReaderName(reader)) + " reads the saved deck otherwise: " + changed,
                          bytes, saved);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz::PromptPlan plan = Plan();
  plan.Reset();
  fuzz::FuzzScratch& scratch = fuzz::FuzzScratch::Get();
  std::string input(reinterpret_cast<const char*>(data), size);
  std::string deckBytes, labelText;
  fuzz::SplitInput(input, "\n=LABELS=\n", &deckBytes, &labelText);
  bool ownLabels = input.find("\n=LABELS=\n") != std::string::npos;
  std::vector<std::string> labels = textfile::SplitLines(labelText);
  if (!ownLabels) labels = {"F1", "F2", "Q1", "Q2"};
  size_t nextLabel = 0;
  CheckUneditedSave(scratch, deckBytes);
  scratch.Write("FOR001.DAT", deckBytes);

  auto answer = [&](const std::string& shown) -> std::optional<std::string> {
    if (ownLabels) {
      for (const char* prompt : kLabelPrompts) {
        if (EndsWith(shown, prompt)) return nextLabel < labels.size() ? labels[nextLabel++] : std::string();
      }
    }
    return plan.Answer(shown);
  };
  fuzz::ScriptedConsole console(answer);
  seqed::SequenceEditor editor(console.in(), console.out(),
                               [](const std::string& path, const std::vector<std::string>& lines,
                                  std::string* error) {
                                 return textfile::WriteLines(path, lines, error, textfile::Durability::Volatile);
                               });
  editor.Run(scratch.PathOf("FOR001.DAT"));

  std::string written = scratch.Read("FOR001.DAT");
  if (written != deckBytes) {
    fuzz::RequireReadsBack("SEQED32", deckBytes, written);
    CheckKept(deckBytes, written, labels);
  }
  return 0;
}
