/*
 * Builds a Deck from a file's lines. Reader drives a CardScanner through the title, the indicator
 * and the cards of the basic sequence. It passes each card to Examine, which checks the type, the
 * field count and units cards, and then to Store, which enforces the table limits. The first
 * failure starts flushing: the source from that card on is copied verbatim into flushedTail, and
 * cards are still scanned and checked but no longer stored. A thrown ScanStop ends reading and
 * becomes the result status. ReadFitSequences reuses the scanner on the trailing lines, one
 * sequence per SENTINEL.
 */
#include "DeckReader.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "DeckWriter.h"
#include "ElementTypeTable.h"
#include "UnitTable.h"

namespace deck {

namespace {

bool IllegalForReader(int32_t code) { return !ElementTypeTable::KeywordEditorAccepts(code); }

// The caret is indented 11 blanks plus column-1, which places it under the offending character of
// the echoed line.
void AddScanError(const ScanStop& stop, std::vector<std::string>* messages) {
  messages->push_back(" ");
  messages->push_back(" SCANNING STOPS DUE TO ERROR AT POSITION SHOWN BELOW");
  messages->push_back(std::string(11, ' ') + stop.lineText);
  // The caret stands under the offending character of the line above.
  messages->push_back(std::string(11 + stop.column - 1, ' ') + "^");
}

class Reader {
 public:
  Reader(const std::vector<std::string>& lines, const DeckReaderLimits& limits, Deck* deck,
         DeckReadResult* result)
      : lines_(lines), limits_(limits), deck_(*deck), result_(*result),
        scanner_(lines, 0, &result->messages) {}

  void Run() {
    auto file = [this](const std::string& text) { FileComment(text); };
    // Loads the first line; an empty file throws EndOfFile here.
    scanner_.NextChar(CardScanner::Mode::NewLine);
    bool hasTitle = false;
    scanner_.ReadTitleAndIndicator(&deck_.title, &hasTitle, &deck_.rayCount, file);
    ScannedCard scanned;
    while (scanner_.ReadCard(&scanned, file)) {
      // Every card is checked, so its errors are reported while flushing too.
      if (!Examine(&scanned) || flushing_) continue;
      Store(scanned.card);
    }
    // The rest of the SENTINEL line is not part of the deck.
    for (size_t i = scanner_.NextUnreadLine(); i < lines_.size(); ++i) {
      // Whole: a fit sequence's card cut at a column would run on into the
      // next line for every reader.
      deck_.trailingLines.push_back(lines_[i]);
    }
  }

 private:
  void FileComment(const std::string& text) {
    // While flushing, comments are already part of flushedTail.
    if (flushing_) return;  // it is part of the verbatim tail
    // Comments before any stored card wait in leadingComments, and Store moves them onto the first
    // element.
    if (deck_.elements.empty()) deck_.leadingComments.push_back(text);
    else deck_.elements.back().comments.push_back(text);
  }

  void StartFlushing(const Card& card) {
    flushing_ = true;
    tailStarted_ = true;
    deck_.flushed = true;
    deck_.flushedTail.clear();
    const std::string& line = lines_[card.line];
    // card.column is 1-based and is clamped so that substr stays within the line.
    size_t from = card.column - 1 < line.size() ? card.column - 1 : line.size();
    deck_.flushedTail.push_back(line.substr(from));
    // Every later line goes into the tail, including the SENTINEL line.
    for (size_t i = card.line + 1; i < lines_.size(); ++i) deck_.flushedTail.push_back(lines_[i]);
  }

