/*
 * Checks the kind captions and how ReportError formats its text and hands it to a replaceable
 * error sink. Capture stands in as the sink: it keeps the last text and caption in globals and
 * returns 1. Each test installs it with SetErrorSink and puts the previous sink back at the end,
 * so later tests see the sink they expect.
 */
#include <gtest/gtest.h>

#include "GuiObject.h"

namespace {

std::string gText, gCaption;
int32_t Capture(const std::string& text, const std::string& caption) {
  gText = text;
  gCaption = caption;
  return 1;
}

TEST(ObjectKind, CaptionsOfEveryKind) {
  // Kinds 0 to 21 each have a name; 22, 33, 100 and -1 all fall through to "unknown".
  struct Case { int32_t kind; const char* caption; } cases[] = {
      {0, "application"}, {1, "window"}, {2, "metadev"}, {3, "dialog"}, {4, "static text"},
      {5, "string edit"}, {6, "pushbutton"}, {7, "listbox"}, {8, "radiobutton"},
      {9, "checkbox"}, {10, "scrollbar"}, {11, "combobox"}, {12, "ampmeter"},
      {13, "rotknob"}, {14, "colorbutton"}, {15, "brush"}, {16, "pen"}, {17, "font"},
      {18, "printer"}, {19, "memory"}, {20, "menu"}, {21, "memory device"},
      {22, "unknown"}, {33, "unknown"}, {100, "unknown"}, {-1, "unknown"},
  };
  for (const auto& c : cases) EXPECT_STREQ(KindCaption(c.kind), c.caption) << c.kind;
}

TEST(ReportError, FormatsAndUsesTheKindCaption) {
  ErrorSink old = SetErrorSink(Capture);
  GuiObject reader(33);
  // The 1 that ReportError returns is the value Capture returned.
  EXPECT_EQ(ReportError(&reader, "cannot open %s (%d)", "FOR002.DAT", 2), 1);
  EXPECT_EQ(gText, "cannot open FOR002.DAT (2)");
  EXPECT_EQ(gCaption, "unknown");
  GuiObject font(KindFont);
  ReportError(&font, "bad");
  EXPECT_EQ(gCaption, "font");
  SetErrorSink(old);
}

TEST(ReportError, LongTextIsCutByTheBuffer) {
  ErrorSink old = SetErrorSink(Capture);
  GuiObject window(KindWindow);
  // 3000 characters go in and 1023 arrive at the sink.
  std::string longText(3000, 'x');
  ReportError(&window, "%s", longText.c_str());
  EXPECT_EQ(gText.size(), 1023u);
  SetErrorSink(old);
}

}  // namespace
