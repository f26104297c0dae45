// The modeless dialog of a running print job (resource 5006): "Sending",
// the document name in item 204, "to print spooler", and Cancel. Any command
// in it aborts the job.
#pragma once
#include <windows.h>

#include <cstdint>

class Window;

// TODO(dialog core): derive from ModelessDialog once it is merged, with
// OnInitDialog/OnCommand as its overrides and a StaticText on item 204; this
// interim form runs the same template through CreateDialogParam itself.
class PrintAbortDialog {
public:
  enum { kResource = 5006, kDocumentItem = 204 };

  // Creates the dialog at once.
  PrintAbortDialog(Window* parent, const char* document);
  // Closes the dialog.
  virtual ~PrintAbortDialog();
  PrintAbortDialog(const PrintAbortDialog&) = delete;
  PrintAbortDialog& operator=(const PrintAbortDialog&) = delete;

  HWND GetHwnd() const { return hwnd; }

  virtual LRESULT OnInitDialog();
  virtual LRESULT OnCommand(int32_t id, int32_t code);

private:
  static INT_PTR CALLBACK Procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

  HWND hwnd = nullptr;
  const char* document;
};
