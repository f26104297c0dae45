#include "BeamLine.h"

#include <algorithm>
#include <cmath>

#include "CardFields.h"
#include "NumberScanner.h"

namespace flipl {

namespace {

std::string Trim(const std::string& text) {
  size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

int FieldCount(const std::string& text) {
  int count = 0;
  size_t i = 0;
  while ((i = text.find_first_not_of(kBlanks, i)) != std::string::npos) {
    ++count;
    i = text.find_first_of(kBlanks, i);
  }
  return count;
}

// Where the readers end a word: a blank, ';', a comment or a label.
bool EndsWord(char c) { return IsBlankChar(c) || c == ';' || c == '(' || c == '<' || c == '/' || c == '\'' || c == '"'; }

// A type field opens an element card: optional '-', digits, '.', vary digits.
bool StartsWithTypeField(const std::string& text) {
  size_t i = !text.empty() && text[0] == '-' ? 1 : 0;
  size_t digits = i;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
  if (i == digits) return false;
  // The point may be left out ('3 1.0 ;', '5(c) 0.3'): the readers take the
  // code alone.
  if (i == text.size() || EndsWord(text[i])) return true;
  if (text[i] != '.') return false;
  for (++i; i < text.size() && !EndsWord(text[i]); ++i) {
    char c = text[i];
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || c == '-')) return false;
  }
  return true;
}

// Length of the comments (and blanks) a line begins with: all of it when
// the line holds nothing else.
size_t LeadingComments(const std::string& text) {
  size_t i = 0;
  while (i < text.size()) {
    if (IsBlankChar(text[i])) {
      ++i;
    } else if (OpensComment(text[i])) {
      i = SpanEnd(text, i, text.size());
    } else {
      break;
    }
  }
  return i;
}

// True when the text holds the ';' that ends a card: one outside comments
// and labels.
bool ClosesCard(const std::string& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (OpensComment(text[i]) || OpensLabel(text[i])) {
      i = SpanEnd(text, i, text.size()) - 1;
    } else if (text[i] == ';') {
      return true;
    }
  }
  return false;
}


// The card named in a message: its line, and its label when it has one.
std::string Named(const Card& card) {
  std::string name = "Line " + std::to_string(card.line);
  LabelPart part;
  if (FindLabel(card, &part) && part.length > 2) name += " (" + Trim(card.text.substr(part.column - 1, part.length)) + ")";
  return name;
}

bool IsRotationCard(const Card& card) {
  return card.BeginsWith("20.") && (card.HoldsAt(6, "180.") || card.HoldsAt(6, "-180."));
}

}  // namespace

BeamLine::ReadResult BeamLine::Read(const std::vector<std::string>& lines) {
  cards_.clear();
  zembra_ = false;
  bool slits = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string text = Trim(lines[i]);
    Card card(" " + text);
    card.line = static_cast<int>(i) + 1;
    // The first two lines are the title and the indicator, as the readers
    // take them: kept as they stand, whatever they hold, blank too.
    if (i < 2) {
      if (i == 1) {
        // A ray count makes it a Zembra deck, whose special parameters
        // mean other things.
        std::vector<std::string> words = WordsOf(card);
        double count = 0;
        zembra_ = !words.empty() && numbers::ParseNumber(words[0], &count) && count != 0;
      }
      cards_.push_back(card);
      continue;
    }
    if (text.empty()) continue;
    if (card.BeginsWith("SENTINEL")) return cards_.size() > kMaxCards ? ReadResult::kTooManyCards : ReadResult::kOk;
    // A card may begin behind comments ("(between the quads)3."): they are
    // its lead, so that its type field stands where the rules look for it.
    size_t lead = LeadingComments(text);
    if (lead > 0 && lead < text.size() && StartsWithTypeField(text.substr(lead))) {
      card = Card(" " + text.substr(lead));
      card.line = static_cast<int>(i) + 1;
      card.lead = text.substr(0, lead);
      text = text.substr(lead);
    }
    if (StartsWithTypeField(text) && !ClosesCard(text)) {
      // The card runs on over the next lines up to its ';'; comment lines
      // between them stay inside it.
      std::string joined = card.text;
      std::vector<int> breaks;
      std::vector<Card::Comment> comments;
      int field = FieldCount(text);
      size_t j = i + 1;
      bool closed = false;
      for (; j < lines.size(); ++j) {
        std::string more = Trim(lines[j]);
        if (more.empty()) continue;
        if (Card(" " + more).BeginsWith("SENTINEL")) break;
        if (LeadingComments(more) == more.size()) {
          comments.push_back({field, more});
          continue;
        }
        joined += " " + more;
        breaks.push_back(field);
        field += FieldCount(more);
        if (ClosesCard(more)) {
          closed = true;
          break;
        }
      }
      if (closed) {
        card.text = joined;
        card.breaks = breaks;
        card.comments = comments;
        i = j;
      }
    }
    if (card.BeginsWith("16. 14.") || card.BeginsWith("16.0 14.")) slits = true;
    if (card.BeginsWith("8.") || (card.BeginsWith("6.") && !slits)) {
      // The card goes; the comments that stood in and in front of it stay.
      card.Blank();
      for (const Card::Comment& comment : card.comments) cards_.emplace_back(" " + comment.text);
      continue;
    }
    cards_.push_back(card);
  }
  return ReadResult::kNoSentinel;
}

