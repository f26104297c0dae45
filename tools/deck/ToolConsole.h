// What the console tools share around their dialogue: the folder their
// command line names, their exit codes, and the pause that keeps a failed
// run's console on the screen until a key is pressed.
#pragma once
#include <cstddef>
#include <iosfwd>
#include <string>

namespace toolconsole {

// Exit codes of KEYED32, SEQED32 and FLIPL32 (their READMEs list the roads).
enum ExitCode {
  kDone = 0,            // done as asked: the deck written, or the user declined or quit
  kDeckNotRead = 1,     // the deck missing, unreadable, incomplete or beyond the tool's tables
  kDeckNotWritten = 2,  // the write failed, or the change could not be made; the deck is as it was
  kInputEnded = 3,      // the input ended before the dialogue did; nothing written
};

// The text of the command line after the program's name. On Windows the
// raw tail of GetCommandLine, so that repeated blanks in a folder survive;
// natively argv[1..] joined by one blank.
std::string CommandTail(int argc, char** argv);

// The folder prefix of the deck's name from that text: leading blanks
// dropped, one pair of surrounding double quotes removed (with the doubled
// backslash that Windows quoting puts before the closing quote), then its
// first 40 columns without trailing blanks. Empty text gives an empty
// prefix, the current directory.
std::string FolderPrefix(const std::string& commandTail);

// Columns of a tool's console window that show without scrolling: its
// buffer is 133 wide, the window the framework opens about 76.
constexpr size_t kVisibleColumns = 76;

// A message with the leading blank of every console line, broken at blanks
// into lines that fit the window (later lines indented further), each line
// ended: a long reason behind a long folder stays in sight.
std::string ShownMessage(const std::string& text);

// True when standard input is an interactive console: the console window
// the framework opens for a tool, or a terminal natively. Piped or
// redirected input (tests, golden cases) is not one.
bool InputIsConsole();

// For a run that ended with code: when it is no kDone and the input is a
// console, prints " Press any key to close this window." and waits for a
// key, so the console and its message stay on the screen. Returns code.
int HoldIfFailed(int code, std::ostream& out);

}  // namespace toolconsole
