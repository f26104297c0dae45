// The command side of the main window: menu, toolbar and accelerator
// commands, the typed command language, and the dispatcher they all end in.
#include <direct.h>

#include <string>
#include <vector>

#include "FrameworkGlobals.h"
#include "FrameworkWindow.h"
#include "HelpPage.h"
#include "InputDialog.h"
#include "MessageDialog.h"
#include "ProfileSettings.h"
#include "ProfileStore.h"
#include "LoadResText.h"
#include "TypedCommandTable.h"
#include "res/FrameworkIds.h"

namespace {
// Also the longest answer the input dialog accepts.
constexpr int32_t kTypedMaxLength = 40;
// The characters of the accelerator keys 7071..7087, in id order.
const char kKeyCharacters[] = "ABCDEFGILOPQRST13";
}  // namespace

LRESULT FrameworkWindow::OnCommand(int32_t id) {
  if (!started) return 0;
  // Disabled, the window has a dialog, box or print job over it: a command
  // posted meanwhile would run nested inside that modal state.
  if (!IsWindowEnabled(hwnd)) return 0;
  // The typed-command dialog opens empty for this command, and with the key's character already
  // typed for an accelerator.
  if (id == CMD_TYPED) {
    TypedCommand('\0');
  } else if (id >= CMD_KEY_A && id <= CMD_KEY_3) {
    // The ids are consecutive, so the offset indexes the characters: CMD_KEY_A + 8 gives 'L'.
    TypedCommand(kKeyCharacters[id - CMD_KEY_A]);
  } else {
    DispatchCommand(id, emptyText);
  }
  return 0;
}

void FrameworkWindow::TypedCommand(char first) {
  // Copied at once: a command nested in the dialog's loop may reuse the slots.
  std::string keywords1 = LoadResText(IDS_KEYWORDS_1, 0);
  std::string keywords2 = LoadResText(IDS_KEYWORDS_2, 1);
  // The table is built again on each call from the two keyword texts.
  std::vector<::TypedCommand> table = BuildTypedCommandTable(BuildKeywordList(keywords1, keywords2));

  char initial[2] = {first, '\0'};
  std::string answer;
  {
    // The dialog lives only in this block, so it is gone before the command it names runs.
    InputDialog input(IDD_INPUT, this, initial, kTypedMaxLength);
    if (!input.GetResult()) return;
    answer = input.GetText();
  }
  // The command receives the upper-cased text, with its arguments, as well as the lookup.
  if (!answer.empty()) CharUpperBuffA(&answer[0], static_cast<DWORD>(answer.size()));

  // Zero means that no keyword of the table matched the answer.
  int32_t id = LookupTypedCommand(table, answer);
  if (id) {
    DispatchCommand(id, answer.c_str());
    return;
  }
  std::string question = LoadResText(IDS_UNKNOWN_COMMAND, 0);
  int32_t help;
  {
    MessageDialog ask(IDD_QUESTION, this, question.c_str());
    help = ask.GetResult();
  }
  // Only the answer 1 shows the command list; any other answer ends here.
  if (help == 1) {
    std::string list = LoadResText(IDS_COMMAND_LIST, 0);
    MessageDialog commands(IDD_HELP, this, list.c_str());
  }
}

void FrameworkWindow::RestoreStartDirectory() {
  // Nothing is restored until a start directory has been recorded, and the drive is set before the
  // directory on it.
  if (!startDirectory[0]) return;
  _chdrive(startDrive);
  SetCurrentDirectoryA(startDirectory);
}

void FrameworkWindow::UpdateEngineModeMenu() {
  if (!menuBar) return;  // gone after the quit
  // The two menu checks are set from the same mode, so exactly one of them is checked.
  menuBar->Check(CMD_ENGINE_EXE, engineMode == kEngineProcess);
  menuBar->Check(CMD_ENGINE_DLL, engineMode == kEngineInProcess);
}

