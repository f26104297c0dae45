// A message broken into lines that fit a window's width: a long message in a
// console (a failed write's reason behind a long path) would otherwise run
// past the window's right edge, its end out of sight.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

// Breaks the text at blanks into lines of at most `columns` characters; a
// word longer than a line is cut. Lines after the first begin with `indent`
// (counted in the width). Blanks at a break are dropped; a text that fits is
// one line as it stands. Columns below 8 are taken as 8.
std::vector<std::string> WrapToColumns(const std::string& text, size_t columns, const std::string& indent = "  ");
