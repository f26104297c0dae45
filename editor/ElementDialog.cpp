/*
 * Runs the modal input dialog of one element card. The constructor splits the line into an
 * ElementCard before running the dialog, and OnInitDialog fills the controls from that card,
 * keeping what they read back as shown. OK reads the fields again, checks them with
 * ElementCard::Problem and the optional judge, and keeps them as edited. ComposeLine then builds
 * the card from shown and edited, so it is asked once the dialog has closed. Cards of codes 13, 15
 * and 16 get a help page that opens on a click in the help field and is closed together with the
 * dialog.
 */
#include "ElementDialog.h"

#include <cstdio>
#include <utility>

#include "Application.h"
#include "CenterWindow.h"
#include "ConsoleWindow.h"
#include "ElementDialogIds.h"
#include "StaticText.h"
#include "StringEdit.h"
#include "HelpWindows.h"
#include "TypeCatalogue.h"

namespace {

// The type codes whose dialogs offer a help page: the I/O, units and special-parameter cards.
constexpr int32_t kIoCode = 13;
constexpr int32_t kUnitsCode = 15;
constexpr int32_t kSpecialCode = 16;

// Fields are read back whole: a value or label cut on reading would change
// the card though nobody touched it.
constexpr int kSignLength = 4;
constexpr int kVaryLength = 256;
constexpr int kValueLength = 256;
constexpr int kLabelLength = 256;
// Typing limits for the label and for the units card's name field; reading back still uses the
// longer lengths above.
constexpr int32_t kLabelLimit = 4;
constexpr int32_t kUnitNameLimit = 4;

// Help window widths in pixels, for a normal and for a large owner.
constexpr int kHelpWidth = 500, kHelpWidthLarge = 625;

// The owner is drawn large on a screen where it is wider than 2.2 times its
// 348 dialog units' base width in pixels.
bool LargeOwner(HWND owner) {
  RECT r;
  // Integer form of width > 765.6 px: an owner 800 px wide gives 8000 > 7656 and counts as large.
  // A null owner, or one whose rectangle cannot be read, is never large.
  return owner && GetWindowRect(owner, &r) && (r.right - r.left) * 10 > 348 * 22;
}

std::string ItemText(HWND dialog, int id, int length) {
  // The buffer is zero-filled and one longer than the most that is read, so the text always ends
  // in a NUL, and a missing control reads as empty.
  std::string text(static_cast<size_t>(length) + 1, '\0');
  GetDlgItemTextA(dialog, id, &text[0], length + 1);
  // Trims the string back to the text that was actually read.
  text.resize(std::char_traits<char>::length(text.c_str()));
  return text;
}

}  // namespace

ElementDialog::ElementDialog(int resourceId, Dialog* owner, const char* text, const char* title, int32_t update,
                             int32_t bendAngle, int32_t zembra, int32_t elstatQuad, int32_t elstatPrism,
                             Judge given)
    : ModalDialog(resourceId, owner),
      ownerHandle(owner ? owner->GetHwnd() : nullptr),
      caption(title ? title : ""),
      updateFlag(update),
      bendAngleFlag(bendAngle),
      zembraFlag(zembra),
      elstatQuadFlag(elstatQuad),
      elstatPrismFlag(elstatPrism),
      line(text ? text : ""),
      judge(std::move(given)) {
  // The card must exist before Run, because OnInitDialog, Paint and OnCommand all read it.
  card = ElementCard::Split(line);
  Run();
}

ElementDialog::~ElementDialog() {
  // Every control pointer is null when a type code of 0 created none, and parameter entries are
  // null where the resource lacks the field, so each delete here may receive null.
  delete note;
  delete signEdit;
  delete codeText;
  delete varyEdit;
  for (StringEdit* edit : parameterEdits) delete edit;
  for (StaticText* label : parameterLabels) delete label;
  delete labelEdit;
  delete helpConsole;
}

bool ElementDialog::HasHelpPage() const {
  return card.typeCode == kIoCode || card.typeCode == kUnitsCode || card.typeCode == kSpecialCode;
}

