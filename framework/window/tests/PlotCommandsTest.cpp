// The plot commands from the main window with the engine stand-in's library:
// the envelope plot after a graphic run and by R, its New Run and New
// Reference, the display parameters, the second-order plot and its
// selection, and the saved runs.
#include <string>
#include <vector>

#include "DisplayParameters.h"
#include "EnvelopeDataSet.h"
#include "FrameworkFixture.h"
#include "BeamLinePlotWindow.h"
#include "GuiDriver.h"
#include "MemoryDevice.h"
#include "PlotCommands.h"
#include "res/FrameworkIds.h"

namespace {

using fixture::Exists;
using fixture::ReadAll;
using fixture::WriteAll;
using DP = DisplayParameters;

const char* const kDeck = fixture::kShortLineDeck;

// The same line with second-order terms and a sextupole before its last
// drift, so that geometric terms (T111, T112) are not zero.
std::string SecondOrderDeck() {
  std::string deck = kDeck;
  const std::string beam = "/BM/ ;\r\n", quad = "/Q1/ ;\r\n";
  deck.insert(deck.find(beam) + beam.size(), "17. ;\r\n");
  deck.insert(deck.find(quad) + quad.size(), "18. 0.20 3.0 50.0 /S1/ ;\r\n");
  return deck;
}

class PlotCommands : public fixture::FrameworkTest {
protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    Open();
    window->DispatchCommand(CMD_ENGINE_DLL, "");
    WriteAll(window->for001Path, kDeck);
  }
  void TearDown() override {
    if (window) {
      window->DeleteScratchFiles();
      DeleteFileA(window->for004Path);
    }
    DeleteFileA((start + "\\DTM.DAT").c_str());
    FrameworkTest::TearDown();
  }
  // Display parameters from 0 to 3 m.
  void WriteDisplay() {
    DP p(window->for004Path);
    p.Set(0.0f, DP::ZMIN);
    p.Set(3.0f, DP::ZMAX);
    ASSERT_TRUE(p.Save(window->for004Path));
  }
  // A graphic run whose plot is ended at once.
  void GraphicRun() {
    guitest::GuiDriver d(60000);
    d.WaitWindow(nullptr, "Short line").Post(WM_KEYDOWN, VK_RETURN, 0).WaitGone();
    d.Start();
    window->DispatchCommand(CMD_GRAPHIC_RUN, "T");
    ASSERT_TRUE(d.Finish()) << d.Report();
    ASSERT_TRUE(Exists(window->for002Path));
  }
  std::string SavedName(const char* pattern, int digit) {
    std::string name = pattern;
    name[name.size() - 5] = static_cast<char>('0' + digit);
    return name;
  }
};

TEST_F(PlotCommands, EnvelopePlotMessages) {
  auto boxes = fixture::RunAnsweringInfo(window, CMD_REDRAW);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Run Graphic Kalvion first.");

  // A record file whose x unit is metres: its units are refused.
  WriteAll(window->for002Path,
           "M   MR  MM  MR  MM  PC  DEG M   KG  XX  GEV " + std::string(6, '\0') + std::string(170, '\0'));
  boxes = fixture::RunAnsweringInfo(window, CMD_REDRAW);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Wrong unit(s) for Graphic Kalvion");

  // A good run without display parameters.
  boxes = fixture::RunAnsweringInfo(window, CMD_GRAPHIC_RUN, "T");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "FOR004.DAT not found.");
}

TEST_F(PlotCommands, SecondOrderPlotMessages) {
  auto boxes = fixture::RunAnsweringInfo(window, CMD_SECOND_ORDER, "DTM T111");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Run Graphic Kalvion first.");
  WriteDisplay();
  GraphicRun();  // a first-order run
  boxes = fixture::RunAnsweringInfo(window, CMD_SECOND_ORDER, "DTM T111");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "No Second Order Run.");
}

TEST_F(PlotCommands, TheEnvelopePlotOpensAtTheCornerAndAKeyEndsIt) {
  WriteDisplay();
  GraphicRun();
  RECT r{};
  guitest::GuiDriver d(60000);
  d.WaitWindow(nullptr, "Short line")
      .Do("read its place", [&] { GetWindowRect(d.Current(), &r); })
      .Post(WM_KEYDOWN, 'X', 0)
      .WaitGone();
  d.Start();
  window->DispatchCommand(CMD_REDRAW, "R");
  EXPECT_TRUE(d.Finish()) << d.Report();
  const int f = GetSystemMetrics(SM_CXSCREEN) > 800 ? 5 : 4;
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.right - r.left, f * 640 / 4);
  EXPECT_EQ(r.bottom - r.top, f * 480 / 4);
}

