// Base of every window-library object, and the library's error reporter.
// Portable: no <windows.h> here, because file readers derive from GuiObject.
#pragma once
#include <cstdint>
#include <string>

// What an object is, as named in the caption of its error box.
enum ObjectKind : int32_t {
  KindApplication = 0,
  KindWindow = 1,
  KindMetaDevice = 2,
  KindDialog = 3,
  KindStaticText = 4,
  KindStringEdit = 5,
  KindPushButton = 6,
  KindListBox = 7,
  KindRadioButton = 8,
  KindCheckBox = 9,
  KindScrollBar = 10,
  KindComboBox = 11,
  KindAmpMeter = 12,
  KindRotKnob = 13,
  KindColorButton = 14,
  KindBrush = 15,
  KindPen = 16,
  KindFont = 17,
  KindPrinter = 18,
  KindMemory = 19,
  KindMenu = 20,
  KindMemoryDevice = 21,
};

class GuiObject {
public:
  explicit GuiObject(int32_t kind) : kind(kind) {}
  virtual ~GuiObject() {}
  GuiObject(const GuiObject&) = default;
  GuiObject& operator=(const GuiObject&) = default;

  int32_t kind;
};

// Caption of a kind's error box; "unknown" outside 0..21.
const char* KindCaption(int32_t kind);

// Formats with the wvsprintf conventions (%s %c %d %i %u %x %X %ld %lu %lx,
// flags, width, precision; no floating point) into at most 1023 characters.
// The format is always a fixed text of the program, never outside input.
std::string FormatWindowsText(const char* format, ...)
#if defined(__GNUC__) && !defined(_WIN32)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

// Shows a plain OK message box, no owner, with the object's kind as caption.
// Returns the box's result.
int32_t ReportError(const GuiObject* object, const char* format, ...);

// Test seam: when set, ReportError hands text and caption to the sink
// instead of showing a box, and returns the sink's result.
using ErrorSink = int32_t (*)(const std::string& text, const std::string& caption);
ErrorSink SetErrorSink(ErrorSink sink);
