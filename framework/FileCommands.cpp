// File commands of the main window.
#include <cstdio>
#include <string>

#include "FileDialogs.h"
#include "FrameworkGlobals.h"
#include "FrameworkWindow.h"
#include "LoadResText.h"

namespace {
// Path texts of the file commands are held in 52 bytes.
constexpr int kPathField = 52;

// The second blank-separated word of a typed command, whole.
std::string SecondWord(const std::string& text) {
  const char* blanks = " \t\n\v\f\r";
  size_t a = text.find_first_not_of(blanks);
  if (a == std::string::npos) return std::string();
  size_t b = text.find_first_of(blanks, a);
  if (b == std::string::npos) return std::string();
  size_t c = text.find_first_not_of(blanks, b);
  if (c == std::string::npos) return std::string();
  size_t d = text.find_first_of(blanks, c);
  return text.substr(c, d == std::string::npos ? std::string::npos : d - c);
}
}  // namespace

void FrameworkWindow::DeleteNamedFile(const char* text) {
  std::string path = SecondWord(text ? text : "");
  if (path.empty()) {
    std::string filter = LoadResText(6019, 0);
    std::string initial = LoadResText(6058, 1);
    std::string title = LoadResText(6038, 2);
    FileOpenDialog dialog(hwnd, ScratchDirectory, filter.c_str(), initial.c_str(), title.c_str(), kPathField);
    if (!dialog.GetResult()) return;
    path = dialog.GetFileName();
  } else if (path.size() >= static_cast<size_t>(kPathField)) {
    return;  // cannot come from the 40-character input; never delete a cut name
  }
  // No question before and no message after, also for a missing file.
  std::remove(path.c_str());
}