TEST_F(PlotCommands, DisplayParametersShowTheDefaultsAndOnlyOkWrites) {
  ASSERT_FALSE(Exists(window->for004Path));
  std::string zmax;
  {
    guitest::GuiDriver d;
    d.WaitDialog("Display Parameters").Do("read", [&] { zmax = guitest::ItemText(d.Current(), 7102); }).Click(IDCANCEL).WaitGone();
    d.Start();
    window->DispatchCommand(CMD_DISPLAY_PARAMETERS, "D");
    EXPECT_TRUE(d.Finish()) << d.Report();
  }
  EXPECT_EQ(zmax, "  10.00");
  EXPECT_FALSE(Exists(window->for004Path)) << "Cancel wrote the file";
  {
    guitest::GuiDriver d;
    d.WaitDialog("Display Parameters").SetItemText(7102, "25").Click(IDOK).WaitGone();
    d.Start();
    window->DispatchCommand(CMD_DISPLAY_PARAMETERS, "D");
    EXPECT_TRUE(d.Finish()) << d.Report();
  }
  DP p(window->for004Path);
  ASSERT_TRUE(p.Load());
  EXPECT_FLOAT_EQ(p.Get(DP::ZMAX), 25.0f);
}

// Writes of the plot commands that fail say why: the display parameters
// into a read-only FOR004.DAT, a saved run whose name cannot be replaced.
TEST_F(PlotCommands, FailedWritesOfDisplayParametersAndSavedRunsSayWhy) {
  WriteDisplay();
  const std::string before = ReadAll(window->for004Path);
  ASSERT_TRUE(SetFileAttributesA(window->for004Path, FILE_ATTRIBUTE_READONLY));
  std::string info;
  {
    guitest::GuiDriver d;
    d.WaitDialog("Display Parameters")
        .SetItemText(7102, "25")
        .Click(IDOK)
        .WaitDialog("Info")
        .Do("read", [&] { info = guitest::ItemText(d.Current(), 201); })
        .Click(999)
        .WaitGone();
    d.Start();
    window->DispatchCommand(CMD_DISPLAY_PARAMETERS, "D");
    EXPECT_TRUE(d.Finish()) << d.Report();
  }
  SetFileAttributesA(window->for004Path, FILE_ATTRIBUTE_NORMAL);
  const std::string path = window->for004Path;
  EXPECT_EQ(path + " not written: " + path + " is read-only", info);
  EXPECT_EQ(before, ReadAll(window->for004Path));

  // A folder where the first saved run would go: the run is not claimed saved.
  WriteAll(window->for002Path, "run");
  WriteAll(window->for000Path, "second order");
  const std::string save0 = SavedName(window->save0Path, 0);
  ASSERT_TRUE(CreateDirectoryA(save0.c_str(), nullptr));
  auto boxes = fixture::RunAnsweringInfo(window, CMD_SAVE_RUN, "SAVE");
  RemoveDirectoryA(save0.c_str());
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text.rfind(save0 + " not written: cannot replace " + save0 + ": ", 0), 0u) << boxes[0].text;
  EXPECT_EQ(ReadAll(SavedName(window->keep0Path, 0)), "second order") << "the other kind is still saved";
}

TEST_F(PlotCommands, SaveRunTakesTheFirstFreeDigitOfEachKind) {
  // No run: nothing is saved.
  window->DispatchCommand(CMD_SAVE_RUN, "SAVE");
  EXPECT_FALSE(Exists(SavedName(window->save0Path, 0)));
  EXPECT_FALSE(Exists(SavedName(window->keep0Path, 0)));

  WriteAll(window->for002Path, "run\r\n\x1a binary");
  WriteAll(window->for000Path, "second order");
  WriteAll(SavedName(window->save0Path, 0), "zero");
  WriteAll(SavedName(window->save0Path, 1), "one");
  window->DispatchCommand(CMD_SAVE_RUN, "SAVE");
  EXPECT_EQ(ReadAll(SavedName(window->save0Path, 2)), "run\r\n\x1a binary") << "copied byte by byte";
  EXPECT_EQ(ReadAll(SavedName(window->save0Path, 0)), "zero");
  EXPECT_EQ(ReadAll(SavedName(window->keep0Path, 0)), "second order");

  // All ten taken: nothing more, nothing said.
  for (int i = 0; i <= 9; ++i) WriteAll(SavedName(window->save0Path, i), "full");
  auto boxes = fixture::RunAnsweringInfo(window, CMD_SAVE_RUN, "SAVE");
  EXPECT_TRUE(boxes.empty());
  for (int i = 0; i <= 9; ++i) EXPECT_EQ(ReadAll(SavedName(window->save0Path, i)), "full");
  EXPECT_EQ(ReadAll(SavedName(window->keep0Path, 1)), "second order");
}

