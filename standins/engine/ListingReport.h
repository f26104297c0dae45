// What the listing of a run says: the deck as read, each sequence with its
// fit, its elements with the beam and transfer matrices the I/O codes ask
// for, the plot section of the plotted sequence, second-order terms, and
// errors at the point where the run stopped.
#pragma once
#include <string>
#include <vector>

#include "BeamLine.h"
#include "Fitter.h"
#include "Listing.h"
#include "Tracker.h"

namespace kalv {

class ListingReport {
 public:
  explicit ListingReport(Listing& listing) : out_(listing) {}

  void Banner(const std::string& title, const std::string& mode, const Deck* deck);
  void DeckEcho(const std::vector<std::string>& lines, size_t upTo);
  void SequenceHeading(int number, const DeckSection& section, bool plotted, const UnitSet& units);
  void FitReport(const BeamLine& line, const std::vector<ElementState>& states, const FitResult& fit);
  // The element listing; as the plot section (" *PLOT*" and its blocks)
  // for the plotted sequence.
  void Elements(const BeamLine& line, const std::vector<ElementState>& states, bool plotSection,
                const std::string& title);
  void SecondOrderSummary(const BeamLine& line, const std::vector<ElementState>& states,
                          const std::vector<SecondOrderTerms>& terms);
  void Error(const DeckError& error, const std::vector<std::string>& lines);
  void Note(const std::string& text);

  // Ten-character name of an element in the listing.
  static std::string ElementName(const DeckCard& card, const LineContext& context);

 private:
  void AddWrapped(const std::string& text);
  std::string Parameters(const DeckCard& c, const LineContext& ctx, const ElementState& s,
                         const UnitSet& u) const;
  std::vector<std::string> SigmaLines(const ElementState& s, const UnitSet& u) const;
  std::vector<std::string> MatrixLines(const Matrix6& r, const UnitSet& u, const std::string& indent) const;
  Listing& out_;
};

}  // namespace kalv
