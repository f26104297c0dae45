// The listing viewers in the main window's process, on the engine
// stand-in's runs of the sample beam line (copied into the scratch
// directory): the no-data messages, stepping through the bar, the echo
// file in the start directory, and the main window staying usable.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include <commctrl.h>

#include "BarTooltips.h"
#include "FrameworkFixture.h"
#include "FrameworkIds.h"
#include "GraphicDataReader.h"
#include "PlotSectionReader.h"
#include "RecordFile.h"
#include "SecondOrderReader.h"

using fixture::ReadAll;
using guitest::FindTopWindow;

namespace {

HWND FindBar() {
  for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT)) {
    char cls[16] = "";
    GetClassNameA(h, cls, sizeof cls);
    if (std::string(cls) == "#32770" && GetDlgItem(h, 5106) && GetDlgItem(h, 202) && IsWindowVisible(h)) return h;
  }
  return nullptr;
}

std::string ConsoleText(const char* title) {
  HWND console = FindTopWindow(nullptr, title);
  HWND edit = console ? guitest::FindChild(console, "Edit") : nullptr;
  return edit ? guitest::TextOf(edit) : std::string();
}

// The text the bar gives for the tool over the control (TTN_NEEDTEXT).
std::string TipOf(HWND bar, int id) {
  NMTTDISPINFOA info{};
  info.hdr.hwndFrom = BarTooltips.tooltipWindow;
  info.hdr.idFrom = reinterpret_cast<UINT_PTR>(GetDlgItem(bar, id));
  info.hdr.code = TTN_NEEDTEXTA;
  SendMessageA(bar, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&info));
  return info.lpszText && info.lpszText != LPSTR_TEXTCALLBACKA ? info.lpszText : "(none)";
}

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

class ListingViewers : public fixture::FrameworkTest {
protected:
  // The stand-in's output, beside the test (the working directory before
  // the fixture moved to its start directory).
  void CopyRun(const char* run, const char* file) {
    const std::string from = std::string(previous) + "\\" + run + "\\" + file;
    ASSERT_TRUE(CopyFileA(from.c_str(), (scratch + file).c_str(), FALSE)) << from;
  }
  void TearDown() override {
    for (const char* f : {"\\INFO.DAT", "\\SIGMA.DAT", "\\TIJK.DAT"}) DeleteFileA((start + f).c_str());
    FrameworkTest::TearDown();
  }
};

TEST_F(ListingViewers, WithoutDataOnlyAMessage) {
  Open();
  auto boxes = fixture::RunAnsweringInfo(window, CMD_BEAM_INFO);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Run Graphic Kalvion first.");
  boxes = fixture::RunAnsweringInfo(window, CMD_TIJK);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Run Graphic Kalvion first.") << "the Tijk viewer checks the run first";
  boxes = fixture::RunAnsweringInfo(window, CMD_SIGMA);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "FOR002.DAT not found.");
  CopyRun("engine_graphic", "FOR002.DAT");
  boxes = fixture::RunAnsweringInfo(window, CMD_SIGMA);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Run Standard Kalvion first.") << "a record file is no listing";
  EXPECT_EQ(FindBar(), nullptr);
}

