#include "ListingViewer.h"

#include <cctype>
#include <cerrno>
#include <cstring>

#include "NumberScanner.h"
#include "ResFormat.h"
#include "RunIdentity.h"
#include "StringTable.h"
#include "TextFile.h"

namespace {
constexpr int32_t kBof = 6241;
constexpr int32_t kEof = 6242;
constexpr int32_t kQuitWord = 6243;
constexpr int32_t kOpenQuestion = 6244;
constexpr int32_t kEchoOn = 6245;
constexpr int32_t kAlreadyOpen = 6246;
constexpr int32_t kCloseQuestion = 6247;
constexpr int32_t kWritten = 6248;
constexpr int32_t kNotOpen = 6249;
constexpr int32_t kHeadingFormat = 6250;
constexpr int32_t kCannotWrite = 6329;  // "%s cannot be written: %s", the reason after the name
constexpr int32_t kLineFormat = 6255;
constexpr int32_t kEarlierRun = 17371;

// The reason of the echo file's first failed write, for its closing message
// (one echo file is open at a time).
int& EchoFailure() {
  static int failure = 0;
  return failure;
}

// The echo file is Windows text whatever the C runtime's text mode does.
void WriteEcho(std::FILE* echo, int32_t format, const std::string& text) {
  std::string out;
  for (char c : FormatResText(format, text.c_str())) {
    if (c == '\n') out += '\r';
    out += c;
  }
  textfile::BeginRuntimeWrite();
  if (std::fwrite(out.data(), 1, out.size(), echo) != out.size() && EchoFailure() == 0)
    EchoFailure() = textfile::RuntimeWriteFailure();
}
}  // namespace

void ElementText::Heading(const std::string& line) {
  text += "\r\n" + line;
  if (echo) WriteEcho(echo, kHeadingFormat, line);
}

void ElementText::Line(const std::string& line) {
  text += "\r\n" + line;
  if (echo) WriteEcho(echo, kLineFormat, line);
}

std::FILE* OpenEchoFile(ViewerConsole& console, std::FILE* echo, const char* name, const char* title,
                        int32_t& firstWrite) {
  if (echo) {
    console.Inform(FormatResText(kAlreadyOpen, name));
    return echo;
  }
  if (!console.Ask(FormatResText(kOpenQuestion, name))) return nullptr;
  // Binary append: the lines carry their own CR LF; earlier contents stay.
  errno = 0;
  std::FILE* file = textfile::IsReadOnly(name) ? nullptr : std::fopen(name, "ab");
  if (!file && errno == 0) errno = EACCES;  // read-only, also for a program run as root
  if (!file) {
    console.AppendMessage(FormatResText(kCannotWrite, name, textfile::WriteErrorReason(errno).c_str()));
    return nullptr;
  }
  EchoFailure() = 0;
  console.AppendLine(ResText(kEchoOn));
  if (firstWrite) {
    firstWrite = 0;
    WriteEcho(file, kHeadingFormat, title ? title : "");
  }
  return file;
}

std::FILE* CloseEchoFile(ViewerConsole& console, std::FILE* echo, const char* name) {
  if (!echo) {
    console.Inform(FormatResText(kNotOpen, name));
    return nullptr;
  }
  if (!console.Ask(FormatResText(kCloseQuestion, name))) return echo;
  // A write that failed on the way (a full disk) shows only here.
  int failure = std::ferror(echo) != 0 ? (EchoFailure() != 0 ? EchoFailure() : EIO) : 0;
  failure = textfile::CloseWrittenFile(echo, failure);
  if (failure == 0)
    console.AppendLine(FormatResText(kWritten, name));
  else
    console.AppendMessage(FormatResText(kCannotWrite, name, textfile::WriteErrorReason(failure).c_str()));
  return nullptr;
}

