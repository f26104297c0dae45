// kvdesk_tour SCRATCH: starts KVDESK32.exe from the current folder on the
// scratch directory, as a user would, and walks it through the README's
// first steps, each checked for what the README says it does:
//   the T key opens the "Input" box holding T, and Enter plots the graphic run;
//   a table (OQ), and f in it copies the table to OUTPUT.DAT;
//   QOI after the graphic run asks "Updating FOR001.DAT [Y/N] ?" (n keeps the deck);
//   I (Input > Show Input) runs KEYED32 in its console, which n ends;
//   Run > Standard Kalvion opens the listing, Output > List File opens it
//   again, and its system menu's Font Size asks for the size it shows in;
//   after the standard run a table and QOI answer "Run Graphic Kalvion first.";
//   a word that is no command asks "Unknown command, Help ?" and Yes shows
//   the list of the typed commands, which holds no EXIT line;
//   EXIT asks "Do You really want to quit ?" and Yes ends the program.
// Each key the README says to press needs the keyboard at its window: the
// main window, or the plot while it waits for a key.
// Pictures are taken from outside at two stops, the idle main window and the
// plot: there it prints the stop's name and waits until a file
// "<name>.done" appears in the current folder (at most a minute). Exit code
// 0 when every step did what the README says; a step that did not is named
// on standard error.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "ProgramWindows.h"