// The second-order records belong to a graphic run: the Tijk viewer
// checks the run first, as the second-order plot does. After a standard
// run (its listing in FOR002.DAT) or a graphic run that failed, the
// records in FOR000.DAT are an earlier run's and are not stepped through.
TEST_F(ListingViewers, TijkChecksTheGraphicRunFirst) {
  Open();
  CopyRun("engine_graphic", "FOR000.DAT");
  const struct {
    const char* for002;  // the run whose FOR002.DAT stands, or none
    bool failed;         // left by a failed run
    const char* said;    // null: the viewer opens
  } cases[] = {
      {nullptr, false, "Run Graphic Kalvion first."},
      {"engine_standard", false, "Run Graphic Kalvion first."},
      {"engine_graphic", true, "Run Graphic Kalvion first."},
      {"engine_graphic", false, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.for002 ? c.for002 : "no FOR002.DAT") + (c.failed ? ", failed" : ""));
    DeleteFileA(window->for002Path);
    if (c.for002) CopyRun(c.for002, "FOR002.DAT");
    if (c.failed) {
      MarkLeftByFailedRun(window->for002Path);
      MarkLeftByFailedRun(window->for000Path);
    }
    if (c.said) {
      auto boxes = fixture::RunAnsweringInfo(window, CMD_TIJK);
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].text, c.said);
      EXPECT_EQ(FindBar(), nullptr);
      ForgetFailedRuns();
      continue;
    }
    std::string shown;
    guitest::GuiDriver d(60000);
    d.WaitFor("the bar", [] { return FindBar(); })
        .Command(5101)
        .Do("read", [&] { shown = ConsoleText("Tijk *xj * xk"); })
        .Command(2);
    d.Start();
    window->DispatchCommand(CMD_TIJK, "TIJK");
    EXPECT_TRUE(d.Finish()) << d.Report();
    EXPECT_NE(shown.find("*BEAM*"), std::string::npos) << shown;
  }
}

TEST_F(ListingViewers, BeamInfoStepsEchoesAndQuits) {
  CopyRun("engine_graphic", "FOR001.DAT");
  CopyRun("engine_graphic", "FOR002.DAT");
  Open();
  const int f = GetSystemMetrics(SM_CXSCREEN) > 800 ? 5 : 4;
  HWND bar = nullptr;
  std::string afterLabel, afterPrevious, question, closeQuestion;
  std::string tips[4];
  RECT consoleRect{};
  bool mainEnabled = false;
  guitest::GuiDriver d(60000);
  d.WaitFor("the bar", [&] { return bar = FindBar(); })
      .Do("look", [&] {
        HWND console = FindTopWindow(nullptr, "Beam Info");
        if (console) GetWindowRect(console, &consoleRect);
        mainEnabled = IsWindowEnabled(window->GetHwnd()) != 0;
        tips[0] = TipOf(bar, 1);
        tips[1] = TipOf(bar, 5102);
        tips[2] = TipOf(bar, 5106);
        tips[3] = TipOf(bar, 2);
      })
      .SetItemText(202, "qt1")
      .Command(1)
      .Do("read", [&] { afterLabel = ConsoleText("Beam Info"); })
      .SetItemText(202, "-1")
      .Command(1)
      .SetItemText(202, "-1")
      .Command(1)
      .SetItemText(202, "-1")
      .Command(1)
      .Do("read", [&] { afterPrevious = ConsoleText("Beam Info"); })
      .SetItemText(202, "f")
      .Command(1)
      .WaitDialog("Kalvion")
      .Do("question", [&] { question = guitest::ItemText(d.Current(), 201); })
      .Command(6)
      .WaitGone()
      .WaitFor("the bar", [&] { return bar; })
      .Command(5101)
      .Command(2)
      .WaitDialog("Kalvion")
      .Do("question", [&] { closeQuestion = guitest::ItemText(d.Current(), 201); })
      .Command(6)
      .WaitGone();
  d.Start();
  window->DispatchCommand(CMD_BEAM_INFO, "");
  ASSERT_TRUE(d.Finish()) << d.Report();
  EXPECT_EQ(FindBar(), nullptr) << "the command returned after its bar";
  EXPECT_EQ(FindTopWindow(nullptr, "Beam Info"), nullptr) << "and deleted its console";

  EXPECT_TRUE(mainEnabled) << "the bar's owner is its own hidden window";
  EXPECT_EQ(tips[0], "Defaults to Next Kalvion Element");
  EXPECT_EQ(tips[1], "Go to Previous Kalvion Element ");
  EXPECT_EQ(tips[2], "Open File for Duplicating Screen Output");
  EXPECT_EQ(tips[3], "") << "Quit has no text";
  EXPECT_EQ(consoleRect.left, 0);
  EXPECT_EQ(consoleRect.top, 24 * f / 4);
  EXPECT_EQ(consoleRect.right - consoleRect.left, 580 * f / 4);
  EXPECT_EQ(consoleRect.bottom - consoleRect.top, 430 * f / 4);

  EXPECT_NE(afterLabel.find("*QUAD*       z =  1.800 m   QT1 \r\n*SIGMA*\r\n Center:"), std::string::npos)
      << afterLabel;
  EXPECT_EQ(Count(afterPrevious, "BOF"), 1u) << afterPrevious;
  EXPECT_EQ(question, "Open File INFO.DAT ?");
  EXPECT_EQ(closeQuestion, "Close File INFO.DAT ?");

  const std::string echo = ReadAll(start + "\\INFO.DAT");
  EXPECT_EQ(echo.substr(0, 53), "\r\n Stand-in sample: transfer line to a target waist\r\n") << echo;
  EXPECT_NE(echo.find("\r\n\r\n*BEAM*       z =  0.000 m   BM  \r\n*SIGMA*\r\n"), std::string::npos) << echo;
  EXPECT_EQ(Count(echo, "\n"), Count(echo, "\r\n")) << "Windows text";
}

