/*
 * Passes a deck-changing command's output and answer waits to the console window, skipping each
 * once the user has closed it; a closed console answers 0, and pauses pump messages.
 */
#include "ConsoleDialogue.h"

#include "ConsoleWindow.h"
#include "MessagePump.h"

void ConsoleDialogue::AppendLine(const char* text) {
  if (!console->IsDestroyed()) console->AppendLine(text);
}

void ConsoleDialogue::AppendMessage(const char* text) {
  if (!console->IsDestroyed()) console->AppendWrapped(text);
}

char ConsoleDialogue::WaitForAnswer() {
  if (console->IsDestroyed()) return 0;
  console->Focus();
  return console->WaitForAnswer();
}

void ConsoleDialogue::Pause(int32_t milliseconds) { SleepPumping(milliseconds); }