  // The checks of a card after its end; false when it is not to be stored.
  bool Examine(ScannedCard* scanned) {
    Card& card = scanned->card;
    int32_t code = card.TypeCode();
    if (IllegalForReader(code)) {
      result_.messages.push_back(" ");
      result_.messages.push_back(" NEXT ELEMENT IS ILLEGAL - RUN FLUSHED");
      MarkFirstFlushed(card);
      return false;
    }
    size_t expected = static_cast<size_t>(ElementTypeTable::FieldCount(code));
    // Code 53's vary digit was scanned into slot 1 and moves to slot 0.
    if (code == 53) card.vary[0] = card.vary[1];  // its one vary digit
    size_t fields = scanned->fieldsRead;
    if (fields > expected) {
      // With field 9 equal to zero, code 1 may keep 9 fields and code 14 may keep 30; anything
      // still longer is cut.
      if (fields >= 9 && card.values[8] == 0.0f) {
        if (code == 1) expected = 9;
        if (code == 14) expected = 30;
      }
      if (fields > expected) {
        card.values.resize(expected);
        // The cut card is echoed through WriteElementLine before the message, with vary shortened
        // to match the values.
        Card shown = card;
        shown.vary.resize(expected);
        for (const auto& line : WriteElementLine(shown, expected)) result_.messages.push_back(line);
        result_.messages.push_back(" ");
        result_.messages.push_back(" DATA LIST FOR NEXT ELEMENT IS TOO LONG");
        fields = expected;
      }
    }
    // A units card whose third field was a number and not a delimited name cannot be used.
    if (code == 15 && fields >= 3 && !card.hasUnitName) {
      // The third field of a units card is its unit name, never a number.
      BadUnitsCard(card);
      return false;
    }
    bool keep = true;
    // Only Kalvion decks (rayCount 0) have short cards padded; Zembra decks keep them as read.
    if (fields < expected && !deck_.IsZembra()) {
      if (code == 15) keep = ApplyUnitsCard(&card, fields);
      else card.values.resize(expected, 0.0f);
    }
    // vary had all kMaxFields slots and is cut to the same length as the values.
    card.vary.resize(card.values.size());
    return keep;
  }

  void BadUnitsCard(const Card& card) {
    result_.messages.push_back(" ");
    result_.messages.push_back(" BAD 15. CARD FOUND - RUN FLUSHED");
    MarkFirstFlushed(card);
  }

  // A units card of a Kalvion deck with fewer than 4 fields.
  bool ApplyUnitsCard(Card* card, size_t fields) {
    float unitClass = card->Field(2);
    // Field(2) reads 0 when it is absent, so a one-field card also takes this path.
    if (fields == 1 || (fields == 2 && unitClass == 0.0f)) {
      // A reset card keeps the fields it was read with, so it reads back the same.
      return true;
    }
    if (fields == 2) {
      BadUnitsCard(*card);
      return false;
    }
    // A class beyond the integers is no class (and its conversion would be
    // undefined): it is shown saturated.
    bool inRange = std::fabs(unitClass) < 2147483520.0f;
    int32_t c = inRange ? static_cast<int32_t>(unitClass) : unitClass < 0 ? INT32_MIN : INT32_MAX;
    float factor = 1.0f;
    // A class with a fraction fails because its truncation differs. Example: 2.5 truncates to 2
    // and 2.0f != 2.5f.
    bool known = inRange && static_cast<float>(c) == unitClass &&
                 UnitTable::CardFactor(c, card->unitName, &factor);
    // Field 4 always exists afterwards, holding the factor, or 1 when the unit is unknown.
    card->values.resize(4, 0.0f);
    if (!known) {
      char text[160];
      std::snprintf(text, sizeof text, " UNIT \"%s\" IS MEANINGLESS ON 15.%3d. CARD - RUN FLUSHED",
                    card->unitName.c_str(), static_cast<int>(c));
      result_.messages.push_back(" ");
      result_.messages.push_back(text);
      card->values[3] = 1.0f;
      MarkFirstFlushed(*card);
      return false;
    }
    card->values[3] = factor;
    return true;
  }

  void MarkFirstFlushed(const Card& card) {
    // Only the first failure fixes where the tail starts; later failures leave it in place.
    if (!tailStarted_) StartFlushing(card);
    flushing_ = true;
  }