LRESULT ElementDialog::OnInitDialog() {
  CenterWindow(ownerHandle, hwnd);
  SetWindowTextA(hwnd, caption.c_str());
  if (GetDlgItem(hwnd, IDC_ELEMENT_NOTE)) {
    note = new StaticText(IDC_ELEMENT_NOTE, this);
    note->SetText("Not yet implemented !");
  }
  // A type code of 0 shows only the note: no field controls exist, and shown and edited stay
  // empty.
  if (card.typeCode == 0) return 1;

  signEdit = new StringEdit(IDC_ELEMENT_SIGN, this);
  signEdit->SetText(card.sign < 0 ? "-" : "");
  signEdit->LimitText(1);

  codeText = new StaticText(IDC_ELEMENT_CODE, this);
  char code[16];
  // Writes the code with its point, 5 giving "5."; 16 bytes hold any int32 with its sign and
  // point.
  std::snprintf(code, sizeof code, "%d.", static_cast<int>(card.typeCode));
  codeText->SetText(code);

  varyEdit = new StringEdit(IDC_ELEMENT_VARY, this);
  varyEdit->SetText(card.varyDigits.c_str());
  // A type without vary digits gets a disabled field; otherwise typing is limited to the type's
  // digit count.
  const int32_t varyCount = VaryDigitCount(card.typeCode, zembraFlag);
  if (varyCount == 0)
    EnableWindow(varyEdit->GetHwnd(), FALSE);
  else
    varyEdit->LimitText(varyCount);

  const int32_t count = ParameterCount(card.typeCode);
  // Slots start null and stay null for the fields this resource lacks, which is why ReadFields
  // stops at the first null.
  parameterEdits.assign(static_cast<size_t>(count), nullptr);
  parameterLabels.assign(static_cast<size_t>(count), nullptr);
  for (int32_t i = 1; i <= count; ++i) {
    if (GetDlgItem(hwnd, IDC_ELEMENT_PARAM + i)) {
      StringEdit* edit = new StringEdit(IDC_ELEMENT_PARAM + i, this);
      parameterEdits[static_cast<size_t>(i - 1)] = edit;
      edit->SetText(card.Parameter(static_cast<size_t>(i)).c_str());
    }
    if (GetDlgItem(hwnd, IDC_ELEMENT_PARAM_LABEL + i)) {
      StaticText* label = new StaticText(IDC_ELEMENT_PARAM_LABEL + i, this);
      parameterLabels[static_cast<size_t>(i - 1)] = label;
      label->SetText(ParameterLabel(card.typeCode, i, updateFlag, bendAngleFlag, zembraFlag, elstatQuadFlag,
                                    elstatPrismFlag, caption)
                        .c_str());
    }
  }
  if (!HasHelpPage()) {
    HWND help = GetDlgItem(hwnd, IDC_ELEMENT_HELP);
    if (help) ShowWindow(help, SW_HIDE);
  }
  // On a units card the second value field is the unit name (MM in " 15. 1.0 /MM/ 0.1 ;"), held to
  // four characters.
  if (card.typeCode == kUnitsCode && count >= 2 && parameterEdits[1]) parameterEdits[1]->LimitText(kUnitNameLimit);

  labelEdit = new StringEdit(IDC_ELEMENT_LABEL, this);
  labelEdit->SetText(card.label.c_str());
  labelEdit->LimitText(kLabelLimit);

  // What the fields show, as the controls give it back: OK compares with it.
  shown = ReadFields();
  // With edited equal to shown, ComposeLine after a cancel gives back the line exactly as it was.
  edited = shown;

  StringEdit* first = count >= 1 ? parameterEdits[0] : nullptr;
  if (!first) return 1;
  const int32_t end = GetWindowTextLengthA(first->GetHwnd());
  first->SetFocus();
  first->SetSelection(end, end);
  // Returning 0 tells the dialog manager that focus was set here; the other paths return 1 and
  // leave focus to it.
  return 0;
}

ElementFields ElementDialog::ReadFields() const {
  ElementFields fields;
  fields.sign = ItemText(hwnd, IDC_ELEMENT_SIGN, kSignLength);
  fields.vary = ItemText(hwnd, IDC_ELEMENT_VARY, kVaryLength);
  // The value fields the resource has, in order; the card's values past
  // them are no field of this dialog.
  for (StringEdit* edit : parameterEdits) {
    // Values stay contiguous, so value i - 1 is always field i; a field standing after a gap is
    // not read.
    if (!edit) break;
    fields.values.push_back(ItemText(hwnd, GetDlgCtrlID(edit->GetHwnd()), kValueLength));
  }
  fields.label = ItemText(hwnd, IDC_ELEMENT_LABEL, kLabelLength);
  return fields;
}

LRESULT ElementDialog::OnCommand(int32_t id, int32_t) {
  switch (id) {
    // 1 and 6 are IDOK and IDYES, 2 and 7 are IDCANCEL and IDNO.
    case 1:
    case 6:
      if (card.typeCode != 0) {
        // A field the deck's readers would not take back keeps the dialog
        // open, with the reason, on that field.
        const ElementFields fields = ReadFields();
        int32_t field = 0;
        const std::string problem = card.Problem(shown, fields, &field);
        if (!problem.empty()) {
          MessageBoxA(hwnd, problem.c_str(), "OSTREL: Input error", MB_OK | MB_ICONERROR);
          // Maps the faulty field back to its control, for example field 3 to IDC_ELEMENT_PARAM +
          // 3, the same ID that OnInitDialog used.
          const int id = field == ElementCard::kVaryField   ? IDC_ELEMENT_VARY
                         : field == ElementCard::kLabelField ? IDC_ELEMENT_LABEL
                                                             : IDC_ELEMENT_PARAM + field;
          if (HWND item = GetDlgItem(hwnd, id)) {
            SetFocus(item);
            SendMessageA(item, EM_SETSEL, 0, -1);
          }
          // Leaves the dialog open with edited unchanged.
          break;
        }
        // The card as it would go into the deck: refused there, it stays here.
        if (judge) {
          const std::string why = judge(card.Compose(shown, fields));
          if (!why.empty()) {
            MessageBoxA(hwnd, why.c_str(), "OSTREL: Input error", MB_OK | MB_ICONERROR);
            break;
          }
        }
        // Edited changes only after both checks pass, so ComposeLine never sees fields that were
        // refused.
        edited = fields;
      }
      // A type code of 0 skips the checks and still closes with result 1.
      CloseHelpWindow(card.typeCode);
      result = 1;
      Close();
      break;
    case 2:
    case 7:
    case 999:
      CloseHelpWindow(card.typeCode);
      result = 0;
      Close();
      break;
    default: break;
  }
  return 0;
}

