// One run of the engine on the deck of a scratch directory: reads
// FOR001.DAT, runs the basic sequence and every active fit sequence, and
// writes the graphic record files or the text listing. Keeps nothing between
// runs; every file it opens is closed before it returns.
#pragma once
#include <string>

#include "DeckSource.h"

namespace kalv {

enum class RunMode { Graphic = 0, Standard = 1, StandardAfterError = 2 };

// kRunNotWritten is the stand-in's own: its results could not be written
// (the message says which file and why); a caller that knows only 0-2 sees
// FOR002.DAT unchanged.
enum RunStatus { kRunDone = 0, kRunDeckError = 1, kRunDeckNotFound = 2, kRunNotWritten = 3 };

struct RunOutcome {
  int status = kRunDone;
  std::string message;  // what went wrong, without paths; empty when done
};

class EngineRun {
 public:
  explicit EngineRun(DeckSource& source) : source_(source) {}
  RunOutcome Run(RunMode mode, const std::string& directory);

  // Called at every step of the result files' writes: a file's new
  // contents complete beside it (replaced false), then in its place
  // (replaced true). For tests that end the process there, as a kill would.
  using WriteStepHook = void (*)(const std::string& file, bool replaced);
  static void SetWriteStepHook(WriteStepHook hook);

  // The scratch directory's file: the directory gets a separator when it
  // lacks one.
  static std::string ScratchPath(const std::string& directory, const std::string& name);

 private:
  // The graphic run's files, through the replace helper, in an order that
  // no end of the process can break into two runs' files: FOR000.DAT
  // without records first, then FOR002.DAT, then FOR000.DAT's records.
  static RunOutcome WriteRecords(const std::string& directory, const std::string& graphic,
                                 const std::string& second);
  // One result file through the replace helper, with the write steps.
  static bool WriteResult(const std::string& path, const std::string& bytes, std::string* why);
  // Leaves FOR000.DAT without records (its header alone, else no file), so
  // that no earlier run's terms pass for those of a run that gave none.
  // Empty, or why an earlier run's records are still there.
  static std::string ClearSecondOrder(const std::string& directory);

  DeckSource& source_;
};

}  // namespace kalv
