// The element and line dialogs under Wine, driven from inside their modal
// loops.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "ConsoleWindow.h"
#include "ElementDialog.h"
#include "ElementDialogIds.h"
#include "GuiDriver.h"
#include "LinesDialog.h"

namespace {

using guitest::GuiDriver;
using guitest::ItemText;

// The five ints ElementDialog takes after the caption, in that order; dialogs run with update 1
// unless a case sets them, as {1, 1, 0, 0, 0} does to get the Angle label.
struct Flags {
  int32_t update = 1, bendAngle = 0, zembra = 0, elstatQuad = 0, elstatPrism = 0;
};

// Runs the dialog on the resource with the steps queued in the driver;
// returns the composed card after OK, "(cancel)" otherwise.
std::string RunElement(GuiDriver& d, int resource, const char* line, const char* caption, Flags f = {}) {
  // Start comes before the dialog is made because the constructor runs the modal loop and returns
  // only once the dialog is closed. The steps queued on the driver run from inside that loop, and
  // Finish tells whether all of them passed, with Report saying which did not.
  d.Start();
  ElementDialog dialog(resource, nullptr, line, caption, f.update, f.bendAngle, f.zembra, f.elstatQuad,
                       f.elstatPrism);
  EXPECT_TRUE(d.Finish()) << d.Report();
  // Click(1) in the steps ends with result 1, and only then is the card composed; Click(2) gives
  // "(cancel)".
  return dialog.GetResult() == 1 ? dialog.ComposeLine() : "(cancel)";
}

// The most characters the edit control with that id accepts, used to check each field's length
// limit.
LRESULT Limit(HWND dialog, int id) { return SendDlgItemMessageA(dialog, id, EM_GETLIMITTEXT, 0, 0); }

// Steps are queued on the driver first and run only once RunElement opens the dialog; WaitDialog
// finds it by the caption RunElement passes.
TEST(ElementDialogTest, QuadrupoleFieldsAndLabels) {
  GuiDriver d;
  d.WaitDialog("Quadrupole : QUAD")
      .ExpectText(IDC_ELEMENT_SIGN, "")
      .ExpectText(IDC_ELEMENT_CODE, "5.")
      .ExpectText(IDC_ELEMENT_VARY, "")
      .Expect("vary field takes 3 characters", [&] { return Limit(d.Current(), IDC_ELEMENT_VARY) == 3; })
      .Expect("sign takes 1", [&] { return Limit(d.Current(), IDC_ELEMENT_SIGN) == 1; })
      .Expect("label takes 4", [&] { return Limit(d.Current(), IDC_ELEMENT_LABEL) == 4; })
      .ExpectText(IDC_ELEMENT_PARAM + 1, "0.5")
      .ExpectText(IDC_ELEMENT_PARAM + 2, "5.0")
      .ExpectText(IDC_ELEMENT_PARAM + 3, "100.0")
      .ExpectText(IDC_ELEMENT_PARAM_LABEL + 1, "Leff")
      .ExpectText(IDC_ELEMENT_PARAM_LABEL + 2, "B-Field")
      .ExpectText(IDC_ELEMENT_PARAM_LABEL + 3, "Half-Apperture")
      .ExpectText(IDC_ELEMENT_LABEL, "QUAD")
      .Expect("help field hidden", [&] { return !IsWindowVisible(GetDlgItem(d.Current(), IDC_ELEMENT_HELP)); })
      .Expect("first value has the focus, caret after it",
              [&] {
                // EM_GETSEL writes the selection's start and end; both 3 means the caret stands
                // after the three characters of "0.5" with nothing selected.
                DWORD start = 0, end = 0;
                SendMessageA(GetFocus(), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                             reinterpret_cast<LPARAM>(&end));
                return GetDlgCtrlID(GetFocus()) == IDC_ELEMENT_PARAM + 1 && start == 3 && end == 3;
              })
      .Click(1);
  // OK with nothing typed returns the line byte for byte.
  EXPECT_EQ(RunElement(d, 8004, " 5. 0.5 5.0 100.0 /QUAD/ ;", "Quadrupole : QUAD"), " 5. 0.5 5.0 100.0 /QUAD/ ;");
}

// edit queues the case's own steps between finding the dialog and clicking OK; resource and flags
// choose the dialog and the labels it shows.
struct EditCase {
  const char* what;
  int resource;
  const char* line;
  const char* caption;
  Flags flags;
  std::function<void(GuiDriver&)> edit;
  const char* composed;
};

TEST(ElementDialogTest, EditedFieldsComposeTheCard) {
  const EditCase cases[] = {
      {"a negative code keeps its sign", 8005, " -10. 1.0 1.0 10.0 0.1 /FIT/ ;", "Fit : FIT", {},
       [](GuiDriver& d) { d.ExpectText(IDC_ELEMENT_SIGN, "-"); }, " -10. 1.0 1.0 10.0 0.1 /FIT/ ;"},
      {"the sign cleared", 8005, " -10. 1.0 1.0 10.0 0.1 /FIT/ ;", "Fit : FIT", {},
       [](GuiDriver& d) { d.SetItemText(IDC_ELEMENT_SIGN, ""); }, " 10. 1.0 1.0 10.0 0.1 /FIT/ ;"},
      {"vary digits and leading blanks stay", 8004, "  5.01 0.5 5.0 100.0 ;", "Quadrupole", {},
       [](GuiDriver& d) { d.ExpectText(IDC_ELEMENT_VARY, "01"); }, "  5.01 0.5 5.0 100.0 ;"},
      {"units card", 8004, " 15. 1.0 /MM/ 0.1 ;", "Units", {},
       [](GuiDriver& d) {
         d.ExpectText(IDC_ELEMENT_PARAM + 2, "MM").Expect("unit name takes 4", [&d] {
           return Limit(d.Current(), IDC_ELEMENT_PARAM + 2) == 4;
         });
       },
       " 15. 1.0 /MM/ 0.1 ;"},
      {"double quotes around the label stay", 8004, " 4. 1.0 10.0 0.0 \"BEND\" ;", "Bending Magnet : BEND", {},
       [](GuiDriver&) {}, " 4. 1.0 10.0 0.0 \"BEND\" ;"},
      {"a cleared field drops its value", 8004, " 5. 0.5 5.0 100.0 /QUAD/ ;", "Quadrupole : QUAD", {},
       [](GuiDriver& d) { d.SetItemText(IDC_ELEMENT_PARAM + 2, "").SetItemText(IDC_ELEMENT_LABEL, "Q2"); },
       " 5. 0.5 100.0 /Q2/ ;"},
      {"Kalvion special card shows two fields and keeps the third value", 8003, " 16. 5. 4.0 9.9 ;",
       "Special Parameter", {},
       [](GuiDriver& d) {
         d.ExpectText(IDC_ELEMENT_PARAM_LABEL + 1, "Code digit  *")
             .Expect("help field shown",
                     [&d] { return IsWindowVisible(GetDlgItem(d.Current(), IDC_ELEMENT_HELP)) != FALSE; })
             .SetItemText(IDC_ELEMENT_PARAM + 2, "4.5");
       },
       " 16. 5. 4.5 9.9 ;"},
      {"the update dialog keeps a slit's vertical values", 8003, " 6. 1. 8.0 3. 6.0 /SL1/ ;", "Update Rx : SL1", {},
       [](GuiDriver& d) { d.SetItemText(IDC_ELEMENT_PARAM + 1, "3."); }, " 6. 3. 8.0 3. 6.0 /SL1/ ;"},
      {"OK with no change keeps the card's own spacing", 8002, "  3.   1.0   /D1/ ;", "Drift : D1", {},
       [](GuiDriver&) {}, "  3.   1.0   /D1/ ;"},
      {"bend angle label", 8004, " 4. 1.0 10.0 0.0 /BEND/ ;", "Bending Magnet : BEND", {1, 1, 0, 0, 0},
       [](GuiDriver& d) {
         d.ExpectText(IDC_ELEMENT_PARAM_LABEL + 1, "Leff").ExpectText(IDC_ELEMENT_PARAM_LABEL + 2, "Angle");
       },
       " 4. 1.0 10.0 0.0 /BEND/ ;"},
      {"no vary digits: the vary field is disabled", 8005, " 10. 1.0 1.0 10.0 0.1 ;", "Fit", {},
       [](GuiDriver& d) {
         d.Expect("vary disabled", [&d] { return !IsWindowEnabled(GetDlgItem(d.Current(), IDC_ELEMENT_VARY)); });
       },
       " 10. 1.0 1.0 10.0 0.1 ;"},
      {"a value typed into an empty field", 8002, " 3. ;", "Drift",
       {},
       [](GuiDriver& d) { d.SetItemText(IDC_ELEMENT_PARAM + 1, "2.5"); }, " 3. 2.5 ;"},
  };
  // A fresh driver per case, so steps from one case never run in another's dialog; the case's
  // steps go between WaitDialog and the OK click.
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.what);
    GuiDriver d;
    d.WaitDialog(c.caption);
    c.edit(d);
    d.Click(1);
    EXPECT_EQ(RunElement(d, c.resource, c.line, c.caption, c.flags), c.composed);
  }
}

