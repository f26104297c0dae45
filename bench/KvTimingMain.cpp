// kvtiming: the figures that need windows, taken under Wine by driving the
// real KVDESK32.exe from outside as a user would (start it, type T, look at
// the plot, open the listing), each beside a bare baseline started in the
// same Wine session and measured the same way (kvbare.exe, or the engine
// library called directly). Medians of several runs; program and baseline
// runs alternate, so a change of load on the machine falls on both.
//   kvtiming [--runs=N] [--only=start,run,repaint,listing] [--rows=FILE] [--smoke]
// --smoke: small inputs and one run of each, to see that it all still works.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "BenchInputs.h"
#include "BenchRow.h"
#include "KlvRun.h"
#include "OutsideWindow.h"
#include "StartedProgram.h"

namespace {

using benchrow::Count;
using benchrow::Median;
using benchrow::Milliseconds;
using outside::Now;

// The framework's command numbers and window texts (its interface).
constexpr int kCommandEngineLibrary = 7047;
// These are the command ids posted as WM_COMMAND to the main window; kQuitYes is the button
// clicked in the quit question.
constexpr int kCommandListing = 7039;
constexpr int kQuitYes = 6;
// WaitForTop matches this class and these captions to find the framework's windows.
const char kWindowClass[] = "My Window";
const char kMainCaption[] = "Kalvion Framework";
const char kListingCaption[] = "Kalvion Output";
// GraphicRun waits for a top window with this caption after T on the sample deck.
const char kSampleTitle[] = " Stand-in sample: transfer line to a target waist";

// The defaults are 7 runs and all parts. An empty `only` selects every part, and an empty `rows`
// writes no row file.
struct Options {
  int runs = 7;
  bool smoke = false;
  std::string rows, only;
};

Options gOptions;
std::string gBin;  // this program's folder, with its backslash
std::vector<benchrow::Row> gRows;
// Fail sets this flag, and main returns 1 at the end if it is set.
bool gFailed = false;

std::string Beside(const char* name) { return gBin + name; }

// Both strings are wrapped in commas so only whole names match: "--only=start,run" becomes
// ",start,run," and contains ",run,".
bool Wanted(const char* part) {
  if (gOptions.only.empty()) return true;
  return ("," + gOptions.only + ",").find(std::string(",") + part + ",") != std::string::npos;
}

void Note(const std::string& text) {
  std::fprintf(stderr, "kvtiming: %s\n", text.c_str());
  std::fflush(stderr);
}

// Callers write `return Fail(...)`, so the current part stops without adding its row while the
// other parts still run.
void Fail(const std::string& text) {
  Note("FAILED: " + text);
  gFailed = true;
}

// An empty baseName gives "-" for both baseline and ratio; otherwise the baseline reads "name:
// figure" and the ratio is now divided by base.
void AddRow(int order, const std::string& what, double now, const std::string& baseName, double base,
            const std::string& goal, const std::string& detail) {
  benchrow::Row r;
  r.order = order;
  r.what = what;
  r.now = Milliseconds(now);
  r.baseline = baseName.empty() ? "-" : baseName + ": " + Milliseconds(base);
  r.ratio = baseName.empty() ? "-" : benchrow::Ratio(now, base);
  r.goal = goal;
  r.detail = detail;
  gRows.push_back(r);
}

// A pause of 0 to 120 ms before a timed repaint or click, so that it falls
// at any moment of a program that pumps its messages only now and then, as
// a user's would (back to back, each would come right after a pump).
void RandomPause() {
  // A linear congruential step with a fixed seed, so every run of the program uses the same
  // sequence of pauses; bits 16 and up, taken mod 120, give 0 to 119 ms.
  static unsigned state = 12345;
  state = state * 1103515245u + 12345u;
  Sleep((state >> 16) % 120);
}

// A repaint of the program's window and one of the baseline's, each after
// its pause; false when either was not answered in time.
bool TimeRepaints(HWND program, HWND bare, int timeoutMs, outside::Repaint* r, outside::Repaint* s) {
  RandomPause();
  *r = outside::TimeRepaint(program, timeoutMs);
  RandomPause();
  *s = outside::TimeRepaint(bare, timeoutMs);
  return r->ok && s->ok;
}

// One run gives "median of 1 run" and seven give "median of 7 runs".
std::string Runs(size_t n) { return "median of " + std::to_string(n) + (n == 1 ? " run" : " runs"); }

// --- KVDESK32 as the user starts it -------------------------------------------

class Desk {
public:
  // When the Desk goes out of scope, the destructor's Quit closes the program or kills it.
  explicit Desk(const std::string& scratch)
      : program(Beside("KVDESK32.exe"), scratch + " COM1: C nC", scratch) {}
  ~Desk() { Quit(); }

