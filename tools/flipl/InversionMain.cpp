/*
 * Drives the inversion as one dialogue: reads the deck, reports a deck it cannot take, asks
 * whether to modify it, then runs BeamLine's steps in a fixed order on the line from its first
 * line card `f`. Every refusal after the question prints its reason and returns kDeckNotWritten
 * before anything is written, so the deck on disk stays as it was.
 */
#include "InversionMain.h"

#include <istream>
#include <ostream>

#include "BeamLine.h"
#include "OverwriteGuard.h"
#include "TextFile.h"
#include "ToolConsole.h"

namespace flipl {

int InversionMain(const std::string& deckPath, std::istream& in, std::ostream& out, const DeckWriter& writer) {
  using namespace toolconsole;
  auto say = [&out](const char* text) { out << text << '\n'; };
  std::vector<std::string> lines;
  textfile::OverwriteGuard guard;
  // Taken before the read, so MayReplace can later notice a save by another program made while the
  // question was open.
  guard.Take(deckPath);
  if (!textfile::ReadLines(deckPath, lines)) {
    say(" Beamline Input_file (FOR001.DAT) not found.");
    return kDeckNotRead;
  }
  BeamLine line;
  switch (line.Read(lines)) {
    case BeamLine::ReadResult::kOk: break;
    case BeamLine::ReadResult::kNoSentinel: say(" No SENTINEL card found."); return kDeckNotRead;
    case BeamLine::ReadResult::kTooManyCards:
      say(" Too many cards in FOR001.DAT (more than 1000).");
      return kDeckNotRead;
  }
  say(" ==>> Beamline will be reversed <<==");
  say(" All fit sequences will be deleted.");
  say(" Type codes 6 (update) and 8 will be deleted.");
  say(" Caution: Not all features may be treated correctly!");
  out << " Modify FOR001.DAT [Y/N] ? " << std::flush;
  std::string answer;
  if (!std::getline(in, answer)) {
    out << '\n';
    return kInputEnded;
  }
  // Only an answer beginning with N or n declines; an empty line goes on as a yes.
  if (!answer.empty() && (answer[0] == 'N' || answer[0] == 'n')) return kDone;
  int f = line.Count() == 0 ? 0 : line.FirstLineCard();
  if (f == 0) {
    // Asked to reverse, the program must not end as if it had.
    say(" No beam line behind the beam card, FOR001.DAT not modified.");
    return kDeckNotWritten;
  }

  std::string why = line.Unreversible(f);
  // Taken before BlankAndNegate and RotateBends change the cards; KeepFacesWithBends checks the
  // reversed line against it.
  const std::map<int, int> faces = line.FaceBends(f);
  line.BlankAndNegate(f);
  line.RotateBends(f);
  // Runs only while no reason has been found, and may give one itself.
  if (why.empty()) line.CollectStates(f, &why);
  if (!why.empty()) {
    out << ShownMessage(why + " FOR001.DAT not modified.");
    return kDeckNotWritten;
  }
  line.Compact();
  line.Reverse(f);
  line.MoveDriftLabels(f);
  if (!line.ReorderRepeats(f)) {
    say(" Too many repeat cards (more than 50), FOR001.DAT not modified.");
    return kDeckNotWritten;
  }
  line.PlaceStates(f);
  line.KeepLineStart(f);
  why = line.KeepFacesWithBends(f, faces);
  if (!why.empty()) {
    out << ShownMessage(why + " FOR001.DAT not modified.");
    return kDeckNotWritten;
  }
  // Checked again here because RotateBends builds rotation cards around bends.
  if (line.Count() > BeamLine::kMaxCards) {
    say(" Beamline too long after inversion (more than 1000 cards), FOR001.DAT not modified.");
    return kDeckNotWritten;
  }
  line.MarkTitle();

  // Another program's save since the deck was read is kept unless the user
  // says otherwise (that is the user's answer, no failure).
  if (!guard.MayReplace(in, out)) return in.fail() ? kInputEnded : kDone;
  std::string error;
  if (!writer(deckPath, line.WrittenLines(), &error)) {
    out << ShownMessage("FOR001.DAT not modified: " + error);
    return kDeckNotWritten;
  }
  return kDone;
}

}  // namespace flipl
