// KVDESK32's main window: start-up (command line, settings, scratch paths,
// menus, toolbar), its window handlers, and the command dispatcher that
// every menu, toolbar, accelerator and typed command ends in.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Menu.h"
#include "Window.h"

class ConsoleWindow;
class GraphicDataReader;
struct ShownRun;

// Application::Run hands the program's command line over before it creates
// the window (the start-up parses it there).
void SetStartupCommandLine(const char* line);

class FrameworkWindow : public Window {
public:
  enum EngineMode { kEngineInProcess = 0, kEngineProcess = 1 };

  FrameworkWindow(int showCommand, const char* title, int x, int y, int width, int height);
  ~FrameworkWindow() override;

  LRESULT OnPaint(PAINTSTRUCT* paint) override;       // 2
  LRESULT OnDestroy() override;                       // 3
  LRESULT OnClose() override;                         // 4
  LRESULT OnCommand(int32_t id) override;             // 6
  LRESULT OnSysCommand(int32_t command) override;     // 18
  LRESULT OnNotify(NMHDR* header) override;           // 19
  LRESULT OnSize(int32_t width, int32_t height) override;  // 20
  LRESULT OnTimer(WPARAM id) override;                // 21

  void CreateToolbar();
  void TileBackground(Device* device, HDC dc);
  void TypedCommand(char first);
  void DispatchCommand(int32_t id, const char* text);
  void AboutSequence();
  void UpdateEngineModeMenu();
  // A window of the program in a modal state that a quit must not cut
  // short (a dialog, box, file dialog or print job, or the window it
  // disabled); null when there is none.
  HWND ModalWindowOpen() const;

  // Engine runs: mode 0 graphic, 1 standard (2, as a process only: the
  // standard run after a failed graphic run). In-process returns the
  // engine's status (0 done, 1 error in the deck, 2 deck not found), or
  // kResultsNotWritten when the run left FOR002.DAT as it was (reported);
  // as a process a new marker file sets EngineErrorFlag, and the result is
  // false when the engine could not be started, wrote nothing (reported)
  // or the user quit meanwhile (nothing follows then).
  static constexpr int16_t kResultsNotWritten = 3;
  int16_t RunEngine(int32_t mode);
  int16_t RunEngineInProcess(int32_t mode);
  bool RunEngineProcess(int32_t mode);
  // The plot after a successful graphic run.
  void ShowGraphicRunResult();
  // A graphic run in the current form that no listing run follows (after a
  // device or profile-monitor update, a plot's New Run or New Reference):
  // an error in the deck is said in either form.
  void RunGraphicWithoutListing();
  void RestoreStartDirectory();

  // A parameter or directory that does not fit its field was refused at
  // start-up (the user was told): the program ends without its loop.
  bool StartupRefused() const { return startupRefused; }

  // Command handlers (the dispatcher's table names the command of each).
  void DeleteNamedFile(const char* text);
  void PrintTextFile(const char* text);
  void PrinterSetup();
  int32_t AskPrintLineWidth();
  void EditFile(const char* text);
  void StandardRun();
  void GraphicRun();
  void ShowOutputTable(int32_t kind);
  // The rows shown, with the run and table titles, at the end of
  // OUTPUT.DAT (current directory); a failed write is reported.
  void AppendTableToFile(const std::string& runTitle, const std::vector<std::string>& rows, const char* title);
  // The settings of the rows a DAC table (kinds 7 and 9) showed to the
  // power supplies, with what was set listed in the table's console.
  void SetDacsFromTable(const std::vector<std::string>& rows, int32_t kind, ConsoleWindow* console);
  void ShowTijk();
  void ShowBeamInfo();
  void CopyTextFile(const char* text);
  void CopyOutputToInput(int32_t kind);
  // Deletes FOR000.DAT, FOR002.DAT and every saved and kept run; a file
  // that is there and stays is named with the reason. True when none stays.
  bool DeleteScratchFiles();
  void RunSequenceEditor();
  void ShowSigmaMatrices();
  void ScaleBrho();
  void RunKeywordEditor();
  void ShowListing();
  void ShowEnvelopes();
  void EditDisplayParameters();
  void ShowSecondOrder(const char* text, int32_t afterRun);
  void ShowEllipsesXXp();
  void ShowEllipsesDlDp();
  void ShowEllipsesXY();
  void SaveRun();
  // After a plot: New Run saves the run the plot showed (shown, or the
  // files as they are without it), New Reference deletes the results and
  // saved runs; either then runs the engine again (a nested plot). A New
  // Reference whose deletes failed runs nothing.
  void RunAfterPlot(int32_t resultFlags, const ShownRun* shown = nullptr);
  void GetDacs();
  void InsertFxyDac();
  void InsertFxyGauss();
  void RunInversion();
  void EditDeck();
  void StartGuiEditor();

  ConsoleWindow* statusWindow = nullptr;  // only while an in-process engine run lasts
  Menu* menuBar = nullptr;                // menu 2001, attached to the window
  SystemMenu* systemMenu = nullptr;       // with the About entry
  HWND windowHandle = nullptr;
  int32_t startDrive = 0;                 // 1 = A, 2 = B, ...
  char startDirectory[40] = {};           // full path with the drive letter
  char for000Path[150] = {};
  char for001Path[150] = {};
  char for002Path[150] = {};
  char for004Path[150] = {};
  char save0Path[150] = {};
  char keep0Path[150] = {};
  int32_t engineMode = kEngineProcess;
  int32_t secondOrderFlag = 0;            // a graphic run was started from the second-order display
  char emptyText[1] = {};                 // the argument text of menu and toolbar commands
  char colourDefault[2] = {};
  char separator[2] = {};                 // the command line's separator, " " or "+"
  char bwDefault[3] = {};
  HWND toolbar = nullptr;
  UINT_PTR dacSocket = ~static_cast<UINT_PTR>(0);  // the DAC server connection (none)
  HMODULE crateLibrary = nullptr;
  int32_t printLineWidth = 1;
  int32_t guiEditor = 0;                  // 1: the deck is edited with ostrel32

private:
  bool ParseStartupParameters();
  void CheckScratchDirectory();

  bool startupRefused = false;
  bool started = false;  // commands wait until the start-up has finished
};