  // The main window shown, painted and its loop answering.
  bool WaitMain(int timeoutMs) {
    // When the process did not start, main stays null, and Quit then goes straight to Kill.
    if (!program.Started()) return false;
    main = outside::WaitForTop(program.Id(), kWindowClass, kMainCaption, timeoutMs);
    return main && outside::PaintNow(main, timeoutMs);
  }

  // The menu's "Use 32-bit-DLL": graphic runs in-process.
  void UseEngineLibrary() { PostMessageA(main, WM_COMMAND, kCommandEngineLibrary, 0); }

  // Types T and confirms the "Input" dialog's "T"; returns the plot once it
  // is painted, with the time from the confirmation.
  HWND GraphicRun(const std::string& title, int timeoutMs, double* ms) {
    outside::PostKey(main, 'T');
    // The wait for the dialog is not timed; the clock starts at the OK click.
    HWND input = outside::WaitForTop(program.Id(), "#32770", "Input", 10000);
    if (!input) return nullptr;
    const double t0 = Now();
    outside::Click(input, IDOK);
    HWND plot = outside::WaitForTop(program.Id(), kWindowClass, title.c_str(), timeoutMs);
    if (!plot || !outside::PaintNow(plot, timeoutMs)) return nullptr;
    *ms = Now() - t0;
    return plot;
  }

  // Any key ends the plot's wait.
  bool EndPlot(HWND plot) {
    outside::PostKey(plot, VK_ESCAPE);
    return outside::WaitGone(plot, 20000);
  }

  void Quit() {
    // First a polite WM_CLOSE, then Yes to the confirmation box, then up to 10 s to end. With no
    // main window, or when it does not end, the process is killed.
    if (!program.Running()) return;
    if (main) {
      PostMessageA(main, WM_CLOSE, 0, 0);
      if (HWND question = outside::WaitForTop(program.Id(), "#32770", "Kalvion", 5000))
        outside::Click(question, kQuitYes);
      if (program.WaitEnded(10000)) return;
    }
    program.Kill();
  }

