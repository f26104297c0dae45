// Runs a console program in a console window of its own and waits for it,
// pumping the framework's messages meanwhile, so every window stays usable
// and commands can be started while it runs.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// The console: the title, position and size in pixels, a 133 x 999 screen
// buffer, black on light cyan. The program inherits the current directory.
// The wait ends when the program has ended, or as soon as the user quits
// the framework: the program then goes on in its console and the framework
// ends.
struct ConsoleRun {
  bool started = false;   // false: it could not be started (error says why)
  bool ended = false;     // it ended before the user quit
  uint32_t exitCode = 0;  // when it ended
  uint32_t error = 0;     // the system's error code of a failed start
};

// The program's file is application (searched nowhere else), or, when null,
// the command line's first word searched as Windows does.
ConsoleRun RunProgramAndWait(const char* application, const char* commandLine, const char* title, int32_t x,
                             int32_t y, int32_t width, int32_t height);

// The same with the Windows search. False (at once, the reason for
// GetLastError) when the program could not be started; true when it started
// and has ended or the user quit.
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
  // When it ended (a FILETIME as one number; 0 unknown): a result file
  // written later is another run's.
  int64_t exitTime = 0;
};
constexpr size_t kEngineOutputKept = 4096;

// The engine's console command as RunAndWait runs a program, with its exit
// code and its output. It inherits the output file and no other handle.
// Its console closed while it runs ends it as Windows does (exit code
// STATUS_CONTROL_C_EXIT), also where the system would let it run on
// without a window (Wine).
// The application is the program's file (none: the command line's first
// word, found as the system finds it).
EngineProcessEnd RunEngineAndWait(const char* application, const char* commandLine, const char* title, int32_t x,
                                  int32_t y, int32_t width, int32_t height);