// A field the deck's readers would not take keeps the dialog open: the
// reason in an error box, the focus back on that field; corrected, OK
// composes the card.
TEST(ElementDialogTest, TypedFieldsTheReadersWouldNotTakeKeepTheDialogOpen) {
  // id is the field given the bad text, reason the start of the error box text, fixed what
  // replaces it, and composed the line OK must then give.
  const struct {
    const char* what;
    int resource;
    const char* line;
    const char* caption;
    int id;
    const char* typed;
    const char* reason;
    const char* fixed;
    const char* composed;
  } cases[] = {
      {"label", 8004, " 5. 0.5 5.0 100.0 /QUAD/ ;", "Quadrupole : QUAD", IDC_ELEMENT_LABEL, "Q/1",
       "The label 'Q/1' holds a character no label may hold", "Q1", " 5. 0.5 5.0 100.0 /Q1/ ;"},
      {"value", 8002, " 3. 1.0 /D1/ ;", "Drift : D1", IDC_ELEMENT_PARAM + 1, "1,5", "'1,5' is not a number", "1.5",
       " 3. 1.5 /D1/ ;"},
      {"vary digits", 8004, " 5. 0.5 5.0 100.0 ;", "Quadrupole", IDC_ELEMENT_VARY, "1x",
       "The vary digits '1x' are no vary code", "10", " 5.10 0.5 5.0 100.0 ;"},
      {"unit name", 8004, " 15. 1.0 /MM/ 0.1 ;", "Units", IDC_ELEMENT_PARAM + 2, "M;", "The unit name 'M;'", "CM",
       " 15. 1.0 /CM/ 0.1 ;"},
  };
  // The order matters. OK with the bad text opens the error box, and Enter closes it. Only then is
  // the same dialog found again, with the focus on the field and the bad text still in it. The fix
  // is typed and OK clicked a second time. For vary, "1x" corrected to "10" gives " 5.10 0.5 5.0
  // 100.0 ;".
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GuiDriver d;
    d.WaitDialog(c.caption)
        .SetItemText(c.id, c.typed)
        .Click(1)
        .WaitFor("the error box", [] { return guitest::FindDialog("OSTREL: Input error"); })
        .Expect("gives the reason", [&] { return guitest::FindDialogWithText("Static", c.reason) != nullptr; })
        .Key(VK_RETURN)
        .WaitDialog(c.caption)
        .Until("the focus on the field", [&] { return GetDlgCtrlID(GetFocus()) == c.id; })
        .ExpectText(c.id, c.typed)
        .SetItemText(c.id, c.fixed)
        .Click(1);
    EXPECT_EQ(RunElement(d, c.resource, c.line, c.caption), c.composed);
  }
}