// A right click on the quadrupole Q1 (1.5 to 1.8 m) of a plot from 0 to 3 m,
// with the element dialog's steps.
void ClickQ1(guitest::GuiDriver& d, const char* value, int checkBox) {
  d.WaitWindow(nullptr, "Short line")
      .Do("right click on Q1", [&d] {
        RECT c{};
        GetClientRect(d.Current(), &c);
        PostMessageA(d.Current(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(c.right * 17 / 30, c.bottom / 2));
      })
      .WaitFor("the element dialog", [] { return GetDlgItem(guitest::FindTopWindow("#32770", nullptr), 7505) ? guitest::FindTopWindow("#32770", nullptr) : nullptr; })
      .SetItemText(7505, value)
      .Do("check", [&d, checkBox] {
        if (checkBox) SendDlgItemMessageA(d.Current(), checkBox, BM_SETCHECK, BST_CHECKED, 0);
      })
      .Click(IDOK)
      .WaitGone();
}

TEST_F(PlotCommands, NewRunWithANewFieldChangesTheDeckSavesTheRunAndRunsAgain) {
  WriteDisplay();
  GraphicRun();
  const std::string firstRun = ReadAll(window->for002Path);
  guitest::GuiDriver d(90000);
  ClickQ1(d, "9.5", 7506);
  // The rerun's plot, ended by a key.
  d.Pause(300).WaitWindow(nullptr, "Short line").Post(WM_KEYDOWN, VK_RETURN, 0).WaitGone();
  d.Start();
  window->DispatchCommand(CMD_REDRAW, "R");
  EXPECT_TRUE(d.Finish()) << d.Report();
  const std::string deck = ReadAll(window->for001Path);
  EXPECT_NE(deck.find("9.5"), std::string::npos) << deck;
  EXPECT_EQ(deck.find("4.10"), std::string::npos) << deck;
  EXPECT_NE(deck.find("/D1/"), std::string::npos) << "other cards stay";
  EXPECT_EQ(ReadAll(SavedName(window->save0Path, 0)), firstRun) << "the run before is kept";
  EXPECT_TRUE(Exists(SavedName(window->keep0Path, 0)));
  EXPECT_NE(ReadAll(window->for002Path), firstRun) << "the engine ran on the changed deck";
}

// New Run on a deck the engine refuses: no listing run follows it, so the
// error in the deck is said, by either form of the engine.
TEST_F(PlotCommands, NewRunOnADeckTheEngineRefusesSaysSo) {
  WriteDisplay();
  for (const int32_t form : {CMD_ENGINE_DLL, CMD_ENGINE_EXE}) {
    SCOPED_TRACE(form == CMD_ENGINE_EXE ? "console engine" : "engine library");
    window->DispatchCommand(CMD_ENGINE_DLL, "");
    WriteAll(window->for001Path, kDeck);
    GraphicRun();
    window->DispatchCommand(form, "");
    std::string refused = kDeck;  // a quadrupole without aperture
    refused.insert(refused.find("SENTINEL"), "5. 0.3 2. 0. /QZ/ ;\r\n");
    WriteAll(window->for001Path, refused);
    std::vector<std::string> infos;
    guitest::GuiDriver d(90000);
    ClickQ1(d, "9.5", 7506);
    fixture::AnswerInfo(d, infos);
    d.Start();
    window->DispatchCommand(CMD_REDRAW, "R");
    EXPECT_TRUE(d.Finish()) << d.Report();
    EXPECT_EQ(infos, std::vector<std::string>{"Error in FOR001.DAT."});
    EXPECT_NE(ReadAll(window->for001Path).find("9.5"), std::string::npos) << "the new field went in";
  }
}

// The element dialog's new field into a read-only deck: the Info box says
// why it was not written, and the deck stays as it was.
TEST_F(PlotCommands, ANewFieldIntoAReadOnlyDeckSaysWhyAndLeavesTheDeck) {
  WriteDisplay();
  GraphicRun();
  const std::string before = ReadAll(window->for001Path);
  ASSERT_TRUE(SetFileAttributesA(window->for001Path, FILE_ATTRIBUTE_READONLY));
  std::string info;
  guitest::GuiDriver d(90000);
  ClickQ1(d, "9.5", 0);
  d.WaitDialog("Info")
      .Do("read", [&] { info = guitest::ItemText(d.Current(), 201); })
      .Click(999)
      .WaitWindow(nullptr, "Short line")
      .Post(WM_KEYDOWN, VK_RETURN, 0)
      .WaitGone();
  d.Start();
  window->DispatchCommand(CMD_REDRAW, "R");
  const bool finished = d.Finish();
  const DWORD attributes = GetFileAttributesA(window->for001Path);
  SetFileAttributesA(window->for001Path, FILE_ATTRIBUTE_NORMAL);
  EXPECT_TRUE(finished) << d.Report();
  EXPECT_EQ("FOR001.DAT not written: " + std::string(window->for001Path) + " is read-only", info);
  EXPECT_EQ(before, ReadAll(window->for001Path));
  EXPECT_NE(attributes & FILE_ATTRIBUTE_READONLY, 0u);
}

// A new field that finds no card (the deck was changed since the run): the
// Info box says so, the deck stays, and New Run runs it as it is.
TEST_F(PlotCommands, ANewFieldThatMatchesNoCardIsSaidSo) {
  WriteDisplay();
  GraphicRun();
  std::string changed = kDeck;
  changed.replace(changed.find("5. 0.30"), 7, "5. 0.31");
  WriteAll(window->for001Path, changed);
  std::string info;
  guitest::GuiDriver d(90000);
  ClickQ1(d, "9.5", 7506);
  d.WaitDialog("Info")
      .Do("read", [&] { info = guitest::ItemText(d.Current(), 201); })
      .Click(999)
      .Pause(300)
      .WaitWindow(nullptr, "Short line")
      .Post(WM_KEYDOWN, VK_RETURN, 0)
      .WaitGone();
  d.Start();
  window->DispatchCommand(CMD_REDRAW, "R");
  EXPECT_TRUE(d.Finish()) << d.Report();
  EXPECT_EQ("No card of FOR001.DAT matches *QUAD* /Q1/: the deck is unchanged.", info);
  EXPECT_EQ(changed, ReadAll(window->for001Path));
}

// The label as the engine keeps it, a blank inside: the element dialog's
// field reaches its card.
TEST_F(PlotCommands, ANewFieldReachesACardWhoseLabelHoldsABlank) {
  std::string blank = kDeck;
  blank.replace(blank.find("/Q1/"), 4, "/Q 1/");
  WriteAll(window->for001Path, blank);
  WriteDisplay();
  GraphicRun();
  guitest::GuiDriver d(90000);
  ClickQ1(d, "9.5", 0);
  d.WaitWindow(nullptr, "Short line").Post(WM_KEYDOWN, VK_RETURN, 0).WaitGone();
  d.Start();
  window->DispatchCommand(CMD_REDRAW, "R");
  EXPECT_TRUE(d.Finish()) << d.Report();
  const std::string deck = ReadAll(window->for001Path);
  EXPECT_NE(deck.find("\r\n5. 0.3 9.5 50. /Q 1/ ;\r\n"), std::string::npos) << deck;
}

TEST_F(PlotCommands, NewReferenceDeletesTheSavedRunsAndRunsAgain) {
  WriteDisplay();
  GraphicRun();
  window->SaveRun();
  window->SaveRun();
  ASSERT_TRUE(Exists(SavedName(window->save0Path, 1)));
  bool savedGoneDuringRerun = false;
  guitest::GuiDriver d(90000);
  ClickQ1(d, "", 7507);
  d.Pause(300)
      .WaitWindow(nullptr, "Short line")
      .Do("look at the saved runs", [&] {
        savedGoneDuringRerun = !Exists(SavedName(window->save0Path, 0)) && !Exists(SavedName(window->save0Path, 1)) &&
                               !Exists(SavedName(window->keep0Path, 0));
      })
      .Post(WM_KEYDOWN, VK_RETURN, 0)
      .WaitGone();
  d.Start();
  window->DispatchCommand(CMD_REDRAW, "R");
  EXPECT_TRUE(d.Finish()) << d.Report();
  EXPECT_TRUE(savedGoneDuringRerun);
  EXPECT_TRUE(Exists(window->for002Path)) << "the new reference run";
  EXPECT_NE(ReadAll(window->for001Path).find("4.10"), std::string::npos) << "no value, no change";
}

// A delete of DELF or New Reference that fails names the file and why, for
// every kind of file it deletes; a New Reference then runs nothing, so no
// reference plot shows a run the user asked to delete.
TEST_F(PlotCommands, DeletesThatFailSayWhichFileStayedAndWhy) {
  WriteDisplay();
  GraphicRun();
  window->SaveRun();
  window->SaveRun();
  struct Case {
    std::string path;
    bool folder;  // a folder of the name, else a read-only file
    const char* reason;
  } cases[] = {{SavedName(window->save0Path, 0), false, "it is read-only"},
               {SavedName(window->keep0Path, 1), false, "it is read-only"},
               {SavedName(window->save0Path, 2), true, "it is a folder"},
               {window->for002Path, false, "it is read-only"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    if (c.folder) {
      ASSERT_TRUE(CreateDirectoryA(c.path.c_str(), nullptr));
    } else {
      if (!Exists(c.path)) WriteAll(c.path, "kept run");
      ASSERT_TRUE(SetFileAttributesA(c.path.c_str(), FILE_ATTRIBUTE_READONLY));
    }
    auto boxes = fixture::RunAnsweringInfo(window, CMD_DELETE_SCRATCH, "DELF");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, c.path + " could not be deleted: " + c.reason + ".");
    EXPECT_TRUE(Exists(c.path));
    EXPECT_FALSE(Exists(SavedName(window->save0Path, 1))) << "the others are deleted";
    if (c.folder) RemoveDirectoryA(c.path.c_str());
    else SetFileAttributesA(c.path.c_str(), FILE_ATTRIBUTE_NORMAL);
    GraphicRun();
    window->SaveRun();
    window->SaveRun();
  }

  // New Reference with a read-only saved run: said, nothing run, no plot.
  const std::string save0 = SavedName(window->save0Path, 0);
  const std::string before = ReadAll(save0);
  ASSERT_TRUE(SetFileAttributesA(save0.c_str(), FILE_ATTRIBUTE_READONLY));
  std::vector<std::string> texts;
  bool plotAgain = false;
  guitest::GuiDriver d(90000);
  ClickQ1(d, "", 7507);
  fixture::AnswerInfo(d, texts);
  fixture::AnswerInfo(d, texts);
  d.Pause(1500).Do("look for a new plot", [&] {
    HWND plot = guitest::FindTopWindow(nullptr, "Short line");
    plotAgain = plot != nullptr;
    if (plot) PostMessageA(plot, WM_KEYDOWN, VK_RETURN, 0);  // the command must still return
  });
  d.Start();
  window->DispatchCommand(CMD_REDRAW, "R");
  const bool finished = d.Finish();
  SetFileAttributesA(save0.c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_TRUE(finished) << d.Report();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0], save0 + " could not be deleted: it is read-only.");
  EXPECT_EQ(texts[1], "No new reference run: it would be shown beside the runs that could not be deleted.");
  EXPECT_FALSE(plotAgain) << "no reference plot with the old run in it";
  EXPECT_EQ(ReadAll(save0), before);
  EXPECT_FALSE(Exists(window->for002Path)) << "no new run";
}

