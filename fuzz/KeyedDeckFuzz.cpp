// KEYED32 on a fuzzed FOR001.DAT (optionally followed by a QUADS.CAL and a
// BENDS.CAL, each introduced by its marker line), driven by a fixed answer
// plan: every listing with a few edits, the title and ray count, the four
// calibration listings with a setting each, then the save.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzScratch.h"
#include "KeywordEditor.h"
#include "ScriptedConsole.h"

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::vector<Step> plan = Plan();
  fuzz::FuzzScratch& scratch = fuzz::FuzzScratch::Get();
  std::string input(reinterpret_cast<const char*>(data), size);
  std::string deckBytes, calibration, quads, bends;
  fuzz::SplitInput(input, "\n=QUADS.CAL=\n", &deckBytes, &calibration);
  fuzz::SplitInput(calibration, "\n=BENDS.CAL=\n", &quads, &bends);
  scratch.Write("FOR001.DAT", deckBytes);
  scratch.Remove("QUADS.CAL");
  scratch.Remove("BENDS.CAL");
  if (!quads.empty()) scratch.Write("QUADS.CAL", quads);
  if (!bends.empty()) scratch.Write("BENDS.CAL", bends);

  size_t step = 0, next = 0;
  bool titleDone = false;
  auto answer = [&](const std::string& shown) -> std::optional<std::string> {
    if (EndsWith(shown, " Keyword or HELP<CR>  ")) {
      if (step >= plan.size()) return std::string();  // save
      next = 0;
      return plan[step++].keyword;
    }
    if (EndsWith(shown, " Input or HELP<CR>  ")) {
      const Step& current = plan[step - 1];
      if (next < current.inputs.size()) return current.inputs[next++];
      return std::string();
    }
    if (EndsWith(shown, " Enter new title (D = as is) :\n")) {
      if (titleDone) return std::string("D");
      titleDone = true;
      return std::string("New title (from the answer plan)");
    }
    if (shown.find("New entry (D = as is)") != std::string::npos) return std::string("D");
    if (EndsWith(shown, "[Y/N] ? ")) return std::string("Y");
    return std::string();  // "FOR001.DAT not found" and the like: Enter
  };

  // No argument: FOR001.DAT in the current directory, the scratch folder.
  fuzz::ScriptedConsole console(answer);
  keyed::KeywordEditor editor(console.in(), console.out());
  char name[] = "KEYED32";
  char* argv[] = {name, nullptr};
  editor.Run(1, argv);
  return 0;
}