// Cancel gives "(cancel)" even after a value was typed; a type whose dialog shows only a note
// closes through item 999 without result 1.
TEST(ElementDialogTest, CancelAndTheTypeWithoutDialog) {
  GuiDriver d;
  d.WaitDialog("Drift").SetItemText(IDC_ELEMENT_PARAM + 1, "9.0").Click(2);
  EXPECT_EQ(RunElement(d, 8002, " 3. 1.0 ;", "Drift"), "(cancel)");

  GuiDriver n;
  n.WaitDialog("Typecode 45").ExpectText(IDC_ELEMENT_NOTE, "Not yet implemented !").Click(999);
  EXPECT_EQ(RunElement(n, 5003, "", "Typecode 45"), "(cancel)");
}

TEST(ElementDialogTest, HelpPageOfTheSpecialCardInZembraMode) {
  GuiDriver d(30000);
  HWND dialog = nullptr;
  HWND help = nullptr;
  ConsoleWindow* console = nullptr;
  // dialogRect is taken before the click, to compare the help window's height, top and place with.
  RECT dialogRect{};
  d.WaitDialog("Special Parameter")
      .Do("click in the help field",
          [&] {
            dialog = d.Current();
            GetWindowRect(dialog, &dialogRect);
            // RectIn gives the help field's place in the dialog's client coordinates, the ones a
            // mouse message's lParam carries, so the click lands 5 pixels inside the field's
            // corner.
            RECT r = guitest::RectIn(GetDlgItem(dialog, IDC_ELEMENT_HELP), dialog);
            PostMessageA(dialog, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(r.left + 5, r.top + 5));
          })
      .WaitFor("the help window, filled",
               [&] {
                 // The console pumps messages while it is made: wait until
                 // the dialog holds it.
                 auto* object = static_cast<ElementDialog*>(Dialog::FromHandle(dialog));
                 // The window WaitFor returns becomes d.Current(), which the next step reads as
                 // the help window; returning null until the dialog holds the console keeps the
                 // wait going.
                 return object && object->HelpConsole() ? object->HelpConsole()->GetHwnd() : nullptr;
               })
      .Do("look at it",
          [&] {
            help = d.Current();
            ElementDialog* object = static_cast<ElementDialog*>(Dialog::FromHandle(dialog));
            ConsoleWindow* console = object->HelpConsole();
            if (guitest::FindTopWindow(nullptr, "Help for Typecode 16:") != help) d.Fail("the help window's title");
            if (!console || console->GetHwnd() != help) d.Fail("the help window is the dialog's console");
            // 55 lines, each ended by CR LF, so the edit has one more, empty.
            HWND edit = console ? console->GetEditHwnd() : nullptr;
            LRESULT lines = SendMessageA(edit, EM_GETLINECOUNT, 0, 0);
            if (lines != 56) d.Fail("help lines: " + std::to_string(lines));
            // EM_GETLINE reads the buffer's size from its first WORD; 79 leaves room for the '\0'
            // written at first[n].
            char first[80] = "";
            *reinterpret_cast<WORD*>(first) = sizeof first - 1;
            LRESULT n = SendMessageA(edit, EM_GETLINE, 0, reinterpret_cast<LPARAM>(first));
            first[n] = '\0';
            // The first visible line must be 0, so the page opens at its top.
            const LRESULT top = SendMessageA(edit, EM_GETFIRSTVISIBLELINE, 0, 0);
            if (top != 0) d.Fail("the help page shows line " + std::to_string(top) + " first");
            if (std::string(first) != " -N a b: multipole aberration in quadrupole")
              d.Fail(std::string("first line: ") + first);
            RECT r;
            GetWindowRect(help, &r);
            if (r.bottom - r.top != dialogRect.bottom - dialogRect.top || r.top != dialogRect.top)
              d.Fail("the help window takes the dialog's height and top");
            if (r.right - r.left != 500) d.Fail("help width " + std::to_string(r.right - r.left));
            // A dialog in the screen's middle gets its help on its right, kept
            // on the screen.
            const LONG screen = GetSystemMetrics(SM_CXSCREEN);
            // Traced on a 1024-pixel screen: a dialog ending at x 600 would push a 500-wide help
            // window to 1100, so it goes to 524; a dialog ending at 400 gets its help at 400.
            const LONG want = dialogRect.right + 500 > screen ? screen - 500 : dialogRect.right;
            if (r.left != want) d.Fail("help window at x " + std::to_string(r.left) + ", not " + std::to_string(want));
            // Hands the dialog back to the driver so the Click(1) after it goes to the dialog, not
            // to the help window.
            d.SetCurrent(dialog);
          })
      .Do("note the console", [&] { console = static_cast<ElementDialog*>(Dialog::FromHandle(dialog))->HelpConsole(); })
      .Click(1)
      .Expect("OK closed the help window", [&] { return console->IsDestroyed() != 0; });
  Flags zembra{0, 0, 1, 0, 0};
  // The dialog runs only here, after all its steps are queued; OK with no change keeps the line.
  EXPECT_EQ(RunElement(d, 8004, " 16. 5. 4.0 9.9 ;", "Special Parameter", zembra), " 16. 5. 4.0 9.9 ;");
  // help keeps the window handle, so IsWindow can check it after the dialog that owned the console
  // has closed.
  EXPECT_FALSE(IsWindow(help)) << "gone with its dialog";
}

