// The framework's console window as the console of a deck-changing command
// (DeckChangeDialogue.h). The user may close the window at any time; its
// object stays until the command deletes it. Windows only.
#pragma once
#include <cstdint>

#include "DeckChangeDialogue.h"

class ConsoleWindow;

class ConsoleDialogue : public DeckChangeConsole {
public:
  explicit ConsoleDialogue(ConsoleWindow* console) : console(console) {}
  void AppendLine(const char* text) override;
  void AppendMessage(const char* text) override;
  // The answer is typed into the console: it gets the keyboard focus first,
  // since a message box shown meanwhile hands it back to the main window.
  char WaitForAnswer() override;
  void Pause(int32_t milliseconds) override;

private:
  ConsoleWindow* console;
};
