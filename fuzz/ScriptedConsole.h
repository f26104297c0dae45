// A console for driving a prompting program in-process: the program writes
// to out() and reads from in(); each time it wants a line, the answerer gets
// what the program wrote since the last answer and returns the next line, or
// nothing to end the input. A fixed answer plan can then follow the dialogue
// wherever the input file takes it (a listing with no elements asks nothing).
#pragma once
#include <functional>
#include <istream>
#include <optional>
#include <ostream>
#include <streambuf>
#include <string>

namespace fuzz {

class ScriptedConsole {
 public:
  using Answerer = std::function<std::optional<std::string>(const std::string& shown)>;

  // At most maxAnswers lines are given; then the input ends.
  ScriptedConsole(Answerer answerer, size_t maxAnswers = 400);

  std::istream& in() { return in_; }
  std::ostream& out() { return out_; }
  size_t Answers() const { return input_.answers; }
  // What the program wrote since the last answer (after its end: its last words).
  const std::string& Pending() const { return output_.shown; }

 private:
  struct OutBuf : std::streambuf {
    std::string shown;  // since the last answer, its last few KB
    int overflow(int c) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;
  };
  struct InBuf : std::streambuf {
    OutBuf* output = nullptr;
    Answerer answerer;
    size_t maxAnswers = 0;
    size_t answers = 0;
    bool ended = false;
    std::string line;
    int underflow() override;
  };
  OutBuf output_;
  InBuf input_;
  std::istream in_;
  std::ostream out_;
};

}  // namespace fuzz
