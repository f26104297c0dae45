// The editor's hidden top-level window, titled "Ostrel": its constructor
// runs the whole editor (the main dialog, owned by this frame) and posts
// the quit message when the dialog has ended.
#pragma once
#include "Window.h"

class EditorFrameWindow : public Window {
public:
  EditorFrameWindow(const char* commandLine, int x, int y, int width, int height);
  void RunEditorDialog();

private:
  const char* commandLine;
};

// The program-wide command line text (the directory prefix).
extern char EditorCommandLine[92];
