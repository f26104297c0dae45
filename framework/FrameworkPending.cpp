// Commands whose handlers are not built yet. Each is reached through the
// dispatcher already and says so plainly; the code that builds a command
// replaces its entry here.
#include <string>

#include "FrameworkWindow.h"
#include "LoadResText.h"

// Builds the message from the command's display name and a fixed notice, and shows it through
// ShowInfoText; each stub below passes its own name, so the user sees which command they picked.
void FrameworkWindow::NotBuiltYet(const char* command) {
  std::string text = std::string(command) + "\n\nThis command is not built yet.";
  ShowInfoText(text.c_str());
}

void FrameworkWindow::PrintTextFile(const char*) { NotBuiltYet("Print file"); }
void FrameworkWindow::PrinterSetup() { NotBuiltYet("Printer setup"); }
// Hands back the current printLineWidth unchanged after the notice, so a caller that uses the
// answer keeps the width it already had.
int32_t FrameworkWindow::AskPrintLineWidth() {
  NotBuiltYet("Line width for print");
  return printLineWidth;
}
void FrameworkWindow::ShowOutputTable(int32_t kind) {
  // Display names indexed by kind, from 0 to 11.
  static const char* const kTables[] = {
      "Quadrupoles, Sextupoles and Solenoids", "Beamline", "Bending Magnets", "Initial Beam",
      "Fit Conditions", "Shifts and Slits", "Elements", "Quad DACs", "Quad Amps", "Bend DACs", "Bend Amps",
      "Floor Coordinate Layout Output"};
  std::string name = "Output table";
  // A kind outside the table still gets the notice, under the plain name "Output table"; kind 1,
  // for example, gives Output table "Beamline".
  if (kind >= 0 && kind < static_cast<int32_t>(sizeof kTables / sizeof kTables[0]))
    name += std::string(" \"") + kTables[kind] + "\"";
  NotBuiltYet(name.c_str());
}
// The arguments are ignored; only the notice is shown.
void FrameworkWindow::SetDacsFromTable(GraphicDataReader*, int32_t, ConsoleWindow*) {
  NotBuiltYet("Set DACs from a table");
}
void FrameworkWindow::ShowTijk() { NotBuiltYet("Tijk matrix listing"); }
void FrameworkWindow::ShowBeamInfo() { NotBuiltYet("Beam info listing"); }
void FrameworkWindow::CopyTextFile(const char*) { NotBuiltYet("Copy file"); }
void FrameworkWindow::DeleteScratchFiles() { NotBuiltYet("Delete scratch files"); }
void FrameworkWindow::ShowSigmaMatrices() { NotBuiltYet("Sigma matrices"); }
void FrameworkWindow::ShowListing() { NotBuiltYet("List file"); }
void FrameworkWindow::ShowEnvelopes() { NotBuiltYet("Redraw envelopes"); }
void FrameworkWindow::EditDisplayParameters() { NotBuiltYet("Display parameters"); }
void FrameworkWindow::ShowSecondOrder(const char*, int32_t) { NotBuiltYet("Second order display"); }
void FrameworkWindow::SaveRun() { NotBuiltYet("Save run"); }
void FrameworkWindow::GetDacs() { NotBuiltYet("Get DACs"); }
// Both FxyDac and FxyGauss stubs name the same data file in their notice.
void FrameworkWindow::InsertFxyDac() { NotBuiltYet("FxyDac (FOR022.DAT)"); }
void FrameworkWindow::InsertFxyGauss() { NotBuiltYet("FxyGauss (FOR022.DAT)"); }
