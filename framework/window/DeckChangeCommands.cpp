// The commands that change the deck from the framework's results: the
// carry-over of a graphic run's results and the B-rho scaling. Each lists
// its changes in a console and writes the deck only on the user's 'Y'.
#include <windows.h>

#include <cmath>
#include <memory>
#include <string>

#include "ConsoleDialogue.h"
#include "ConsoleWindow.h"
#include "DeckChangeDialogue.h"
#include "res/FrameworkIds.h"
#include "FrameworkWindow.h"
#include "GraphicDataReader.h"
#include "InputDeck.h"
#include "InputDialog.h"
#include "LoadResText.h"
#include "ResFormat.h"
#include "StringTable.h"
#include "ToolLaunch.h"

namespace {

// A console at a place and size given for small screens.
std::unique_ptr<ConsoleWindow> OpenConsole(int32_t titleId, int32_t x, int32_t y, int32_t width, int32_t height) {
  const int32_t f = toollaunch::SizeFactor(ScreenWidth());
  return std::unique_ptr<ConsoleWindow>(
      new ConsoleWindow(SW_SHOWNORMAL, ResText(titleId), x * f / 4, y * f / 4, width * f / 4, height * f / 4));
}

}  // namespace

void FrameworkWindow::CopyOutputToInput(int32_t kind) {
  if (kind < 0 || kind > 2) return;
  DeckChangeSession session;
  if (!session.Holds()) {
    ShowResMessage(6385);
    return;
  }
  std::unique_ptr<InputDeck> deck(new InputDeck(for001Path));
  std::unique_ptr<GraphicDataReader> reader(new GraphicDataReader(for002Path, "", for001Path));
  if (reader->GetRecordCount() <= 0) {
    ShowNoGraphicRun(reader->GetRecordCount(), for002Path);
    return;
  }
  if (!deck->HasText()) {
    ShowResMessage(6006);
    return;
  }
  std::unique_ptr<ConsoleWindow> console = OpenConsole(6072 + kind, 80, 45, 480, 350);
  deck->SetOutputSource(reader.get());
  ConsoleDialogue dialogue(console.get());
  ListAskAndWrite(*deck, kind, dialogue, separator);
}

void FrameworkWindow::ScaleBrho() {
  DeckChangeSession session;
  if (!session.Holds()) {
    ShowResMessage(6385);
    return;
  }
  std::unique_ptr<InputDeck> deck(new InputDeck(for001Path));
  if (!deck->HasText()) {
    ShowResMessage(6006);
    return;
  }
  const float momentum = deck->FindMomentum();
  const float momentumFactor = deck->GetMomentumFactor();
  // No ratio can be formed without a momentum to scale from.
  if (momentum == 0.0f || !std::isfinite(momentum)) {
    ShowResMessage(deck->NoMomentumText());
    return;
  }
  const std::string shown = FormatResText(6308, static_cast<double>(BrhoOfMomentum(momentum, momentumFactor)));
  std::string offered = shown;
  float newMomentum = 0.0f;
  while (true) {
    InputDialog dialog(IDD_BRHO_INPUT, this, offered.c_str(), 40);
    if (!dialog.GetResult()) return;
    if (MomentumOfBrhoText(dialog.GetText(), shown, momentum, momentumFactor, &newMomentum)) break;
    // Not a B-rho: asked again with the text as typed.
    ShowResMessage(6323);
    offered = dialog.GetText();
  }
  deck->SetNewMomentum(newMomentum);
  std::unique_ptr<ConsoleWindow> console = OpenConsole(6307, 10, 10, 530, 450);
  ConsoleDialogue dialogue(console.get());
  ListAskAndWrite(*deck, 3, dialogue, separator);
}
