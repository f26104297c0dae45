// Runs a console program in a console window of its own and waits for it,
// pumping the framework's messages meanwhile, so every window stays usable
// and commands can be started while it runs.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// The console: the title, position and size in pixels, a 133 x 999 screen
// buffer, black on light cyan. The program inherits the current directory.
// False (at once) when the program could not be started; true when it
// started and has ended. Its exit code is not looked at.
bool RunAndWait(const char* commandLine, const char* title, int32_t x, int32_t y, int32_t width,
                int32_t height);

// How the engine's console command ended.
struct EngineProcessEnd {
  bool started = false;
  uint32_t exitCode = 0;
  // What it wrote to its standard output and error: they go to a file of
  // the framework's, not to its console window, so that what it said is
  // still there when its console has gone. At most the last kEngineOutputKept
  // bytes.
  std::string output;
};
constexpr size_t kEngineOutputKept = 4096;

// The engine's console command as RunAndWait runs a program, with its exit
// code and its output. It inherits the output file and no other handle.
EngineProcessEnd RunEngineAndWait(const char* commandLine, const char* title, int32_t x, int32_t y, int32_t width,
                                  int32_t height);
