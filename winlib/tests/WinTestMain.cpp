// main() of the library's Win32 test programs: one Application object for
// the whole run, as a program has, then GoogleTest.
#include <gtest/gtest.h>

#include "WinTestMain.h"

namespace {
Application* gApp = nullptr;
}

Application* TestApplication() { return gApp; }

int32_t Application::Run() { return MessageLoop(); }

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  gApp = new Application(GetModuleHandleA(nullptr), nullptr, "test", SW_SHOWNORMAL);
  int result = RUN_ALL_TESTS();
  delete gApp;
  return result;
}
