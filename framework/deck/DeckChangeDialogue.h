// What every deck-changing command does once its InputDeck is made: list each
// change in a console, ask "Updating FOR001.DAT [Y/N] ?", and write the deck
// only on 'Y' or 'y'. The console is an interface so the dialogue runs the
// same with the framework's console window and in tests.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

class InputDeck;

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
// (InputDeck::ChangeElementValue), written when a card matched. When another
// program changed FOR001.DAT since the deck was read, overwrite() is asked
// first (false keeps the other program's deck). A failed write leaves the
// deck as it was, with the reason in *error.
enum class FieldChange { NoCard, Written, Kept, NotWritten };
FieldChange ChangeFieldAndWrite(InputDeck& deck, int32_t type, float length, float field, float fourth,
                                const std::string& label, const std::function<bool()>& overwrite,
                                std::string* error);

// The B-rho scaling's arithmetic. The B-rho of momentum p (GeV/c times the
// momentum factor u): 33.356 p u kG m.
float BrhoOfMomentum(float momentum, float momentumFactor);
// The momentum of the B-rho entered as text: false for a text that is not
// one number, for 0, and for a result that is not a finite number other
// than 0.
bool MomentumOfBrhoText(const std::string& text, float momentumFactor, float* momentum);
