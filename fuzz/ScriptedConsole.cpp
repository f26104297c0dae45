/*
 * Joins two stream buffers: writes collect in OutBuf's shown text, and each time the program reads
 * past its current line, InBuf passes that text to the answerer, clears it and serves the reply
 * with a newline.
 */
#include "ScriptedConsole.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace fuzz {

namespace {
const size_t kShownKept = 4096;

void Keep(std::string* shown) {
  // Cutting only past twice the limit keeps the last 4096 characters yet trims rarely: at 8193
  // characters, 4097 are dropped.
  if (shown->size() > 2 * kShownKept) shown->erase(0, shown->size() - kShownKept);
}
}  // namespace

int ScriptedConsole::OutBuf::overflow(int c) {
  if (c != traits_type::eof()) {
    shown.push_back(static_cast<char>(c));
    Keep(&shown);
  }
  return traits_type::not_eof(c);
}

std::streamsize ScriptedConsole::OutBuf::xsputn(const char* s, std::streamsize n) {
  shown.append(s, static_cast<size_t>(n));
  Keep(&shown);
  return n;
}

int ScriptedConsole::InBuf::underflow() {
  if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
  // After an answer of nothing, or once maxAnswers lines were given, every further read gets end
  // of file.
  if (ended || answers >= maxAnswers) return traits_type::eof();
  std::optional<std::string> next = answerer(output->shown);
  // KV_FUZZ_TRANSCRIPT=1 shows the dialogue, to check an answer plan by eye.
  static const bool transcript = std::getenv("KV_FUZZ_TRANSCRIPT") != nullptr;
  if (transcript) {
    std::fprintf(stderr, "%s%s\n", output->shown.c_str(), next ? next->c_str() : "<end of input>");
  }
  output->shown.clear();
  if (!next) {
    ended = true;
    return traits_type::eof();
  }
  ++answers;
  line = *next + "\n";
  setg(&line[0], &line[0], &line[0] + line.size());
  return traits_type::to_int_type(*gptr());
}

ScriptedConsole::ScriptedConsole(Answerer answerer, size_t maxAnswers)
    : in_(&input_), out_(&output_) {
  input_.output = &output_;
  input_.answerer = std::move(answerer);
  input_.maxAnswers = maxAnswers;
}

}  // namespace fuzz
