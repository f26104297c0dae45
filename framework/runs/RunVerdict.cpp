#include "RunVerdict.h"

#include "ResFormat.h"
#include "StringTable.h"

namespace runverdict {
namespace {
constexpr int32_t kNotFoundText = 6006;
constexpr int32_t kDeckErrorText = 6007;
constexpr int32_t kNotWrittenText = 17302;
constexpr int32_t kRefusedText = 17312;
constexpr int32_t kAbnormalText = 17313;
constexpr int32_t kSaidText = 17314;
constexpr int32_t kNotWrittenSaidText = 17317;
constexpr int32_t kEndedText = 17370;

enum Code : uint32_t { kDone = 0, kDeckError = 1, kNoDeck = 2, kUsage = 3, kNotWritten = 4 };
// What Windows gives a console program whose console is closed (or that
// takes Ctrl+C or Ctrl+Break).
constexpr uint32_t kControlCExit = 0xC000013Au;

std::string WithSaid(std::string text, const std::string& said) {
  if (!said.empty()) text += FormatResText(kSaidText, said.c_str());
  return text;
}
}  // namespace

Outcome Judge(const RunEnd& end) {
  if (end.form == Form::Process && !end.started) return Outcome::NotStarted;
  const uint32_t code = end.code;
  // A marker, or the code, says the deck has an error. With neither a
  // marker nor a listing nothing of the run shows it: the library wrote
  // nothing, and the console command, which writes both for an error in the
  // deck, was ended from outside (a process killed ends with code 1).
  const bool deckError = code == kDeckError || (code == kDone && end.markerWritten);
  // For an error in the deck the console command writes a listing: new
  // records in its place, without a marker, are a run ended from outside
  // after it wrote them, not a deck error whose listing run would follow.
  if (deckError && end.form == Form::Process && !end.markerWritten && end.recordsWritten) return Outcome::Ended;
  if (deckError && (end.markerWritten || end.resultsWritten)) return Outcome::DeckError;
  if (deckError) return end.form == Form::Process ? Outcome::Ended : Outcome::NotWritten;
  if (code == kNoDeck) return Outcome::DeckNotFound;
  if (code == kDone) {
    if (end.resultsWritten) return Outcome::Done;
    // The console command says why when it cannot write (code 4); one that
    // ends with 0, no results and not a word was ended from outside (under
    // Wine a process killed, or whose console is closed, ends with 0).
    return end.form == Form::Process && end.said.empty() ? Outcome::Ended : Outcome::NotWritten;
  }
  if (end.form == Form::InProcess) return Outcome::NotWritten;
  if (code == kUsage) return Outcome::Refused;
  if (code == kNotWritten) return Outcome::NotWritten;
  if (code == kControlCExit) return Outcome::Ended;
  return Outcome::Abnormal;
}

std::string Message(Outcome outcome, const RunEnd& end, const std::string& scratchDirectory) {
  switch (outcome) {
    case Outcome::DeckError:
      // The console command's error shows in the listing alone.
      return end.form == Form::InProcess ? ResText(kDeckErrorText) : std::string();
    case Outcome::DeckNotFound: return ResText(kNotFoundText);
    case Outcome::NotWritten:
      // The engine's words name the file and the cause; the message box
      // holds four lines.
      return end.said.empty() ? FormatResText(kNotWrittenText, scratchDirectory.c_str())
                              : FormatResText(kNotWrittenSaidText, end.said.c_str());
    case Outcome::Refused: return WithSaid(ResText(kRefusedText), end.said);
    case Outcome::Ended: return WithSaid(ResText(kEndedText), end.said);
    case Outcome::Abnormal:
      return WithSaid(FormatResText(kAbnormalText, static_cast<unsigned long>(end.code),
                                    static_cast<unsigned long>(end.code)),
                      end.said);
    default: return std::string();
  }
}

std::string LastLines(const std::string& output, size_t maxBytes) {
  std::string text;
  for (char c : output)
    if (c != '\r' && c != '\0') text += c;
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ' || text.back() == '\t')) text.pop_back();
  size_t first = text.find_first_not_of(" \t\n");
  if (first == std::string::npos) return std::string();
  text.erase(0, first);
  if (text.size() <= maxBytes) return text;
  // Whole lines from the end as far as they fit; a last line longer than
  // that keeps its end.
  size_t start = text.size() - maxBytes;
  const size_t lineStart = text.find('\n', start);
  if (lineStart != std::string::npos && lineStart + 1 < text.size()) start = lineStart + 1;
  return text.substr(start);
}

}  // namespace runverdict
