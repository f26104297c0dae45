// The plot commands of the main window: the envelope plot, the display
// parameters, the second-order plot, and the saved runs.
#include "PlotCommands.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Application.h"
#include "BeamLinePlotWindow.h"
#include "DeckChangeDialogue.h"
#include "DisplayParameters.h"
#include "DisplayParametersDialog.h"
#include "ElementInfoDialog.h"
#include "ElementTypeName.h"
#include "EnvelopeDataSet.h"
#include "FileBytes.h"
#include "FrameworkGlobals.h"
#include "FrameworkWindow.h"
#include "InputDeck.h"
#include "LoadResText.h"
#include "MessageDialog.h"
#include "ResFormat.h"
#include "SecondOrderReader.h"
#include "StringTable.h"
#include "TextFile.h"
#include "TextFileBuffer.h"
#include "TijkSetDialog.h"

char KeptSelection[40] = "";

namespace {
constexpr int32_t kNoRunText = 6003, kNoDisplayText = 6001, kNoSecondOrderText = 6002;
constexpr int32_t kNoDtmText = 6013, kNothingChosenText = 6014, kAllZeroText = 6015;
constexpr int32_t kNoValidCodeText = 17304;
constexpr int32_t kCutSelectionText = 17391;
constexpr int32_t kUnreadCodesText = 17330, kLeftOutRunText = 17331, kNoReferenceText = 17333, kNoCodesText = 17336;
constexpr int32_t kSecondOrderTitle = 6035, kDtmFile = 6037, kDeckName = 6021;
constexpr int32_t kDisplayDialog = 8008;
constexpr int32_t kAllTermsZero = 999;
constexpr int32_t kNotWrittenText = 6320, kChangedByOtherQuestion = 6325, kFileNotWrittenText = 6328;
constexpr int32_t kNoCardText = 6349;

// The plot window's size: 640 x 480, on screens wider than 800 pixels 5/4 of it.
void PlotSize(int32_t* width, int32_t* height) {
  const int32_t f = ScreenWidth() > 800 ? 5 : 4;
  *width = f * 640 / 4;
  *height = f * 480 / 4;
}

bool IsColour(const char* flag) { return std::strcmp(flag, "C") == 0; }

// A selection text into the kept selection: at most 39 characters, and a
// term code cut by that limit is left out rather than read as another term.
// Result: the words the limit left out (empty when the text was whole), so
// that they are named and not lost without a word.
std::string KeepSelection(const std::string& text) {
  std::string kept = text;
  std::string cut;
  const size_t room = sizeof KeptSelection - 1;
  if (kept.size() > room) {
    size_t end = room;
    if (kept[room] != ' ') {
      const size_t blank = kept.find_last_of(' ', room);
      end = blank == std::string::npos ? 0 : blank;
    }
    cut = kept.substr(end);
    kept.resize(end);
  }
  std::snprintf(KeptSelection, sizeof KeptSelection, "%s", kept.c_str());
  const size_t first = cut.find_first_not_of(" \t");
  if (first == std::string::npos) return std::string();
  cut.erase(0, first);
  cut.erase(cut.find_last_not_of(" \t") + 1);
  return cut;
}

// A digit from 0 to 9 in the name's digit place (five characters from the end).
std::string WithDigit(const std::string& pattern, int digit) {
  std::string name = pattern;
  if (name.size() >= 5) name[name.size() - 5] = static_cast<char>('0' + digit);
  return name;
}

bool Readable(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  std::fclose(f);
  return true;
}

// A new field from the plot's element dialog goes into the deck at once:
// into the card of the element clicked.
void ChangeDeckField(const BeamLinePlotWindow::ElementEdit& edit) {
  const std::string path = std::string(ScratchDirectory) + ResText(kDeckName);
  InputDeck* deck = new InputDeck(path);
  InputDeck::ElementChange change;
  change.type = edit.type;
  change.occurrence = edit.occurrence;
  change.length = edit.length;
  change.field = edit.field;
  change.fourth = edit.fourth;
  change.newField = edit.newField;
  change.label = edit.label;
  change.runUnits = &edit.runUnits;
  std::string error;
  const FieldChange result = ChangeFieldAndWrite(*deck, change, [] {
    MessageDialog question(MessageDialog::kQuestion, GetMainWindow(), ResText(kChangedByOtherQuestion));
    return question.GetResult() == 1;
  }, &error);
  // A failed write is reported with its reason, a field the card cannot
  // take and a field that found no card too: the deck stays as it was, and
  // a new run runs it so.
  if (result == FieldChange::NotWritten) ShowInfoText(FormatResText(kNotWrittenText, error.c_str()).c_str());
  if (result == FieldChange::Refused || result == FieldChange::Busy) ShowInfoText(error.c_str());
  if (result == FieldChange::NoCard) {
    std::string name = ElementTypeName(edit.type);
    name.erase(name.find_last_not_of(' ') + 1);
    std::string shown = edit.label;
    shown.erase(shown.find_last_not_of(' ') + 1);
    ShowInfoText(FormatResText(kNoCardText, name.empty() ? "-" : name.c_str(), shown.c_str()).c_str());
  }
  delete deck;
}

// The first free name of the pattern gets the run's bytes; all ten names
// taken is a full set, not reported. A copy that fails is, with its
// reason: the run the user meant to keep would be gone with the next run.
void SaveBytes(const std::string& pattern, const std::string& bytes) {
  for (int digit = 0; digit <= 9; ++digit) {
    const std::string name = WithDigit(pattern, digit);
    if (Readable(name)) continue;
    // Through a complete temporary copy: a failed write leaves no half run
    // that the plots would draw.
    std::string error;
    if (!textfile::WriteReplacing(name, bytes, &error))
      ShowInfoText(FormatResText(kFileNotWrittenText, name.c_str(), error.c_str()).c_str());
    return;
  }
}

// The source as it is now; no source is no run to save.
void SaveCopy(const std::string& pattern, const std::string& source) {
  if (!Readable(source)) return;
  std::string bytes, error;
  if (!ReadFileBytes(source, &bytes, &error)) {
    ShowInfoText(FormatResText(kFileNotWrittenText, WithDigit(pattern, 0).c_str(), error.c_str()).c_str());
    return;
  }
  SaveBytes(pattern, bytes);
}

// The whole file a reader holds, as it was read.
bool HeldBytes(RecordFile* file, std::string* bytes) {
  if (!file) return false;
  bytes->assign(static_cast<size_t>(file->Size()), '\0');
  const bool whole = bytes->empty() || ReadBytesAt(file, 0, &(*bytes)[0], bytes->size());
  file->Seek(0);
  return whole;
}

// Saved runs in units that do not convert: named, once, before the plot.
template <class Reader>
void SayLeftOutRuns(const Reader& reader) {
  std::string text;
  for (const auto& run : reader.LeftOutRuns()) {
    if (!text.empty()) text += "\n";
    text += FormatResText(kLeftOutRunText, run.name.c_str(), run.savedUnit.c_str(), run.currentUnit.c_str());
  }
  if (!text.empty()) ShowInfoText(text.c_str());
}

std::string JoinWords(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& w : words) text += (text.empty() ? "" : " ") + w;
  return text;
}
}  // namespace

