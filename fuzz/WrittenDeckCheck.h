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

// Both read the deck and see it alike: the same indicator, the same type
// codes in the basic sequence and the same number of fit sequences. Where
// they do not (a whole deck on its title line, a first line with no
// delimited title, which the deck library reads as the indicator and the
// engine as the title, a line that merely begins with S, which the deck
// library takes for the SENTINEL), a writer cannot answer to both.
bool ReadersAgree(const std::string& deckBytes);

// The property: a deck that both readers read alike is written so that it
// reads again in both. With LibraryAlone, a deck that the deck library read
// is held to read again there whatever the engine made of it (for KEYED32,
// whose own reading that is). On a violation prints both decks and the
// reason, and aborts (a finding); `program` names the writer.
enum class Readers { Both, LibraryAlone };
void RequireReadsBack(const std::string& program, const std::string& before, const std::string& after,
                      Readers readers = Readers::Both);

// A value written in the deck's value form and read back (`after`) is the
// value it was (`before`): 0 only for a 0, the same sign, and within half a
// unit in its fourth significant digit (a whole unit near the largest
// float, where the form cuts its mantissa). Stated apart from the form's own
// code, so that a form that loses a value is caught.
bool ValueKept(float before, float after);

// Reports a broken property of a writer's target and aborts.
[[noreturn]] void PropertyFails(const std::string& program, const std::string& what,
                                const std::string& before, const std::string& after);

}  // namespace fuzz
