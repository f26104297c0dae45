/*
 * Runs in a program with no accelerator resource and checks that the message loop then translates
 * and dispatches every key itself.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Application.h"
#include "Window.h"
#include "WinTestMain.h"

namespace {

class KeyWindow : public Window {
public:
  KeyWindow() : Window(SW_SHOWNORMAL, "Keys", 0, 0, 200, 100, nullptr, nullptr, WS_OVERLAPPEDWINDOW) {}
  LRESULT OnKeyDown(int32_t key) override {
    keys.push_back(key);
    return 0;
  }
  LRESULT OnChar(int32_t code) override {
    chars.push_back(code);
    return 0;
  }
  LRESULT OnCommand(int32_t id) override {
    commands.push_back(id);
    return 0;
  }
  std::vector<int> keys, chars, commands;
};

TEST(MessageLoop, WithoutAcceleratorResourceEveryKeyIsTranslatedAndDispatched) {
  // A non-null table here would mean the resource was linked in, and the rest of the test would
  // prove nothing.
  EXPECT_EQ(GetAccelerators(), nullptr);
  KeyWindow w;
  PostMessageA(w.GetHwnd(), WM_KEYDOWN, VK_RETURN, 0x001C0001);
  PostMessageA(w.GetHwnd(), WM_KEYDOWN, 'Q', 0x00100001);
  PostQuitMessage(0);
  EXPECT_EQ(TestApplication()->MessageLoop(), 0);
  EXPECT_EQ(w.keys, (std::vector<int>{VK_RETURN, 'Q'}));
  EXPECT_EQ(w.chars.size(), 2u);  // TranslateMessage made characters of both
  // Without a table, neither Enter nor Q may turn into a command.
  EXPECT_TRUE(w.commands.empty());
}

}  // namespace
