// KalvNT.exe (kalvnt natively): the engine as a console command.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "EngineRun.h"
#include "KalvNtCommand.h"

namespace {

// KALVNT_END_AT=n ends the process at the n-th step of its result files'
// writes (1: the first file's new contents complete beside it, 2: in its
// place, 3: the next file's complete ...) as a kill would: no clean-up, no
// word. For the tests of what such an end leaves.
long gEndAt = 0;
long gSteps = 0;

void EndAtStep(const std::string&, bool) {
  if (++gSteps < gEndAt) return;
#ifdef _WIN32
  std::_Exit(1);  // what a process ended by the system gives
#else
  std::raise(SIGKILL);
#endif
}

}  // namespace

int main(int argc, char** argv) {
  if (const char* endAt = std::getenv("KALVNT_END_AT")) {
    gEndAt = std::strtol(endAt, nullptr, 10);
    if (gEndAt > 0) kalv::EngineRun::SetWriteStepHook(EndAtStep);
  }
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string console;
  int code = kalv::KalvNtCommand::Run(args, &console);
  std::printf("%s\n", console.c_str());
  std::fflush(stdout);
  return code;
}
