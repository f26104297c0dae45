// The edit commands of the main dialog: Up, Down, Delete, Edit, New,
// Insert, Copy, Paste, the list's double click, Long and Short, Before and
// After, and the type buttons. Ids without a command (2, the Escape key;
// 5100, 5101) do nothing.
#include "MainEditorDialog.h"

LRESULT MainEditorDialog::EditCommand(int32_t id, int32_t code) {
  (void)code;
  switch (id) {
    // Edit commands go here (one case per command id).
    default: return 0;
  }
}

void MainEditorDialog::EditLines(int32_t count, const int32_t* indices) {
  (void)count;
  (void)indices;
}

void MainEditorDialog::EditRawLine(int32_t index) { (void)index; }
