// The editor's one modal dialog (resource 8100): the deck as an owner-drawn
// list with type icons, the command buttons and one button per element
// type. It runs inside its constructor; loading and saving with the two
// backups, drawing, timers, tooltips and the system menu live in
// MainEditorDialog.cpp, the edit commands in MainEditorCommands.cpp.
#pragma once
#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "EditorCommands.h"
#include "EditorPaths.h"
#include "ListBoxView.h"
#include "ModalDialog.h"
#include "ModelLineStore.h"
#include "TextFile.h"

class ColorButton;
class ConsoleWindow;
class ElementDialog;
class InputDialog;
class InputFileLines;
class ListBox;
class RadioButton;
class Window;

// True when the window is wider than 2.2 times 348 pixels.
bool IsLargeDialog(HWND window);

class MainEditorDialog : public ModalDialog {
public:
  MainEditorDialog(int resourceId, Window* owner, const char* commandLine);
  ~MainEditorDialog() override;

  LRESULT OnInitDialog() override;
  LRESULT OnCommand(int32_t id, int32_t code) override;
  LRESULT OnDrawItem(WPARAM wParam, LPARAM lParam) override;
  LRESULT OnMeasureItem(WPARAM wParam, LPARAM lParam) override;
  LRESULT OnSysCommand(int32_t command) override;
  LRESULT OnContextMenu(WPARAM wParam, LPARAM lParam) override;
  LRESULT OnNotify(NMHDR* header) override;
  LRESULT OnTimer(WPARAM id) override;

  // Every road that ends the editor (Exit, the system menu's Close, a
  // WM_CLOSE) takes the tooltips and the focus timer with it.
  void Close() override;
  void LoadFile(const char* path);
  void Quit();
  void CreateTooltips();

  // The edit commands (MainEditorCommands.cpp): every id that OnCommand
  // does not handle itself.
  LRESULT EditCommand(int32_t id, int32_t code);
  // The mode flags as the model has them now (every classification can
  // change them): the Slit button's caption, and with the Zembra flag the
  // caption, the type buttons and the Limits button.
  void FollowModelFlags();
  // The model's flags and display texts from the lines in use, after every
  // command: a flag follows the cards that stand in the deck.
  void RefreshModeFlags();
  void EditLines(int32_t count, const int32_t* indices);
  void EditRawLine(int32_t index);

  // For tests and the commands.
  InputFileLines* Model() const { return model; }
  int32_t LinesInUse() const { return lineCount; }
  const std::string& CurrentName() const { return currentName; }
  const EditorPaths& Paths() const { return paths; }

private:
  void ReadCommand();
  void SaveCommand();
  // The question dialog 5001; true on Yes.
  bool Ask(const char* question);
  void Inform(const char* text);
  void SetStatus(const std::string& text);
  void SetStatusName(const char* format, const std::string& name);
  // The list's item i: the full line (long view) or its display text.
  std::string ItemTextOf(int32_t index);
  // The edit commands' parts (MainEditorCommands.cpp).
  EditorCommands& Commands();
  bool Show(const EditorNotice& notice);  // true when there was one
  LRESULT RunEditCommand(int32_t id, int32_t code);
  void InsertElement(int32_t typeCode);
  void InsertTypedLines();
  void EditSelected();
  void NewDeck();
  void ChangeView(int32_t shortFlag);
  void FillList();
  // Timer 2's work: the Slit and Limits captions, the type buttons of the mode.
  void ShowTypeButtons();
  // Timer 4's: the "Help Information" window on OSTREL.TXT.
  void ShowHelp();
  void ReportWriteFailure(const std::string& path, const std::string& reason);

  ConsoleWindow* helpConsole = nullptr;
  ListBox* list = nullptr;
  InputFileLines* model = nullptr;
  InputDialog* rawLineDialog = nullptr;
  RadioButton* shortButton = nullptr;
  RadioButton* longButton = nullptr;
  RadioButton* beforeButton = nullptr;
  RadioButton* afterButton = nullptr;
  ColorButton* slitButton = nullptr;    // 5006
  ColorButton* limitsButton = nullptr;  // 5050
  int32_t lineCount = 0;
  int32_t shortView = 0;
  int32_t insertBefore = 0;
  // The model's flags as last followed (FollowModelFlags).
  int32_t bendAngleFlag = 0;
  int32_t updateFlag = 0;
  ElementDialog* elementDialog = nullptr;
  std::vector<std::string> copyBuffer;
  HBITMAP icons = nullptr;
  int32_t iconSize = 15;
  int32_t lastKind = 0;
  int32_t zembraFlag = 0;
  std::string currentName;
  HWND owner = nullptr;
  EditorPaths paths;
  std::string givenPrefix;  // the command line as given
  bool pathsFit = false;
  // File lines the loaded model could not hold whole; saving it back over
  // the deck it came from asks first.
  int32_t linesLost = 0;
  // FOR001.DAT as the editor last read or wrote it.
  textfile::FileStamp deckStamp;
  char tipText[128] = {0};
  // The line commands over the model and the list, made at the first one.
  std::unique_ptr<ModelLineStore> lineStore;
  std::unique_ptr<ListBoxView> listView;
  std::unique_ptr<EditorCommands> commands;
};
