#include "ProfileSettings.h"

const char kProfileFile[] = "Kalvinit.ini";
const char kEditorSection[] = "Editor";
const char kGuiKey[] = "Gui";
const char kPrintingSection[] = "Printing";
const char kLineWidthKey[] = "line_width";
const char kVildeSection[] = "Vilde";
const char kFontSizeKey[] = "font_size";
const char kFontSizeDefault[] = "6";
const char kGuiDefault[] = "NO";
const char kLineWidthDefault[] = "1";

bool GuiEditorFromProfile(const std::string& value) { return !value.empty() && value[0] == 'Y'; }

int32_t LineWidthFromProfile(const std::string& value) {
  size_t i = 0;
  while (i < value.size() && (value[i] == ' ' || value[i] == '\t')) ++i;
  bool negative = false;
  if (i < value.size() && (value[i] == '+' || value[i] == '-')) negative = value[i++] == '-';
  int64_t n = 0;
  // The buffer holds at most 9 characters, but the value may come from
  // anywhere: stop before it leaves the 32-bit range.
  for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i) {
    n = n * 10 + (value[i] - '0');
    if (n > INT32_MAX) {
      n = INT32_MAX;
      break;
    }
  }
  return static_cast<int32_t>(negative ? -n : n);
}

int32_t FontSizeFromProfile(const std::string& value) { return LineWidthFromProfile(value); }

bool FontSizeFromText(const std::string& text, int32_t* size) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return false;
  const size_t last = text.find_last_not_of(" \t");
  size_t i = first;
  if (text[i] == '+' || text[i] == '-') ++i;
  if (i > last) return false;
  for (size_t k = i; k <= last; ++k)
    if (text[k] < '0' || text[k] > '9') return false;
  if (size) *size = LineWidthFromProfile(text);
  return true;
}

bool ListingShowsFontSize(int32_t size) {
  return size == 0 || (size >= kSmallestListingFont && size <= kLargestListingFont);
}

const char* GuiProfileValue(bool guiEditor) { return guiEditor ? "YES" : "NO"; }
