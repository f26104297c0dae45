// What a listing viewer's command bar does, without windows: steps its
// reader element by element, writes each element's text into its console
// and, while the user has it open, into an echo file. The bars (dialogs
// 8003/8017) hand it their buttons and typed input; the console and the
// questions reach it through ViewerConsole.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

// The console window of a viewer and the message dialogs owned by it.
class ViewerConsole {
public:
  virtual ~ViewerConsole() = default;
  virtual void AppendLine(const std::string& text) = 0;  // adds the final CR LF
  // A message that may run longer than the window is wide, broken into
  // lines that fit where the console knows how.
  virtual void AppendMessage(const std::string& text) { AppendLine(text); }
  virtual void Clear() = 0;
  virtual bool Ask(const std::string& question) = 0;  // Yes/No; true for Yes
  virtual void Inform(const std::string& text) = 0;   // "Info" message
};

// One element's text, built for the console and written to the echo file
// (when open) as it grows.
class ElementText {
public:
  explicit ElementText(std::FILE* echo) : echo(echo) {}
  // CR LF and the line in the console text; "\n%s\n" in the echo file.
  void Heading(const std::string& line);
  // CR LF and the line in the console text; "%s\n" in the echo file.
  void Line(const std::string& line);
  // An empty line in the console text only.
  void EmptyLine() { text += "\r\n"; }
  const std::string& Text() const { return text; }

private:
  std::string text;
  std::FILE* echo;
};

// The reader of one viewer, stepped by the bar; the three kinds are in
// ListingSources.h.
class ListingSource {
public:
  virtual ~ListingSource() = default;
  // Each step gives the element's heading, or null at the end (Previous:
  // before the start).
  virtual const char* Next() = 0;
  virtual const char* Previous() = 0;
  virtual const char* NextAtZ(float z) = 0;
  virtual const char* NextWithLabel(const std::string& label) = 0;
  virtual void Rewind() = 0;
  virtual const char* Title() const = 0;
  // The current element's lines after its heading.
  virtual void AddBody(ElementText* text) = 0;
  // Whether a run has replaced the result file since the source read it
  // (the source goes on with the run it read), and that file's name.
  virtual bool ShowsAnEarlierRun() const { return false; }
  virtual std::string RunFileName() const { return std::string(); }
};

// Echo files are opened for appending and written as Windows text on both
// builds. The open and close ask in the console's dialogs first; both
// return the echo file that is open afterwards (or null).
std::FILE* OpenEchoFile(ViewerConsole& console, std::FILE* echo, const char* name, const char* title,
                        int32_t& firstWrite);
std::FILE* CloseEchoFile(ViewerConsole& console, std::FILE* echo, const char* name);

class ListingViewer {
public:
  // The bars' command ids.
  enum : int32_t { kOk = 1, kQuit = 2, kNext = 5101, kPrevious = 5102, kFile = 5106, kClose = 5107, kErase = 5108 };
  static constexpr int kMaxInput = 20;

  // What typed input asks for, tested in the bars' order.
  struct Input {
    enum Kind { kNextElement, kOpenFile, kCloseFile, kEraseScreen, kQuitBar, kPreviousElement, kAtZ, kWithLabel };
    Kind kind = kNextElement;
    float z = 0.0f;
    std::string label;
  };
  // The text as read from the input field (at most 20 characters kept),
  // upper-cased here.
  static Input ParseInput(const std::string& typed);

  // Once a run has replaced the source's result file (heard when a run
  // lands, or seen at a step), the console says that it shows an earlier
  // run; again at the next step after an erase.
  ListingViewer(ViewerConsole& console, ListingSource& source, const char* echoName);
  // A file the user kept open at Quit stays open (flushed, a failure
  // said) until the program ends.
  ~ListingViewer();
  ListingViewer(const ListingViewer&) = delete;
  ListingViewer& operator=(const ListingViewer&) = delete;

  // A button of the bar (not OK or Quit). False for an id it does not know.
  bool Command(int32_t id);
  // The input field's text after OK; true when it asks to quit.
  bool Typed(const std::string& text);
  // The echo part of the quit sequence: asks whether to close an open echo
  // file; true when one was open (the bar then pauses before it ends).
  bool QuitEcho();

  void ShowElement();
  std::FILE* GetEchoFile() const { return echo; }
  const char* GetEchoName() const { return echoName; }

private:
  enum class Heading { kNone, kBeforeStart, kElement };
  void Take(const char* heading, Heading ifNone);
  void SayIfEarlierRun();

  ViewerConsole& console;
  ListingSource& source;
  const char* echoName;
  std::FILE* echo = nullptr;
  Heading state = Heading::kNone;
  std::string heading;
  int32_t firstWrite = 1;
  bool toldEarlierRun = false;
  int32_t runListener = 0;
};
