#include "EngineRun.h"

#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <vector>

#include "BeamLine.h"
#include "Fitter.h"
#include "ListingReport.h"
#include "RecordFiles.h"
#include "TextFile.h"
#include "Tracker.h"

namespace kalv {

namespace {

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(' '), e = s.find_last_not_of(' ');
  return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// Applies a fit sequence's cards to the basic sequence: a labelled card
// names the basic sequence's cards of its type and label and gives them its
// vary codes, its sign and the values it holds; unlabelled I/O, special
// parameter and second-order cards join the end of the line.
bool ApplyFitSequence(const DeckSection& fit, std::vector<DeckCard>& basic, std::vector<DeckCard>& extra,
                      DeckError& error) {
  for (const DeckCard& c : fit.cards) {
    if (c.label.empty()) {
      if (c.type == 13 || c.type == 16 || c.type == 17) {
        extra.push_back(c);
        continue;
      }
      error.line = c.line;
      error.message = "a card of a fit sequence needs the label of a basic-sequence element (only 13., 16. and 17. cards go without)";
      return false;
    }
    bool found = false;
    for (DeckCard& b : basic) {
      if (b.type != c.type || Trim(b.label) != Trim(c.label)) continue;
      found = true;
      b.switchedOff = c.switchedOff;
      b.vary = c.vary;
      for (size_t i = 0; i < c.values.size(); ++i) {
        if (i >= b.values.size()) b.values.resize(i + 1, 0.0);
        b.values[i] = c.values[i];
      }
      if (b.vary.size() < b.values.size()) b.vary.resize(b.values.size(), 0);
    }
    if (!found) {
      error.line = c.line;
      error.message = "no type-" + std::to_string(c.type) + " card labelled /" + Trim(c.label) +
                      "/ in the basic sequence";
      return false;
    }
  }
  return true;
}

struct SequenceRun {
  BeamLine line;
  FitResult fit;
  std::vector<ElementState> states;
  std::vector<SecondOrderTerms> terms;
};

bool IsPlotMarked(const std::string& title) { return title.find("*PLOT*") != std::string::npos; }

class NoSink : public TrackSink {
 public:
  void Element(size_t, const ElementState&, const SecondOrderTerms*) override {}
};

// A graphic run without its listing, which nobody reads after a run that
// went well: the sequences run as in the listed run, the plotted one
// writing its records while it is tracked, so that no element's state is
// kept. False, with the deck's cards as read again, when a sequence fails:
// the listed run then repeats it and shows where.
bool GraphicRunUnlisted(Deck& deck, const std::vector<size_t>& toRun, size_t plotted, std::string& graphic,
                        std::string& second) {
  // A deck of one sequence lends its cards to the run and gets them back
  // (as read: the fit's changes undone) when it fails, instead of a copy.
  std::vector<DeckCard>& deckCards = deck.sections[0].cards;
  const bool lent = toRun.size() == 1;
  std::vector<DeckCard> basic;
  if (!lent) basic = deckCards;
  DeckError error;
  for (size_t si : toRun) {
    std::vector<DeckCard> cards, extra;
    if (lent) cards = std::move(deckCards);
    else cards = basic;
    if (si > 0 && !ApplyFitSequence(deck.sections[si], cards, extra, error)) return false;
    cards.insert(cards.end(), extra.begin(), extra.end());
    BeamLine line;
    FitResult fit;
    bool ok = line.Build(std::move(cards), error) && Fitter().Fit(line, fit, error);
    if (ok) {
      const bool secondOrder = line.secondOrder;
      if (si == plotted) {
        RecordWriter records(line, fit, secondOrder);
        ok = Tracker().Run(line, secondOrder, records, error);
        graphic = std::move(records.Graphic());
        second = std::move(records.SecondOrder());
      } else {
        NoSink none;
        ok = Tracker().Run(line, secondOrder, none, error);
      }
    }
    if (lent) {
      if (ok) return true;
      for (const FitParameter& p : fit.parameters)
        for (size_t m = 0; m < p.cards.size(); ++m)
          line.cards[static_cast<size_t>(p.cards[m])].values[static_cast<size_t>(p.values[m])] = p.start[m];
      deckCards = std::move(line.cards);
      return false;
    }
    if (!ok) return false;
    // Fitted values and the sequence's updates carry on to the next sequence.
    for (size_t i = 0; i < basic.size(); ++i) basic[i] = line.cards[i];
  }
  return true;
}

EngineRun::WriteStepHook gWriteStepHook = nullptr;

std::string FileName(const std::string& path) {
  const size_t slash = path.find_last_of("/\\:");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

const char* ModeText(RunMode mode) {
  switch (mode) {
    case RunMode::Graphic: return "graphic run";
    case RunMode::Standard: return "standard run";
    default: return "standard run after a failed graphic run";
  }
}

}  // namespace

void EngineRun::SetWriteStepHook(WriteStepHook hook) { gWriteStepHook = hook; }

bool EngineRun::WriteResult(const std::string& path, const std::string& bytes, std::string* why) {
  const std::string name = FileName(path);
  std::function<bool(std::string*)> written;
  if (gWriteStepHook) written = [&name](std::string*) {
    gWriteStepHook(name, false);
    return true;
  };
  if (!textfile::WriteReplacing(path, bytes, written, why, textfile::Durability::Volatile)) return false;
  if (gWriteStepHook) gWriteStepHook(name, true);
  return true;
}

std::string EngineRun::ScratchPath(const std::string& directory, const std::string& name) {
  if (directory.empty()) return name;
  char last = directory.back();
  if (last == '/' || last == '\\' || last == ':') return directory + name;
#ifdef _WIN32
  return directory + "\\" + name;
#else
  return directory + "/" + name;
#endif
}

RunOutcome EngineRun::Run(RunMode mode, const std::string& directory) {
  RunOutcome outcome;
  const std::string listingPath = ScratchPath(directory, "FOR002.DAT");
  // What a run ended in the middle of a write left beside the result files
  // (they can be tens of megabytes). No write of them is under way in this
  // process now, so those named with its id are a process's that ended too.
  for (const char* name : {"FOR000.DAT", "FOR002.DAT"}) textfile::RemoveLeftovers(ScratchPath(directory, name), true);
  Deck deck;
  DeckError error;
  DeckSource::Result read = source_.Read(ScratchPath(directory, "FOR001.DAT"), deck, error);

  std::string title = deck.sections.empty() ? std::string() : deck.sections[0].title;
  Listing listing(" Kalvion optics stand-in   " + std::string(ModeText(mode)) + "   " + title.substr(0, 60));
  ListingReport report(listing);

  auto finishWithListing = [&](int status, const std::string& message) {
    outcome.status = status;
    outcome.message = message;
    std::string why;
    if (mode == RunMode::Graphic && status != kRunDone) {
      const std::string stale = ClearSecondOrder(directory);
      if (!stale.empty()) report.Note(stale);
    }
    if (!WriteResult(listingPath, textfile::ToWindowsText(listing.Lines()), &why) && status != kRunDeckNotFound) {
      outcome.status = kRunNotWritten;
      outcome.message = listingPath + " could not be written: " + why;
    }
    return outcome;
  };

  if (read == DeckSource::Result::NotFound) {
    report.Banner(std::string(), ModeText(mode), nullptr);
    report.Note("FOR001.DAT not found in the scratch directory.");
    return finishWithListing(kRunDeckNotFound, "FOR001.DAT not found");
  }
  if (read == DeckSource::Result::Error) {
    std::string t;
    report.Banner(t, ModeText(mode), nullptr);
    report.DeckEcho(deck.lines, error.line > 0 ? static_cast<size_t>(error.line) : deck.lines.size());
    report.Error(error, deck.lines);
    return finishWithListing(kRunDeckError, "line " + std::to_string(error.line) + ": " + error.message);
  }

  // The sequences to run and the one whose result is plotted: the one whose
  // title carries "*PLOT*", else the last one run.
  std::vector<size_t> toRun = {0};
  for (size_t i = 1; i < deck.sections.size(); ++i)
    if (deck.sections[i].indicator == -1) toRun.push_back(i);
  size_t plotted = toRun.back();
  for (size_t i : toRun)
    if (IsPlotMarked(deck.sections[i].title)) { plotted = i; break; }

  if (mode == RunMode::Graphic) {
    std::string graphic, second;
    if (GraphicRunUnlisted(deck, toRun, plotted, graphic, second))
      return WriteRecords(directory, graphic, second);
    // It failed: the run again, listed (the same deck gives the same results).
  }

  report.Banner(title, ModeText(mode), &deck);
  report.DeckEcho(deck.lines, deck.lines.size());

  std::vector<DeckCard> basic = deck.sections[0].cards;
  std::unique_ptr<SequenceRun> plottedRun;
  auto fail = [&](const DeckError& e) {
    report.Error(e, deck.lines);
    return finishWithListing(kRunDeckError, "line " + std::to_string(e.line) + ": " + e.message);
  };
  for (size_t si : toRun) {
    const DeckSection& section = deck.sections[si];
    std::vector<DeckCard> cards = basic, extra;
    if (si > 0 && !ApplyFitSequence(section, cards, extra, error)) return fail(error);
    cards.insert(cards.end(), extra.begin(), extra.end());
    std::unique_ptr<SequenceRun> run(new SequenceRun);
    if (!run->line.Build(std::move(cards), error)) return fail(error);
    report.SequenceHeading(static_cast<int>(si) + 1, section, si == plotted, run->line.outputUnits);
    if (!Fitter().Fit(run->line, run->fit, error)) return fail(error);
    bool second = run->line.secondOrder;
    if (!Tracker().Run(run->line, second, run->states, second ? &run->terms : nullptr, error)) return fail(error);
    report.FitReport(run->line, run->states, run->fit);
    report.Elements(run->line, run->states, si == plotted, section.title);
    if (second) report.SecondOrderSummary(run->line, run->states, run->terms);
    // Fitted values and the sequence's updates carry on to the next sequence.
    for (size_t i = 0; i < basic.size(); ++i) basic[i] = run->line.cards[i];
    if (si == plotted) plottedRun = std::move(run);
  }
  report.Note("End of the run.");

  if (mode != RunMode::Graphic) return finishWithListing(kRunDone, std::string());

  SequenceRun& r = *plottedRun;
  return WriteRecords(directory, RecordFiles::Graphic(r.line, r.states, r.fit),
                      RecordFiles::SecondOrder(r.line, r.states, r.line.secondOrder ? &r.terms : nullptr));
}

RunOutcome EngineRun::WriteRecords(const std::string& directory, const std::string& graphic,
                                   const std::string& second) {
  // Each step leaves the two files one run's: the earlier run without its
  // second order, then this run without it, then this run whole.
  RunOutcome outcome;
  std::string why;
  const std::string secondPath = ScratchPath(directory, "FOR000.DAT");
  const std::string header = second.substr(0, RecordFiles::kSecondHeader);
  if (!WriteResult(secondPath, header, &why)) {
    outcome.status = kRunNotWritten;
    outcome.message = secondPath + " could not be written: " + why;
    std::remove(secondPath.c_str());
    return outcome;
  }
  const std::string graphicPath = ScratchPath(directory, "FOR002.DAT");
  if (!WriteResult(graphicPath, graphic, &why)) {
    outcome.status = kRunNotWritten;
    outcome.message = graphicPath + " could not be written: " + why;
    return outcome;
  }
  if (second.size() > header.size() && !WriteResult(secondPath, second, &why)) {
    outcome.status = kRunNotWritten;
    outcome.message = secondPath + " could not be written: " + why;
  }
  return outcome;
}

std::string EngineRun::ClearSecondOrder(const std::string& directory) {
  const std::string path = ScratchPath(directory, "FOR000.DAT");
  std::string why;
  if (WriteResult(path, RecordFiles::UnitHeader(UnitSet()) + "\r\n", &why)) return std::string();
  if (std::remove(path.c_str()) == 0 || !std::ifstream(path, std::ios::binary).good()) return std::string();
  return "FOR000.DAT still holds the records of an earlier run: it could not be replaced (" + why + ")";
}

}  // namespace kalv
