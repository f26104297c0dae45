// The edit commands of the main dialog: Up, Down, Delete, Edit, New,
// Insert, Copy, Paste, the list's double click, Long and Short, Before and
// After, and the type buttons. Ids without a command (2, the Escape key;
// 5100, 5101) do nothing. The line work is EditorCommands'; this file
// wires it to the buttons, the dialogs and the messages.
#include <cstdio>

#include "CautionQuestion.h"
#include "ColorButton.h"
#include "ElementDialog.h"
#include "ElementDialogIds.h"
#include "InputDialog.h"
#include "InputFileLines.h"
#include "LinesDialog.h"
#include "ListBox.h"
#include "MainEditorDialog.h"
#include "MessageDialog.h"
#include "RadioButton.h"
#include "TypeCatalogue.h"
#include "res/EditorIds.h"

namespace {

const char kNewName[] = "NEW";
const char kOverwriteData[] = "Overwrite current Data ?";
const char kNoElement[] = "No Element Selected !";
constexpr UINT_PTR kTimerButtons = 2;
constexpr int32_t kInsertLimit = 1000;
constexpr int32_t kEditLinesLimit = 1001;
constexpr int32_t kRawLineLimit = 232;

// Asked when a text field refused characters past its limit (a paste
// loses its end without a sign): No, the default, stores nothing. The line
// the limit cut (the text's last, unless a line end closes it) is left out
// and named, so no half card goes into the deck.
bool TakeCutText(Dialog* parent, int32_t limit, const char* action, std::string* text) {
  const size_t end = text->find_last_of("\r\n");
  const bool closed = !text->empty() && end == text->size() - 1;
  const std::string cut = closed ? std::string() : text->substr(end == std::string::npos ? 0 : end + 1);
  std::string question = "The field takes " + std::to_string(limit) +
                         " characters: what was typed or pasted past them is not in the text.";
  if (!closed) {
    text->erase(end == std::string::npos ? 0 : end + 1);
    if (text->find_first_not_of("\r\n") == std::string::npos) {
      MessageDialog(MessageDialog::kInformation, parent,
                    (question + " Its one line, cut there, is left out: nothing is stored.").c_str());
      return false;
    }
    question += " Its last line, cut there, is left out: '" + cut + "'.";
  }
  question += std::string(" ") + action + " as it stands ?";
  return CautionQuestion(parent, question.c_str()).GetResult() == 1;
}

bool TakeCutLine(Dialog* parent, int32_t limit, const std::string& line) {
  const std::string question = "The field takes " + std::to_string(limit) +
                               " characters: what was typed or pasted past them is not in the line, which ends '" +
                               line.substr(line.size() > 24 ? line.size() - 24 : 0) + "'. Store the line as it stands ?";
  return CautionQuestion(parent, question.c_str()).GetResult() == 1;
}

bool HasElementDialog(int32_t kind) {
  return (kind >= 1 && kind <= 30) || (kind >= 50 && kind <= 53) || kind == 60;
}

}  // namespace

EditorCommands& MainEditorDialog::Commands() {
  if (!commands) {
    lineStore = std::make_unique<ModelLineStore>(model);
    listView = std::make_unique<ListBoxView>(list->GetHwnd());
    commands = std::make_unique<EditorCommands>(*lineStore, *listView, lineCount, shortView, copyBuffer);
  }
  return *commands;
}

bool MainEditorDialog::Show(const EditorNotice& notice) {
  switch (notice.kind) {
    case EditorNotice::kMessage: Inform(notice.text.c_str()); return true;
    case EditorNotice::kError:
      MessageBoxA(hwnd, notice.text.c_str(), notice.caption.c_str(), MB_OK | MB_ICONERROR);
      return true;
    default: return false;
  }
}

LRESULT MainEditorDialog::EditCommand(int32_t id, int32_t code) {
  const LRESULT handled = RunEditCommand(id, code);
  RefreshModeFlags();
  return handled;
}

