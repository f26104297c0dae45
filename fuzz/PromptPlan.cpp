/*
 * Answer checks the entries in the order Add gave them and uses the first whose prompt end the
 * shown text ends with, and Reset rewinds every entry's cursor.
 */
#include "PromptPlan.h"

#include <utility>

namespace fuzz {

void PromptPlan::Add(const std::string& promptEnd, std::vector<std::string> answers, std::string then) {
  entries_.push_back({promptEnd, std::move(answers), std::move(then), 0});
}

void PromptPlan::Reset() {
  for (auto& entry : entries_) entry.next = 0;
}

std::optional<std::string> PromptPlan::Answer(const std::string& shown) {
  for (auto& entry : entries_) {
    const std::string& end = entry.promptEnd;
    if (shown.size() < end.size() || shown.compare(shown.size() - end.size(), end.size(), end) != 0)
      continue;
    if (entry.next < entry.answers.size()) return entry.answers[entry.next++];
    // A used-up list keeps giving then.
    return entry.then;
  }
  return fallback_;
}

}  // namespace fuzz