// New Run keeps the run the plot shows, even when FOR002.DAT and
// FOR000.DAT were replaced while it was open.
TEST_F(PlotCommands, NewRunSavesTheRunThePlotShows) {
  WriteDisplay();
  GraphicRun();
  const std::string shown = ReadAll(window->for002Path);
  const std::string shownSecond = ReadAll(window->for000Path);
  guitest::GuiDriver d(90000);
  d.WaitWindow(nullptr, "Short line").Do("another run replaces the results", [&] {
    WriteAll(window->for002Path, "another run");
    WriteAll(window->for000Path, "another second order");
  });
  ClickQ1(d, "", 7506);
  d.Pause(300).WaitWindow(nullptr, "Short line").Post(WM_KEYDOWN, VK_RETURN, 0).WaitGone();
  d.Start();
  window->DispatchCommand(CMD_REDRAW, "R");
  EXPECT_TRUE(d.Finish()) << d.Report();
  EXPECT_EQ(ReadAll(SavedName(window->save0Path, 0)), shown);
  EXPECT_EQ(ReadAll(SavedName(window->keep0Path, 0)), shownSecond);
}

// A run saved from a deck in millimetres is drawn beside a run of the same
// beam in centimetres at the same size; a saved run in a unit that does not
// convert is named before the plot and not drawn.
TEST_F(PlotCommands, SavedRunsOfADeckInOtherUnitsAreDrawnInTheRunsUnits) {
  WriteDisplay();
  // The short line's beam with x and y in millimetres.
  std::string mm = kDeck;
  mm.replace(mm.find("1. 2.0 1.5 2.0 1.5"), 18, "15. 1. /MM/ ;\r\n1. 20.0 1.5 20.0 1.5");
  mm.replace(mm.find("5. 0.30 4.10 50.0"), 17, "5. 0.30 4.10 500.0");  // the pole tip in mm
  WriteAll(window->for001Path, mm);
  GraphicRun();
  window->SaveRun();
  WriteAll(window->for001Path, kDeck);
  GraphicRun();
  EnvelopeDataSet set(window->for002Path, window->save0Path, window->for001Path);
  ASSERT_EQ(set.GetFileCount(), 2);
  EXPECT_STREQ(set.GetUnit(0), "cm");
  EXPECT_TRUE(set.IsFileDrawn(1));
  float now[2][101], saved[2][101], d[101], dy[101], l[101];
  ASSERT_EQ(set.SampleEnvelopes(0, 0.0f, 2.8f, 100, now[0], now[1], d, dy, l), 100);
  ASSERT_EQ(set.SampleEnvelopes(1, 0.0f, 2.8f, 100, saved[0], saved[1], d, dy, l), 100);
  for (int k = 0; k <= 100; k += 10)
    for (int plane = 0; plane < 2; ++plane)
      EXPECT_NEAR(saved[plane][k], now[plane][k], 1e-3f * now[plane][k]) << "plane " << plane << ", point " << k;

  // A saved run whose x unit is none the plot knows.
  std::string odd = ReadAll(SavedName(window->save0Path, 0));
  odd.replace(0, 4, "QQ  ");
  WriteAll(SavedName(window->save0Path, 1), odd);
  std::vector<std::string> texts;
  guitest::GuiDriver driver(60000);
  fixture::AnswerInfo(driver, texts);
  driver.WaitWindow(nullptr, "Short line").Post(WM_KEYDOWN, VK_RETURN, 0).WaitGone();
  driver.Start();
  window->DispatchCommand(CMD_REDRAW, "R");
  EXPECT_TRUE(driver.Finish()) << driver.Report();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0], SavedName(window->save0Path, 1) + " is not drawn: its unit \"QQ\" does not convert to this run's \"cm\".");
}