void MainEditorDialog::RefreshModeFlags() {
  if (!model || !list) return;
  std::vector<std::string> before;
  for (int32_t i = 0; i < lineCount; ++i) before.push_back(model->GetDisplayText(i));
  model->RefreshModeFlags(lineCount);
  // The short view shows display texts: those the flags changed follow.
  HWND box = list->GetHwnd();
  if (shortView) {
    for (int32_t i = 0; i < lineCount; ++i) {
      if (model->GetDisplayText(i) == before[static_cast<size_t>(i)]) continue;
      const LRESULT selected = SendMessageA(box, LB_GETSEL, static_cast<WPARAM>(i), 0);
      const std::string text = model->ShortText(i, zembraFlag);
      SendMessageA(box, LB_DELETESTRING, static_cast<WPARAM>(i), 0);
      SendMessageA(box, LB_INSERTSTRING, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.c_str()));
      if (selected > 0) SendMessageA(box, LB_SETSEL, TRUE, i);
    }
  }
  FollowModelFlags();
}

void MainEditorDialog::FollowModelFlags() {
  if (!model) return;
  const int32_t update = model->IsUpdateMode();
  const int32_t zembra = model->IsZembraInput() ? 1 : 0;
  bendAngleFlag = model->IsBendAngleMode();
  if (update == updateFlag && zembra == zembraFlag) return;
  updateFlag = update;
  if (zembra != zembraFlag) {
    // An indicator edited into a ray count, or back: the other program's deck.
    zembraFlag = zembra;
    SetWindowTextA(hwnd, zembraFlag ? "Zembra GUI Input Editor" : "Kalvion GUI Input Editor");
  }
  // The type buttons say what they insert now, the list's icons the mode.
  ShowTypeButtons();
  if (list) InvalidateRect(list->GetHwnd(), nullptr, FALSE);
}

LRESULT MainEditorDialog::RunEditCommand(int32_t id, int32_t code) {
  switch (id) {
    case IDC_BEFORE:
    case IDC_AFTER:
      insertBefore = id == IDC_BEFORE ? 1 : 0;
      if (beforeButton) beforeButton->SetCheck(insertBefore);
      if (afterButton) afterButton->SetCheck(1 - insertBefore);
      return 1;
    default: break;
  }
  if (!model || !list) return 0;  // before the first load
  EditorCommands& lines = Commands();
  const bool before = insertBefore != 0;
  switch (id) {
    case IDC_UP: Show(lines.MoveUp(listView->Selection())); return 1;
    case IDC_DOWN: Show(lines.MoveDown(listView->Selection())); return 1;
    case IDC_DELETE: Show(lines.Delete(listView->Selection(), before)); return 1;
    case IDC_COPY: Show(lines.Copy(listView->Selection())); return 1;
    case IDC_PASTE: Show(lines.Paste(listView->Selection(), before)); return 1;
    case IDC_EDIT: EditSelected(); return 1;
    case IDC_NEW: NewDeck(); return 1;
    case IDC_INSERT: InsertTypedLines(); return 1;
    case IDC_LIST:
      if (code == LBN_DBLCLK) {
        const LRESULT focus = SendMessageA(list->GetHwnd(), LB_GETCARETINDEX, 0, 0);
        if (focus >= 0 && focus < lineCount) EditRawLine(static_cast<int32_t>(focus));
      }
      return 1;
    case IDC_LONG: ChangeView(0); return 1;
    case IDC_SHORT: ChangeView(1); return 1;
    default: break;
  }
  if (const TypeButton* button = FindTypeButton(id)) {
    InsertElement(button->typeCode);
    return 1;
  }
  return 0;
}

