// The main dialog's list box as the line commands see it: items inserted,
// deleted and replaced at an index, and its multiple selection.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "EditorCommands.h"

class ListBoxView : public EditorListView {
public:
  enum : int32_t { kMaxSelection = 1000 };
  explicit ListBoxView(HWND list) : list(list) {}

  void InsertItem(int32_t index, const std::string& text) override;
  void DeleteItem(int32_t index) override;
  void ReplaceItem(int32_t index, const std::string& text) override;
  void Select(int32_t index, bool on) override;
  void ClearSelection() override;

  // The selected indices, ascending, at most kMaxSelection.
  std::vector<int32_t> Selection() const;

private:
  HWND list;
};
