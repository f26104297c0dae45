// What every deck-changing command does once its InputDeck is made: list each
// change in a console, ask "Updating FOR001.DAT [Y/N] ?", and write the deck
// only on 'Y' or 'y'. The console is an interface so the dialogue runs the
// same with the framework's console window and in tests.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "InputDeck.h"

class DeckChangeConsole {
public:
  virtual ~DeckChangeConsole() = default;
  virtual void AppendLine(const char* text) = 0;
  // A message that may run longer than the window is wide (a failure and
  // its reason): broken into lines that fit, where the console knows how.
  virtual void AppendMessage(const char* text) { AppendLine(text); }
  // The typed character; 0 when the console was closed before one came.
  virtual char WaitForAnswer() = 0;
  // Waits, keeping the program responsive.
  virtual void Pause(int32_t milliseconds) = 0;
};

// One change of the deck at a time. A command that changes FOR001.DAT holds
// a session from before it reads the deck until it has written it or let
// it be; while one waits for its answer (the message loop runs on, so
// another command can start) no other may begin: each would write its own
// copy of the deck over the other's.
class DeckChangeSession {
public:
  DeckChangeSession();
  ~DeckChangeSession();
  DeckChangeSession(const DeckChangeSession&) = delete;
  DeckChangeSession& operator=(const DeckChangeSession&) = delete;
  // False when another session held the deck: this command must not start
  // (it says so with BusyText).
  bool Holds() const { return holds; }
  // Lets the deck go before the session ends (a run that follows the write
  // opens a plot whose element dialog changes the deck).
  void Release();
  static bool Busy();
  // "A change of FOR001.DAT waits for its answer: answer it first."
  static const char* BusyText();

private:
  bool holds = false;
};

// Runs change kind until it has nothing left, each report a console
// message (broken into lines that fit, so a listed card keeps its label in
// sight), then asks; a change the deck refused (InputDeck::ChangeRefused) is not
// asked about: "FOR001.DAT is not changed." and a wait for a key. On 'Y' or 'y': the separator line; when another program changed
// FOR001.DAT since it was read, a second question whether to overwrite it
// (anything but 'Y' or 'y' keeps the other program's deck); the write and
// "Writing new FOR001.DAT" with a second's pause; or, when the write failed,
// "FOR001.DAT not written: " and the reason (the deck on disk is then as it
// was), and a wait for a key so the reason is read. True when the deck was
// written.
bool ListAskAndWrite(InputDeck& deck, int32_t kind, DeckChangeConsole& console, const char* separator);

// The asking and writing alone, after a command has listed its changes.
bool AskAndWrite(InputDeck& deck, DeckChangeConsole& console, const char* separator);

// The plot's element dialog: a new field into the deck at once
// (InputDeck::ChangeElementValue), written when the card took it. Not while
// another change of the deck waits for its answer (Busy). When another
// program changed FOR001.DAT since the deck was read, overwrite() is asked
// first (false keeps the other program's deck). A card that cannot take the
// field (Refused) and a failed write (the deck as it was) give the reason
// in *error.
enum class FieldChange { NoCard, Written, Kept, NotWritten, Refused, Busy };
FieldChange ChangeFieldAndWrite(InputDeck& deck, const InputDeck::ElementChange& change,
                                const std::function<bool()>& overwrite, std::string* error);

// The B-rho scaling's arithmetic. The B-rho of momentum p (GeV/c times the
// momentum factor u) in kG m, the rigidity of the units module.
float BrhoOfMomentum(float momentum, float momentumFactor);
// The momentum of the B-rho entered as text, to the B-rho shown (the text
// the dialog offered) as the momentum is to the deck's: what the user saw
// is what the ratio is taken of, so the text shown, left as it was, changes
// nothing, and twice it doubles every field exactly. False for a text that
// is not one number, for 0, and for a result that is not a finite number
// other than 0.
bool MomentumOfBrhoText(const std::string& text, const std::string& shown, float momentum, float momentumFactor,
                        float* newMomentum);