int BeamLine::FirstLineCard() const {
  static const char* const kPassedOver[] = {
      "1.",      "7.",      "12.",     "13.",     "14.",     "15.",      "17.",     "-17",     "22.",
      "16. 3.",  "16. 9.",  "16. 10.", "16. 14.", "16. 16.", "16. 17.",  "16. 18.", "16. 19.", "16. 20.",
      "16.0 3.", "16.0 9.", "16.0 10.", "16.0 14.", "16.0 16.", "16.0 17.", "16.0 18.", "16.0 19.", "16.0 20.",
  };
  bool beam = false;
  for (size_t k = 0; k < cards_.size(); ++k) {
    const Card& card = cards_[k];
    if (card.BeginsWith("1.")) beam = true;
    if (!beam) continue;
    bool passed = card.At(2) == '/' || card.At(2) == '(' || card.HoldsAt(2, "0 ");
    for (const char* head : kPassedOver) passed = passed || card.BeginsWith(head);
    if (!passed) return static_cast<int>(k) + 1;
  }
  return 0;
}

std::string BeamLine::Unreversible(int f) const {
  auto value = [](const std::vector<std::string>& words, size_t i) {
    double v = 0;
    return i < words.size() && numbers::ParseNumber(words[i], &v) ? v : 0.0;
  };
  for (size_t k = static_cast<size_t>(f) - 1; k < cards_.size(); ++k) {
    const Card& card = cards_[k];
    std::vector<std::string> words = WordsOf(card);
    switch (TypeCodeOf(card)) {
      case 14:
        return Named(card) + " holds a matrix (14.), whose reversal is its inverse: FLIPL32 cannot work it out.";
      case 11:
        if (value(words, 2) == 0) break;
        return Named(card) + " changes the beam's energy (11.): the reversed beam would enter with another energy.";
      case 23: {
        const double kPi = 3.14159265358979323846;
        if (value(words, 1) == 0 || std::fabs(std::cos(value(words, 2) * kPi / 180.0)) < 1e-9) break;
        return Named(card) + " changes the beam's energy (23.): the reversed beam would enter with another energy.";
      }
      default:
        break;
    }
  }
  return std::string();
}

void BeamLine::BlankAndNegate(int f) {
  for (size_t k = f - 1; k < cards_.size(); ++k) {
    Card& card = cards_[k];
    // A bend mode (13. 40-43, 47/48) goes on as a state (CollectStates).
    if ((card.BeginsWith("13.") && !IsStateCard(card, zembra_)) || card.BeginsWith("1.")) {
      card.Blank();
    } else if (card.BeginsWith("7.")) {
      // A shift d of the centroid is -T d to the beam retracing its path
      // (T = diag(-1, 1, 1, -1, -1, 1)): x', y and dp/p change sign. Beam
      // rotations and solenoids keep theirs in that frame.
      NegateField(card, 6);
      NegateField(card, 3);
      NegateField(card, 2);
    }
  }
}

