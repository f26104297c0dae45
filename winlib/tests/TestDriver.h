// What the test driver module records of its calls.
#pragma once
#include <windows.h>

struct TestDriverLog {
  int extDeviceModeCalls = 0;
  int deviceModeCalls = 0;
  HWND window = nullptr;
  HANDLE module = nullptr;
  bool hadInput = false;
  bool hadProfile = false;
  UINT lastMode = 0;
  char device[64] = "";
  char port[64] = "";
};

using TestDriverLogEntry = TestDriverLog* (*)();
