// Entries of printer driver modules, found by name. Wine's builtin modules
// export some entries only as stubs that raise an exception when called (its
// winspool.drv has EXTDEVICEMODE and DEVICEMODE so); such an entry counts as
// missing, so the caller takes its fallback instead of crashing.
#pragma once
#include <windows.h>

// The entry, or null when the module lacks it or has only a stub for it.
FARPROC FindDriverEntry(HMODULE module, const char* name);

// True when the entry is Wine's unimplemented-entry stub for that name: code
// in a Wine builtin module that hands its own name to the stub handler.
bool IsWineStub(FARPROC entry, const char* name);