namespace {

// The program's interface: window class, captions, texts and numbers.
const char kWindowClass[] = "My Window";
const char kDialogClass[] = "#32770";
const char kMainCaption[] = "Kalvion Framework";
const char kInputCaption[] = "Input";
const char kQuestionCaption[] = "Kalvion";  // the Yes/No question and the help list
const char kInfoCaption[] = "Info";
const char kQuadTableCaption[] = "Quadrupoles, Sextupoles and Solenoids";
const char kQuadFieldsCaption[] = "Quadfields Output->Input";
const char kListingCaption[] = "Kalvion Output";
const char kFontSizeCaption[] = "Enter font size";
const char kUpdateQuestion[] = "Updating FOR001.DAT [Y/N] ?";
const char kKeyedCaption[] = " Kalvion Input Editor (Version I) ";
constexpr int kTextItem = 201, kEditItem = 202, kDrawnOk = 999;
constexpr int kStandardRun = 7010, kListFile = 7039, kFontSize = 7064;

DWORD processId = 0;

bool Fail(const char* step, const std::string& what) {
  std::fprintf(stderr, "kvdesk_tour: %s: %s\n", step, what.c_str());
  return false;
}

HWND Window(const char* caption, int timeoutMs = 30000) {
  return gui::WaitForTop(processId, kWindowClass, caption, timeoutMs);
}
HWND Dialog(const char* caption, int timeoutMs = 10000) {
  return gui::WaitForTop(processId, kDialogClass, caption, timeoutMs);
}

// A visible "My Window" of the program other than the main window and the
// text windows (the beam-line plot carries the run's title).
HWND WaitForPlot(HWND main, int timeoutMs) {
  for (int waited = 0; waited < timeoutMs; waited += 100) {
    if (HWND other = topwindows::Find({processId, kWindowClass, nullptr, main})) {
      const std::string caption = gui::Text(other);
      if (caption != kListingCaption && caption != kQuadTableCaption && caption != kQuadFieldsCaption) return other;
    }
    gui::Pump(100);
  }
  return nullptr;
}

HWND Child(HWND parent, const char* className) {
  struct Search {
    const char* className;
    HWND found;
  } search{className, nullptr};
  EnumChildWindows(
      parent,
      [](HWND child, LPARAM data) -> BOOL {
        auto* s = reinterpret_cast<Search*>(data);
        if (gui::ClassOf(child) != s->className) return TRUE;
        s->found = child;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// A child made after its window shows is waited for.
HWND WaitForChild(HWND parent, const char* className, int timeoutMs = 10000) {
  for (int waited = 0; parent && waited < timeoutMs; waited += 20) {
    if (HWND child = Child(parent, className)) return child;
    gui::Pump(20);
  }
  return nullptr;
}

void Characters(HWND window, const char* text) {
  for (const char* c = text; *c; ++c) PostMessageA(window, WM_CHAR, static_cast<unsigned char>(*c), 1);
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::string FileText(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// Until the window's text holds the part (a console filling), or the time is up.
bool WaitForText(HWND window, const char* part, int timeoutMs) {
  for (int waited = 0; waited < timeoutMs; waited += 50) {
    if (Contains(gui::Text(window), part)) return true;
    gui::Pump(50);
  }
  return false;
}

// The keys the README says to press go to the window that has the
// keyboard: the window must have it (the messages themselves are posted to
// it, so that a slow machine does not lose them).
bool HasKeyboard(const char* step, HWND window) {
  HWND has = GetForegroundWindow();
  if (has == window) return true;
  return Fail(step, "the keys would not reach \"" + gui::Text(window) + "\": the keyboard is with " +
                        (has ? "\"" + gui::Text(has) + "\" (" + gui::ClassOf(has) + ")" : std::string("no window")));
}

// Tells the caller the stop is reached and waits for its picture; the
// window shown keeps the keyboard all the while (under Wine a console's
// window that showed late took it away).
bool Stop(const char* name, HWND shown) {
  std::string done = std::string(name) + ".done";
  DeleteFileA(done.c_str());
  for (int waited = 0; waited < 1500; waited += 100) {  // let the window settle
    if (!HasKeyboard(name, shown)) return false;
    gui::Pump(100);
  }
  std::printf("%s\n", name);
  std::fflush(stdout);
  for (int waited = 0; waited < 60000; waited += 100) {
    if (GetFileAttributesA(done.c_str()) != INVALID_FILE_ATTRIBUTES) {
      DeleteFileA(done.c_str());
      return HasKeyboard(name, shown);
    }
    if (!HasKeyboard(name, shown)) return false;
    gui::Pump(100);
  }
  return Fail(name, "no picture taken");
}

// A typed command as the README says to type it: the key of its first
// letter on the main window (Enter when that letter has no key) opens the
// "Input" box holding that letter; the rest is typed and Enter confirms.
bool Type(const char* step, HWND main, const char* word) {
  const char first = word[0];
  const bool hasKey = std::strchr("ABCDEFGILOPQRST13", first) != nullptr;
  if (!HasKeyboard(step, main)) return false;
  topwindows::PostKey(main, hasKey ? static_cast<WORD>(first) : static_cast<WORD>(VK_RETURN));
  HWND input = Dialog(kInputCaption);
  if (!input) return Fail(step, "no \"Input\" box");
  HWND edit = GetDlgItem(input, kEditItem);
  const std::string opened = hasKey ? std::string(1, first) : std::string();
  if (gui::Text(edit) != opened) return Fail(step, "the \"Input\" box holds \"" + gui::Text(edit) + "\", not \"" + opened + "\"");
  Characters(edit, word + opened.size());
  for (int i = 0; i < 40 && gui::Text(edit) != word; ++i) gui::Pump(25);
  if (gui::Text(edit) != word) return Fail(step, "typed \"" + gui::Text(edit) + "\", not \"" + word + "\"");
  topwindows::PostKey(edit, VK_RETURN);
  if (!gui::WaitGone(input)) return Fail(step, "Enter left the \"Input\" box open");
  return true;
}

// An "Info" box of the text, closed with its OK.
bool Info(const char* step, const char* text) {
  HWND box = Dialog(kInfoCaption);
  if (!box) return Fail(step, std::string("no \"Info\" box saying \"") + text + "\"");
  const std::string said = gui::ItemText(box, kTextItem);
  gui::Click(box, kDrawnOk);
  if (said != text) return Fail(step, "the \"Info\" box says \"" + said + "\", not \"" + text + "\"");
  return gui::WaitGone(box) || Fail(step, "the \"Info\" box stayed");
}

// ---- the README's first steps ---------------------------------------------------

bool GraphicRunPlots(HWND main) {
  const char* step = "the T key, then Enter: a graphic run and its plot";
  if (!Type(step, main, "T")) return false;
  HWND plot = WaitForPlot(main, 60000);
  if (!plot) return Fail(step, "no plot after the graphic run");
  if (!Stop("plot", plot)) return false;
  topwindows::PostKey(plot, VK_SPACE);  // any key ends the display
  return gui::WaitGone(plot) || Fail(step, "a key did not end the plot");
}

bool TableCopiedWithF(HWND main) {
  const char* step = "OQ, then f: the table copied to OUTPUT.DAT";
  const size_t before = Count(FileText("OUTPUT.DAT"), kQuadTableCaption);
  if (!Type(step, main, "OQ")) return false;
  HWND table = Window(kQuadTableCaption);
  HWND edit = WaitForChild(table, "Edit");
  if (!edit) return Fail(step, "no table window");
  // Typed only once the rows stand: the console is filled after it shows.
  if (!WaitForText(edit, "*QUAD*", 10000)) return Fail(step, "the table shows no quadrupole");
  Characters(edit, "f");
  if (!gui::WaitGone(table)) return Fail(step, "f did not end the table");
  const std::string copy = FileText("OUTPUT.DAT");
  if (Count(copy, kQuadTableCaption) != before + 1) return Fail(step, "OUTPUT.DAT did not get the table");
  return true;
}

bool QuadFieldsAskFirst(HWND main) {
  const char* step = "QOI after the graphic run: the update question";
  const std::string deck = FileText("FOR001.DAT");
  if (!Type(step, main, "QOI")) return false;
  HWND console = Window(kQuadFieldsCaption);
  HWND edit = WaitForChild(console, "Edit");
  if (!edit) return Fail(step, "no console of the carried fields");
  if (!WaitForText(edit, kUpdateQuestion, 10000)) return Fail(step, std::string("no question \"") + kUpdateQuestion + "\"");
  Characters(edit, "n");
  if (!gui::WaitGone(console)) return Fail(step, "the answer n did not end the command");
  if (FileText("FOR001.DAT") != deck) return Fail(step, "the answer n changed FOR001.DAT");
  return true;
}

// A line typed into a tool's console as key presses (the console makes
// the characters from them), then Enter: lower case letters only.
void TypeLine(HWND console, const char* line) {
  auto press = [console](UINT key) {
    const LPARAM scan = static_cast<LPARAM>(MapVirtualKeyA(key, MAPVK_VK_TO_VSC)) << 16;
    PostMessageA(console, WM_KEYDOWN, key, scan | 1);
    PostMessageA(console, WM_KEYUP, key, scan | 1 | 0xC0000000);
  };
  for (const char* c = line; *c; ++c) press(LOBYTE(VkKeyScanA(*c)));
  press(VK_RETURN);
}

bool KeywordEditorEndsWithTheKeyboardBack(HWND main) {
  const char* step = "Input > Show Input (typed I): KEYED32 in its console";
  const std::string deck = FileText("FOR001.DAT");
  if (!Type(step, main, "I")) return false;
  HWND console = gui::WaitForTop(0, nullptr, kKeyedCaption, 30000);
  if (!console) return Fail(step, "no console of KEYED32");
  // An empty keyword ends the editing; n to "Updating FOR001.DAT [Y/N] ?".
  gui::Pump(700);
  TypeLine(console, "");
  gui::Pump(700);
  TypeLine(console, "n");
  if (!gui::WaitGone(console, 30000)) return Fail(step, "KEYED32 did not end");
  if (FileText("FOR001.DAT") != deck) return Fail(step, "the answer n changed FOR001.DAT");
  // The next command is typed on the main window at once.
  for (int waited = 0; waited < 10000 && GetForegroundWindow() != main; waited += 100) gui::Pump(100);
  return HasKeyboard(step, main);
}

// A listing window shown with lines; its Font Size asks for the size it
// shows in (Kalvinit.ini's, 6 by default), then it is closed.
bool ListingShown(const char* step, bool askFontSize) {
  HWND listing = Window(kListingCaption, 60000);
  HWND list = WaitForChild(listing, "ListBox");
  if (!list) return Fail(step, "no listing window");
  // The lines are added after the window shows.
  DWORD_PTR lines = 0;
  for (int waited = 0; waited < 10000 && lines < 10; waited += 50) {
    if (!SendMessageTimeoutA(list, LB_GETCOUNT, 0, 0, SMTO_ABORTIFHUNG, 2000, &lines)) lines = 0;
    if (lines < 10) gui::Pump(50);
  }
  if (lines < 10) return Fail(step, "the listing shows " + std::to_string(lines) + " lines");
  if (askFontSize) {
    char stored[16] = "";
    GetPrivateProfileStringA("Vilde", "font_size", "6", stored, sizeof stored, "Kalvinit.ini");
    PostMessageA(listing, WM_SYSCOMMAND, kFontSize, 0);
    HWND ask = Dialog(kFontSizeCaption);
    if (!ask) return Fail(step, "Font Size asked nothing");
    const std::string shown = gui::ItemText(ask, kEditItem);
    gui::Click(ask, IDCANCEL);
    if (shown != stored) return Fail(step, "Font Size offers " + shown + ", not the size " + stored);
    if (!gui::WaitGone(ask)) return Fail(step, "the font size question stayed");
  }
  PostMessageA(listing, WM_SYSCOMMAND, SC_CLOSE, 0);
  return gui::WaitGone(listing) || Fail(step, "the listing window did not close");
}

bool StandardRunThenListFile(HWND main) {
  const char* step = "Run > Standard Kalvion, then Output > List File";
  PostMessageA(main, WM_COMMAND, kStandardRun, 0);
  if (!ListingShown(step, false)) return false;
  PostMessageA(main, WM_COMMAND, kListFile, 0);
  return ListingShown(step, true);
}

bool TablesWantAGraphicRun(HWND main) {
  const char* step = "OQ and QOI after the standard run";
  return Type(step, main, "OQ") && Info(step, "Run Graphic Kalvion first.") && Type(step, main, "QOI") &&
         Info(step, "Run Graphic Kalvion first.");
}

bool UnknownWordOffersTheList(HWND main) {
  const char* step = "a word that is no command";
  if (!Type(step, main, "xyz")) return false;
  HWND question = Dialog(kQuestionCaption);
  if (!question) return Fail(step, "no question");
  if (gui::ItemText(question, kTextItem) != "Unknown command, Help ?")
    return Fail(step, "the question is \"" + gui::ItemText(question, kTextItem) + "\"");
  gui::Click(question, IDYES);
  if (!gui::WaitGone(question)) return Fail(step, "Yes left the question open");
  HWND help = Dialog(kQuestionCaption);
  if (!help) return Fail(step, "Yes showed no list");
  bool listed = false, exitListed = false;
  for (const std::string& line : gui::ChildTexts(help)) {
    if (line == "T     Run Graphic Kalvion") listed = true;
    if (line.compare(0, 4, "EXIT") == 0) exitListed = true;
  }
  gui::Click(help, kDrawnOk);
  if (!listed) return Fail(step, "the list holds no line for T");
  if (exitListed) return Fail(step, "the list holds EXIT, which the README says it leaves out");
  return gui::WaitGone(help) || Fail(step, "the list stayed");
}

bool ExitAsksThenEnds(HWND main, HANDLE process) {
  const char* step = "EXIT";
  if (!Type(step, main, "EXIT")) return false;
  HWND question = Dialog(kQuestionCaption);
  if (!question) return Fail(step, "no question");
  if (gui::ItemText(question, kTextItem) != "Do You really want to quit ?")
    return Fail(step, "the question is \"" + gui::ItemText(question, kTextItem) + "\"");
  gui::Click(question, IDYES);
  DWORD code = 99;
  if (WaitForSingleObject(process, 15000) != WAIT_OBJECT_0) return Fail(step, "Yes did not end the program");
  GetExitCodeProcess(process, &code);
  return code == 0 || Fail(step, "the program ended with code " + std::to_string(code));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return !Fail("usage", "kvdesk_tour SCRATCH_DIRECTORY");
  std::string line = std::string("KVDESK32.exe ") + argv[1] + " COM1: C nC";
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessA("KVDESK32.exe", &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
    return !Fail("start", "KVDESK32.exe did not start");
  processId = pi.dwProcessId;
  HWND main = gui::WaitForTop(processId, kWindowClass, kMainCaption, 20000);
  const bool walked = (main || Fail("start", "no main window")) && Stop("main", main) && GraphicRunPlots(main) &&
                      TableCopiedWithF(main) && QuadFieldsAskFirst(main) && KeywordEditorEndsWithTheKeyboardBack(main) && StandardRunThenListFile(main) &&
                      TablesWantAGraphicRun(main) && UnknownWordOffersTheList(main) &&
                      ExitAsksThenEnds(main, pi.hProcess);
  if (WaitForSingleObject(pi.hProcess, 0) != WAIT_OBJECT_0) TerminateProcess(pi.hProcess, 99);
  WaitForSingleObject(pi.hProcess, 5000);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return walked ? 0 : 1;
}
