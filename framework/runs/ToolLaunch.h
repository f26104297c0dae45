// The command lines and window places of the programs the framework starts:
// the console tools, the editors, and the engine's console command; and the
// size and place of the engine's windows. Portable, so the rules are tested
// without starting anything.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace toollaunch {

// The engine's console command holds 79 characters; a longer line is
// refused, never cut (a cut directory would name another folder).
constexpr size_t kEngineCommandMax = 79;

// Mode code of the console engine: 0 graphic run "00", 2 the run after a
// failed graphic run "22", every other mode a standard run "11".
const char* EngineModeCode(int32_t mode);

// "KalvNT " (or "KalvNT.pif " on Windows 9x), the mode code and a blank, and
// the scratch directory with every blank replaced by '$'. Empty when the
// line would not fit kEngineCommandMax.
std::string EngineCommandLine(int32_t mode, const std::string& scratchDirectory, bool windows9x);

// The program name, a blank and the argument, unchanged (blanks included).
std::string ProgramCommandLine(const char* program, const std::string& argument);

// The scratch directory as the console tools' argument: in double quotes
// when it holds a blank or a tab (the tools take one pair of quotes away),
// else as it is.
std::string ToolArgument(const std::string& scratchDirectory);

// "KEYED32 ", "SEQED32 " or "FLIPL32 " and the tool's argument.
std::string ToolCommandLine(const char* program, const std::string& scratchDirectory);

// The file of a program name: ".exe" added when the name has no extension.
std::string ProgramFileName(const std::string& name);

// The folders an outside program (the text editor, the viewer) is looked
// for in, in order: the framework's own folder, the system and Windows
// folders, then the absolute entries of PATH. Never the current directory:
// relative PATH entries ("." and the like) are left out, as are repeats.
std::vector<std::string> OutsideProgramFolders(const std::string& programFolder, const std::string& systemFolder,
                                               const std::string& windowsFolder, const std::string& pathVariable);

// An exit code for a message: decimal, or hexadecimal for the system's
// status codes of a program that crashed (0x80000000 and above).
std::string ExitCodeText(uint32_t code);

// The file name of a typed EDIT command read as "%s %s": its second
// blank-separated word, whole; empty when there is none (the file dialog is
// asked then).
std::string EditFileName(const std::string& text);

// Size factor: 5 on screens wider than 800 pixels, else 4.
int32_t SizeFactor(int32_t screenWidth);

struct Place {
  int32_t x, y, width, height;
};

// The window of that size centred on the main window's screen rectangle,
// with signed whole-number halves.
Place CentredOn(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t width, int32_t height);

// The in-process run's status window (160 x 80 on small screens) and the
// console engine's window ((152 x 120) * f / 4, two thirds wide, half high).
Place StatusWindowPlace(int32_t screenWidth, int32_t left, int32_t top, int32_t right, int32_t bottom);
Place EngineConsolePlace(int32_t screenWidth, int32_t left, int32_t top, int32_t right, int32_t bottom);

}  // namespace toollaunch