void BeamLine::RotateBends(int f) {
  // Each run of bends and pole faces (a bend with either, both or no pole
  // face, or bends that follow each other face to face; comment lines
  // inside) is wrapped in 180-degree rotations, so that it bends the
  // reversed beam the other way round; a run already wrapped in them loses
  // both (the rotations toggle). To the beam retracing its path every
  // field whose multipole order is odd changes sign, so a Wien filter (its
  // electric and magnetic dipoles) and a sextupole are wrapped too; a
  // quadrupole or a solenoid is its own reversal. A run that begins at card
  // F gets its rotation in front of it; the cards before F are never
  // changed.
  size_t first = static_cast<size_t>(f) - 1;
  // Known by their type code as the readers take it ('02.' is a pole face too).
  auto inRun = [this](size_t k) {
    int type = TypeCodeOf(cards_[k]);
    return type == 2 || type == 4 || type == 18 || type == 21;
  };
  auto bends = [this](size_t k) {
    int type = TypeCodeOf(cards_[k]);
    return type == 4 || type == 18 || type == 21;
  };
  for (size_t p = first; p < cards_.size(); ++p) {
    if (!inRun(p)) continue;
    size_t begin = p, end = p;
    bool bend = bends(p);
    for (size_t q = p + 1; q < cards_.size(); ++q) {
      if (inRun(q)) {
        end = q;
        bend = bend || bends(q);
      } else if (TypeCodeOf(cards_[q]) != 0) {
        break;
      }
    }
    p = end;
    if (!bend) continue;
    Card* before = begin > first ? &cards_[begin - 1] : nullptr;
    Card* after = end + 1 < cards_.size() ? &cards_[end + 1] : nullptr;
    if (before && IsRotationCard(*before) && after && IsRotationCard(*after)) {
      before->Blank();
      after->Blank();
      continue;
    }
    Card exit(" 20. -180.0 ; ");
    exit.built = true;
    cards_.insert(cards_.begin() + (end + 1), exit);
    Card entrance(" 20. 180.0 ;");
    entrance.built = true;
    cards_.insert(cards_.begin() + begin, entrance);
    p = end + 2;
  }
}

std::vector<size_t> BeamLine::MatchRepeats(size_t from, bool reversed) const {
  std::vector<size_t> match(cards_.size(), std::string::npos);
  std::vector<size_t> open;
  for (size_t k = from; k < cards_.size(); ++k) {
    if (TypeCodeOf(cards_[k]) != 9) continue;
    // A block opens with its count and closes with '9. 0.': in the reversed
    // line, before the cards are put back in order, the other way round.
    if (IsClosingRepeat(cards_[k]) == reversed) {
      open.push_back(k);
    } else if (!open.empty()) {
      match[open.back()] = k;
      open.pop_back();
    }
  }
  return match;
}

const Card* BeamLine::NextElement(size_t k) const {
  for (size_t j = k + 1; j < cards_.size(); ++j)
    if (TypeCodeOf(cards_[j]) != 0) return &cards_[j];
  return nullptr;
}

namespace {

// The repeat count of an opening card, as the engine takes it (at least 1).
int RepeatCount(const Card& card) {
  std::vector<std::string> words = WordsOf(card);
  double count = 0;
  if (words.size() < 2 || !numbers::ParseNumber(words[1], &count) || !(count >= 1)) return 1;
  return count > 1e6 ? 1000000 : static_cast<int>(count);
}

bool SameState(const LineState& a, const LineState& b) {
  LineState probe = a;
  return !probe.Forget(b);
}

// The walk of nested blocks' passes is bounded: no deck in use needs more.
const size_t kMaxVisits = 2000000;
// Settings are absolute: from the second pass on (a third where a setting
// takes units set behind it) every pass finds the same state.
const int kMaxPasses = 8;

}  // namespace