void FrameworkWindow::SaveRun() {
  SaveCopy(save0Path, for002Path);
  SaveCopy(keep0Path, for000Path);
}

void FrameworkWindow::RunAfterPlot(int32_t resultFlags, const ShownRun* shown) {
  if (resultFlags & ElementInfoDialog::kNewRun) {
    // The run the plot was made from, not what the files hold now: another
    // run may have replaced them while the plot was open.
    if (shown) {
      if (shown->haveRun) SaveBytes(save0Path, shown->run);
      if (shown->haveSecondOrder) SaveBytes(keep0Path, shown->secondOrder);
    } else {
      SaveRun();
    }
  } else if (resultFlags & ElementInfoDialog::kNewReference) {
    // A fresh reference must not be drawn beside a run that stayed.
    if (!DeleteScratchFiles()) {
      ShowResMessage(kNoReferenceText);
      return;
    }
  } else {
    return;
  }
  RunGraphicWithoutListing();
}

void FrameworkWindow::ShowEnvelopes() {
  int32_t resultFlags = 0;
  ShownRun shown;
  EnvelopeDataSet* dataSet = new EnvelopeDataSet(for002Path, save0Path, for001Path);
  const int32_t records = dataSet->GetRecordCount();
  if (records <= 0) {
    ShowNoGraphicRun(records, for002Path);
  } else {
    DisplayParameters* parameters = new DisplayParameters(for004Path);
    if (!parameters->Load()) {
      ShowResMessage(kNoDisplayText);
    } else {
      // What New Run keeps: this run as read, and its second order now.
      shown.haveRun = HeldBytes(dataSet->GetFile(0), &shown.run);
      shown.haveSecondOrder = Readable(for000Path) && ReadFileBytes(for000Path, &shown.secondOrder);
      SayLeftOutRuns(*dataSet);
      int32_t w = 0, h = 0;
      PlotSize(&w, &h);
      BeamLinePlotWindow::SetFieldChange(ChangeDeckField);
      BeamLinePlotWindow* plot =
          new BeamLinePlotWindow(SW_SHOWNORMAL, dataSet->GetTitle(), 0, 0, w, h, this, dataSet, nullptr,
                                 parameters->Values(), IsColour(ScreenColourFlag), IsColour(PrinterColourFlag),
                                 printLineWidth);
      plot->WaitForKey();
      resultFlags = plot->GetResultFlags();
      delete plot;
    }
    delete parameters;
  }
  delete dataSet;
  RunAfterPlot(resultFlags, &shown);
}

