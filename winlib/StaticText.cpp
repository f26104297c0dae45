/*
 * Binds a static text to a dialog item, or creates a visible "static" child that nothing here
 * destroys.
 */
#include "StaticText.h"

StaticText::StaticText(int32_t id, Dialog* dialog) : GuiObject(KindStaticText), binding(id, dialog) {}
StaticText::StaticText(int32_t id, Window* parent, int x, int y, int width, int height, const char* text)
    : GuiObject(KindStaticText),
      binding(id, parent, "static", WS_CHILD | WS_VISIBLE, x, y, width, height, text) {}