void FrameworkWindow::DispatchCommand(int32_t id, const char* text) {
  // A nested command may reuse the caller's buffer; keep our own copy.
  const std::string argument = text ? text : "";
  const char* arg = argument.c_str();
  // Each command starts in the start directory, whatever an earlier command left as current.
  RestoreStartDirectory();
  switch (id) {
    case CMD_ABOUT: AboutSequence(); break;
    case CMD_EXIT: OnClose(); break;
    case CMD_PRINT_FILE: PrintTextFile(arg); break;
    case CMD_PRINTER_SETUP: PrinterSetup(); break;
    case CMD_LINE_WIDTH: printLineWidth = AskPrintLineWidth(); break;
    case CMD_GUI_EDITOR_DEFAULT:
    case CMD_TEXT_EDITOR_DEFAULT:
      // The two editor entries stay checked opposite to each other, and the choice is written to
      // the profile so it holds next time.
      guiEditor = id == CMD_GUI_EDITOR_DEFAULT ? 1 : 0;
      if (menuBar) {
        menuBar->Check(CMD_GUI_EDITOR_DEFAULT, guiEditor);
        menuBar->Check(CMD_TEXT_EDITOR_DEFAULT, !guiEditor);
      }
      StoreProfileValueOrSay(kEditorSection, kGuiKey, GuiProfileValue(guiEditor != 0));
      break;
    case CMD_HELP_PAGE: OpenHelpPage(); break;
    case CMD_EDIT_FILE: EditFile(arg); break;
    case CMD_STANDARD_RUN: StandardRun(); break;
    case CMD_GRAPHIC_RUN: GraphicRun(); break;
    case CMD_TABLE_QUADS: ShowOutputTable(0); break;
    case CMD_TABLE_BEAMLINE: ShowOutputTable(1); break;
    case CMD_TABLE_BENDS: ShowOutputTable(2); break;
    case CMD_TABLE_BEAM: ShowOutputTable(3); break;
    case CMD_TABLE_FITS: ShowOutputTable(4); break;
    case CMD_TABLE_SHIFTS: ShowOutputTable(5); break;
    case CMD_TABLE_ELEMENTS: ShowOutputTable(6); break;
    case CMD_TABLE_QUAD_DACS: ShowOutputTable(7); break;
    case CMD_TABLE_QUAD_AMPS: ShowOutputTable(8); break;
    case CMD_TABLE_BEND_DACS: ShowOutputTable(9); break;
    case CMD_TABLE_BEND_AMPS: ShowOutputTable(10); break;
    case CMD_TABLE_FLOOR: ShowOutputTable(11); break;
    case CMD_TIJK: ShowTijk(); break;
    case CMD_BEAM_INFO: ShowBeamInfo(); break;
    case CMD_COPY_FILE: CopyTextFile(arg); break;
    case CMD_QUADS_OUT_IN: CopyOutputToInput(0); break;
    case CMD_BEAM_OUT_IN: CopyOutputToInput(1); break;
    case CMD_LENGTHS_OUT_IN: CopyOutputToInput(2); break;
    case CMD_DELETE_SCRATCH: DeleteScratchFiles(); break;
    case CMD_DELETE_FILE: DeleteNamedFile(arg); break;
    case CMD_SEQUENCE_EDITOR: RunSequenceEditor(); break;
    case CMD_SIGMA: ShowSigmaMatrices(); break;
    case CMD_BRHO_SCALING: ScaleBrho(); break;
    case CMD_KEYWORD_EDITOR: RunKeywordEditor(); break;
    case CMD_LISTING:
      // Set before ShowListing, which starts the listing from its top.
      ListingFromTop = 1;
      ShowListing();
      break;
    case CMD_REDRAW:
      // Redraw clears the flag that the second-order command sets before its own display.
      secondOrderFlag = 0;
      ShowEnvelopes();
      break;
    case CMD_DISPLAY_PARAMETERS: EditDisplayParameters(); break;
    case CMD_SECOND_ORDER:
      secondOrderFlag = 1;
      ShowSecondOrder(arg, 0);
      break;
    case CMD_ELLIPSES_XXP: ShowEllipsesXXp(); break;
    case CMD_SAVE_RUN: SaveRun(); break;
    case CMD_GET_DACS: GetDacs(); break;
    case CMD_FXY_DAC: InsertFxyDac(); break;
    case CMD_ENGINE_DLL:
    // The menu and typed forms of each engine choice set the same mode and update the same menu
    // checks.
    case CMD_ENGINE_DLL_TYPED:
      engineMode = kEngineInProcess;
      UpdateEngineModeMenu();
      break;
    case CMD_ENGINE_EXE:
    case CMD_ENGINE_EXE_TYPED:
      engineMode = kEngineProcess;
      UpdateEngineModeMenu();
      break;
    case CMD_INVERSION: RunInversion(); break;
    case CMD_FXY_GAUSS: InsertFxyGauss(); break;
    case CMD_EDIT_DECK: EditDeck(); break;
    case CMD_GUI_EDITOR: StartGuiEditor(); break;
    case CMD_ELLIPSE_DLDP: ShowEllipsesDlDp(); break;
    case CMD_ELLIPSES_XY: ShowEllipsesXY(); break;
    default: break;
  }
  // A command that moved the current directory (a file dialog) must not
  // leave it moved for a command it is nested in.
  RestoreStartDirectory();
}
