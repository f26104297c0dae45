// Dialog 8008 "Display Parameters": the five values in edits, fifteen on/off
// pairs (the last, Envelopes, folded into the ray codes on OK).
#pragma once
#include <cstdint>
#include <string>

#include "DisplayChoices.h"
#include "ModalDialog.h"
#include "RadioButton.h"
#include "StringEdit.h"

class DisplayParameters;

class DisplayParametersDialog : public ModalDialog {
public:
  enum { kDialogId = 8008, kFirstEdit = 7101, kEdits = 5 };
  // Runs the dialog to its end.
  DisplayParametersDialog(int dialogId, Window* owner, DisplayParameters* parameters);
  ~DisplayParametersDialog() override;

  LRESULT OnInitDialog() override;
  LRESULT OnCommand(int32_t id, int32_t code) override;
  int32_t GetResult() const { return result; }

  // The edit's text as a value: the previous one when it is no number.
  static float ReadValue(const char* text, float previous);

private:
  void InitEnvelopeChoice();
  std::string EditText(int i) const;
  // False, with the user told and the edit focused, when an amplitude typed
  // is not above 0.
  bool AmplitudesAccepted();
  void ReadBack();
  void SetRayCodes();
  displaychoices::State ReadState();
  void ShowState(const displaychoices::State& state);

  DisplayParameters* parameters;
  HWND ownerHandle;
  int32_t result = 0;
  StringEdit* edits[kEdits] = {};
  std::string shown[kEdits];  // the texts the edits opened with
  RadioButton* onButtons[displaychoices::kPairs] = {};
  RadioButton* offButtons[displaychoices::kPairs] = {};
};