void MainEditorDialog::InsertElement(int32_t typeCode) {
  EditorCommands& lines = Commands();
  int32_t position = 0;
  if (Show(lines.InsertPosition(listView->Selection(), EditorCommands::Source::kTypeButton, insertBefore != 0,
                                &position)))
    return;
  // Refused before the dialog opens, so nothing typed is lost.
  if (Show(lines.ElementsFit(position)) || Show(lines.RoomFor(1))) return;
  // The template and the dialog in the mode the lines are in now: a card
  // inserted or edited since the load may have changed it.
  FollowModelFlags();
  const std::string card = model->ElementTemplate(typeCode);
  std::string display;
  model->ClassifyLine(card, display, 0, 0);
  FollowModelFlags();
  const int32_t fields = DialogChoice(typeCode, updateFlag, zembraFlag, ParameterCount(typeCode));
  // A card the deck would not take keeps the dialog open with the reason.
  auto judge = [&](const std::string& composed) {
    return composed.empty() ? std::string() : lines.TryInsertLine(position, composed).text;
  };
  elementDialog = new ElementDialog(IDD_ELEMENT_FIRST + fields, this, card.c_str(), display.c_str(), updateFlag,
                                    bendAngleFlag, zembraFlag, 0, 0, judge);
  const bool ok = elementDialog->GetResult() == 1;
  const std::string composed = ok ? elementDialog->ComposeLine() : "";
  delete elementDialog;
  elementDialog = nullptr;
  if (composed.empty()) return;
  Show(lines.InsertLine(position, composed));  // the new line selected
}

void MainEditorDialog::InsertTypedLines() {
  EditorCommands& lines = Commands();
  int32_t position = 0;
  if (Show(lines.InsertPosition(listView->Selection(), EditorCommands::Source::kInsert, insertBefore != 0,
                                &position)))
    return;
  LinesDialog dialog(IDD_LINES_INPUT, this, "", kInsertLimit, 1);
  if (dialog.GetResult() != 1) return;
  std::string text = dialog.GetText();
  if (dialog.WasCut() && !TakeCutText(this, kInsertLimit, "Insert the rest", &text)) return;
  const std::vector<std::string> typed = EditorCommands::SplitLines(text);
  // Typed cards and comments go where elements may stand, as pasted ones do.
  if (Show(lines.LinesFit(position, typed))) return;
  Show(lines.InsertLines(position, typed));
}

void MainEditorDialog::EditSelected() {
  EditorCommands& lines = Commands();
  const EditorCommands::Selection selection = listView->Selection();
  if (selection.empty()) {
    Inform(kNoElement);
    return;
  }
  if (selection.size() >= 2) {
    EditLines(static_cast<int32_t>(selection.size()), selection.data());
    return;
  }
  const int32_t index = selection[0];
  // A card over several lines is edited as a whole, as text: one line of
  // it in an element dialog would become a card of its own.
  const EditorCommands::Selection card = lines.CardLines(index);
  if (card.size() >= 2) {
    EditLines(static_cast<int32_t>(card.size()), card.data());
    return;
  }
  // The first line is the title, whatever it holds, and a line of several
  // cards is no one card: both are edited as text.
  if (index == 0 || InputFileLines::HoldsSeveralCards(model->GetLine(index, 0))) {
    EditRawLine(index);
    return;
  }
  const int32_t elstatQuad = model->ElectrostaticQuadModeAt(index);
  const int32_t elstatPrism = model->ElectrostaticPrismModeAt(index);
  const std::string line = model->GetLine(index, 0);
  std::string display;
  const int32_t kind = model->ClassifyLine(line, display, elstatQuad, elstatPrism);
  lastKind = kind;
  FollowModelFlags();
  if (kind <= 0) {
    EditRawLine(index);
    return;
  }
  if (HasElementDialog(kind)) {
    const int32_t fields = DialogChoice(kind, updateFlag, zembraFlag, ParameterCount(kind));
    auto judge = [&](const std::string& composed) {
      return composed.empty() ? std::string() : lines.TryReplaceLine(index, composed).text;
    };
    elementDialog = new ElementDialog(IDD_ELEMENT_FIRST + fields, this, line.c_str(), display.c_str(), updateFlag,
                                      bendAngleFlag, zembraFlag, elstatQuad, elstatPrism, judge);
  } else {
    char caption[32];
    std::snprintf(caption, sizeof caption, "Typecode %d", static_cast<int>(kind));
    elementDialog = new ElementDialog(MessageDialog::kInformation, this, "", caption, updateFlag, bendAngleFlag,
                                      zembraFlag, elstatQuad, elstatPrism);
  }
  const bool ok = elementDialog->GetResult() == 1;
  const std::string composed = ok ? elementDialog->ComposeLine() : "";
  delete elementDialog;
  elementDialog = nullptr;
  if (composed.empty()) return;
  if (Show(lines.ReplaceLine(index, composed))) return;
  listView->Select(index, true);
}

