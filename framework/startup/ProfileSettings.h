// The framework's keys of the initialisation file Kalvinit.ini (named without
// a directory, so Windows keeps it in the Windows directory).
#pragma once
#include <cstdint>
#include <string>

extern const char kProfileFile[];        // "Kalvinit.ini"
extern const char kEditorSection[];      // "Editor"
extern const char kGuiKey[];             // "Gui", default "NO"
extern const char kPrintingSection[];    // "Printing"
extern const char kLineWidthKey[];       // "line_width", default "1"
extern const char kVildeSection[];       // "Vilde": the listing window
extern const char kFontSizeKey[];        // "font_size", default "6"
extern const char kFontSizeDefault[];
extern const char kGuiDefault[];
extern const char kLineWidthDefault[];
constexpr int kGuiBuffer = 20;           // bytes the values are read into
constexpr int kLineWidthBuffer = 10;
constexpr int kFontSizeBuffer = 10;

// Only a first character 'Y' selects the graphical editor (YES and Y do,
// yes does not).
bool GuiEditorFromProfile(const std::string& value);

// The value's leading decimal number (blanks, an optional sign, digits);
// 0 when it has none.
int32_t LineWidthFromProfile(const std::string& value);

// The listing window's font height: the same leading decimal number.
int32_t FontSizeFromProfile(const std::string& value);

// A font size as typed or stored: a whole number alone (blanks around it
// and a sign allowed). False for any other text ("abc", "12pt", "1.5"),
// which is no size, though FontSizeFromProfile would read it as one.
bool FontSizeFromText(const std::string& text, int32_t* size);

// The font heights the listing shows: 0 (the face's own height) and 4 to 72.
// A larger one leaves every line taller than the window (a blank page), a
// smaller or negative one no readable line.
constexpr int32_t kSmallestListingFont = 4, kLargestListingFont = 72;
constexpr int32_t kDefaultListingFont = 6;  // kFontSizeDefault
bool ListingShowsFontSize(int32_t size);

// Whether a settings file's bytes after a write of section/key=value (a null
// value removes the key, a null key the section) hold what the file held before with that one change
// (names in any case, blanks around names and values, blank lines and the
// order of lines as the profile writers keep them). False when the file
// lost or changed anything else: a write the disk took only in part. A file
// in UTF-16 is not read and taken as written.
bool ProfileHoldsWrite(const std::string& before, const std::string& after, const char* section, const char* key,
                       const char* value);

// What the commands 111 and 112 write.
const char* GuiProfileValue(bool guiEditor);
