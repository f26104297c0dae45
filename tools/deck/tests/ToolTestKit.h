// For the console tools' in-process tests: whole files as bytes (the one
// test file helper), a file's read-only attribute, and a dialogue that
// answers a tool's prompts by what it showed, running an action first where
// the test changes the world between two prompts.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "../../../fuzz/ScriptedConsole.h"
#include "../../../winlib/tests/TestFiles.h"

#ifdef _WIN32
#include <io.h>
#endif
#include <sys/stat.h>

namespace tooltest {

// The read-only attribute on Windows, the owner's write permission natively.
inline void SetReadOnly(const std::string& path, bool readOnly) {
#ifdef _WIN32
  _chmod(path.c_str(), readOnly ? _S_IREAD : (_S_IREAD | _S_IWRITE));
#else
  chmod(path.c_str(), readOnly ? 0444 : 0644);
#endif
}

inline bool EndsWith(const std::string& shown, const std::string& prompt) {
  return shown.size() >= prompt.size() &&
         shown.compare(shown.size() - prompt.size(), prompt.size(), prompt) == 0;
}

class Dialogue {
 public:
  // Where the tool's output ends with `prompt`: run `before` (when given),
  // then give the answers in turn; past them, and at any prompt without a
  // rule, the input ends.
  void On(const std::string& prompt, std::vector<std::string> answers, std::function<void()> before = {}) {
    rules_.push_back({prompt, std::move(answers), std::move(before), 0});
  }

  std::istream& in() { return console_.in(); }
  std::ostream& out() { return console_.out(); }
  // Everything the tool showed, once it has ended.
  std::string Transcript() const { return shown_ + console_.Pending(); }

 private:
  struct Rule {
    std::string prompt;
    std::vector<std::string> answers;
    std::function<void()> before;
    size_t next;
  };
  std::optional<std::string> Answer(const std::string& shown) {
    shown_ += shown;
    for (Rule& rule : rules_) {
      if (!EndsWith(shown, rule.prompt)) continue;
      if (rule.before) rule.before();
      if (rule.next < rule.answers.size()) return rule.answers[rule.next++];
      return std::nullopt;
    }
    return std::nullopt;
  }

  std::vector<Rule> rules_;
  std::string shown_;
  fuzz::ScriptedConsole console_{[this](const std::string& shown) { return Answer(shown); }};
};

}  // namespace tooltest
