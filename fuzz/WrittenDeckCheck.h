// The check that every writer's property target makes on the deck it wrote:
// it must read without error in the deck library's reader (what KEYED32 and
// the line-oriented programs are built on) and in the engine stand-in's own
// reader (behind DeckSource, from a file, as a run reads it).
#pragma once
#include <string>

namespace fuzz {

// The deck library: the basic sequence read to its SENTINEL without a scan
// error or a flushed card (illegal type, bad units card), and the fit
// sequences after it read to the closing SENTINEL. No table limits apply.
bool ReadsInDeckLibrary(const std::string& deckBytes, std::string* why);

// The engine stand-in's deck reader (it takes Kalvion decks only).
bool ReadsInEngine(const std::string& deckBytes, std::string* why);

// Both of them; *why (when given) says which one failed and where.
bool DeckReadsBack(const std::string& deckBytes, std::string* why);

// The property: a deck that read without error is written so that it
// reads again. Each: every reader that took the deck before takes it as
// written (for a writer built on the deck library, whose own reading is the
// measure). Both: when both readers took it before, both take it as written
// (for the line-oriented writers, whose idea of a line, a card or a SENTINEL
// is neither reader's where the two disagree). On a violation prints both
// decks and the reason, and aborts (a finding); `program` names the writer.
enum class Readers { Each, Both };
void RequireReadsBack(const std::string& program, const std::string& before, const std::string& after,
                      Readers readers = Readers::Both);

// Reports a broken property of a writer's target and aborts.
[[noreturn]] void PropertyFails(const std::string& program, const std::string& what,
                                const std::string& before, const std::string& after);

}  // namespace fuzz
