/*
 * Sends the viewer's text to the wrapped console only while it is not destroyed, and shows
 * questions and information in message dialogs owned by that console, or by no window once it is
 * destroyed.
 */
#include "ViewerConsoleWindow.h"

#include "MessageDialog.h"

Window* ViewerConsoleWindow::Owner() const { return console->IsDestroyed() ? nullptr : console; }

void ViewerConsoleWindow::AppendLine(const std::string& text) {
  if (!console->IsDestroyed()) console->AppendLine(text.c_str());
}

void ViewerConsoleWindow::AppendMessage(const std::string& text) {
  if (!console->IsDestroyed()) console->AppendWrapped(text.c_str());
}

void ViewerConsoleWindow::Clear() {
  if (!console->IsDestroyed()) console->Clear();
}

bool ViewerConsoleWindow::Ask(const std::string& question) {
  MessageDialog dialog(MessageDialog::kQuestion, Owner(), question.c_str());
  // Only a dialog result of 1 counts as a yes; any other result is a no.
  return dialog.GetResult() == 1;
}

void ViewerConsoleWindow::Inform(const std::string& text) {
  MessageDialog dialog(MessageDialog::kInformation, Owner(), text.c_str());
}