// ---- the second-order plot -------------------------------------------------------

class SecondOrder : public PlotCommands {
protected:
  void SetUp() override {
    PlotCommands::SetUp();
    WriteAll(window->for001Path, SecondOrderDeck());
    WriteDisplay();
    GraphicRun();
    ASSERT_TRUE(Exists(window->for000Path));
  }
  std::string Dtm() const { return start + "\\DTM.DAT"; }
};

TEST_F(SecondOrder, WithoutDtmDatNothingIsPlotted) {
  auto boxes = fixture::RunAnsweringInfo(window, CMD_SECOND_ORDER, "DTM T111");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "DTM.DAT not found.");
  WriteAll(Dtm(), "T111 T112 without its line end");
  boxes = fixture::RunAnsweringInfo(window, CMD_SECOND_ORDER, "DTM T111");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "DTM.DAT not found.") << "no complete line";
}

// Pixels of the curves of the first two terms (yellow, magenta) that the
// open plot draws onto a bitmap.
struct CurvePixels {
  int first = 0, second = 0;
};
CurvePixels DrawnCurves(HWND hwnd) {
  CurvePixels c;
  auto* plot = dynamic_cast<BeamLinePlotWindow*>(Window::FromHandle(hwnd));
  if (!plot) return c;
  RECT client{};
  GetClientRect(hwnd, &client);
  MemoryDevice device(client.right, client.bottom);
  BeamLinePlotWindow::Output o;
  o.device = &device;
  o.width = client.right;
  o.height = client.bottom;
  o.colourMode = true;
  plot->DrawTo(o, 1);
  for (int y = 0; y < o.height; ++y)
    for (int x = 0; x < o.width; ++x) {
      const COLORREF p = GetPixel(device.GetHDC(), x, y);
      if (p == RGB(255, 255, 0)) ++c.first;
      if (p == RGB(255, 0, 255)) ++c.second;
    }
  return c;
}

