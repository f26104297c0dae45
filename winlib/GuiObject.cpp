/*
 * Maps object kinds to error-box captions and formats message text. ReportError formats the text,
 * takes the caption from the object's kind, and passes both to the installed sink, or to
 * ShowErrorBox when no sink is set.
 */
#include "GuiObject.h"

#include <cstdarg>
#include <cstdio>

#include "ReportErrorBox.h"

namespace {
// Indexed by ObjectKind, so the 22 entries must keep the enum's order from 0 to 21.
const char* const kCaptions[] = {
    "application", "window",      "metadev",     "dialog",     "static text", "string edit",
    "pushbutton",  "listbox",     "radiobutton", "checkbox",   "scrollbar",   "combobox",
    "ampmeter",    "rotknob",     "colorbutton", "brush",      "pen",         "font",
    "printer",     "memory",      "menu",        "memory device"};

ErrorSink gSink = nullptr;

constexpr size_t kTextBuffer = 1024;   // the formatter's buffer
constexpr size_t kCaptionBuffer = 52;  // the caption's buffer

std::string FormatV(const char* format, va_list args) {
  char buffer[kTextBuffer];
  // vsnprintf writes at most 1023 characters plus the NUL and cuts longer output; a negative
  // result gives an empty string.
  int n = std::vsnprintf(buffer, sizeof buffer, format ? format : "", args);
  if (n < 0) buffer[0] = '\0';
  return buffer;
}
}  // namespace

const char* KindCaption(int32_t kind) {
  if (kind < 0 || kind >= static_cast<int32_t>(sizeof kCaptions / sizeof kCaptions[0])) return "unknown";
  return kCaptions[kind];
}

std::string FormatWindowsText(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = FormatV(format, args);
  va_end(args);
  return text;
}

ErrorSink SetErrorSink(ErrorSink sink) {
  ErrorSink old = gSink;
  gSink = sink;
  return old;
}

int32_t ReportError(const GuiObject* object, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = FormatV(format, args);
  va_end(args);
  // A null object maps to -1 and so to "unknown"; a caption is cut to 51 characters.
  std::string caption = KindCaption(object ? object->kind : -1);
  if (caption.size() >= kCaptionBuffer) caption.resize(kCaptionBuffer - 1);
  if (gSink) return gSink(text, caption);
  return ShowErrorBox(text, caption);
}
