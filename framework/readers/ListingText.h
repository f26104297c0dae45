// The listing window's text rules, portable: how a file becomes list items,
// when the loader pauses, and the clipboard's text.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// After this many items the loader pauses once, so the first screenful
// shows while the rest of a long file is added.
constexpr int32_t kListingFirstScreen = 60;

// One item per line of a file's text (as textfile::ReadText gives it, with
// LF line ends): a text that ends with a line
// break gives a last, empty item, an empty text one empty item. Lines are
// kept whole, however long.
std::vector<std::string> ListingLinesOf(const std::string& text);

// Every item followed by CR LF.
std::string ListingClipboardText(const std::vector<std::string>& items);