TEST_F(SecondOrder, ATypedSelectionIsPlottedWithoutAskingAndKept) {
  WriteAll(Dtm(), "DTM T126\r\n");
  CurvePixels drawn;
  guitest::GuiDriver d(60000);
  d.WaitWindow(nullptr, "Kalvion Framework")
      .Expect("no selection dialog", [] { return guitest::FindDialog("Select  Set of Tijk") == nullptr; })
      .Do("read the curves", [&] { drawn = DrawnCurves(d.Current()); })
      .Post(WM_KEYDOWN, VK_RETURN, 0)
      .WaitGone();
  d.Start();
  window->DispatchCommand(CMD_SECOND_ORDER, "DTM T111 T112");
  EXPECT_TRUE(d.Finish()) << d.Report();
  EXPECT_STREQ(KeptSelection, "DTM T111 T112");
  EXPECT_GT(drawn.first, 20) << "T111's curve";
  EXPECT_GT(drawn.second, 20) << "T112's curve";
  // After a run started from it, the plot uses the kept selection.
  guitest::GuiDriver again(60000);
  again.WaitWindow(nullptr, "Kalvion Framework").Post(WM_KEYDOWN, VK_RETURN, 0).WaitGone();
  again.Start();
  window->ShowSecondOrder(window->emptyText, 1);
  EXPECT_TRUE(again.Finish()) << again.Report();
  EXPECT_STREQ(KeptSelection, "DTM T111 T112");
}

// The plot waits for a key holding no result file: a run meanwhile replaces
// FOR002.DAT and FOR000.DAT (under Windows an open file cannot be deleted),
// and the plot still draws the curves of the run it opened on.
TEST_F(SecondOrder, ARunDuringThePlotsWaitReplacesItsFilesAndThePlotDrawsWhatItShowed) {
  WriteAll(Dtm(), "DTM T111 T112\r\n");
  CurvePixels before, after;
  bool replaced[2] = {false, false};
  guitest::GuiDriver d(60000);
  d.WaitWindow(nullptr, "Kalvion Framework")
      .Do("read the curves", [&] { before = DrawnCurves(d.Current()); })
      .Do("a run replaces the results", [&] {
        const char* files[2] = {window->for002Path, window->for000Path};
        for (int i = 0; i < 2; ++i) {
          replaced[i] = DeleteFileA(files[i]) != 0;
          WriteAll(files[i], "replaced\r\n");
        }
      })
      .Do("read them again", [&] { after = DrawnCurves(d.Current()); })
      .Post(WM_KEYDOWN, VK_RETURN, 0)
      .WaitGone();
  d.Start();
  window->DispatchCommand(CMD_SECOND_ORDER, "DTM T111 T112");
  EXPECT_TRUE(d.Finish()) << d.Report();
  EXPECT_TRUE(replaced[0]) << "the plot held FOR002.DAT";
  EXPECT_TRUE(replaced[1]) << "the plot held FOR000.DAT";
  EXPECT_GT(before.first, 20);
  EXPECT_EQ(after.first, before.first);
  EXPECT_EQ(after.second, before.second);
}