TEST_F(ListingViewers, SigmaBlocksFromTheListing) {
  CopyRun("engine_standard", "FOR001.DAT");
  CopyRun("engine_standard", "FOR002.DAT");
  Open();
  std::string text;
  int dialogFont = 0;
  guitest::GuiDriver d(60000);
  d.WaitFor("the bar", [&] { return FindBar(); })
      .Do("font", [&] {
        LOGFONTA lf{};
        HFONT font = reinterpret_cast<HFONT>(SendMessageA(d.Current(), WM_GETFONT, 0, 0));
        if (font && GetObjectA(font, sizeof lf, &lf)) dialogFont = 1;
        dialogFont = std::string(lf.lfFaceName) == "Arial" ? 2 : dialogFont;
      })
      .Command(5101)
      .SetItemText(202, "QT1")
      .Command(1)
      .Do("read", [&] { text = ConsoleText("Sigma Matrix"); })
      .Click(5108)
      .Expect("erased", [&] { return ConsoleText("Sigma Matrix").empty(); })
      .SetItemText(202, "quit")
      .Command(1)
      .WaitGone();
  d.Start();
  window->DispatchCommand(CMD_SIGMA, "");
  ASSERT_TRUE(d.Finish()) << d.Report();
  EXPECT_NE(dialogFont, 2) << "the sigma bar is always the system-font strip";
  EXPECT_NE(text.find("\r\n     1.800 m     QT1 \r\n"), std::string::npos) << text;
  EXPECT_EQ(ReadAll(start + "\\SIGMA.DAT"), "") << "no echo file was asked for";
}