void FrameworkWindow::EditDisplayParameters() {
  DisplayParameters* parameters = new DisplayParameters(for004Path);
  parameters->Load();  // a missing file shows the defaults
  {
    DisplayParametersDialog dialog(kDisplayDialog, this, parameters);
    std::string error;
    if (dialog.GetResult() && !parameters->Save(for004Path, &error))
      ShowInfoText(FormatResText(kFileNotWrittenText, for004Path, error.c_str()).c_str());
  }
  delete parameters;
}

void FrameworkWindow::ShowSecondOrder(const char* text, int32_t afterRun) {
  const std::string command = text ? text : "";
  EnvelopeDataSet* dataSet = new EnvelopeDataSet(for002Path, std::string(), for001Path);
  SecondOrderReader* reader = nullptr;
  DisplayParameters* parameters = nullptr;
  int32_t resultFlags = 0;
  std::string cutWords;
  auto end = [&] {
    delete dataSet;
    delete reader;
    delete parameters;
  };
  // A listing in FOR002.DAT (a standard run since) is no graphic run: the
  // second-order records beside it would be an earlier run's. A run in
  // units the readers refuse is said to be that, as the envelope plot says.
  const int32_t records = dataSet->GetRecordCount();
  if (records <= 0 || !IsGraphicRecordFile(for002Path)) {
    ShowNoGraphicRun(records, for002Path);
    return end();
  }
  reader = new SecondOrderReader(for000Path, keep0Path, for001Path);
  if (reader->GetRecordCount() == 0) {
    ShowResMessage(kNoSecondOrderText);
    return end();
  }
  parameters = new DisplayParameters(for004Path);
  if (!parameters->Load()) {
    ShowResMessage(kNoDisplayText);
    return end();
  }
  if (afterRun == 0) {
    TextFileBuffer dtm(LoadResText(kDtmFile, 0));
    std::vector<std::string> lines;
    char line[TextFileBuffer::kLineBuffer];
    while (dtm.NextLine(line)) lines.push_back(line);
    if (lines.empty()) {
      ShowResMessage(kNoDtmText);
      return end();
    }
    cutWords = KeepSelection(command);
    if (std::strlen(KeptSelection) < 4) {
      TijkSetDialog dialog(TijkSetDialog::kResource, this, lines);
      if (dialog.GetIndex() < 0) {
        ShowResMessage(kNothingChosenText);
        return end();
      }
      cutWords = KeepSelection(lines[static_cast<size_t>(dialog.GetIndex())]);
    }
  }
  reader->ParseSelection(KeptSelection);
  const std::string unread = JoinWords(reader->GetUnreadWords());
  std::string unreadText = unread.empty() ? std::string() : FormatResText(kUnreadCodesText, unread.c_str());
  // What the kept selection's length cut off is named, as the words that
  // are no code are.
  const std::string cutText = cutWords.empty() ? std::string() : FormatResText(kCutSelectionText, cutWords.c_str());
  if (!reader->HasValidSelection()) {
    // Said as what it is: zero terms would be a statement about the run.
    std::string text = LoadResText(kNoValidCodeText, 0);
    if (!unread.empty()) text += "\n" + FormatResText(kNoCodesText, unread.c_str());
    if (!cutText.empty()) text += "\n" + cutText;
    ShowInfoText(text.c_str());
    return end();
  }
  if (!cutText.empty()) unreadText += (unreadText.empty() ? "" : "\n") + cutText;
  // Words that are no code, or codes that address no term, are not quietly
  // dropped; said once, not again on each run from the plot.
  if (!unreadText.empty() && afterRun == 0) ShowInfoText(unreadText.c_str());
  ShownRun shown;
  shown.haveRun = HeldBytes(dataSet->GetFile(0), &shown.run);
  shown.haveSecondOrder = HeldBytes(reader->GetFile(0), &shown.secondOrder);
  SayLeftOutRuns(*reader);
  int32_t w = 0, h = 0;
  PlotSize(&w, &h);
  BeamLinePlotWindow::SetFieldChange(ChangeDeckField);
  BeamLinePlotWindow* plot = new BeamLinePlotWindow(SW_SHOWNORMAL, ResText(kSecondOrderTitle), 0, 0, w, h, this,
                                                    dataSet, reader, parameters->Values(),
                                                    IsColour(ScreenColourFlag), IsColour(PrinterColourFlag),
                                                    printLineWidth);
  const int16_t key = static_cast<int16_t>(plot->WaitForKey());
  resultFlags = plot->GetResultFlags();
  delete plot;
  if (key == kAllTermsZero) ShowResMessage(kAllZeroText);
  end();
  RunAfterPlot(resultFlags, &shown);
}
