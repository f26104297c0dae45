/*
 * Joins the scratch directory to each scratch file's name, and upper-cases ASCII text.
 */
#include "ScratchPaths.h"

// The names are appended with no separator, so dir must already end with a backslash.
ScratchPaths BuildScratchPaths(const std::string& dir, const ScratchFileNames& names) {
  ScratchPaths p;
  p.for000 = dir + names.for000;
  p.for001 = dir + names.for001;
  p.for002 = dir + names.for002;
  p.for004 = dir + names.for004;
  p.save0 = dir + names.save0;
  p.keep0 = dir + names.keep0;
  return p;
}

std::string UpperCaseAscii(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}
