// The program entry of both graphical programs: the library owns it.
#include <new>

#include "Application.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showCommand) {
  Application* app = new (std::nothrow) Application(instance, previous, commandLine, showCommand);
  if (!app) return 0;
  int32_t result = app->Run();
  delete app;
  return result;
}
