#include "ReportErrorBox.h"

#ifdef _WIN32
#include <windows.h>

int32_t ShowErrorBox(const std::string& text, const std::string& caption) {
  return MessageBoxA(nullptr, text.c_str(), caption.c_str(), MB_OK);
}
#else
#include <cstdio>

// Native builds have no message box: the report goes to standard error.
int32_t ShowErrorBox(const std::string& text, const std::string& caption) {
  std::fprintf(stderr, "[%s] %s\n", caption.c_str(), text.c_str());
  return 1;  // IDOK
}
#endif