void MainEditorDialog::EditLines(int32_t count, const int32_t* indices) {
  if (!model || !list || count <= 0 || !indices) return;
  EditorCommands& lines = Commands();
  const EditorCommands::Selection selection(indices, indices + count);
  std::string joined;
  if (Show(lines.JoinLines(selection, &joined))) return;
  LinesDialog dialog(IDD_LINES_EDIT, this, joined.c_str(), kEditLinesLimit, 1);
  if (dialog.GetResult() != 1) return;
  std::string text = dialog.GetText();
  if (dialog.WasCut() && !TakeCutText(this, kEditLinesLimit, "Replace the lines by the rest", &text)) return;
  Show(lines.ReplaceLines(selection, text));
}

void MainEditorDialog::EditRawLine(int32_t index) {
  if (!model || !list || index < 0 || index >= lineCount) return;
  EditorCommands& lines = Commands();
  const std::string line = model->GetLine(index, 0);
  rawLineDialog = new InputDialog(InputDialog::kResource, this, line.c_str(), kRawLineLimit, 1);
  const bool ok = rawLineDialog->GetResult() == 1;
  const std::string text = ok ? rawLineDialog->GetText() : "";
  delete rawLineDialog;
  rawLineDialog = nullptr;
  // The line dialog tells no refused characters: a full field may have
  // lost the end of a paste.
  // One line: the cut line is the text, named in the question and left
  // to the user, the deck's readers judging it as any typed line.
  if (ok && text.size() >= static_cast<size_t>(kRawLineLimit) && !TakeCutLine(this, kRawLineLimit, text)) {
    listView->Select(index, true);
    return;
  }
  if (ok && Show(lines.ReplaceLine(index, text))) return;
  listView->Select(index, true);
}

void MainEditorDialog::FillList() {
  HWND box = list->GetHwnd();
  SendMessageA(box, WM_SETREDRAW, FALSE, 0);
  SendMessageA(box, LB_RESETCONTENT, 0, 0);
  for (int32_t i = 0; i < lineCount; ++i) {
    const std::string text = shortView ? model->ShortText(i, zembraFlag) : model->GetLine(i, 0);
    SendMessageA(box, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  }
  SendMessageA(box, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(box, nullptr, TRUE);
}

void MainEditorDialog::NewDeck() {
  if (currentName != kNewName && !Ask(kOverwriteData)) return;
  currentName = kNewName;
  lineCount = model->NewFileTemplate();
  updateFlag = model->IsUpdateMode();
  bendAngleFlag = model->IsBendAngleMode();
  linesLost = 0;  // nothing of the new deck was lost on reading
  SetTimer(hwnd, kTimerButtons, 500, nullptr);
  FillList();  // the texts of the view in force, as a load or a change of view gives
  SetStatus("Loaded input file is new.");
}

void MainEditorDialog::ChangeView(int32_t shortFlag) {
  HWND box = list->GetHwnd();
  const EditorCommands::Selection selection = listView ? listView->Selection() : ListBoxView(box).Selection();
  const LRESULT top = SendMessageA(box, LB_GETTOPINDEX, 0, 0);
  shortView = shortFlag;
  FillList();
  if (longButton) longButton->SetCheck(shortFlag ? 0 : 1);
  if (shortButton) shortButton->SetCheck(shortFlag ? 1 : 0);
  for (int32_t i : selection) SendMessageA(box, LB_SETSEL, TRUE, i);
  if (top != LB_ERR) SendMessageA(box, LB_SETTOPINDEX, static_cast<WPARAM>(top), 0);
  FollowModelFlags();
}
