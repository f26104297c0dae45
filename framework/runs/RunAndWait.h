// Runs a console program in a console window of its own and waits for it,
// pumping the framework's messages meanwhile, so every window stays usable
// and commands can be started while it runs.
#pragma once
#include <cstdint>

// The console: the title, position and size in pixels, a 133 x 999 screen
// buffer, black on light cyan. The program inherits the current directory.
// False (at once) when the program could not be started; true when it
// started and has ended. Its exit code is not looked at.
bool RunAndWait(const char* commandLine, const char* title, int32_t x, int32_t y, int32_t width,
                int32_t height);
