// The common dialogs for opening and saving a file, centred over their
// owner and in the button-face colours. The constructor runs the dialog.
//
// The filter is "description|pattern|description|pattern|" (the final '|'
// may be left out). The chosen path is kept whole (MAX_PATH); a caller that
// keeps it in a shorter field passes that field's size, and a longer path
// is then refused with a message (result 0), never cut.
#pragma once
#include <windows.h>

#include <cstdint>

UINT_PTR CALLBACK FileDialogHook(HWND hook, UINT message, WPARAM wParam, LPARAM lParam);

class FileOpenDialog {
public:
  FileOpenDialog(HWND owner, const char* initialDirectory, const char* filter, const char* initialName,
                 const char* title, int32_t fieldSize = MAX_PATH);
  int32_t GetResult() const { return result; }
  // The chosen path; after a cancel, the initial file name.
  const char* GetFileName() const { return path; }

private:
  int32_t result = 0;
  char path[MAX_PATH];
};

class FileSaveDialog {
public:
  // defaultExtension ("*.lis", ".lis" or "lis") is appended to a name typed
  // without one. An existing file is replaced only after the user agrees.
  FileSaveDialog(HWND owner, const char* initialDirectory, const char* filter, const char* initialName,
                 const char* title, const char* defaultExtension = nullptr, int32_t fieldSize = MAX_PATH);
  int32_t GetResult() const { return result; }
  const char* GetFileName() const { return path; }

private:
  int32_t result = 0;
  char path[MAX_PATH];
};
