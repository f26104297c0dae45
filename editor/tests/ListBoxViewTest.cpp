// The list box side of the line commands, on a real list box with the
// main dialog's extended multiple selection.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ListBoxView.h"

namespace {

// Exercises ListBoxView on a real hidden list box that each test creates with extended and
// multiple selection, checking inserts, replacements, deletes and the selection the view reports.
// SetUp makes the window and TearDown destroys it, so every test starts with an empty list. Items
// reads the strings straight from the control with list box messages, not through the view, so
// each view call is checked against what the control really holds.
class ListBoxViewTest : public ::testing::Test {
protected:
  void SetUp() override {
    list = CreateWindowA("listbox", "", WS_POPUP | LBS_EXTENDEDSEL | LBS_MULTIPLESEL | LBS_HASSTRINGS, 0, 0, 200,
                         200, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_TRUE(list);
  }
  void TearDown() override { DestroyWindow(list); }
  std::vector<std::string> Items() const {
    std::vector<std::string> out;
    const LRESULT n = SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
      char text[256] = "";
      SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      out.push_back(text);
    }
    return out;
  }
  HWND list = nullptr;
};

TEST_F(ListBoxViewTest, ItemsAndSelection) {
  ListBoxView view(list);
  for (int i = 0; i < 5; ++i) view.InsertItem(i, "L" + std::to_string(i));
  view.InsertItem(2, "new");
  EXPECT_EQ(Items(), (std::vector<std::string>{"L0", "L1", "new", "L2", "L3", "L4"}));
  view.Select(4, true);
  view.Select(1, true);
  view.Select(6, true);   // past the end: not every item
  view.Select(-1, true);  // nor this
  // Selection comes back in ascending index order, not the order of selecting: 4 was selected
  // before 1, yet the result is {1, 4}.
  EXPECT_EQ(view.Selection(), (std::vector<int32_t>{1, 4}));
  view.ReplaceItem(4, "L3'");
  EXPECT_EQ(Items()[4], "L3'");
  EXPECT_EQ(view.Selection(), std::vector<int32_t>{1}) << "a replaced item is a new one";
  view.DeleteItem(0);
  EXPECT_EQ(view.Selection(), std::vector<int32_t>{0}) << "the selection moves with its item";
  view.Select(3, true);
  view.Select(0, false);
  EXPECT_EQ(view.Selection(), std::vector<int32_t>{3});
  view.ClearSelection();
  EXPECT_TRUE(view.Selection().empty());
}

}  // namespace
