/*
 * Turns the command line into one engine run: the first argument picks the run mode, the remaining
 * ones rebuild the scratch directory, and an EngineRun over an EngineDeckReader does the work. The
 * outcome's status then selects the exit code, the console line and whether the marker file is
 * written. Only a deck error or a missing deck writes the marker.
 */
#include "KalvNtCommand.h"

#include <cstdio>

#include "EngineDeckReader.h"
#include "EngineRun.h"
#include "TextFile.h"

namespace kalv {

// Words from index `first` on are joined by single blanks, so a directory the shell split at
// blanks comes back whole; then each '$' becomes a blank, e.g. {"C:\a$b\"} gives "C:\a b\". A run
// of blanks comes back as one, and `first` at or past the end gives an empty string.
std::string KalvNtCommand::DirectoryFromArguments(const std::vector<std::string>& args, size_t first) {
  std::string dir;
  for (size_t i = first; i < args.size(); ++i) {
    if (i > first) dir += ' ';
    dir += args[i];
  }
  for (char& c : dir)
    if (c == '$') c = ' ';
  return dir;
}

int KalvNtCommand::Run(const std::vector<std::string>& args, std::string* console) {
  // A marker from an earlier run never marks this one.
  std::remove(kMarker);
  auto mark = [](const std::string& text) {
    textfile::WriteLines(kMarker, {text});
  };
  RunMode mode = RunMode::Standard;
  std::string code = args.empty() ? std::string() : args[0];
  // Any first argument other than these three codes is cleared, so it ends in the usage branch
  // below, as does a missing directory argument.
  if (code == "00") mode = RunMode::Graphic;
  else if (code == "11") mode = RunMode::Standard;
  else if (code == "22") mode = RunMode::StandardAfterError;
  else code.clear();
  if (code.empty() || args.size() < 2) {
    if (console) *console = " usage: KalvNT 00|11|22 scratch-directory ('$' for blanks)";
    mark("usage: KalvNT 00|11|22 scratch-directory");
    return kUsage;
  }
  EngineDeckReader reader;
  EngineRun run(reader);
  RunOutcome outcome = run.Run(mode, DirectoryFromArguments(args, 1));
  if (outcome.status == kRunDone) {
    if (console) *console = std::string(" Kalvion stand-in: ") + (mode == RunMode::Graphic ? "graphic" : "standard") + " run done.";
    return kDone;
  }
  if (outcome.status == kRunNotWritten) {
    // Not an error in the deck: no marker; the folder is the cause.
    if (console) *console = " Kalvion stand-in: the results could not be written: " + outcome.message;
    return kNotWritten;
  }
  // Every status other than done or not written reaches here, so only kRunDeckNotFound maps to
  // kNotFound and all others count as deck errors.
  mark("Error in FOR001.DAT: " + outcome.message);
  if (console) *console = " Kalvion stand-in: " + outcome.message;
  return outcome.status == kRunDeckNotFound ? kNotFound : kDeckError;
}

}  // namespace kalv