bool BeamLine::WalkStates(size_t from, size_t to, const std::vector<size_t>& match, int block, int pass,
                          LineState* running, std::string* why) {
  for (size_t k = from; k < to; ++k) {
    Card& card = cards_[k];
    if (++visits_ > kMaxVisits) {
      *why = "The repeat blocks are nested too deep for their passes to be checked.";
      return false;
    }
    if (match[k] != std::string::npos) {
      size_t close = match[k];
      int count = RepeatCount(card);
      LineState entry = *running;
      if (!WalkStates(k + 1, close, match, card.line, 1, running, why)) return false;
      for (int p = 2; p <= count && p <= kMaxPasses && !SameState(*running, entry); ++p) {
        entry = *running;
        if (!WalkStates(k + 1, close, match, card.line, p, running, why)) return false;
      }
      k = close;
      continue;
    }
    if (IsSlitsCard(card) || running->Take(card) || TypeCodeOf(card) <= 0) continue;
    LineState state = *running;
    // The rotation written around a bend is in degrees, the default unit.
    if (card.built) state.units[6] = StateEntry();
    if (card.state < 0) {
      card.state = static_cast<int>(states_.size());
      states_.push_back(std::move(state));
      continue;
    }
    // Met again in a later pass of its block: it must find the same state.
    // (A rotation around a bend needs none itself; the bend is compared.)
    if (card.built) continue;
    LineState earlier = states_[static_cast<size_t>(card.state)];
    std::vector<Card> differs = StateCards(state, NeedsOf(card, NextElement(k)), &earlier);
    if (differs.empty()) continue;
    *why = Named(card) + " in the repeat block of line " + std::to_string(block) + " runs with '" +
           Trim(differs[0].text) + "' in pass " + std::to_string(pass) + " but not in pass " +
           std::to_string(pass - 1) + ": a reversed block would run every pass alike.";
    return false;
  }
  return true;
}

bool BeamLine::CollectStates(int f, std::string* why) {
  states_.clear();
  slits_.clear();
  visits_ = 0;
  LineState running;
  running.zembra = zembra_;
  size_t first = static_cast<size_t>(f) - 1;
  for (size_t k = 0; k < first && k < cards_.size(); ++k) running.Take(cards_[k]);
  headState_ = running;
  if (!WalkStates(first, cards_.size(), MatchRepeats(first, false), 0, 1, &running, why)) {
    for (Card& card : cards_) card.state = -1;
    states_.clear();
    return false;
  }
  finalState_ = running;
  LineState taken;
  taken.zembra = zembra_;
  for (size_t k = first; k < cards_.size(); ++k) {
    Card& card = cards_[k];
    if (IsSlitsCard(card)) {
      // Every 6. card kept stood behind it: in the reversed line they all
      // come after the line's first card.
      if (slits_.empty()) slits_.emplace_back(" " + Trim(card.Uncommented()));
      card.Blank();
    } else if (taken.Take(card)) {
      // Its comments stay where it stood.
      card.Blank();
    }
  }
  return true;
}

void BeamLine::PlaceRange(size_t from, size_t to, const std::vector<size_t>& match, LineState* now,
                          std::vector<Card>* out) const {
  for (size_t k = from; k < to; ++k) {
    const Card& card = cards_[k];
    if (match[k] != std::string::npos) {
      // Every pass of the block must find the state its cards need: a part
      // that one pass leaves otherwise than it found it is set inside the
      // block before its first use there, as if unknown at its start.
      size_t close = match[k];
      LineState entry = *now, end;
      std::vector<Card> body;
      for (int round = 0; round <= kSettings + kSwitches + kModes + kUnitClasses; ++round) {
        body.clear();
        end = entry;
        PlaceRange(k + 1, close, match, &end, &body);
        if (!entry.Forget(end)) break;
      }
      out->push_back(card);
      out->insert(out->end(), body.begin(), body.end());
      out->push_back(cards_[close]);
      *now = end;
      k = close;
      continue;
    }
    if (card.state >= 0) {
      std::vector<Card> put =
          StateCards(states_[static_cast<size_t>(card.state)], NeedsOf(card, NextElement(k)), now);
      out->insert(out->end(), put.begin(), put.end());
    }
    out->push_back(card);
  }
}

void BeamLine::PlaceStates(int f) {
  size_t first = static_cast<size_t>(f) - 1;
  if (first > cards_.size()) return;
  std::vector<Card> out(cards_.begin(), cards_.begin() + static_cast<long>(first));
  out.insert(out.end(), slits_.begin(), slits_.end());
  LineState now = headState_;
  // What the run takes once holds from the front: its last value in the line.
  StateNeeds once;
  once.once = true;
  std::vector<Card> front = StateCards(finalState_, once, &now);
  out.insert(out.end(), front.begin(), front.end());
  PlaceRange(first, cards_.size(), MatchRepeats(first, false), &now, &out);
  StateNeeds units;
  units.units = true;
  std::vector<Card> last = StateCards(finalState_, units, &now);
  out.insert(out.end(), last.begin(), last.end());
  cards_.swap(out);
}

