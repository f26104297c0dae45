/*
 * Gathers what the console tools share around their dialogue: the command line's tail, the folder
 * prefix cut from it, messages broken to the visible width, and the hold after a failed run.
 * CommandTail gives the text that FolderPrefix cleans. HoldIfFailed asks InputIsConsole before it
 * calls WaitForKey, so piped or redirected input never waits for a key.
 */
#include "ToolConsole.h"

#include <ostream>

#include "WrapText.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <termios.h>
#include <unistd.h>
#endif

namespace toolconsole {

namespace {
// FolderPrefix keeps at most this many columns, counted after the quotes are removed, so a
// 45-column folder keeps its first 40 and then loses any blanks at the cut.
const size_t kPrefixColumns = 40;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
}  // namespace

std::string CommandTail(int argc, char** argv) {
#ifdef _WIN32
  (void)argc;
  (void)argv;
  // The program's name ends at its closing quote, or else at the first
  // blank; no escapes in it, as the C runtime takes it.
  const char* line = GetCommandLineA();
  std::string text = line ? line : "";
  size_t i = 0;
  if (!text.empty() && text[0] == '"') {
    size_t close = text.find('"', 1);
    // With no closing quote the whole line is the name, and the tail is empty.
    i = close == std::string::npos ? text.size() : close + 1;
  } else {
    while (i < text.size() && !IsBlank(text[i])) ++i;
  }
  // The tail keeps its leading blanks; FolderPrefix drops them.
  return text.substr(i);
#else
  std::string text;
  // A null argv entry ends the join early.
  for (int i = 1; i < argc && argv[i]; ++i) {
    if (i > 1) text += ' ';
    text += argv[i];
  }
  return text;
#endif
}

std::string ShownMessage(const std::string& text) {
  std::string body = text;
  while (!body.empty() && body.front() == ' ') body.erase(0, 1);
  std::string shown;
  // Each line gets one leading blank, so WrapToColumns gets one column less than kVisibleColumns:
  // 75 plus the blank fills 76.
  for (const std::string& line : WrapToColumns(body, kVisibleColumns - 1, "  ")) shown += " " + line + "\n";
  return shown;
}

std::string FolderPrefix(const std::string& commandTail) {
  size_t first = 0;
  while (first < commandTail.size() && IsBlank(commandTail[first])) ++first;
  std::string text = commandTail.substr(first);
  size_t end = text.size();
  while (end > 0 && (IsBlank(text[end - 1]) || text[end - 1] == '\r' || text[end - 1] == '\n')) --end;
  text.resize(end);
  // Only a pair strips: a lone opening or closing quote stays in the prefix.
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
    text = text.substr(1, text.size() - 2);
    // "K:\MY DIR\\" is how Windows quoting writes K:\MY DIR\ (a backslash
    // before the closing quote is doubled); no folder ends in two.
    if (text.size() >= 2 && text.compare(text.size() - 2, 2, "\\\\") == 0) text.pop_back();
  }
  // The cut comes after quote removal, so quotes never use up any of the 40 columns.
  if (text.size() > kPrefixColumns) text.resize(kPrefixColumns);
  while (!text.empty() && IsBlank(text.back())) text.pop_back();
  return text;
}

bool InputIsConsole() {
#ifdef _WIN32
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
#else
  return isatty(STDIN_FILENO) != 0;
#endif
}

namespace {
void WaitForKey() {
#ifdef _WIN32
  HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  // Keys pressed before the prompt are discarded, so an earlier keystroke cannot close the window
  // at once.
  FlushConsoleInputBuffer(input);
  for (;;) {
    INPUT_RECORD record;
    DWORD read = 0;
    // A failed read ends the wait instead of looping forever.
    if (!ReadConsoleInputA(input, &record, 1, &read) || read == 0) return;
    // Key releases, mouse and focus events are skipped; only a key going down ends the wait.
    if (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown) return;
  }
#else
  termios saved;
  // Input that is no terminal returns without waiting.
  if (tcgetattr(STDIN_FILENO, &saved) != 0) return;
  termios raw = saved;
  // Without canonical mode and echo, and with VMIN 1 and VTIME 0, read returns after one byte, so
  // any key works without Enter.
  raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  tcflush(STDIN_FILENO, TCIFLUSH);
  if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0) {
    char c;
    ssize_t n = read(STDIN_FILENO, &c, 1);
    (void)n;
    // The saved settings are put back, so the terminal behaves as before the prompt.
    tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  }
#endif
}
}  // namespace

int HoldIfFailed(int code, std::ostream& out) {
  // A successful run, or input that is not a console, returns at once without a prompt.
  if (code == kDone || !InputIsConsole()) return code;
  out << " \n Press any key to close this window." << std::flush;
  WaitForKey();
  out << '\n' << std::flush;
  return code;
}

}  // namespace toolconsole
