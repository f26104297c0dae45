#include "DeckChangeDialogue.h"

#include <cmath>

#include "InputDeck.h"
#include "NumberScanner.h"
#include "ResFormat.h"
#include "StringTable.h"
#include "Units.h"
#include "TextFile.h"

namespace {
constexpr int32_t kBusyText = 6385;
bool gDeckHeld = false;
}  // namespace

DeckChangeSession::DeckChangeSession() {
  if (gDeckHeld) return;
  gDeckHeld = true;
  holds = true;
}

DeckChangeSession::~DeckChangeSession() { Release(); }

void DeckChangeSession::Release() {
  if (holds) gDeckHeld = false;
  holds = false;
}

bool DeckChangeSession::Busy() { return gDeckHeld; }

const char* DeckChangeSession::BusyText() { return ResText(kBusyText); }

bool ListAskAndWrite(InputDeck& deck, int32_t kind, DeckChangeConsole& console, const char* separator) {
  std::string report;
  // A report may name a whole card, its label last: it is broken into lines
  // that fit rather than cut at the window's edge.
  while (deck.ApplyNextChange(kind, &report) == 1) console.AppendMessage(report.c_str());
  if (deck.ChangeRefused()) {
    // Nothing of a refused change is offered for writing; the reason stays
    // on the screen until the user has read it.
    console.AppendLine(ResText(6350));
    console.AppendLine(ResText(6327));
    console.WaitForAnswer();
    return false;
  }
  return AskAndWrite(deck, console, separator);
}

namespace {
bool IsYes(char answer) { return answer == 'Y' || answer == 'y'; }

// Another program (a console tool, the editor) saved the deck after this
// one read it: its save is not overwritten unasked. A read-only deck is
// refused by the write itself, without the question.
bool MustAskBeforeOverwrite(const InputDeck& deck) {
  return deck.HasText() && !textfile::IsReadOnly(deck.GetPath()) && deck.ChangedSinceRead();
}
}  // namespace

bool AskAndWrite(InputDeck& deck, DeckChangeConsole& console, const char* separator) {
  console.AppendLine(ResText(6033));
  if (!IsYes(console.WaitForAnswer())) return false;
  console.AppendLine(separator);
  if (MustAskBeforeOverwrite(deck)) {
    // Two lines, as the console tools ask: the question fits the window.
    console.AppendLine(ResText(6324));
    console.AppendLine(ResText(6331));
    const bool overwrite = IsYes(console.WaitForAnswer());
    console.AppendLine(separator);
    if (!overwrite) {
      console.AppendLine(ResText(6326));
      console.Pause(1000);
      return false;
    }
  }
  std::string error;
  if (deck.WriteDeck(&error)) {
    console.AppendLine(ResText(6032));
    console.Pause(1000);
    return true;
  }
  // The reason stays on the screen until the user has read it.
  console.AppendMessage(FormatResText(6320, error.c_str()).c_str());
  console.AppendLine(ResText(6327));
  console.WaitForAnswer();
  return false;
}

FieldChange ChangeFieldAndWrite(InputDeck& deck, const InputDeck::ElementChange& change,
                                const std::function<bool()>& overwrite, std::string* error) {
  DeckChangeSession session;
  if (!session.Holds()) {
    if (error) *error = DeckChangeSession::BusyText();
    return FieldChange::Busy;
  }
  std::string why;
  if (deck.ChangeElementValue(change, &why) != 1) {
    if (why.empty()) return FieldChange::NoCard;
    if (error) *error = why;
    return FieldChange::Refused;
  }
  if (MustAskBeforeOverwrite(deck) && !(overwrite && overwrite())) return FieldChange::Kept;
  return deck.WriteDeck(error) ? FieldChange::Written : FieldChange::NotWritten;
}

float BrhoOfMomentum(float momentum, float momentumFactor) {
  // The rigidity in T m of the momentum in the engine's default unit
  // (GeV/c), in the dialog's kG m (the default field unit times metres).
  const double rigidity = static_cast<double>(momentum) * static_cast<double>(momentumFactor) *
                          units::DefaultSi(units::kMomentum);
  return static_cast<float>(rigidity / units::DefaultSi(units::kField));
}

bool MomentumOfBrhoText(const std::string& text, const std::string& shown, float momentum, float momentumFactor,
                        float* newMomentum) {
  double brho = 0.0, before = 0.0;
  if (!numbers::ParseNumber(text, &brho) || brho == 0.0 || !std::isfinite(static_cast<float>(brho))) return false;
  // A B-rho too small for the dialog's decimals is taken as it is.
  if (!numbers::ParseNumber(shown, &before) || before == 0.0)
    before = static_cast<double>(BrhoOfMomentum(momentum, momentumFactor));
  if (brho == before) {
    *newMomentum = momentum;
    return momentum != 0.0f && std::isfinite(momentum);
  }
  const float p = static_cast<float>(static_cast<double>(momentum) * (brho / before));
  if (!std::isfinite(p) || p == 0.0f) return false;
  *newMomentum = p;
  return true;
}
