// A fixed answer plan for a prompting program: for each prompt (recognised
// by the text it ends with) a list of answers given in turn, then a default
// answer once the list is used up. Prompts the plan does not know get the
// fallback answer.
#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace fuzz {

class PromptPlan {
 public:
  void Add(const std::string& promptEnd, std::vector<std::string> answers, std::string then = "");
  void Fallback(std::string answer) { fallback_ = std::move(answer); }

  // Starts the plan again (one fuzz input = one run of the program).
  void Reset();
  std::optional<std::string> Answer(const std::string& shown);

 private:
  struct Entry {
    std::string promptEnd;
    std::vector<std::string> answers;
    std::string then;
    size_t next = 0;
  };
  std::vector<Entry> entries_;
  std::string fallback_;
};

}  // namespace fuzz
