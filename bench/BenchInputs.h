// The inputs of the benchmarks, generated so that every run measures the
// same work: decks for the keyword editor's reader and for the engine, the
// plot's display parameters, and the engine's own result files (a listing,
// a graphic run's records, second-order records). Portable: the native
// benchmarks and the Win32 timing program make them the same way.
#pragma once
#include <string>

namespace benchinputs {

// A deck of `cards` cards as the keyword editor reads it (title, indicator,
// beam card, then quadrupoles, drifts and bends with labels and comments).
// It stays inside the editor's tables for up to 999 cards.
std::string CardDeck(int cards);

// The FODO line: a beam card, then `cells` cells of focusing quadrupole,
// drift, defocusing quadrupole and drift, every card written out (4 * cells
// + 1 elements). With secondOrder a '17.' card asks for second order.
// Every cell is 1.6 m long.
std::string FodoDeck(int cells, bool secondOrder);
// The plot title the framework takes from FodoDeck's first line.
std::string FodoTitle(int cells);
double FodoLength(int cells);

// FOR004.DAT showing z from zmin to zmax, envelopes and dispersions.
std::string DisplayParameters(double zmin, double zmax);

// The file's bytes as they are; empty when it cannot be read.
std::string ReadFile(const std::string& path);
// Writes text as it is (the generators already end lines with CR LF);
// false when the file cannot be written.
bool WriteFile(const std::string& path, const std::string& text);
bool MakeFolder(const std::string& path);
// path + separator + name.
std::string Join(const std::string& folder, const std::string& name);

// Runs the engine stand-in in folder on the deck text (mode 0 graphic,
// 1 standard); false with *why when the run did not end well.
bool RunEngine(const std::string& folder, const std::string& deck, int mode, std::string* why);

// A standard run's listing of exactly `lines` lines (CR LF) in
// folder/FOR002.DAT, next to the deck it came from: the engine's listing
// of a FODO line in one repeat block (so nearly every line is an element
// block of the plot section), cut after `lines` lines.
bool MakeListing(const std::string& folder, int lines, std::string* why);

}  // namespace benchinputs