void BeamLine::Compact() {
  std::vector<Card> kept;
  for (Card& card : cards_) {
    // A blank title stays the title.
    if (!card.IsBlank() || kept.size() < 2) {
      kept.push_back(std::move(card));
      continue;
    }
    // A card that goes leaves the comments that stood inside it.
    for (const Card::Comment& comment : card.comments) kept.emplace_back(" " + comment.text);
  }
  cards_.swap(kept);
}

void BeamLine::Reverse(int f) {
  if (static_cast<size_t>(f) <= cards_.size()) std::reverse(cards_.begin() + (f - 1), cards_.end());
}

void BeamLine::MoveDriftLabels(int f) {
  for (size_t k = f - 1; k + 1 < cards_.size(); ++k) {
    Card& drift = cards_[k];
    if (!drift.BeginsWith("3.")) continue;
    Card* next = nullptr;
    for (size_t j = k + 1; j < cards_.size() && j <= k + 10; ++j) {
      const Card& c = cards_[j];
      if (c.BeginsWith("6.") || c.BeginsWith("-6.") || c.BeginsWith("10.") || c.BeginsWith("-10.") ||
          c.BeginsWith("-13."))
        continue;
      if (c.BeginsWith("3.")) next = &cards_[j];
      break;
    }
    LabelPart own, other;
    if (!next || !FindLabel(drift, &own) || !FindLabel(*next, &other)) continue;
    // The label part and its ';' are replaced as a whole, so that nothing
    // behind the ';' is overwritten by a longer label.
    std::string moved = next->text.substr(other.column - 1, other.length + 1);
    drift.Replace(own.column - 1, own.length + 1, moved);
    next->Replace(other.column - 1, other.length + 1, ";" + std::string(other.length, ' '));
  }
}

bool BeamLine::IsClosingRepeat(const Card& card) {
  // A repeat block closes with '9. 0. ;': the repeat count 0.
  const std::string t = card.Uncommented();
  size_t start = t.find_first_of(kBlanks, 1);
  if (start == std::string::npos) return false;
  start = t.find_first_not_of(kBlanks, start);
  if (start == std::string::npos) return false;
  size_t end = t.find_first_of(" ;", start);
  double value = 1;
  return numbers::ParseNumber(t.substr(start, end == std::string::npos ? end : end - start), &value) &&
         value == 0;
}

bool BeamLine::ReorderRepeats(int f) {
  size_t first = static_cast<size_t>(f) - 1;
  size_t repeats = 0;
  for (size_t k = first; k < cards_.size(); ++k)
    if (TypeCodeOf(cards_[k]) == 9) ++repeats;
  if (repeats > kMaxRepeats) return false;
  // In the reversed line each block's closing card stands before its
  // opening one, blocks inside blocks too: each pair changes places.
  std::vector<size_t> match = MatchRepeats(first, true);
  for (size_t k = first; k < cards_.size(); ++k)
    if (match[k] != std::string::npos) std::swap(cards_[k], cards_[match[k]]);
  return true;
}

void BeamLine::MarkTitle() {
  if (cards_.empty()) return;
  Card& title = cards_[0];
  if (title.At(2) != '/' || title.HoldsAt(3, "*PLOT*")) return;
  title.text.insert(2, "*PLOT*");
  // A title line holds 132 columns; the closing '/' stays within them.
  if (title.text.size() > 132) {
    title.text.resize(132);
    if (title.text[131] != ' ') title.text[131] = '/';
  }
}

std::vector<std::string> BeamLine::WrittenLines() const {
  std::vector<std::string> lines;
  for (const Card& card : cards_) {
    std::vector<std::string> written = card.Lines();
    if (written.empty() && lines.size() < 2) written.emplace_back();
    for (std::string& line : written) lines.push_back(std::move(line));
  }
  lines.push_back(" SENTINEL");
  lines.push_back(" SENTINEL");
  return lines;
}

}  // namespace flipl
