#include "DeckChangeDialogue.h"

#include <cmath>

#include "InputDeck.h"
#include "NumberScanner.h"
#include "ResFormat.h"
#include "StringTable.h"

namespace {
constexpr float kBrhoPerMomentum = 33.356f;
}

bool ListAskAndWrite(InputDeck& deck, int32_t kind, DeckChangeConsole& console, const char* separator) {
  std::string report;
  while (deck.ApplyNextChange(kind, &report) == 1) console.AppendLine(report.c_str());
  return AskAndWrite(deck, console, separator);
}

bool AskAndWrite(InputDeck& deck, DeckChangeConsole& console, const char* separator) {
  console.AppendLine(ResText(6033));
  char answer = console.WaitForAnswer();
  if (answer != 'Y' && answer != 'y') return false;
  console.AppendLine(separator);
  std::string error;
  bool written = deck.WriteDeck(&error);
  if (written)
    console.AppendLine(ResText(6032));
  else
    console.AppendLine(FormatResText(6320, error.c_str()).c_str());
  console.Pause(1000);
  return written;
}

float BrhoOfMomentum(float momentum, float momentumFactor) { return kBrhoPerMomentum * momentum * momentumFactor; }

bool MomentumOfBrhoText(const std::string& text, float momentumFactor, float* momentum) {
  double brho = 0.0;
  if (!numbers::ParseNumber(text, &brho)) return false;
  float p = static_cast<float>(static_cast<float>(brho) / (kBrhoPerMomentum * momentumFactor));
  if (brho == 0.0 || !std::isfinite(static_cast<float>(brho)) || !std::isfinite(p) || p == 0.0f) return false;
  *momentum = p;
  return true;
}
