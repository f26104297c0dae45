/*
 * Constructing the hidden frame creates the main dialog over the command line, deletes it, then
 * posts the quit message that ends the program's message loop.
 */
#include "EditorFrameWindow.h"

#include "MainEditorDialog.h"
#include "res/EditorIds.h"

char EditorCommandLine[92] = {0};

EditorFrameWindow::EditorFrameWindow(const char* line, int x, int y, int width, int height)
    : Window(SW_HIDE, "Ostrel", x, y, width, height, nullptr, nullptr, WS_OVERLAPPEDWINDOW),
      commandLine(line) {
  RunEditorDialog();
}

void EditorFrameWindow::RunEditorDialog() {
  auto* dialog = new MainEditorDialog(IDD_MAIN_EDITOR, this, commandLine);
  delete dialog;
  PostQuitMessage(0);
}