// A right click at (150, 5) in client coordinates opens nothing even after a 200 ms pause. One 3
// pixels inside the help field opens the page whose title holds the card's code, 13. Cancel must
// close it with the dialog.
TEST(ElementDialogTest, ClickOutsideTheHelpFieldOpensNothing) {
  GuiDriver d;
  d.WaitDialog("I/O Code")
      .Post(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(150, 5))
      .Pause(200)
      .Expect("no help window", [] { return guitest::FindTopWindow(nullptr, "Help for Typecode 13:") == nullptr; })
      .Do("right click in the field",
          [&] {
            RECT r = guitest::RectIn(GetDlgItem(d.Current(), IDC_ELEMENT_HELP), d.Current());
            PostMessageA(d.Current(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(r.left + 3, r.top + 3));
          })
      .WaitFor("the help window", [] { return guitest::FindTopWindow(nullptr, "Help for Typecode 13:"); })
      .Do("back to the dialog", [&] { d.SetCurrent(guitest::FindDialog("I/O Code")); })
      .Click(2)
      .Expect("Cancel closed it too, leaving no empty frame",
              [] { return FindWindowA(nullptr, "Help for Typecode 13:") == nullptr; });
  EXPECT_EQ(RunElement(d, 8002, " 13. 48. ;", "I/O Code"), "(cancel)");
  // Checked again once RunElement returns, so no help window outlives the dialog.
  EXPECT_FALSE(FindWindowA(nullptr, "Help for Typecode 13:"));
}

// The help field and the rows keep their documented places in dialog
// units, the same in each dialog that has the field.
TEST(ElementDialogTest, HelpFieldAndRowsInPlace) {
  // 8002, 8003 and 8004 each open the same card; resource - 8001 is the number of value rows each
  // has, 1, 2 and 3.
  for (int resource : {8002, 8003, 8004}) {
    SCOPED_TRACE(resource);
    GuiDriver d;
    d.WaitDialog("I/O Code")
        .Do("measure",
            [&] {
              HWND dialog = d.Current();
              // Place and size map to pixels apart, as the dialog's items are made.
              auto check = [&](int id, RECT place, const char* what) {
                MapDialogRect(dialog, &place);
                RECT got = guitest::RectIn(GetDlgItem(dialog, id), dialog);
                if (got.left != place.left || got.top != place.top || got.right - got.left != place.right ||
                    got.bottom - got.top != place.bottom)
                  d.Fail(std::string(what) + " at " + std::to_string(got.left) + "," + std::to_string(got.top) +
                         " " + std::to_string(got.right - got.left) + "x" + std::to_string(got.bottom - got.top));
              };
              check(IDC_ELEMENT_HELP, {7, 25, 52, 12}, "help field");
              check(IDC_ELEMENT_ICON, {7, 11, 10, 10}, "icon place");
              // For the sign and vary edits only the width is checked, 5 and 30 dialog units.
              for (auto [id, units] : {std::pair<int, LONG>{IDC_ELEMENT_SIGN, 5}, {IDC_ELEMENT_VARY, 30}}) {
                RECT width{0, 0, units, 0};
                MapDialogRect(dialog, &width);
                RECT got = guitest::RectIn(GetDlgItem(dialog, id), dialog);
                if (got.right - got.left != width.right) d.Fail("sign or vary edit " + std::to_string(id) + " width");
              }
              for (int i = 1; i <= resource - 8001; ++i) {
                // Rows start at y 25 and are 15 dialog units apart: the third row of 8004 sits at
                // 55, its edit 30 wide and 12 high at x 64.
                const int y = 25 + 15 * (i - 1);
                check(IDC_ELEMENT_PARAM + i, {64, y, 30, 12}, "parameter edit");
                RECT label = guitest::RectIn(GetDlgItem(dialog, IDC_ELEMENT_PARAM_LABEL + i), dialog);
                // Maps x 8 to pixels, the left edge where each row's label must start.
                RECT x8{8, 0, 8, 0};
                MapDialogRect(dialog, &x8);
                if (label.left != x8.left) d.Fail("parameter label not at x 8");
              }
            })
        .Click(2);
    // The result is not checked; the steps end with Cancel.
    RunElement(d, resource, " 13. 48. ;", "I/O Code");
  }
}

// The dialog is made with 1000 as its limit, so 1200 pasted characters come back as the first
// 1000; the text edit must also use the stock fixed-pitch system font.
TEST(LinesDialogTest, TextIsCutAtTheLimit) {
  GuiDriver d;
  const std::string pasted(1200, 'x');
  d.WaitDialog("Input arbitrary line(s) (new line with <CTRL><ENTER>)")
      .Expect("fixed-pitch font",
              [&] {
                return reinterpret_cast<HFONT>(SendDlgItemMessageA(d.Current(), IDC_LINES_TEXT, WM_GETFONT, 0, 0)) ==
                       GetStockObject(SYSTEM_FIXED_FONT);
              })
      .Do("paste a long text",
          [&] {
            HWND edit = GetDlgItem(d.Current(), IDC_LINES_TEXT);
            SendMessageA(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(pasted.c_str()));
          })
      .Click(IDC_LINES_OK);
  // Start before the dialog is made, as with the element dialog, since its constructor runs the
  // queued steps.
  d.Start();
  LinesDialog dialog(8102, nullptr, "", 1000, 1);
  EXPECT_TRUE(d.Finish()) << d.Report();
  EXPECT_EQ(dialog.GetResult(), 1);
  EXPECT_EQ(std::string(dialog.GetText()), std::string(1000, 'x'));
}

// The first text is two 11-character lines, each with CR LF, 22 in all, so the caret starts at its
// end. Enter sent with true adds a line break rather than closing, as the expected "\r\n\r\nA"
// shows.
TEST(LinesDialogTest, ShowsTheTextAndKeepsItOnCancel) {
  GuiDriver d;
  d.WaitDialog("Edit multiple lines.")
      .ExpectText(IDC_LINES_TEXT, " 3. 1.0 ;\r\n 5. 2.0 ;\r\n")
      .Expect("caret at the end",
              [&] {
                DWORD start = 0, end = 0;
                SendMessageA(GetFocus(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
                return GetDlgCtrlID(GetFocus()) == IDC_LINES_TEXT && start == 22 && end == 22;
              })
      .Key(VK_RETURN, true)
      .Type("A")
      .ExpectText(IDC_LINES_TEXT, " 3. 1.0 ;\r\n 5. 2.0 ;\r\n\r\nA")
      .Click(2);
  d.Start();
  LinesDialog dialog(8103, nullptr, " 3. 1.0 ;\r\n 5. 2.0 ;\r\n", 1001, 1);
  EXPECT_TRUE(d.Finish()) << d.Report();
  // Cancel gives result 0, whatever was typed.
  EXPECT_EQ(dialog.GetResult(), 0);

  // A second dialog, shown with "x", checks that OK returns the text typed over it, its CR LF
  // kept.
  GuiDriver ok;
  ok.WaitDialog("Edit multiple lines.").SetItemText(IDC_LINES_TEXT, "a\r\nb").Click(IDC_LINES_OK);
  ok.Start();
  LinesDialog edited(8103, nullptr, "x", 1001, 0);
  EXPECT_TRUE(ok.Finish()) << ok.Report();
  EXPECT_EQ(edited.GetResult(), 1);
  // GetText holds what was typed, not the text the dialog started with.
  EXPECT_STREQ(edited.GetText(), "a\r\nb");
}

}  // namespace