  StartedProgram program;
  HWND main = nullptr;
};

// kvbare.exe with its window shown and painted.
class Bare {
public:
  Bare(const std::string& arguments, const std::string& directory)
      : program(Beside("kvbare.exe"), arguments, directory) {}
  bool Wait(int timeoutMs) {
    // This class and caption are the ones kvbare.exe registers and creates.
    window = program.Started() ? outside::WaitForTop(program.Id(), "BareWindow", "Bare Window", timeoutMs) : nullptr;
    return window && outside::PaintNow(window, timeoutMs);
  }
  void Close() {
    if (window) PostMessageA(window, WM_CLOSE, 0, 0);
    // The program is killed if it has not ended 5 s after WM_CLOSE.
    if (!program.WaitEnded(5000)) program.Kill();
  }
  StartedProgram program;
  HWND window = nullptr;
};

// --- the rows -------------------------------------------------------------------

struct Folders {
  // Each part gets its own folder under the work folder, with its own input files.
  std::string start, sample, engine, fodo, listing;
};

void StartRow(const Folders& f) {
  std::vector<double> desk, bare;
  // Each run starts a fresh KVDESK32 and then a fresh kvbare.
  for (int i = 0; i < gOptions.runs; ++i) {
    Note("start, run " + std::to_string(i + 1) + " of " + std::to_string(gOptions.runs));
    {
      const double t0 = Now();
      Desk d(f.start);
      // t0 is taken before the Desk starts, and the block ends after push_back, so quitting falls
      // outside the timed span.
      if (!d.WaitMain(60000)) return Fail("KVDESK32 showed no idle main window");
      desk.push_back(Now() - t0);
    }
    {
      const double t0 = Now();
      Bare b("", f.start);
      if (!b.Wait(60000)) return Fail("kvbare showed no window");
      bare.push_back(Now() - t0);
      // Closing the bare window comes after its time is recorded.
      b.Close();
    }
  }
  AddRow(5, "KVDESK32 start to an idle main window", Median(desk), "a minimal Win32 window program", Median(bare),
         "at most 1.2x",
         "process start to the main window shown, painted (with its toolbar) and answering; " + Runs(desk.size()));
}

// The in-process graphic run on the sample deck, and the plot answering a
// repaint or a click while it waits for a key.
void RunAndAnswerRows(const Folders& f) {
  std::vector<double> run, engine, repaint, repaintAnswered, click, bareRepaint, bareClick;
  Desk d(f.sample);
  if (!d.WaitMain(60000)) return Fail("KVDESK32 showed no idle main window");
  // This one command sets in-process graphic runs for every T typed on this Desk.
  d.UseEngineLibrary();
  // With "draw 0", Draw sees 0 / 4 segments per curve and draws nothing, leaving a plain white
  // window.
  Bare b("draw 0", f.sample);
  if (!b.Wait(60000)) return Fail("kvbare showed no window");

  // The engine itself, called as the framework calls it, in this process.
  HMODULE library = LoadLibraryA(Beside("KALV32.dll").c_str());
  // The type comes from KLVRUN's declaration in KlvRun.h; the library stays loaded for the rest of
  // the process.
  auto klvrun = library ? reinterpret_cast<decltype(&KLVRUN)>(reinterpret_cast<void*>(GetProcAddress(library, "KLVRUN"))) : nullptr;
  if (!klvrun) return Fail("KALV32.dll or its KLVRUN not found");

  for (int i = 0; i < gOptions.runs; ++i) {
    Note("graphic run, run " + std::to_string(i + 1) + " of " + std::to_string(gOptions.runs));
    double ms = 0;
    HWND plot = d.GraphicRun(kSampleTitle, 60000, &ms);
    if (!plot) return Fail("no painted plot after T on the sample deck");
    run.push_back(ms);
    // Each graphic run gives three repaint samples, so the repaint medians draw on 3 times the
    // number of runs.
    for (int k = 0; k < 3; ++k) {
      outside::Repaint r, s;
      if (!TimeRepaints(plot, b.window, 10000, &r, &s)) return Fail("a repaint was not answered");
      repaint.push_back(r.total);
      repaintAnswered.push_back(r.answered);
      bareRepaint.push_back(s.total);
    }
    RandomPause();
    // The click lands at client point 400,300 of each window; a negative result means no popup
    // menu appeared within 10 s.
    double c = outside::TimeClickToMenu(d.program.Id(), plot, 400, 300, 10000);
    RandomPause();
    double bc = outside::TimeClickToMenu(b.program.Id(), b.window, 400, 300, 10000);
    if (c < 0 || bc < 0) return Fail("a click opened no popup menu");
    click.push_back(c);
    bareClick.push_back(bc);
    // The plot must be ended before the next T can start a graphic run.
    if (!d.EndPlot(plot)) return Fail("the plot did not end on a key");

    int16_t mode = 0;
    const double t0 = Now();
    // The engine is called directly in its own folder, whose path is given with a trailing
    // backslash; any nonzero return counts as failure.
    if (klvrun(&mode, (f.engine + "\\").c_str()) != 0) return Fail("KLVRUN failed on the sample deck");
    engine.push_back(Now() - t0);
  }
  b.Close();

  AddRow(3, "in-process graphic run to an idle plot, sample deck", Median(run),
         "the engine library's call alone (KLVRUN)", Median(engine), "under 150 ms, at most 4x the engine",
         "T confirmed to the plot painted; " + Runs(run.size()));
  // Row 2 shows the slower median: repaint 8 ms and click 12 ms give 12 ms. The baseline takes the
  // same maximum.
  const double answer = std::max(Median(repaint), Median(click));
  benchrow::Row r;
  r.order = 2;
  r.what = "plot answering a repaint or a click while it waits for a key";
  r.now = Milliseconds(answer);
  const double bare = std::max(Median(bareRepaint), Median(bareClick));
  r.baseline = "a bare window: " + Milliseconds(bare);
  r.ratio = benchrow::Ratio(answer, bare);
  r.goal = "under 20 ms";
  r.detail = "the slower of: repaint done " + Milliseconds(Median(repaint)) + " (taken after " +
             Milliseconds(Median(repaintAnswered)) + "), click to its menu " + Milliseconds(Median(click)) +
             "; bare: " + Milliseconds(Median(bareRepaint)) + ", " + Milliseconds(Median(bareClick)) + "; " +
             Runs(repaint.size()) + " and " + std::to_string(click.size()) + " clicks";
  gRows.push_back(r);
}

void RepaintRow(const Folders& f, int cells) {
  // 40000 segments split into four curves of 10000 each; smoke mode uses 400 to go with 25 cells.
  const int segments = gOptions.smoke ? 400 : 40000;
  Desk d(f.fodo);
  if (!d.WaitMain(60000)) return Fail("KVDESK32 showed no idle main window");
  d.UseEngineLibrary();
  Note("graphic run of the " + Count(4 * cells + 1) + "-element line");
  double ms = 0;
  // Up to 600 s is allowed for the long line's first plot.
  HWND plot = d.GraphicRun(benchinputs::FodoTitle(cells), 600000, &ms);
  if (!plot) return Fail("no painted plot after T on the FODO deck");
  Bare b("draw " + std::to_string(segments), f.fodo);
  if (!b.Wait(60000)) return Fail("kvbare showed no window");
  std::vector<double> drawing, answered, total, bareDrawing, bareTotal;
  for (int i = 0; i < gOptions.runs; ++i) {
    outside::Repaint r, s;
    // Each repaint of the large plot may take up to 120 s.
    if (!TimeRepaints(plot, b.window, 120000, &r, &s)) return Fail("a repaint was not answered");
    drawing.push_back(r.drawing);
    answered.push_back(r.answered);
    total.push_back(r.total);
    bareDrawing.push_back(s.drawing);
    bareTotal.push_back(s.total);
  }
  b.Close();
  if (!d.EndPlot(plot)) return Fail("the plot did not end on a key");
  AddRow(1, "plot repaint, " + Count(4 * cells + 1) + "-element line (FODO deck, " + Count(cells) +
                " cells), drawing per paint",
         Median(drawing), "a bare window drawing " + Count(segments) + " line segments", Median(bareDrawing),
         "at most 2x the bare loop drawing what is visible",
         "paint taken to paint done; the repaint was taken after " + Milliseconds(Median(answered)) + ", done after " +
             Milliseconds(Median(total)) + " (bare: " + Milliseconds(Median(bareTotal)) + "); first plot " +
             Milliseconds(ms) + " after T; " + Runs(drawing.size()));
}

void ListingRow(const Folders& f, int lines) {
  // About half as many runs as the other rows, rounded up: 7 runs give 4, and smoke mode gives 1.
  const int runs = gOptions.smoke ? 1 : (gOptions.runs + 1) / 2;
  const std::string listingPath = benchinputs::Join(f.listing, "FOR002.DAT");
  // The byte count only labels the row in MB and is 0 when the file cannot be read.
  const long bytes = static_cast<long>(benchinputs::ReadFile(listingPath).size());
  Desk d(f.listing);
  if (!d.WaitMain(60000)) return Fail("KVDESK32 showed no idle main window");
  Bare b("list " + listingPath, f.listing);
  if (!b.Wait(60000)) return Fail("kvbare showed no window");
  // kvbare creates its list box on WM_CREATE and keeps it for its whole life, so it is looked up
  // once here.
  HWND bareList = outside::FindChild(b.window, "ListBox");
  std::vector<double> load, bare;
  for (int i = 0; i < runs; ++i) {
    Note("listing, run " + std::to_string(i + 1) + " of " + std::to_string(runs));
    const double t0 = Now();
    PostMessageA(d.main, WM_COMMAND, kCommandListing, 0);
    HWND window = outside::WaitForTop(d.program.Id(), kWindowClass, kListingCaption, 600000);
    // The list box comes after the window itself.
    HWND list = nullptr;
    while (window && !(list = outside::FindChild(window, "ListBox")) && Now() - t0 < 600000) Sleep(1);
    // Both waits for the listing are limited to 600 s counted from t0, when the command was
    // posted.
    if (!list) return Fail("no listing window: " + outside::Describe(d.program.Id()));
    DWORD_PTR count = 0;
    while (count < static_cast<DWORD_PTR>(lines) && Now() - t0 < 600000) {
      // Polls every 5 ms. A query that times out after 100 ms resets count to 0, so the loop keeps
      // waiting.
      if (!SendMessageTimeoutA(list, LB_GETCOUNT, 0, 0, SMTO_NORMAL, 100, &count)) count = 0;
      Sleep(5);
    }
    // The time stops only when every line is in the list and the window has painted.
    if (count < static_cast<DWORD_PTR>(lines) || !outside::PaintNow(window, 60000))
      return Fail("the listing window did not load its lines");
    load.push_back(Now() - t0);
    // The listing window is closed so the next run opens a new one.
    PostMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    if (!outside::WaitGone(window, 20000)) return Fail("the listing window did not close");

    const double t1 = Now();
    DWORD_PTR ignored = 0;
    // WM_APP makes kvbare reload the file. The send waits up to 600 s for LoadList to return, so
    // the whole load falls inside the timed span.
    SendMessageTimeoutA(b.window, WM_APP, 0, 0, SMTO_NORMAL, 600000, &ignored);
    count = 0;
    SendMessageTimeoutA(bareList, LB_GETCOUNT, 0, 0, SMTO_NORMAL, 10000, &count);
    if (count < static_cast<DWORD_PTR>(lines) || !outside::PaintNow(b.window, 60000))
      return Fail("the bare list box did not load the lines");
    bare.push_back(Now() - t1);
  }
  b.Close();
  char size[32];
  // 4500000 bytes print as "4.5 MB".
  std::snprintf(size, sizeof size, "%.1f MB", bytes / 1e6);
  AddRow(4, "listing window loading a " + Count(lines) + "-line listing (" + size + ")", Median(load),
         "a bare list box filled with the same lines", Median(bare), "under 2 s, the one pause after line 60 kept",
         "command to every line in the list and the window painted; " + Runs(load.size()));
}

// Removes the files this run left in a folder, then the folder.
void RemoveFolder(const std::string& folder) {
  WIN32_FIND_DATAA found;
  // Files and subfolders are removed depthwise, and failures to delete are ignored.
  HANDLE h = FindFirstFileA((folder + "\\*").c_str(), &found);
  if (h != INVALID_HANDLE_VALUE) {
    do {
      std::string name = found.cFileName;
      if (name == "." || name == "..") continue;
      std::string path = folder + "\\" + name;
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) RemoveFolder(path);
      else DeleteFileA(path.c_str());
    } while (FindNextFileA(h, &found));
    FindClose(h);
  }
  RemoveDirectoryA(folder.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    // --runs is raised to at least 1. Any unknown argument prints the usage and returns 2.
    if (std::strncmp(a, "--runs=", 7) == 0) gOptions.runs = std::max(1, std::atoi(a + 7));
    else if (std::strncmp(a, "--only=", 7) == 0) gOptions.only = a + 7;
    else if (std::strncmp(a, "--rows=", 7) == 0) gOptions.rows = a + 7;
    else if (std::strcmp(a, "--smoke") == 0) gOptions.smoke = true;
    else {
      std::fprintf(stderr, "usage: kvtiming [--runs=N] [--only=start,run,repaint,listing] [--rows=FILE] [--smoke]\n");
      return 2;
    }
  }
  // Smoke mode forces one run whatever --runs said, in either order on the command line.
  if (gOptions.smoke) gOptions.runs = 1;
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, sizeof path);
  gBin = path;
  // gBin keeps the path up to and including the last separator.
  gBin.resize(gBin.find_last_of("\\/") + 1);

  // Short scratch paths: the framework keeps its scratch directory in a
  // field of 79 characters.
  char temp[MAX_PATH] = {};
  GetTempPathA(sizeof temp, temp);
  // The process id in the folder name keeps simultaneous runs from sharing a work folder.
  const std::string work = std::string(temp) + "kvtm" + std::to_string(GetCurrentProcessId());
  Folders f{work + "\\start", work + "\\sample", work + "\\engine", work + "\\fodo", work + "\\listing"};
  const int cells = gOptions.smoke ? 25 : 2500;
  const int lines = gOptions.smoke ? 600 : 60000;
  // The sample deck and display file must exist even when --only skips the parts that use them.
  const std::string sampleDeck = benchinputs::ReadFile(Beside("bench\\FOR001.DAT"));
  const std::string sampleDisplay = benchinputs::ReadFile(Beside("bench\\FOR004.DAT"));
  if (sampleDeck.empty() || sampleDisplay.empty()) {
    Fail("the sample deck and display parameters are not in " + Beside("bench\\"));
    return 1;
  }
  bool ok = benchinputs::MakeFolder(work);
  // The && chain stops at the first folder or file that fails.
  for (const std::string* folder : {&f.start, &f.sample, &f.engine, &f.fodo, &f.listing})
    ok = ok && benchinputs::MakeFolder(*folder);
  for (const std::string* folder : {&f.start, &f.sample, &f.engine}) {
    ok = ok && benchinputs::WriteFile(benchinputs::Join(*folder, "FOR001.DAT"), sampleDeck);
    ok = ok && benchinputs::WriteFile(benchinputs::Join(*folder, "FOR004.DAT"), sampleDisplay);
  }
  // The fodo folder gets the generated line and a display from 0 to the line's length.
  ok = ok && benchinputs::WriteFile(benchinputs::Join(f.fodo, "FOR001.DAT"), benchinputs::FodoDeck(cells, false));
  ok = ok && benchinputs::WriteFile(benchinputs::Join(f.fodo, "FOR004.DAT"),
                                    benchinputs::DisplayParameters(0.0, benchinputs::FodoLength(cells)));
  std::string why;
  // The listing is generated only when its part is wanted, since making it needs a full engine
  // run.
  if (!ok || (Wanted("listing") && !benchinputs::MakeListing(f.listing, lines, &why))) {
    Fail("inputs: " + (why.empty() ? "cannot write under " + work : why));
    return 1;
  }

  // Parts run in this fixed order; the order keys in their rows decide the table order.
  const std::vector<std::pair<const char*, std::function<void()>>> parts = {
      {"start", [&] { StartRow(f); }},
      {"run", [&] { RunAndAnswerRows(f); }},
      {"repaint", [&] { RepaintRow(f, cells); }},
      {"listing", [&] { ListingRow(f, lines); }},
  };
  for (const auto& part : parts)
    if (Wanted(part.first)) part.second();

  // The work folder is removed before printing, and the table prints even when some parts failed.
  RemoveFolder(work);
  std::fputs(benchrow::Table(gRows).c_str(), stdout);
  // Rows are appended to a file only when --rows was given.
  if (!gOptions.rows.empty() && !benchrow::AppendRows(gOptions.rows, gRows)) Fail("cannot write " + gOptions.rows);
  return gFailed ? 1 : 0;
}
