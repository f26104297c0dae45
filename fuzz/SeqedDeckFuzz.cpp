// SEQED32 on a fuzzed FOR001.DAT, driven by a fixed answer plan: the
// summary and listings, activating and deactivating, a new sequence, lines
// inserted and deleted, then the exit that writes the deck.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzScratch.h"
#include "PromptPlan.h"
#include "ScriptedConsole.h"
#include "SequenceEditor.h"
#include "TextFile.h"

namespace {

fuzz::PromptPlan Plan() {
  fuzz::PromptPlan plan;
  plan.Add(" >Enter code or press HELP : ",
           {"S", "P", "P1", "P2", "P2,3", "P9,99", "D2", "A2", "A3", "D1", "2", "2,1", "3,-1",
            "2,-1:2", "-3", "1", "P", "H"},
           "");  // <CR>: exit and write
  plan.Add("  Enter Label of Fit to be activated:    ", {"F1"});
  plan.Add("  Enter Label of Fit to be deactivated:  ", {"F2"});
  plan.Add("  Enter Label of Quad to be activated:   ", {"Q1"});
  plan.Add("  Enter Label of Quad to be deactivated: ", {"Q2"});
  plan.Add("  Enter entire arbitrary line:           ", {"  13. 1. ;", " (note)"});
  plan.Fallback("");
  return plan;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz::PromptPlan plan = Plan();
  plan.Reset();
  fuzz::FuzzScratch& scratch = fuzz::FuzzScratch::Get();
  scratch.Write("FOR001.DAT", data, size);
  fuzz::ScriptedConsole console([](const std::string& shown) { return plan.Answer(shown); });
  seqed::SequenceEditor editor(console.in(), console.out(),
                               [](const std::string& path, const std::vector<std::string>& lines,
                                  std::string* error) { return textfile::WriteLines(path, lines, error); });
  editor.Run(scratch.PathOf("FOR001.DAT"));
  return 0;
}
