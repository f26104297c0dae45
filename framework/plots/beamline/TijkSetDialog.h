// Choice of one set of second-order terms among the lines of DTM.DAT, shown
// sorted; the index returned is the chosen line's own.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ModalDialog.h"

class ListBox;
class PushButton;
class Window;

class TijkSetDialog : public ModalDialog {
public:
  enum { kResource = 8004, kListItem = 203 };

  // Runs the dialog (the constructor returns when it has ended).
  TijkSetDialog(int resourceId, Window* owner, const std::vector<std::string>& texts);
  ~TijkSetDialog() override;

  LRESULT OnInitDialog() override;
  LRESULT OnCommand(int32_t id, int32_t code) override;

  // The chosen text's index in the texts given; -1 when cancelled.
  int32_t GetIndex() const { return index; }

private:
  void TakeSelection();

  HWND ownerHandle = nullptr;
  ListBox* list = nullptr;
  PushButton* okButton = nullptr;
  std::vector<std::string> texts;
  int32_t index = -1;
};
