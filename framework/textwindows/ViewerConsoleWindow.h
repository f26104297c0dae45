// A listing viewer's console: a ConsoleWindow, with the viewer's questions
// and messages in dialogs owned by it. A console the user closed (Ctrl+Y)
// takes no more text; the dialogs then have no owner.
#pragma once
#include "ConsoleWindow.h"
#include "ListingViewer.h"

class ViewerConsoleWindow : public ViewerConsole {
public:
  explicit ViewerConsoleWindow(ConsoleWindow* console) : console(console) {}
  void AppendLine(const std::string& text) override;
  void AppendMessage(const std::string& text) override;
  void Clear() override;
  bool Ask(const std::string& question) override;
  void Inform(const std::string& text) override;

private:
  Window* Owner() const;
  ConsoleWindow* console;
};
