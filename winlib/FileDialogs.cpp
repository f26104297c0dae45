/*
 * Runs the common open and save dialogs through one helper. The helper turns the pipe-separated
 * filter and the extension into the forms the dialog expects. It publishes the owner and a
 * button-face brush in two globals that FileDialogHook reads to centre and colour the dialog, then
 * checks the returned path against the caller's field size. The globals are saved before each run
 * and restored after it, so a dialog run inside another leaves the outer one's values intact.
 */
#include "FileDialogs.h"

#include <cderr.h>
#include <commdlg.h>

#include <cstring>
#include <string>

#include "CenterWindow.h"
#include "DialogRules.h"

namespace {
HWND gHookOwner = nullptr;     // owner of the running file dialog
HBRUSH gFaceBrush = nullptr;   // exists while it runs

void CopyBounded(char* target, size_t size, const char* text) {
  // Zero-filling first and copying at most size - 1 bytes keeps the buffer NUL-terminated when the
  // text is long or null.
  std::memset(target, 0, size);
  if (text) std::strncpy(target, text, size - 1);
}

// One run of a common file dialog; returns its result and leaves the path.
int32_t RunFileDialog(bool save, HWND owner, const char* directory, const char* filter, const char* name,
                      const char* title, const char* extension, int32_t fieldSize, char (&path)[MAX_PATH]) {
  // These strings must live until the dialog returns, because the structure below points into
  // them.
  const std::string filters = dialogrules::FilterList(filter);
  const std::string defaultExt = dialogrules::DefaultExtension(extension);
  const std::string dir = directory ? directory : "";
  CopyBounded(path, sizeof path, name);
  char fileTitle[256] = " ";

  HWND oldOwner = gHookOwner;
  HBRUSH oldBrush = gFaceBrush;
  gHookOwner = owner;
  gFaceBrush = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));

  OPENFILENAMEA ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = owner;
  ofn.lpstrFilter = filters.empty() ? nullptr : filters.data();
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = path;
  ofn.nMaxFile = sizeof path;
  ofn.lpstrFileTitle = fileTitle;
  ofn.nMaxFileTitle = sizeof fileTitle - 1;
  ofn.lpstrInitialDir = dir.empty() ? nullptr : dir.c_str();
  ofn.lpstrTitle = title ? title : (save ? "Save file" : "Open file");
  ofn.lpfnHook = FileDialogHook;
  ofn.Flags = OFN_EXPLORER | OFN_ENABLEHOOK | OFN_HIDEREADONLY;
  if (save) {
    ofn.Flags |= OFN_OVERWRITEPROMPT;
    if (!defaultExt.empty()) ofn.lpstrDefExt = defaultExt.c_str();
  } else {
    ofn.Flags |= OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
  }

  BOOL chosen = save ? GetSaveFileNameA(&ofn) : GetOpenFileNameA(&ofn);
  // A field size below 1 or above MAX_PATH means no extra limit; fieldSize 80 gives limit 80, so
  // an 80-character path is refused and the message says at most 79.
  const int32_t limit = fieldSize < 1 || fieldSize > MAX_PATH ? MAX_PATH : fieldSize;
  bool tooLong = false;
  std::string refused;
  if (!chosen && CommDlgExtendedError() == FNERR_BUFFERTOOSMALL) {
    tooLong = true;  // the buffer holds a size now, not a path
  } else if (chosen && std::strlen(path) >= static_cast<size_t>(limit)) {
    tooLong = true;  // cut, it would name another file
    refused = path;
    chosen = FALSE;
  }
  // Restoring the initial name keeps a refused path, or a buffer holding a size, from reaching
  // GetFileName.
  if (tooLong) CopyBounded(path, sizeof path, name);
  // The brush is deleted only after the dialog closes, because the hook returns it for every
  // colour message.
  DeleteObject(gFaceBrush);
  gFaceBrush = oldBrush;
  gHookOwner = oldOwner;

  if (tooLong) {
    std::string text = "The path of the chosen file is too long (at most " + std::to_string(limit - 1) +
                       " characters).";
    if (!refused.empty()) text += "\n" + refused;
    MessageBoxA(owner, text.c_str(), ofn.lpstrTitle, MB_OK | MB_ICONEXCLAMATION);
  }
  return chosen ? 1 : 0;
}
}  // namespace

UINT_PTR CALLBACK FileDialogHook(HWND hook, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<OFNOTIFYA*>(lParam);
      // The hook's dialog is a child of the file dialog itself.
      if (header && header->hdr.code == CDN_INITDONE) CenterWindow(gHookOwner, GetParent(hook));
      return 0;
    }
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: {
      HDC dc = reinterpret_cast<HDC>(wParam);
      SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
      SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
      // The returned brush paints control backgrounds in the same button-face colour as the device
      // context's background colour.
      return reinterpret_cast<UINT_PTR>(gFaceBrush);
    }
    default: return 0;
  }
}

FileOpenDialog::FileOpenDialog(HWND owner, const char* directory, const char* filter, const char* name,
                               const char* title, int32_t fieldSize) {
  result = RunFileDialog(false, owner, directory, filter, name, title, nullptr, fieldSize, path);
}

FileSaveDialog::FileSaveDialog(HWND owner, const char* directory, const char* filter, const char* name,
                               const char* title, const char* extension, int32_t fieldSize) {
  result = RunFileDialog(true, owner, directory, filter, name, title, extension, fieldSize, path);
}
