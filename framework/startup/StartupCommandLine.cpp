/*
 * Turns the start-up command line into the scratch directory, the device port and the two colour
 * flags. When the line is empty it falls back to the start directory plus defaults, and it
 * remembers which message describes the parameters that are missing. Any length or '$' problem is
 * returned as refusal text and nothing is cut short.
 */
#include "StartupCommandLine.h"

#include <vector>

#include "res/FrameworkIds.h"

const char kStartupWarningCaption[] = "Warning issued by Kalvon Framework";

namespace {

void EndWithBackslash(std::string& text) {
  if (text.empty() || text.back() != '\\') text += '\\';
}

// Runs of separators count as one; leading ones are skipped.
std::vector<std::string> SplitAt(const std::string& line, char separator) {
  std::vector<std::string> tokens;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && line[i] == separator) ++i;
    if (i >= line.size()) break;
    size_t end = line.find(separator, i);
    if (end == std::string::npos) end = line.size();
    std::string token = line.substr(i, end - i);
    // A token quoted by a shortcut or by Wine's argument passing.
    if (token.size() >= 2 && token.front() == '"' && token.back() == '"') token = token.substr(1, token.size() - 2);
    tokens.push_back(token);
    i = end;
  }
  return tokens;
}

std::string TooLong(const char* what, const std::string& value, size_t limit) {
  return std::string(what) + " too long (at most " + std::to_string(limit) + " characters):\n" +
         value + "\n\nKalvion Framework cannot start with it.";
}

}  // namespace

std::string CheckStartDirectory(const std::string& startDirectory) {
  if (startDirectory.size() > kStartDirectoryMax)
    return TooLong("Start-up directory", startDirectory, kStartDirectoryMax);
  return std::string();
}

StartupParameters ParseCommandLine(const std::string& line, const std::string& startDirectory,
                                   const std::string& defaultsBlank, const std::string& defaultsPlus) {
  StartupParameters p;
  p.commandLine = line;
  // The whole line in quotes (an argument with blanks is passed so): the
  // quotes are no part of the scratch directory or the flags.
  size_t first = p.commandLine.find_first_not_of(' ');
  size_t last = p.commandLine.find_last_not_of(' ');
  // last > first needs at least two characters, so a single '"' is kept as it is.
  if (first != std::string::npos && last > first && p.commandLine[first] == '"' && p.commandLine[last] == '"')
    p.commandLine = p.commandLine.substr(first + 1, last - first - 1);
  if (p.commandLine.empty()) {
    p.commandLine = startDirectory;
    EndWithBackslash(p.commandLine);
    // A start directory holding a blank takes the '+' defaults, because a blank separator would
    // split the directory.
    p.commandLine += startDirectory.find(' ') != std::string::npos ? defaultsPlus : defaultsBlank;
    p.defaultsTaken = true;
  }
  // This check runs after the defaults are added, so a long start directory can be refused here
  // too.
  if (p.commandLine.size() > kCommandLineMax) {
    p.refusal = TooLong("Command line", p.commandLine, kCommandLineMax);
    return p;
  }
  // Any '+' in the line makes '+' the only separator, and blanks then stay inside tokens.
  p.separator = p.commandLine.find('+') != std::string::npos ? '+' : ' ';
  std::vector<std::string> tokens = SplitAt(p.commandLine, p.separator);

  if (!tokens.empty()) {
    p.scratchDirectory = tokens[0];
    EndWithBackslash(p.scratchDirectory);
  }
  // Each branch fills the missing trailing parameters with defaults and records the message that
  // names the first one missing.
  if (tokens.size() < 2) {
    p.devicePort = "COM1:";
    p.screenColourFlag = "C";
    p.printerColourFlag = "nC";
    p.missingMessage = IDS_NO_PORT_AND_FLAGS;
  } else {
    p.devicePort = tokens[1];
    if (tokens.size() < 3) {
      p.screenColourFlag = "C";
      p.printerColourFlag = "nC";
      p.missingMessage = IDS_NO_COLOUR_FLAGS;
    } else {
      p.screenColourFlag = tokens[2];
      if (tokens.size() < 4) {
        p.printerColourFlag = "nC";
        p.missingMessage = IDS_NO_PRINTER_FLAG;
      } else {
        p.printerColourFlag = tokens[3];
      }
    }
  }

  // A cut value would name another directory, port or flag: refuse instead.
  if (p.scratchDirectory.size() > kScratchDirectoryMax)
    p.refusal = TooLong("Scratch directory", p.scratchDirectory, kScratchDirectoryMax);
  else if (p.scratchDirectory.find('$') != std::string::npos)
    p.refusal = "Scratch directory contains '$':\n" + p.scratchDirectory +
                "\n\nThe engine receives blanks as '$' and could not find it.\n"
                "Kalvion Framework cannot start with it.";
  else if (p.devicePort.size() > kDevicePortMax)
    p.refusal = TooLong("Device port", p.devicePort, kDevicePortMax);
  else if (p.screenColourFlag.size() > kColourFlagMax)
    p.refusal = TooLong("Screen colour flag", p.screenColourFlag, kColourFlagMax);
  else if (p.printerColourFlag.size() > kColourFlagMax)
    p.refusal = TooLong("Printer colour flag", p.printerColourFlag, kColourFlagMax);
  return p;
}

// The defaults line as it was taken is quoted back to the user.
std::string StartupWarningText(const std::string& commandLine) {
  return std::string("Abnormal start-up:\nNone of the 4 needed parameters\n") +
         "passed via the command line.\nDefaults '" + commandLine +
         "' taken.\n\nHint for proper start-up:\n" + "Do not double-click at the KVDESK32.EXE icon.\n" +
         "Use shortcut generated during installation instead.\n" + "By default it is in the APPS folder.";
}
