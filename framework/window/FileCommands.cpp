// File and print commands of the main window.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "FileBytes.h"
#include "FileDialogs.h"
#include "Font.h"
#include "FrameworkGlobals.h"
#include "FrameworkWindow.h"
#include "InputDialog.h"
#include "LoadResText.h"
#include "PostScriptViewer.h"
#include "Printer.h"
#include "ResFormat.h"
#include "ProfileSettings.h"
#include "ProfileStore.h"
#include "TextFile.h"
#include "TextPrintLayout.h"
#include "res/FrameworkIds.h"

namespace {
// Path texts of the file commands are held in 52 bytes.
constexpr int kPathField = 52;
constexpr int32_t kFilterText = 6019, kInitialNameText = 6058;
constexpr int32_t kPrintTitle = 6046, kSourceTitle = 6047, kDestinationTitle = 6048, kDeleteTitle = 6038;
constexpr int32_t kPrintDocument = 6211, kPrintFace = 6052;
constexpr int32_t kPrintNotFound = 17303, kPrintUnreadable = 17305;
constexpr int32_t kSameFileText = 16012, kNoSourceText = 6011, kNoDestinationText = 6012;
constexpr int32_t kNotDeletedText = 17332;

// The n-th blank-separated word of a typed command (0 the keyword), whole.
std::string Word(const std::string& text, int n) {
  const char* blanks = " \t\n\v\f\r";
  size_t at = 0;
  for (int i = 0;; ++i) {
    size_t a = text.find_first_not_of(blanks, at);
    if (a == std::string::npos) return std::string();
    size_t b = text.find_first_of(blanks, a);
    if (i == n) return text.substr(a, b == std::string::npos ? std::string::npos : b - a);
    if (b == std::string::npos) return std::string();
    at = b;
  }
}

// A file dialog of the commands: the chosen path, or empty when cancelled.
std::string AskFileName(HWND owner, int32_t title, bool save) {
  std::string filter = LoadResText(kFilterText, 0);
  std::string initial = LoadResText(kInitialNameText, 1);
  std::string caption = LoadResText(title, 2);
  if (save) {
    FileSaveDialog dialog(owner, ScratchDirectory, filter.c_str(), initial.c_str(), caption.c_str(), nullptr,
                          kPathField);
    return dialog.GetResult() ? dialog.GetFileName() : std::string();
  }
  FileOpenDialog dialog(owner, ScratchDirectory, filter.c_str(), initial.c_str(), caption.c_str(), kPathField);
  return dialog.GetResult() ? dialog.GetFileName() : std::string();
}

std::string UpperCase(std::string text) {
  if (!text.empty()) CharUpperBuffA(&text[0], static_cast<DWORD>(text.size()));
  return text;
}

std::string FullPath(const std::string& path) {
  char full[MAX_PATH] = "";
  DWORD n = GetFullPathNameA(path.c_str(), sizeof full, full, nullptr);
  return n > 0 && n < sizeof full ? UpperCase(full) : UpperCase(path);
}

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Why a file that is there could not be deleted.
std::string DeleteFailure(const std::string& path, DWORD error) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return "it is a folder";
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) return "it is read-only";
  return textfile::Win32ErrorReason(error);
}

// The destination's message with the reason below it.
void NotWritten(const std::string& reason) {
  ShowInfoText((std::string(LoadResText(kNoDestinationText, 0)) + "\n" + reason).c_str());
}
}  // namespace

int32_t FrameworkWindow::AskPrintLineWidth() {
  char text[40];
  std::snprintf(text, sizeof text, "%d", static_cast<int>(printLineWidth));
  InputDialog dialog(IDD_LINE_WIDTH, this, text, 39);
  if (dialog.GetResult()) std::snprintf(text, sizeof text, "%s", dialog.GetText());
  // Written back also when cancelled: the file always holds the width in use.
  StoreProfileValueOrSay(kPrintingSection, kLineWidthKey, text);
  return LineWidthFromProfile(text);
}

void FrameworkWindow::PrinterSetup() {
  Printer* printer = new Printer();
  printer->Setup(this);
  delete printer;
}

