// Commands whose handlers are not built yet. Each is reached through the
// dispatcher already and says so plainly; the code that builds a command
// replaces its entry here.
#include <string>

#include "FrameworkWindow.h"
#include "LoadResText.h"

void FrameworkWindow::NotBuiltYet(const char* command) {
  std::string text = std::string(command) + "\n\nThis command is not built yet.";
  ShowInfoText(text.c_str());
}

void FrameworkWindow::ShowEllipsesXXp() { NotBuiltYet("Ellipses (x,x' and y,y')"); }
void FrameworkWindow::ShowEllipsesDlDp() { NotBuiltYet("Ellipse (dl,dp/p)"); }
void FrameworkWindow::ShowEllipsesXY() { NotBuiltYet("Ellipses (x,y and x',y')"); }
