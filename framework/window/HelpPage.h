// The framework's online help page.
#pragma once

extern const char kHelpPageAddress[];

// Opens the page in the user's browser; when that fails, runs the
// installation's command file WWW.cmd (in the framework's folder) through
// the command interpreter, and says so when that cannot be done.
void OpenHelpPage();
