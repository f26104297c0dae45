/*
 * Thin wrappers that send list box messages to the list handle: items are inserted, deleted and
 * replaced by index, and a multi-selection list's selection is set, cleared or read as an index
 * vector.
 */
#include "ListBoxView.h"

void ListBoxView::InsertItem(int32_t index, const std::string& text) {
  SendMessageA(list, LB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.c_str()));
}

void ListBoxView::DeleteItem(int32_t index) { SendMessageA(list, LB_DELETESTRING, static_cast<WPARAM>(index), 0); }

// Delete then insert at the same index, so the new text keeps the item's position.
void ListBoxView::ReplaceItem(int32_t index, const std::string& text) {
  DeleteItem(index);
  InsertItem(index, text);
}

void ListBoxView::Select(int32_t index, bool on) {
  const LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
  if (index < 0 || index >= count) return;  // -1 would mean every item
  SendMessageA(list, LB_SETSEL, on ? TRUE : FALSE, static_cast<LPARAM>(index));
}

// An index of -1 applies FALSE to every item.
void ListBoxView::ClearSelection() { SendMessageA(list, LB_SETSEL, FALSE, -1); }

std::vector<int32_t> ListBoxView::Selection() const {
  // At most kMaxSelection indexes are fetched; selected items beyond that are not returned.
  std::vector<INT> items(kMaxSelection);
  LRESULT n = SendMessageA(list, LB_GETSELITEMS, kMaxSelection, reinterpret_cast<LPARAM>(items.data()));
  // LB_ERR (-1), as a single-selection list answers, gives an empty vector.
  if (n < 0) n = 0;
  std::vector<int32_t> out(items.begin(), items.begin() + n);
  return out;
}
