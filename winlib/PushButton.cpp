/*
 * Binds a push button to an existing dialog item, or creates it as a visible "button" child that
 * the destructor passes to DestroyChild.
 */
#include "PushButton.h"

PushButton::PushButton(int32_t id, Dialog* dialog) : GuiObject(KindPushButton), binding(id, dialog) {}
PushButton::PushButton(int32_t id, Window* parent, int x, int y, int width, int height, const char* text)
    : GuiObject(KindPushButton),
      binding(id, parent, "button", WS_CHILD | WS_VISIBLE, x, y, width, height, text) {}
PushButton::~PushButton() { binding.DestroyChild(); }
