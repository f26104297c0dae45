// Where the programs the framework starts are found, starting those it does
// not wait for, and the words for a program that could not be started.
#pragma once
#include <windows.h>

#include <string>

// The framework's own folder (that of the running program), ending in a
// backslash.
std::string ProgramFolder();

enum class ProgramKind {
  // The system's programs and files (the console tools, ostrel32, WWW.cmd):
  // only in the framework's own folder, as the crate library is loaded.
  Own,
  // Outside programs (the text editor, the PostScript viewer): the
  // framework's folder first, then the system folders and PATH. Never the
  // current directory, which holds the user's files.
  Outside,
};

// The path of the program's file (".exe" added to a bare name) in the
// first folder that holds it; when none does, its path in the framework's
// folder, which a start then reports as missing.
std::string LocateProgram(const std::string& name, ProgramKind kind);

// The system's text for an error code, on one line; a text that names a
// file ("%1") names this one.
std::string SystemReason(DWORD error, const std::string& file);

// "<name> could not be started:", the path and the reason (string 17351).
std::string NotStartedText(const std::string& name, const std::string& path, DWORD error);

// Starts the program without waiting for it, its first window shown with
// the show state; its command line is the name, a blank and the
// arguments. False, with the text for the user in *failure, when it could
// not be started.
bool StartProgram(const std::string& name, ProgramKind kind, const std::string& arguments, UINT show,
                  std::string* failure);

// Runs the installation's command file through the command interpreter,
// in a console of its own, not awaited; the file lies in the framework's
// folder. False, with the text for the user, when it could not be run.
bool RunCommandFile(const std::string& file, std::string* failure);
