// The framework's four start-up parameters: scratch directory, device port,
// screen and printer colour flags, with the defaults and warnings for those
// that are missing. Portable: the caller supplies the start directory and
// the string-table texts, and shows the messages.
#pragma once
#include <cstddef>
#include <string>

// Widths of the fixed fields the parameters live in (characters, without
// the terminating NUL). The scratch directory is also limited by the 40
// columns of their argument that the console tools read.
constexpr size_t kCommandLineMax = 79;
constexpr size_t kScratchDirectoryMax = 40;
constexpr size_t kDevicePortMax = 79;
constexpr size_t kColourFlagMax = 11;
constexpr size_t kStartDirectoryMax = 39;

struct StartupParameters {
  std::string commandLine;        // CommandLineText after the defaults
  bool defaultsTaken = false;     // the line was empty: the start-up warning
  char separator = ' ';           // ' ', or '+' when the line holds one
  std::string scratchDirectory;   // ends in a backslash unless empty; not yet upper-cased
  std::string devicePort;
  std::string screenColourFlag;
  std::string printerColourFlag;
  int missingMessage = 0;         // string id for the "window" box: 6026, 6027, 6028 or 0
  std::string refusal;            // not empty: a parameter does not fit; the program cannot start
};

// defaultsBlank and defaultsPlus are strings 6299 (" COM2: C nC") and
// 16299 ("+COM2:+C+nC"); the second is used when the start directory holds
// a blank, so that the line can be split at '+'.
StartupParameters ParseCommandLine(const std::string& line, const std::string& startDirectory,
                                   const std::string& defaultsBlank, const std::string& defaultsPlus);

// The text of the start-up warning box for a command line made of defaults.
std::string StartupWarningText(const std::string& commandLine);
extern const char kStartupWarningCaption[];

// A start directory that cannot be restored exactly before each command
// (longer than its field) is refused; the text says why, empty when it fits.
std::string CheckStartDirectory(const std::string& startDirectory);