const char* ElementDialog::ComposeLine() {
  // The stand-in for a type without a dialog composes nothing, whatever
  // key ended it.
  if (card.typeCode == 0) {
    line.clear();
    return line.c_str();
  }
  // Overwrites line, so the pointer returned stays valid until the next call or until the dialog
  // is destroyed.
  line = card.Compose(shown, edited);
  return line.c_str();
}

int32_t ElementDialog::IconCell() const {
  // A slit's dialog shows the two-dimensional slit.
  return TypeIconCell(card.typeCode, zembraFlag, updateFlag, true);
}

LRESULT ElementDialog::Paint(HWND dialog, PAINTSTRUCT* paint) {
  Dialog::Paint(dialog, paint);
  HWND place = GetDlgItem(dialog, IDC_ELEMENT_ICON);
  if (!place || card.typeCode == 0) return 0;
  const bool large = LargeOwner(ownerHandle);
  const int size = large ? 19 : 15;
  const int inset = large ? 4 : 3;
  // The strip is loaded on each paint and deleted at its end.
  HBITMAP icons = LoadBitmapA(GetInstance(), large ? "MyIcons2" : "MyIcons");
  if (!icons) return 0;
  RECT r;
  GetWindowRect(place, &r);
  // Treats the RECT as two POINTs to turn its screen coordinates into coordinates in the dialog.
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
  HDC memory = CreateCompatibleDC(paint->hdc);
  HGDIOBJ old = SelectObject(memory, icons);
  // Cells sit side by side in the strip: cell 3 of the small strip starts at x = 45.
  BitBlt(paint->hdc, r.left + inset, r.top + inset, size, size, memory, IconCell() * size, 0, SRCCOPY);
  // Puts the old bitmap back before the DC and the strip are deleted.
  SelectObject(memory, old);
  DeleteDC(memory);
  DeleteObject(icons);
  return 0;
}

LRESULT ElementDialog::OnRButtonDown(POINT* point) { return OnLButtonDown(point); }

LRESULT ElementDialog::OnLButtonDown(POINT* point) {
  // Only a click inside the visible help field of a code 13, 15 or 16 card opens a help page.
  if (!point || !HasHelpPage()) return 0;
  HWND field = GetDlgItem(hwnd, IDC_ELEMENT_HELP);
  if (!field || !IsWindowVisible(field)) return 0;
  RECT r;
  GetWindowRect(field, &r);
  MapWindowPoints(nullptr, hwnd, reinterpret_cast<POINT*>(&r), 2);
  if (!PtInRect(&r, *point)) return 0;

  const int width = LargeOwner(ownerHandle) ? kHelpWidthLarge : kHelpWidth;
  int32_t x = 0, y = 0, height = 0;
  PlaceBesideDialog(hwnd, &x, &y, width, &height);
  // Replaces any help console opened earlier from this dialog.
  delete helpConsole;
  helpConsole = nullptr;
  char title[32];
  std::snprintf(title, sizeof title, "Help for Typecode %d:", static_cast<int>(card.typeCode));
  helpConsole = new ConsoleWindow(SW_SHOWNORMAL, title, x, y, width, height, ownerHandle);
  FillHelpWindow(card.typeCode, zembraFlag);
  return 0;
}

void ElementDialog::FillHelpWindow(int32_t code, int32_t zembra) {
  if (!helpConsole) return;
  // The page goes in as one text: Wine's edit control, given the lines one
  // by one, keeps the scroll state of the last one on the screen after the
  // caret has gone home.
  std::string page;
  // Gathers the help lines numbered from 1 until one comes back null; other codes give an empty
  // page.
  for (int32_t i = 1;; ++i) {
    const char* text = nullptr;
    if (code == kIoCode)
      text = IoCodeHelpLine(i, zembra);
    else if (code == kUnitsCode)
      text = UnitsHelpLine(i, zembra);
    else if (code == kSpecialCode)
      text = SpecialParameterHelpLine(i, zembra);
    if (!text) break;
    page += text;
    // The edit control breaks lines at CR LF.
    page += "\r\n";
  }
  if (HWND edit = helpConsole->GetEditHwnd()) SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(page.c_str()));
  helpConsole->GoHome();
}
