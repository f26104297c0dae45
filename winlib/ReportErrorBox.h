// The platform's half of ReportError: the box itself.
#pragma once
#include <cstdint>
#include <string>

int32_t ShowErrorBox(const std::string& text, const std::string& caption);
