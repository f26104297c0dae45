// How the framework takes an engine run that has ended: one judgement for
// every road that runs the engine (typed and menu runs, the plots' New Run
// and New Reference, the DAC and profile-monitor commands), in either form.
// Portable, so the rules are tested without running anything.
#pragma once
#include <cstdint>
#include <string>

namespace runverdict {

enum class Form { InProcess, Process };

// What is known of a run once it has ended.
struct RunEnd {
  Form form = Form::Process;
  int32_t mode = 0;             // 0 graphic, 1 standard, 2 the listing after a failed graphic run
  bool started = true;          // the console command could be started
  uint32_t code = 0;            // its exit code, or the library's status
  bool markerWritten = false;   // the console command left a new ERROR.KLV
  bool resultsWritten = false;  // FOR002.DAT is new
  bool recordsWritten = false;  // and holds a graphic run's records, no listing
  std::string said;             // what the console command wrote to its output
};

// The console command's exit codes: 0 done, 1 an error in the deck, 2 no
// deck, 3 a command line it refuses, 4 results it could not write. The
// library's status: 0 done, 1 an error in the deck, 2 no deck; any other is
// its word that its results are not all there.
enum class Outcome {
  Done,          // the run's results are there: show them
  DeckError,     // its listing shows the error (a graphic run's listing run follows)
  DeckNotFound,  // FOR001.DAT is not there
  NotWritten,    // it ran, but its results are not there
  Refused,       // the console command refused its command line
  Ended,         // it was ended from outside before it was done: killed, its console
                 // closed (code 0 with no results, no marker and no word, as Wine
                 // gives; code 1 with no marker and no listing, as TerminateProcess
                 // gives; the console's close, STATUS_CONTROL_C_EXIT)
  Abnormal,      // it ended abnormally with a code the engine never gives (crashed)
  NotStarted,    // the console command could not be started
};

Outcome Judge(const RunEnd& end);

// What the user is told (empty for nothing); the scratch directory names
// where results could not be written. A run that could not be started is
// told by its caller, with the system's reason.
std::string Message(Outcome outcome, const RunEnd& end, const std::string& scratchDirectory);

// The last lines of what a console command wrote, at most maxBytes of them
// (whole lines where they fit), without trailing blanks and line ends.
std::string LastLines(const std::string& output, size_t maxBytes);

}  // namespace runverdict
