// The typed command language: keywords from the string table, each paired by
// position with a command id of the dispatcher.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct TypedCommand {
  std::string keyword;
  int32_t id;
};

// The two keyword strings (6300 and 6301) joined and split at '|'; an empty
// entry ends the list.
std::vector<std::string> BuildKeywordList(const std::string& first, const std::string& second);

// The command ids in keyword order (44 of them).
const std::vector<int32_t>& TypedCommandIds();

// Keywords paired with the ids by position; surplus entries of either list
// are dropped.
std::vector<TypedCommand> BuildTypedCommandTable(const std::vector<std::string>& keywords);

// The longest first word that can be a keyword (the word is read into a
// 20-byte field).
constexpr size_t kTypedWordMax = 19;

// The id of the answer's first blank-separated word, compared exactly with
// each keyword in order after upper-casing (the answer is upper-cased as a
// whole before it reaches the dispatcher); 0 when it is no keyword: an empty
// or blank answer, a word that only begins with a keyword, a word longer
// than kTypedWordMax.
int32_t LookupTypedCommand(const std::vector<TypedCommand>& table, const std::string& answer);