ListingViewer::Input ListingViewer::ParseInput(const std::string& typed) {
  std::string text = typed.substr(0, kMaxInput);
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  Input in;
  if (text.empty()) in.kind = Input::kNextElement;
  else if (text == "F") in.kind = Input::kOpenFile;
  else if (text == "C") in.kind = Input::kCloseFile;
  else if (text == "E") in.kind = Input::kEraseScreen;
  else if (text == ResText(kQuitWord)) in.kind = Input::kQuitBar;
  else if (text == "-1") in.kind = Input::kPreviousElement;
  else {
    // A number at the start (after blanks) is a position; the rest of the
    // text does not matter. Anything else is a label.
    size_t start = text.find_first_not_of(' ');
    size_t length = start == std::string::npos ? 0 : numbers::ScanNumber(text.c_str(), text.size(), start);
    if (length > 0) {
      in.kind = Input::kAtZ;
      in.z = static_cast<float>(numbers::NumberValue(text.c_str() + start, length));
    } else {
      in.kind = Input::kWithLabel;
      in.label = text;
    }
  }
  return in;
}

ListingViewer::ListingViewer(ViewerConsole& console, ListingSource& source, const char* echoName)
    : console(console), source(source), echoName(echoName) {
  runListener = runidentity::AddRunListener([this] { SayIfEarlierRun(); });
}

ListingViewer::~ListingViewer() { runidentity::RemoveRunListener(runListener); }

void ListingViewer::SayIfEarlierRun() {
  if (toldEarlierRun || !source.ShowsAnEarlierRun()) return;
  toldEarlierRun = true;
  console.AppendMessage(FormatResText(kEarlierRun, source.RunFileName().c_str()));
}

void ListingViewer::Take(const char* found, Heading ifNone) {
  if (found) {
    state = Heading::kElement;
    heading = found;
  } else {
    state = ifNone;
    heading.clear();
  }
}

bool ListingViewer::Command(int32_t id) {
  switch (id) {
    case kNext:
      Take(source.Next(), Heading::kNone);
      ShowElement();
      return true;
    case kPrevious:
      Take(source.Previous(), Heading::kBeforeStart);
      ShowElement();
      return true;
    case kFile:
      echo = OpenEchoFile(console, echo, echoName, source.Title(), firstWrite);
      return true;
    case kClose:
      echo = CloseEchoFile(console, echo, echoName);
      return true;
    case kErase:
      console.Clear();
      toldEarlierRun = false;  // said again at the next step
      return true;
    default:
      return false;
  }
}

bool ListingViewer::Typed(const std::string& text) {
  Input in = ParseInput(text);
  switch (in.kind) {
    case Input::kNextElement: Command(kNext); break;
    case Input::kOpenFile: Command(kFile); break;
    case Input::kCloseFile: Command(kClose); break;
    case Input::kEraseScreen: Command(kErase); break;
    case Input::kQuitBar: return true;
    case Input::kPreviousElement: Command(kPrevious); break;
    case Input::kAtZ:
      Take(source.NextAtZ(in.z), Heading::kNone);
      ShowElement();
      break;
    case Input::kWithLabel:
      Take(source.NextWithLabel(in.label), Heading::kNone);
      ShowElement();
      break;
  }
  return false;
}

bool ListingViewer::QuitEcho() {
  if (!echo) return false;
  echo = CloseEchoFile(console, echo, echoName);
  if (echo) {
    // Kept open as the user asked: what it holds must reach the file now
    // (nothing is written to it later), and a failure is said now.
    int failure = std::ferror(echo) != 0 ? (EchoFailure() != 0 ? EchoFailure() : EIO) : 0;
    failure = textfile::FlushWrittenFile(echo, failure);
    if (failure != 0)
      console.AppendMessage(FormatResText(kCannotWrite, echoName, textfile::WriteErrorReason(failure).c_str()));
  }
  return true;
}

void ListingViewer::ShowElement() {
  SayIfEarlierRun();
  if (state != Heading::kElement) {
    source.Rewind();
    console.AppendLine(ResText(state == Heading::kNone ? kEof : kBof));
    return;
  }
  ElementText text(echo);
  text.Heading(heading);
  source.AddBody(&text);
  console.AppendLine(text.Text());
}