TEST_F(SecondOrder, TheBareKeywordAsksAndTheClickedLineIsTheOneUsed) {
  WriteAll(Dtm(), "T333 T344\r\nT111 T122\r\nT226\r\n");
  std::vector<std::string> shown;
  bool okDisabled = false;
  guitest::GuiDriver d(60000);
  d.WaitDialog("Select  Set of Tijk")
      .Do("read the list", [&] {
        HWND list = GetDlgItem(d.Current(), 203);
        int n = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < n; ++i) {
          char text[64] = "";
          SendMessageA(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
          shown.push_back(text);
        }
        okDisabled = !IsWindowEnabled(GetDlgItem(d.Current(), IDOK));
        // The second entry of the sorted list: "T226".
        SendMessageA(list, LB_SETCURSEL, 1, 0);
        SendMessageA(d.Current(), WM_COMMAND, MAKEWPARAM(203, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
      })
      .Expect("OK enabled", [&] { return IsWindowEnabled(GetDlgItem(d.Current(), IDOK)) != FALSE; })
      .Click(IDOK)
      .WaitGone()
      .WaitWindow(nullptr, "Kalvion Framework")
      .Post(WM_KEYDOWN, VK_RETURN, 0)
      .WaitGone();
  d.Start();
  window->DispatchCommand(CMD_SECOND_ORDER, "DTM");
  EXPECT_TRUE(d.Finish()) << d.Report();
  EXPECT_EQ(shown, (std::vector<std::string>{"T111 T122", "T226", "T333 T344"}));
  EXPECT_TRUE(okDisabled);
  EXPECT_STREQ(KeptSelection, "T226");
}

TEST_F(SecondOrder, ACancelledChoiceIsReported) {
  WriteAll(Dtm(), "T111\r\n");
  std::vector<std::string> texts;
  guitest::GuiDriver d(60000);
  d.WaitDialog("Select  Set of Tijk").Click(IDCANCEL).WaitGone();
  fixture::AnswerInfo(d, texts);
  d.Start();
  window->DispatchCommand(CMD_SECOND_ORDER, window->emptyText);
  EXPECT_TRUE(d.Finish()) << d.Report();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0], "No item selected.");
}

