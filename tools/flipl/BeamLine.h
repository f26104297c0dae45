// The basic sequence of the deck as a table of cards, and the passes that
// turn it into the reversed beam line. Card numbers are counted from 1; F is
// the first card of the beam line proper.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "Card.h"
#include "LineState.h"

namespace flipl {

class BeamLine {
 public:
  static constexpr size_t kMaxCards = 1000;
  static constexpr size_t kMaxRepeats = 50;

  enum class ReadResult { kOk, kNoSentinel, kTooManyCards };

  // Takes every non-blank line before the first SENTINEL line, but the 8.
  // cards and (unless slits were switched on before them) the 6. cards,
  // whose comments stay as comment lines. A card that runs over several
  // lines up to its ';' becomes one card, with the comment lines between
  // them kept inside it; comments in front of its type field are its lead.
  ReadResult Read(const std::vector<std::string>& lines);

  std::vector<Card>& Cards() { return cards_; }
  size_t Count() const { return cards_.size(); }

  // Step 1: the first card of the line proper, 0 when there is none.
  int FirstLineCard() const;
  // Why the line from card F on cannot be reversed by these rules (a
  // matrix, an energy change, the beam's correlations set), empty when it can.
  std::string Unreversible(int f) const;
  // Step 2: I/O code and beam cards inside the line go, shifts change sign
  // as the frame of the beam retracing its path has it.
  void BlankAndNegate(int f);
  // Step 3: 180-degree rotations around each bend (and Wien filter) with
  // its pole faces, or off when present.
  void RotateBends(int f);
  // Step 4: the cards that hand on a state (LineState.h) leave the line;
  // every other card keeps the state in force at it, a '16. 14.' is kept
  // for the front of the reversed line. False (with the reason, nothing
  // changed) when a card inside a repeat block has another state in one
  // pass than in another: a reversed block runs every pass alike.
  bool CollectStates(int f, std::string* why);
  // Step 5.
  void Compact();
  // Step 6.
  void Reverse(int f);
  // Step 7: each drift takes the label of the drift after it.
  void MoveDriftLabels(int f);
  // Step 8: opening repeat cards back in front of closing ones, each block
  // with its own; false (and nothing changed) with more repeat cards than
  // the table holds.
  bool ReorderRepeats(int f);
  // After step 8: in front of each card the state cards that give it the
  // state it had (only where that differs from what is in force there, in
  // every pass of a repeat block), '16. 14.' and the run-wide codes at the
  // front, and at the end the units the line ended with.
  void PlaceStates(int f);
  // After the states: the reversed line begins with a card that the first
  // card rule takes for the line's first (so that the line reversed again is
  // the original): a card it passes over as the beam's set-up (a shift, a
  // correlation) that would now stand first gets a drift of length 0 in
  // front of it.
  void KeepLineStart(int f);
  // Each pole face from card F on (by its serial) with the bend it belongs
  // to as the engine pairs them (the serial of the bend, 0 for none): the
  // bend it follows, else the bend it precedes, with cards that set a state
  // or a structure (8, 9, 10, 13, 15, 16, 17, 50), cards switched off and
  // comments between them.
  std::map<int, int> FaceBends(int f) const;
  // After the states: a pole face that the reversal put behind another bend
  // than its own (a face between two bends) gets a drift of length 0 in
  // front of it, so that it belongs to its own bend again; the reason
  // (naming the face) when it still would not.
  std::string KeepFacesWithBends(int f, const std::map<int, int>& faces);
  // Step 9: "*PLOT*" into a title delimited by '/'.
  void MarkTitle();

  // The deck as written: every card, then SENTINEL twice.
  std::vector<std::string> WrittenLines() const;

  static bool IsClosingRepeat(const Card& card);

 private:
  // For each opening repeat card from `from` on, the index of its closing
  // card (npos for every other card); `reversed`: the closing card stands
  // first.
  std::vector<size_t> MatchRepeats(size_t from, bool reversed) const;
  bool WalkStates(size_t from, size_t to, const std::vector<size_t>& match, int block, int pass,
                  LineState* running, std::string* why);
  void PlaceRange(size_t from, size_t to, const std::vector<size_t>& match, LineState* now,
                  std::vector<Card>* out) const;
  const Card* NextElement(size_t k) const;
  // The serial of the bend the pole face at index k belongs to, 0 for none.
  int PartnerBend(size_t k) const;

  std::vector<Card> cards_;
  bool zembra_ = false;  // the indicator is a ray count
  size_t visits_ = 0;    // cards walked by WalkStates
  std::vector<LineState> states_;
  LineState headState_;   // in force at the first card of the line proper
  LineState finalState_;  // behind the original line's last card
  std::vector<Card> slits_;
};

}  // namespace flipl
