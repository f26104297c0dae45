// KalvNT.exe (kalvnt natively): the engine as a console command.
#include <cstdio>
#include <string>
#include <vector>

#include "KalvNtCommand.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string console;
  int code = kalv::KalvNtCommand::Run(args, &console);
  std::printf("%s\n", console.c_str());
  std::fflush(stdout);
  return code;
}
