// The input dialog of one element card: the card split into sign, type
// code, vary digits, parameters and label, shown in the dialog resource that
// fits the type, every parameter labelled; a help page for the I/O, units
// and special-parameter cards. The constructor runs the dialog; the caller
// then asks GetResult and ComposeLine and deletes the object.
#pragma once
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ElementCard.h"
#include "ModalDialog.h"

class ConsoleWindow;
class StaticText;
class StringEdit;

class ElementDialog : public ModalDialog {
public:
  // An empty line opens the message dialog 5003 as the dialog of a type
  // that has none.
  // The judge (when given) tells why the card composed at OK would not be
  // taken where it goes, or nothing: the dialog then stays open with the
  // reason, what was typed kept.
  using Judge = std::function<std::string(const std::string& composed)>;
  ElementDialog(int resourceId, Dialog* owner, const char* line, const char* caption, int32_t updateFlag,
                int32_t bendAngleFlag, int32_t zembraFlag, int32_t elstatQuadFlag, int32_t elstatPrismFlag,
                Judge judge = nullptr);
  ~ElementDialog() override;

  int32_t GetResult() const { return result; }
  // The card from the fields read back at OK.
  const char* ComposeLine();

  LRESULT OnInitDialog() override;
  LRESULT OnCommand(int32_t id, int32_t code) override;
  LRESULT Paint(HWND dialog, PAINTSTRUCT* paint) override;
  LRESULT OnRButtonDown(POINT* point) override;
  LRESULT OnLButtonDown(POINT* point) override;
  void FillHelpWindow(int32_t code, int32_t zembra);

  // The help console opened from this dialog, or null (for tests).
  ConsoleWindow* HelpConsole() const { return helpConsole; }

private:
  bool HasHelpPage() const;
  ElementFields ReadFields() const;
  int32_t IconCell() const;

  HWND ownerHandle = nullptr;
  std::string caption;
  int32_t updateFlag, bendAngleFlag, zembraFlag, elstatQuadFlag, elstatPrismFlag;
  ConsoleWindow* helpConsole = nullptr;
  ElementCard card;
  ElementFields shown;   // as the dialog opened
  ElementFields edited;  // as it was closed with OK
  std::string line;  // the card as passed in, later the composed card
  StaticText* note = nullptr;
  StringEdit* signEdit = nullptr;
  StaticText* codeText = nullptr;
  StringEdit* varyEdit = nullptr;
  std::vector<StringEdit*> parameterEdits;    // index 0 is parameter 1; null where the resource lacks it
  std::vector<StaticText*> parameterLabels;
  StringEdit* labelEdit = nullptr;
  Judge judge;
  int32_t result = 0;
};