void FrameworkWindow::PrintTextFile(const char* commandText) {
  std::string path = Word(commandText ? commandText : "", 1);
  if (path.empty()) {
    path = AskFileName(hwnd, kPrintTitle, false);
    if (path.empty()) return;
  } else if (path.size() >= static_cast<size_t>(kPathField)) {
    return;  // cannot come from the 40-character input
  }
  // A file that cannot be read prints no blank page: the user is told.
  std::string text;
  if (!textfile::ReadText(path, text)) {
    ShowInfoText(FormatResText(Exists(path) ? kPrintUnreadable : kPrintNotFound, path.c_str()).c_str());
    return;
  }
  std::string document = LoadResText(kPrintDocument, 0);
  Printer* printer = new Printer();
  Font* font = nullptr;
  if (printer->StartJob(document.c_str(), this)) {
    const int32_t lineHeight = printer->Height() / 60;
    font = new Font(LoadResText(kPrintFace, 1));
    font->SetHeight(lineHeight, printer);
    printer->SelectFont(font);
    const int32_t left = printer->Width() / 20;
    // Page breaks from the carriage control only in the engine's own
    // listing, named as the scratch directory's file.
    const bool carriageControl = UpperCase(path) == for002Path;
    for (const TextPrintStep& step : LayOutTextPrint(text, carriageControl)) {
      if (printer->errorFlag || GetUserAbort()) break;
      if (step.kind == TextPrintStep::kNewPage) {
        printer->NewPage();
        printer->SelectFont(font);
      } else {
        printer->TextOut(left, step.row * lineHeight, step.text.c_str());
      }
    }
  }
  printer->SelectFont(nullptr);
  printer->EndJob(this);
  delete printer;
  delete font;
  StartPostScriptViewer(emptyText);
}

void FrameworkWindow::CopyTextFile(const char* commandText) {
  const std::string text = commandText ? commandText : "";
  std::string source = Word(text, 1), destination = Word(text, 2);
  if (source.size() >= static_cast<size_t>(kPathField) || destination.size() >= static_cast<size_t>(kPathField))
    return;  // cannot come from the 40-character input
  if (source.empty()) {
    source = AskFileName(hwnd, kSourceTitle, false);
    if (source.empty()) return;
  }
  if (destination.empty()) {
    destination = AskFileName(hwnd, kDestinationTitle, true);
    if (destination.empty()) return;
  }
  source = UpperCase(source);
  destination = UpperCase(destination);
  // Also one file under two spellings (relative and full): moving the
  // destination aside would move the source away.
  if (source == destination || FullPath(source) == FullPath(destination)) {
    ShowResMessage(kSameFileText);
    return;
  }
  // Nothing moves before the source is read whole: it may be the very file
  // the old destination's copy replaces (COPY B.DAT2 B.DAT brings a kept
  // version back, and keeps the present one in its place), and a source
  // that cannot be read must cost neither the destination nor its copy.
  // The copy is the source's bytes whole: a 0x1A in it, or its own line
  // ends, are the file's and stay.
  std::string bytes;
  if (!ReadFileBytes(source, &bytes)) {
    ShowResMessage(kNoSourceText);
    return;
  }
  std::string error;
  if (textfile::IsReadOnly(destination)) {
    NotWritten(destination + " is read-only");
    return;
  }
  // The previous destination stays under the name with '2' appended, also
  // when the copy then fails. It is copied, not moved, so a complete file
  // of the destination's name exists at every moment.
  if (Exists(destination)) {
    std::string old;
    if (!ReadFileBytes(destination, &old, &error) || !textfile::WriteReplacing(destination + "2", old, &error)) {
      // Writing now would lose the old contents without their copy.
      NotWritten(error);
      return;
    }
  }
  if (!textfile::WriteReplacing(destination, bytes, &error)) NotWritten(error);
}

void FrameworkWindow::DeleteNamedFile(const char* text) {
  std::string path = Word(text ? text : "", 1);
  if (path.empty()) {
    path = AskFileName(hwnd, kDeleteTitle, false);
    if (path.empty()) return;
  } else if (path.size() >= static_cast<size_t>(kPathField)) {
    return;  // cannot come from the 40-character input; never delete a cut name
  }
  // No question before and no message after, also for a missing file.
  std::remove(path.c_str());
}

bool FrameworkWindow::DeleteScratchFiles() {
  std::vector<std::string> names = {for000Path, for002Path};
  // The digit is the fifth character from the end: SAVE0.DAT, KEEP0.DAT.
  for (const char* pattern : {save0Path, keep0Path}) {
    std::string name = pattern;
    if (name.size() < 5) continue;
    for (char digit = '0'; digit <= '9'; ++digit) {
      name[name.size() - 5] = digit;
      names.push_back(name);
    }
  }
  // Missing files are passed over; one that stays is named with the reason,
  // so a run the user asked to delete is never taken for gone.
  std::string failures;
  for (const std::string& name : names) {
    if (DeleteFileA(name.c_str())) continue;
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) continue;
    if (!failures.empty()) failures += "\n";
    failures += FormatResText(kNotDeletedText, name.c_str(), DeleteFailure(name, error).c_str());
  }
  if (failures.empty()) return true;
  ShowInfoText(failures.c_str());
  return false;
}
