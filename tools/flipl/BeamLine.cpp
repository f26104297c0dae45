#include "BeamLine.h"

#include <algorithm>
#include <cmath>

#include "CardFields.h"
#include "NumberScanner.h"

namespace flipl {

namespace {

constexpr size_t kLineColumns = 132;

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


struct Row {
  std::string text;
  int line;  // the deck line, 1-based
};

// The cards of a line, each up to its ';': a line that holds several
// ("3. 0.5 ; 5. 0.3 4.0 5.0 /Q1/ ;") gives one text per card, so that each
// card takes its place in the reversed line and gets the state it runs
// with; the end of a card that began on a line before is a text of its
// own, which the card it ends takes up. What follows a line's last ';' (a
// comment, a card that goes on over the next line) stays with the text that
// holds it.
std::vector<std::string> CardsOfLine(const std::string& text) {
  std::vector<std::string> cards;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (OpensComment(text[i]) || OpensLabel(text[i])) {
      i = SpanEnd(text, i, text.size()) - 1;
      continue;
    }
    if (text[i] != ';') continue;
    std::string rest = text.substr(i + 1);
    size_t lead = LeadingComments(rest);
    if (lead < rest.size() && StartsWithTypeField(rest.substr(lead))) {
      cards.push_back(Trim(text.substr(start, i + 1 - start)));
      start = i + 1;
    }
  }
  cards.push_back(Trim(text.substr(start)));
  return cards;
}

// The card with its type field written with its point ("16 95. ;" ->
// "16. 95. ;", "05. 0.3" -> "5. 0.3"): the rules know a card by the text
// of its type field, which every reader takes the same with or without it.
std::string PointedTypeField(const std::string& text) {
  size_t i = !text.empty() && text[0] == '-' ? 1 : 0;
  size_t digits = i;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
  if (i == digits) return text;
  std::string code = text.substr(digits, i - digits);
  size_t nonzero = code.find_first_not_of('0');
  // A code 0 is no card the rules know (passed over as it stands).
  if (nonzero == std::string::npos) return text;
  code = code.substr(nonzero);
  bool point = i < text.size() && text[i] == '.';
  std::string pointed = text.substr(0, digits) + code + (point ? "" : ".") + text.substr(i);
  if (pointed.size() > text.size() && pointed.size() > kLineColumns) {
    // Not past the columns the line held: a blank of a run between fields
    // makes room for the point.
    for (size_t k = 1; k < pointed.size(); ++k) {
      if (OpensComment(pointed[k]) || OpensLabel(pointed[k])) {
        k = SpanEnd(pointed, k, pointed.size()) - 1;
      } else if (pointed[k] == ' ' && pointed[k - 1] == ' ') {
        pointed.erase(k, 1);
        break;
      }
    }
  }
  return pointed;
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
  // The first two lines are the title and the indicator, as the readers
  // take them: kept as they stand, whatever they hold, blank too.
  for (size_t i = 0; i < 2 && i < lines.size(); ++i) {
    Card card(" " + Trim(lines[i]));
    card.line = static_cast<int>(i) + 1;
    if (i == 1) {
      // A ray count makes it a Zembra deck, whose special parameters
      // mean other things.
      std::vector<std::string> words = WordsOf(card);
      double count = 0;
      zembra_ = !words.empty() && numbers::ParseNumber(words[0], &count) && count != 0;
    }
    cards_.push_back(card);
  }
  // Then the cards, one to a row: a line that holds several is taken apart.
  std::vector<Row> rows;
  for (size_t i = 2; i < lines.size(); ++i) {
    for (const std::string& text : CardsOfLine(Trim(lines[i]))) rows.push_back({text, static_cast<int>(i) + 1});
  }
  for (size_t i = 0; i < rows.size(); ++i) {
    std::string text = rows[i].text;
    Card card(" " + text);
    card.line = rows[i].line;
    if (text.empty()) continue;
    if (card.BeginsWith("SENTINEL")) return cards_.size() > kMaxCards ? ReadResult::kTooManyCards : ReadResult::kOk;
    // A card may begin behind comments ("(between the quads)3."): they are
    // its lead, so that its type field stands where the rules look for it.
    size_t lead = LeadingComments(text);
    if (lead > 0 && lead < text.size() && StartsWithTypeField(text.substr(lead))) {
      card = Card(" " + PointedTypeField(text.substr(lead)));
      card.line = rows[i].line;
      card.lead = text.substr(0, lead);
      text = card.text.substr(1);
    } else if (StartsWithTypeField(text)) {
      text = PointedTypeField(text);
      card.text = " " + text;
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
      for (; j < rows.size(); ++j) {
        const std::string& more = rows[j].text;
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
    card.serial = static_cast<int>(cards_.size()) + 1;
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
  // A line that begins with an S but is no SENTINEL card: the deck
  // library's reader ends the sequence there, the other readers do not.
  for (size_t k = 2; k < cards_.size(); ++k) {
    if (cards_[k].At(2) == 'S' || cards_[k].At(2) == 's')
      return "Line " + std::to_string(cards_[k].line) +
             " begins with an S but is no SENTINEL card: where the beam line ends is not clear.";
  }
  for (size_t k = static_cast<size_t>(f) - 1; k < cards_.size(); ++k) {
    const Card& card = cards_[k];
    std::vector<std::string> words = WordsOf(card);
    switch (TypeCodeOf(card)) {
      case 14:
        return Named(card) + " holds a matrix (14.), whose reversal is its inverse: FLIPL32 cannot work it out.";
      case 12:
        return Named(card) + " sets the beam's correlations (12.) inside the line: the reversed beam is another one there.";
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
    // Against its first pass; in the first pass of its own block it is a
    // later pass of a block around it.
    std::string when = pass > 1 ? "in pass " + std::to_string(pass) + " but not in pass 1"
                                : "in a later pass of the block around it but not in the first";
    *why = Named(card) + " in the repeat block of line " + std::to_string(block) + " runs with '" +
           Trim(differs[0].text) + "' " + when + ": a reversed block would run every pass alike.";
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
  // The set-up keeps its place: in the reversed line it puts in force what
  // its cards say, while the line's cards ran with it taken backwards.
  LineState setUp;
  setUp.zembra = zembra_;
  setUp.exchangeFaces = false;
  for (size_t k = 0; k < first && k < cards_.size(); ++k) {
    running.Take(cards_[k]);
    setUp.Take(cards_[k]);
  }
  headState_ = setUp;
  headState_.exchangeFaces = true;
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

void BeamLine::KeepLineStart(int f) {
  const int first = FirstLineCard();
  const size_t end = first == 0 ? cards_.size() : static_cast<size_t>(first) - 1;
  for (size_t k = static_cast<size_t>(f) - 1; k < end; ++k) {
    const Card& card = cards_[k];
    // State cards, the slits switch and comments before the first element
    // are set-up in either line.
    if (card.IsBlank() || TypeCodeOf(card) <= 0 || IsStateCard(card, zembra_) || IsSlitsCard(card)) continue;
    Card drift(" 3. 0.0 ;");
    drift.built = true;
    cards_.insert(cards_.begin() + static_cast<long>(k), drift);
    return;
  }
}

namespace {
// Cards a pole face looks past for its bend, as the engine does.
bool PassedByFace(const Card& card) {
  std::vector<std::string> words = WordsOf(card);
  if (words.empty()) return true;
  if (words[0][0] == '-') return true;  // switched off
  switch (TypeCodeOf(card)) {
    case 0: case 8: case 9: case 10: case 13: case 15: case 16: case 17: case 50:
      return true;
    default:
      return false;
  }
}

bool IsActiveBend(const Card& card) {
  std::vector<std::string> words = WordsOf(card);
  return !words.empty() && words[0][0] != '-' && TypeCodeOf(card) == 4;
}
}  // namespace

int BeamLine::PartnerBend(size_t k) const {
  for (size_t j = k; j-- > 2;) {
    if (PassedByFace(cards_[j])) continue;
    if (IsActiveBend(cards_[j])) return cards_[j].serial;
    break;
  }
  for (size_t j = k + 1; j < cards_.size(); ++j) {
    if (PassedByFace(cards_[j])) continue;
    if (IsActiveBend(cards_[j])) return cards_[j].serial;
    break;
  }
  return 0;
}

std::map<int, int> BeamLine::FaceBends(int f) const {
  std::map<int, int> faces;
  for (size_t k = static_cast<size_t>(f) - 1; k < cards_.size(); ++k) {
    const Card& card = cards_[k];
    if (card.serial == 0 || TypeCodeOf(card) != 2 || PassedByFace(card)) continue;
    faces[card.serial] = PartnerBend(k);
  }
  return faces;
}

std::string BeamLine::KeepFacesWithBends(int f, const std::map<int, int>& faces) {
  for (size_t k = static_cast<size_t>(f) - 1; k < cards_.size(); ++k) {
    auto own = faces.find(cards_[k].serial);
    if (cards_[k].serial == 0 || own == faces.end() || PartnerBend(k) == own->second) continue;
    // Behind another bend: a drift of length 0 parts them.
    Card drift(" 3. 0.0 ;");
    drift.built = true;
    cards_.insert(cards_.begin() + static_cast<long>(k), drift);
    ++k;
    if (PartnerBend(k) == own->second) continue;
    std::string bend = "no bend";
    for (const Card& card : cards_)
      if (own->second != 0 && card.serial == own->second) bend = "the bend of line " + std::to_string(card.line);
    return Named(cards_[k]) + " is a pole face of " + bend +
           ": in the reversed line it would stand next to another one, and FLIPL32 cannot keep it with its own.";
  }
  return std::string();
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
