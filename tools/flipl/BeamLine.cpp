#include "BeamLine.h"

#include <algorithm>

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


bool IsRotationCard(const Card& card) {
  return card.BeginsWith("20.") && (card.HoldsAt(6, "180.") || card.HoldsAt(6, "-180."));
}

}  // namespace

BeamLine::ReadResult BeamLine::Read(const std::vector<std::string>& lines) {
  cards_.clear();
  bool slits = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string text = Trim(lines[i]);
    Card card(" " + text);
    // The first two lines are the title and the indicator, as the readers
    // take them: kept as they stand, whatever they hold, blank too.
    if (i < 2) {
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

void BeamLine::BlankAndNegate(int f) {
  for (size_t k = f - 1; k < cards_.size(); ++k) {
    Card& card = cards_[k];
    // A bend mode (13. 40-43, 47/48) goes on as a state (CollectStates).
    if ((card.BeginsWith("13.") && !IsStateCard(card)) || card.BeginsWith("1.")) {
      card.Blank();
    } else if (card.BeginsWith("7.")) {
      NegateField(card, 4);
      NegateField(card, 2);
    } else if (card.BeginsWith("20.") && !IsRotationCard(card)) {
      // The reversed beam meets a rotation of its own turned the other way.
      // The half turns around bends toggle instead (RotateBends).
      NegateField(card, 1);
    }
  }
}

void BeamLine::RotateBends(int f) {
  // Each run of bends and pole faces (a bend with either, both or no pole
  // face, or bends that follow each other face to face; comment lines
  // inside) is wrapped in 180-degree rotations, so that it bends the
  // reversed beam the other way round; a run already wrapped in them loses
  // both (the rotations toggle). A run that begins at card F gets its
  // rotation in front of it; the cards before F are never changed.
  size_t first = static_cast<size_t>(f) - 1;
  // Known by their type code as the readers take it ('02.' is a pole face too).
  auto inRun = [this](size_t k) {
    int type = TypeCodeOf(cards_[k]);
    return type == 2 || type == 4;
  };
  for (size_t p = first; p < cards_.size(); ++p) {
    if (!inRun(p)) continue;
    size_t begin = p, end = p;
    bool bend = TypeCodeOf(cards_[p]) == 4;
    for (size_t q = p + 1; q < cards_.size(); ++q) {
      if (inRun(q)) {
        end = q;
        bend = bend || TypeCodeOf(cards_[q]) == 4;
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

void BeamLine::CollectStates(int f) {
  states_.clear();
  slits_.clear();
  LineState running;
  size_t first = static_cast<size_t>(f) - 1;
  for (size_t k = 0; k < first && k < cards_.size(); ++k) running.Take(cards_[k]);
  headState_ = running;
  for (size_t k = first; k < cards_.size(); ++k) {
    Card& card = cards_[k];
    if (IsSlitsCard(card)) {
      // Every 6. card kept stood behind it: in the reversed line they all
      // come after the line's first card.
      if (slits_.empty()) slits_.emplace_back(" " + Trim(card.Uncommented()));
      card.Blank();
    } else if (running.Take(card)) {
      // Its comments stay where it stood.
      card.Blank();
    } else if (TypeCodeOf(card) > 0) {
      LineState state = running;
      // The rotation written around a bend is in degrees, the default unit.
      if (card.built) state.units[6] = StateEntry();
      card.state = static_cast<int>(states_.size());
      states_.push_back(std::move(state));
    }
  }
  finalState_ = running;
}

void BeamLine::PlaceStates(int f) {
  size_t first = static_cast<size_t>(f) - 1;
  if (first > cards_.size()) return;
  cards_.insert(cards_.begin() + first, slits_.begin(), slits_.end());
  LineState now = headState_;
  for (size_t k = first; k < cards_.size(); ++k) {
    if (cards_[k].state < 0) continue;
    const Card* next = nullptr;
    for (size_t j = k + 1; j < cards_.size() && !next; ++j)
      if (TypeCodeOf(cards_[j]) != 0) next = &cards_[j];
    std::vector<Card> put = StateCards(states_[static_cast<size_t>(cards_[k].state)], NeedsOf(cards_[k], next), &now);
    cards_.insert(cards_.begin() + k, put.begin(), put.end());
    k += put.size();
  }
  StateNeeds units;
  units.units = true;
  std::vector<Card> last = StateCards(finalState_, units, &now);
  cards_.insert(cards_.end(), last.begin(), last.end());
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
  std::vector<size_t> repeats;
  for (size_t k = f - 1; k < cards_.size(); ++k)
    if (cards_[k].BeginsWith("9.")) repeats.push_back(k);
  if (repeats.size() > kMaxRepeats) return false;
  std::vector<bool> closing;
  for (size_t k : repeats) closing.push_back(IsClosingRepeat(cards_[k]));
  size_t m = repeats.size();
  for (size_t i = 0; i + 1 < m;) {
    if (closing[i] && !closing[i + 1]) {
      std::swap(cards_[repeats[i]], cards_[repeats[i + 1]]);
      i += 2;
    } else if (closing[i] && closing[i + 1] && i + 3 < m && !closing[i + 2] && !closing[i + 3]) {
      std::swap(cards_[repeats[i]], cards_[repeats[i + 3]]);
      std::swap(cards_[repeats[i + 1]], cards_[repeats[i + 2]]);
      i += 4;
    } else {
      break;
    }
  }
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
