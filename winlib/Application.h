// The application object, the program entry and the library state.
#pragma once
#include <windows.h>

#include "GuiObject.h"

class Window;

class Application : public GuiObject {
public:
  Application(HINSTANCE instance, HINSTANCE previous, const char* commandLine, int showCommand);
  ~Application() override;

  // Supplied by each program: creates the main window with new, stores it
  // with SetMainWindow, runs MessageLoop and returns its result.
  virtual int32_t Run();

  // Modeless dialog first, then the accelerator table, then translate and
  // dispatch. Returns the quit message's wParam (-1 when GetMessage fails).
  int32_t MessageLoop();

  char commandLine[92];
  int32_t showCommand;
};

// Library state, one of each per program.
HINSTANCE GetInstance();
HINSTANCE GetPrevInstance();
Window* GetMainWindow();
void SetMainWindow(Window* window);
HACCEL GetAccelerators();
HWND GetActiveModeless();
void SetActiveModeless(HWND dialog);

// For tests and programs that need the library state without WinMain.
void SetInstance(HINSTANCE instance, HINSTANCE previous);