// A bar waits for its next press holding no file: a run meanwhile replaces
// the file it reads (under Windows an open file cannot be deleted), and the
// next step shows the next element of the run the viewer opened on.
TEST_F(ListingViewers, EveryViewerStepsThroughItsRunWhileTheFileIsReplaced) {
  const struct {
    int32_t command;
    const char* run;
    const char* file;
    const char* title;
  } viewers[] = {{CMD_BEAM_INFO, "engine_graphic", "FOR002.DAT", "Beam Info"},
                 {CMD_SIGMA, "engine_standard", "FOR002.DAT", "Sigma Matrix"},
                 {CMD_TIJK, "engine_graphic", "FOR000.DAT", "Tijk *xj * xk"}};
  Open();
  for (const auto& v : viewers) {
    CopyRun(v.run, "FOR001.DAT");
    CopyRun(v.run, v.file);
    if (v.command == CMD_TIJK) CopyRun(v.run, "FOR002.DAT");  // the graphic run its records belong to
    const std::string path = scratch + v.file;
    // The second element of the run, as the viewer's reader steps to it.
    std::string second;
    if (v.command == CMD_BEAM_INFO) {
      GraphicDataReader r(path, "", scratch + "FOR001.DAT");
      r.Next();
      second = r.Next();
    } else if (v.command == CMD_SIGMA) {
      PlotSectionReader r(path, scratch + "FOR001.DAT");
      r.Next();
      second = r.Next();
    } else {
      SecondOrderReader r(path, "", scratch + "FOR001.DAT");
      r.Next();
      second = r.Next();
    }
    bool replaced = false;
    std::string text;
    const std::string title = v.title;
    guitest::GuiDriver d(60000);
    d.WaitFor("the bar", [] { return FindBar(); })
        .Command(5101)
        .Until("the first element", [&] { return !ConsoleText(title.c_str()).empty(); })
        .Do("a run replaces the file", [&] {
          replaced = DeleteFileA(path.c_str()) != 0;
          fixture::WriteAll(path, "replaced\r\n");
        })
        .Command(5101)
        .Until("the second element", [&] { return (text = ConsoleText(title.c_str())).find(second) != std::string::npos; })
        .Command(2)
        .WaitGone();
    d.Start();
    window->DispatchCommand(v.command, "");
    EXPECT_TRUE(d.Finish()) << v.title << ": " << d.Report() << "\n" << text;
    EXPECT_TRUE(replaced) << v.title << ": the viewer held " << v.file;
    EXPECT_EQ(FindBar(), nullptr);
    // Seen at the step: the window says that it shows an earlier run.
    EXPECT_EQ(Count(text, std::string("A later run has replaced ") + v.file +
                              ": this window shows an earlier run."),
              1u)
        << v.title << ": " << text;
  }
}

// A graphic run of a changed deck (D1 1.5 -> 3.5 m) lands while the Beam
// Info viewer is open: the viewer says at once, before any step, that it
// shows an earlier run, and its next steps are that run's (QT1 at 1.800 m,
// not 3.800 m).
TEST_F(ListingViewers, ARunThatLandsWhileTheViewerIsOpenIsSaidAtOnce) {
  CopyRun("engine_graphic", "FOR001.DAT");
  CopyRun("engine_graphic", "FOR002.DAT");
  Open();
  window->DispatchCommand(CMD_ENGINE_DLL, "");
  std::string deck = ReadAll(window->for001Path);
  const size_t d1 = deck.find(" 1.5 /D1/");
  ASSERT_NE(d1, std::string::npos) << deck;
  deck.replace(d1, 4, " 3.5");
  std::string first, marked, after;
  std::vector<std::string> infos;
  guitest::GuiDriver d(90000);
  d.WaitFor("the bar", [] { return FindBar(); })
      .Command(5101)
      .Until("the first element", [&] { return !(first = ConsoleText("Beam Info")).empty(); })
      .Do("a graphic run of the changed deck", [&] {
        fixture::WriteAll(window->for001Path, deck);
        PostMessageA(window->GetHwnd(), WM_COMMAND, CMD_GRAPHIC_RUN, 0);
      });
  fixture::AnswerInfo(d, infos);  // no display parameters: no plot
  d.Until("the mark", [&] { return (marked = ConsoleText("Beam Info")).find("earlier run") != std::string::npos; })
      .WaitFor("the bar", [] { return FindBar(); })
      .SetItemText(202, "qt1")
      .Command(1)
      .Do("read", [&] { after = ConsoleText("Beam Info"); })
      .Command(2)
      .WaitGone();
  d.Start();
  window->DispatchCommand(CMD_BEAM_INFO, "");
  ASSERT_TRUE(d.Finish()) << d.Report() << "\n" << marked;
  ASSERT_EQ(infos, std::vector<std::string>({"FOR004.DAT not found."})) << "the run ended well";
  EXPECT_EQ(marked.substr(first.size()),
            "A later run has replaced FOR002.DAT: this window shows an earlier run.\r\n")
      << marked;
  EXPECT_EQ(Count(after, "earlier run"), 1u) << after;
  EXPECT_NE(after.find("*QUAD*       z =  1.800 m   QT1 "), std::string::npos) << after;
  EXPECT_NE(ReadAll(window->for002Path), ReadAll(std::string(previous) + "\\engine_graphic\\FOR002.DAT"))
      << "the run wrote another run";
}

}  // namespace
