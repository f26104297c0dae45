// The modeless dialog of a running print job (resource 5006): "Sending",
// the document name in item 204, "to print spooler", and Cancel. Any command
// in it aborts the job.
#pragma once
#include "ModelessDialog.h"

class StaticText;
class Window;

class PrintAbortDialog : public ModelessDialog {
public:
  enum { kResource = 5006, kDocumentItem = 204 };

  // Creates the dialog at once. The document name is the caller's text and
  // must live as long as the dialog.
  PrintAbortDialog(Window* parent, const char* document);
  ~PrintAbortDialog() override;

  LRESULT OnInitDialog() override;                       // 3
  LRESULT OnCommand(int32_t id, int32_t code) override;  // 4

private:
  StaticText* documentText = nullptr;
  const char* document;
};