  void Store(const Card& card) {
    size_t count = deck_.elements.size() + 1;
    // count includes the card being added. Example: with maxElements 100 and 99 elements stored,
    // the 100th card overflows.
    bool elementsFull = limits_.maxElements && count >= limits_.maxElements;
    bool valuesFull = limits_.maxValues && nextValue_ + card.FieldCount() >= limits_.maxValues;
    if (elementsFull || valuesFull) {
      char text[80];
      std::snprintf(text, sizeof text, " DATA OVERFLOW, NEL =%5d,  I =%5d", static_cast<int>(count),
                    static_cast<int>(nextValue_));
      result_.messages.push_back(text);
      // An overflow flushes from this card directly, setting flushing_ and tailStarted_ through
      // StartFlushing.
      StartFlushing(card);
      return;
    }
    Element element;
    element.card = card;
    if (deck_.elements.empty()) {
      element.comments.swap(deck_.leadingComments);
    }
    deck_.elements.push_back(std::move(element));
    nextValue_ += card.FieldCount();
    // Only exact values 16 and 14 in fields 1 and 2 set the flag.
    if (card.FieldCount() >= 2 && card.values[0] == 16.0f && card.values[1] == 14.0f) {
      deck_.slitFlag = true;
    }
  }

  const std::vector<std::string>& lines_;
  const DeckReaderLimits& limits_;
  Deck& deck_;
  DeckReadResult& result_;
  CardScanner scanner_;
  bool flushing_ = false;
  bool tailStarted_ = false;
  // Value indices start at 1, matching the limit described in DeckReaderLimits.
  size_t nextValue_ = 1;
};

}  // namespace

DeckReadResult ReadDeck(const std::vector<std::string>& lines, const DeckReaderLimits& limits,
                        Deck* deck) {
  *deck = Deck();
  DeckReadResult result;
  Reader reader(lines, limits, deck, &result);
  try {
    reader.Run();
  } catch (const ScanStop& stop) {
    result.stop = stop;
    // Reaching the end of the lines is reported by status alone; the deck keeps whatever was
    // stored before it.
    if (stop.kind == ScanStop::EndOfFile) {
      result.status = DeckReadResult::EndOfFile;
    } else {
      result.status = DeckReadResult::ScanError;
      AddScanError(stop, &result.messages);
    }
  }
  return result;
}

FitSequenceReadResult ReadFitSequences(const std::vector<std::string>& trailingLines,
                                       std::vector<FitSequence>* sequences) {
  sequences->clear();
  FitSequenceReadResult result;
  CardScanner scanner(trailingLines, 0, &result.messages);
  try {
    for (;;) {
      // Each sequence starts on a fresh line, because the rest of a SENTINEL line is never read.
      scanner.NextChar(CardScanner::Mode::NewLine);
      if (scanner.Current() == 'S') break;  // the closing SENTINEL
      FitSequence sequence;
      std::vector<std::string> pending;
      // Comments before the first card, including those around the title, wait in pending until
      // card 0 exists. Later comments go to the last card's list.
      auto file = [&](const std::string& text) {
        if (sequence.comments.empty()) pending.push_back(text);
        else sequence.comments.back().push_back(text);
      };
      scanner.ReadTitleAndIndicator(&sequence.title, &sequence.hasTitle, &sequence.indicator, file);
      ScannedCard scanned;
      while (scanner.ReadCard(&scanned, file)) {
        sequence.cards.push_back(scanned.card);
        sequence.comments.emplace_back();
        if (sequence.cards.size() == 1) sequence.comments[0].swap(pending);
      }
      sequences->push_back(std::move(sequence));
      // NextUnreadLine is already the line after the SENTINEL, so Restart here only clears
      // sentinelPending_.
      scanner.Restart(scanner.NextUnreadLine());  // the SENTINEL's line is done
    }
  } catch (const ScanStop& stop) {
    result.stop = stop;
    if (stop.kind == ScanStop::EndOfFile) {
      result.status = FitSequenceReadResult::EndOfFile;
    } else {
      result.status = FitSequenceReadResult::ScanError;
      AddScanError(stop, &result.messages);
    }
  }
  return result;
}

}  // namespace deck