// A selection without a code that addresses a term is said to be that,
// typed or chosen from DTM.DAT, and no plot opens; a DTM.DAT line of codes
// in the T form alone is a selection.
TEST_F(SecondOrder, ASelectionWithoutAValidCodeIsSaidToBeThat) {
  const char kNoCode[] = "No valid Tijk code given: codes such as T111 or 111 (i 1-5, j and k 1-6).";
  WriteAll(Dtm(), "T226\r\nT999 T700\r\n");
  const struct {
    const char* typed;
    const char* words;
  } typed[] = {{"DTM T999", "T999"}, {"DTM X111", "X111"}, {"DTM 622 170", "622 170"}};
  for (const auto& t : typed) {
    auto boxes = fixture::RunAnsweringInfo(window, CMD_SECOND_ORDER, t.typed);
    ASSERT_EQ(boxes.size(), 1u) << t.typed;
    EXPECT_EQ(boxes[0].text, std::string(kNoCode) + "\nNot read as codes: " + t.words) << t.typed;
  }
  for (int line : {0, 1}) {
    std::vector<std::string> texts;
    CurvePixels drawn;
    guitest::GuiDriver d(60000);
    d.WaitDialog("Select  Set of Tijk").Do("choose", [&] {
      HWND list = GetDlgItem(d.Current(), 203);
      SendMessageA(list, LB_SETCURSEL, line, 0);
      SendMessageA(d.Current(), WM_COMMAND, MAKEWPARAM(203, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
    });
    d.Click(IDOK).WaitGone();
    if (line == 0) {
      d.WaitWindow(nullptr, "Kalvion Framework")
          .Do("read the curves", [&] { drawn = DrawnCurves(d.Current()); })
          .Post(WM_KEYDOWN, VK_RETURN, 0)
          .WaitGone();
    } else {
      fixture::AnswerInfo(d, texts);
    }
    d.Start();
    window->DispatchCommand(CMD_SECOND_ORDER, "DTM");
    EXPECT_TRUE(d.Finish()) << d.Report();
    if (line == 0) {
      EXPECT_STREQ(KeptSelection, "T226");
      EXPECT_GT(drawn.first, 20) << "T226's curve";
    } else {
      ASSERT_EQ(texts.size(), 1u);
      EXPECT_EQ(texts[0], std::string(kNoCode) + "\nNot read as codes: T999 T700");
    }
  }
}

// Every code of a selection is read as one, also the first of a DTM.DAT
// line of plain codes; words that are no code are named before the plot.
TEST_F(SecondOrder, EveryCodeIsReadAndTheWordsThatAreNoneAreNamed) {
  WriteAll(Dtm(), "116 126\r\n");
  CurvePixels drawn;
  guitest::GuiDriver d(60000);
  d.WaitDialog("Select  Set of Tijk").Do("choose", [&] {
    HWND list = GetDlgItem(d.Current(), 203);
    SendMessageA(list, LB_SETCURSEL, 0, 0);
    SendMessageA(d.Current(), WM_COMMAND, MAKEWPARAM(203, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
  });
  d.Click(IDOK).WaitGone();
  d.WaitWindow(nullptr, "Kalvion Framework")
      .Do("read the curves", [&] { drawn = DrawnCurves(d.Current()); })
      .Post(WM_KEYDOWN, VK_RETURN, 0)
      .WaitGone();
  d.Start();
  window->DispatchCommand(CMD_SECOND_ORDER, "DTM");
  EXPECT_TRUE(d.Finish()) << d.Report();
  EXPECT_GT(drawn.first, 20) << "T116's curve";
  EXPECT_GT(drawn.second, 20) << "T126's curve";

  std::vector<std::string> texts;
  guitest::GuiDriver typed(60000);
  fixture::AnswerInfo(typed, texts);
  typed.WaitWindow(nullptr, "Kalvion Framework")
      .Do("read the curves", [&] { drawn = DrawnCurves(typed.Current()); })
      .Post(WM_KEYDOWN, VK_RETURN, 0)
      .WaitGone();
  typed.Start();
  window->DispatchCommand(CMD_SECOND_ORDER, "DTM T226 X T126 T999");
  EXPECT_TRUE(typed.Finish()) << typed.Report();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0], "Not plotted as Tijk codes: X T999 (codes such as T111 or 111: i 1-5, j and k 1-6, at most four).");
  EXPECT_GT(drawn.second, 20) << "T126 after the word that is none";
}

// A DTM.DAT line longer than the kept selection's 39 characters keeps the
// codes that fit and names those it cut off, a code cut in half among them;
// a line cut after its last code says nothing.
TEST_F(SecondOrder, TheCodesALongLineLosesAreNamed) {
  struct {
    std::string line, said;
  } cases[] = {
      {"T111 T122" + std::string(27, ' ') + "T126 T166", "Cut off at 39 characters and not plotted: T126 T166"},
      {"T111 T122" + std::string(30, ' ') + "T126", "Cut off at 39 characters and not plotted: T126"},
      {"T111 T122" + std::string(40, ' '), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    WriteAll(Dtm(), c.line + "\r\n");
    std::vector<std::string> texts;
    CurvePixels drawn;
    guitest::GuiDriver d(60000);
    d.WaitDialog("Select  Set of Tijk").Do("choose", [&] {
      HWND list = GetDlgItem(d.Current(), 203);
      SendMessageA(list, LB_SETCURSEL, 0, 0);
      SendMessageA(d.Current(), WM_COMMAND, MAKEWPARAM(203, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
    });
    d.Click(IDOK).WaitGone();
    if (!c.said.empty()) fixture::AnswerInfo(d, texts);
    d.WaitWindow(nullptr, "Kalvion Framework")
        .Do("read the curves", [&] { drawn = DrawnCurves(d.Current()); })
        .Post(WM_KEYDOWN, VK_RETURN, 0)
        .WaitGone();
    d.Start();
    window->DispatchCommand(CMD_SECOND_ORDER, "DTM");
    EXPECT_TRUE(d.Finish()) << d.Report();
    if (c.said.empty()) {
      EXPECT_TRUE(texts.empty());
    } else {
      ASSERT_EQ(texts.size(), 1u);
      EXPECT_EQ(texts[0], c.said);
    }
    EXPECT_EQ(std::string(KeptSelection).substr(0, 9), "T111 T122");
    EXPECT_GT(drawn.first, 20) << "T111's curve";
    EXPECT_GT(drawn.second, 20) << "T122's curve";
  }
}

// After a second-order run, a standard run puts its listing in FOR002.DAT:
// the second-order records still beside it are no longer the last run's.
TEST_F(SecondOrder, AListingInForTwoIsNoGraphicRunForTheSecondOrderPlot) {
  WriteAll(window->for002Path, "1 KALVION listing of a standard run\r\n  more lines\r\n");
  auto boxes = fixture::RunAnsweringInfo(window, CMD_SECOND_ORDER, "DTM T111");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Run Graphic Kalvion first.");
}

}  // namespace
