/*
 * Shows the print job's modeless cancel dialog from its constructor; OnInitDialog writes the
 * document name into its static item, and any command sets the current printer's abort flag.
 */
#include "PrintAbortDialog.h"

#include "Printer.h"
#include "StaticText.h"

PrintAbortDialog::PrintAbortDialog(Window* parent, const char* document)
    : ModelessDialog(kResource, parent), document(document) {
  Run();
}

PrintAbortDialog::~PrintAbortDialog() {
  delete documentText;
  documentText = nullptr;
  Close();
}

LRESULT PrintAbortDialog::OnInitDialog() {
  documentText = new StaticText(kDocumentItem, this);
  documentText->SetText(document ? document : "");
  return 0;
}

LRESULT PrintAbortDialog::OnCommand(int32_t, int32_t) {
  if (Printer* printer = GetCurrentPrinter()) printer->Abort();
  return 0;
}
