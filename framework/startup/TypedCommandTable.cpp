/*
 * Builds the typed command language and looks answers up in it. BuildKeywordList splits the two
 * joined keyword strings. BuildTypedCommandTable pairs those keywords by position with the fixed
 * id list from TypedCommandIds. LookupTypedCommand upper-cases the answer's first word and
 * compares it exactly with each keyword in table order.
 */
#include "TypedCommandTable.h"

#include "res/FrameworkIds.h"

std::vector<std::string> BuildKeywordList(const std::string& first, const std::string& second) {
  // Joining before splitting lets an entry run across both strings: "A|B" and "C|" give A and BC.
  std::string joined = first + second;
  std::vector<std::string> keywords;
  size_t start = 0;
  while (start <= joined.size()) {
    size_t bar = joined.find('|', start);
    std::string entry = joined.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
    // An empty entry stops the list, not just the entry. It comes from "||", from a leading bar,
    // or from the end after a final bar. So "A|B|"+"C|" ends cleanly after C, and "|A|" gives no
    // keywords.
    if (entry.empty()) break;
    keywords.push_back(entry);
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  return keywords;
}

const std::vector<int32_t>& TypedCommandIds() {
  // Position is meaning here: the i-th id belongs to the i-th keyword. CMD_EDIT_FILE appears
  // twice, so two keywords reach the same command.
  static const std::vector<int32_t> ids = {
      CMD_EXIT,            CMD_GRAPHIC_RUN,      CMD_STANDARD_RUN,    CMD_REDRAW,
      CMD_TIJK,            CMD_EDIT_FILE,        CMD_COPY_FILE,       CMD_DELETE_FILE,
      CMD_DELETE_SCRATCH,  CMD_TABLE_QUADS,      CMD_TABLE_BEAMLINE,  CMD_TABLE_BENDS,
      CMD_TABLE_BEAM,      CMD_TABLE_FITS,       CMD_TABLE_SHIFTS,    CMD_TABLE_ELEMENTS,
      CMD_TABLE_QUAD_DACS, CMD_TABLE_QUAD_AMPS,  CMD_TABLE_BEND_DACS, CMD_TABLE_BEND_AMPS,
      CMD_QUADS_OUT_IN,    CMD_BEAM_OUT_IN,      CMD_LENGTHS_OUT_IN,  CMD_SEQUENCE_EDITOR,
      CMD_SIGMA,           CMD_LISTING,          CMD_BRHO_SCALING,    CMD_KEYWORD_EDITOR,
      CMD_BEAM_INFO,       CMD_DISPLAY_PARAMETERS, CMD_PRINT_FILE,    CMD_PRINTER_SETUP,
      CMD_ABOUT,           CMD_SECOND_ORDER,     CMD_ELLIPSES_XXP,    CMD_EDIT_FILE,
      CMD_SAVE_RUN,        CMD_GET_DACS,         CMD_ENGINE_EXE,      CMD_ENGINE_DLL,
      CMD_ENGINE_EXE_TYPED, CMD_ENGINE_DLL_TYPED, CMD_FXY_DAC,        CMD_LINE_WIDTH,
  };
  return ids;
}

std::vector<TypedCommand> BuildTypedCommandTable(const std::vector<std::string>& keywords) {
  const std::vector<int32_t>& ids = TypedCommandIds();
  std::vector<TypedCommand> table;
  for (size_t i = 0; i < keywords.size() && i < ids.size(); ++i) table.push_back({keywords[i], ids[i]});
  return table;
}

namespace {
// The blanks of the C library's "%s": it skips and stops at these.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
}  // namespace

int32_t LookupTypedCommand(const std::vector<TypedCommand>& table, const std::string& answer) {
  size_t i = 0;
  while (i < answer.size() && IsBlank(answer[i])) ++i;
  size_t end = i;
  while (end < answer.size() && !IsBlank(answer[end])) ++end;
  // An empty or all-blank answer gives 0. So does a first word longer than kTypedWordMax, even
  // when its start matches a keyword.
  if (end == i || end - i > kTypedWordMax) return 0;
  std::string word = answer.substr(i, end - i);
  // Only ASCII a..z are changed, so the result does not depend on the locale.
  for (char& c : word)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  for (const TypedCommand& command : table)
    if (command.keyword == word) return command.id;
  return 0;
}
