// The device commands from the main window, as a user runs them: the type
// dialog, the console with its question, the deck written on 'y' and the
// graphic run after it; with the crate library stand-in, our DAC server and
// the engine stand-in.
#include "DeviceTestSupport.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "ConsoleWindow.h"
#include "MessagePump.h"
#include "GraphicDataReader.h"
#include "OutputTables.h"
#include "res/FrameworkIds.h"

namespace {

// QA: DAC 800 gives 4.567 kG; full scale 2000.
const char kQuadsCal[] =
    " QA01  QA       0     0    0.0 11.4175    0.0    0.0 1000.0  200.0 2000.0\r\n"
    " QGEN  %%%%   300    40    0.0   10.0    0.0    0.0 1000.0  200.0 2000.0\r\n";
const char kBendsCal[] = " BGEN  %%%%  2000    30    0.0   10.0    0.0    0.0 1000.0  200.0 2000.0\r\n";

// Half-apertures in mm, the calibration files' unit: the generic record
// takes Q7's 4 mm as its code 40.
const char kDeck[] =
    "/DAC line/\r\n"
    " 0\r\n"
    "15. 1. /MM/ 0.1 ;\r\n"
    "1. 2.0 1.5 2.0 1.5 5.0 0.05 0.59 /BM/ ;\r\n"
    "3. 1.5 /D1/ ;\r\n"
    "5.01 0.5 10. 5. /QA/ ;\r\n"
    "3. 1.0 /D2/ ;\r\n"
    "5. 0.5 -3. 5. /QB/ ;\r\n"
    "5. 0.3 2. 4. /Q7/ ;\r\n"
    "5. 0.3 2. 4. /*Q9/ ;\r\n"
    "3. 1.0 /D3/ ;\r\n"
    "SENTINEL\r\n"
    "SENTINEL\r\n";

// What a command showed: its boxes, and the console's text when it asked.
struct Seen {
  std::vector<devicetest::Box> boxes;
  std::string console;
  bool typeDialog = false;
  bool closeGreyed = false;
  bool focused = false;  // the console's text had the keyboard focus at the question
  size_t widest = 0;     // the longest line the console showed
  size_t columns = 0;    // and how many characters its width shows
};

// Runs the command; the type dialog is answered with the button (1 OK, 2
// Cancel), the console's question with the answer, every box with OK (No
// when it asks).
// Before the button, the type dialog's radio buttons in clicks are clicked.
Seen RunCommand(FrameworkWindow* window, int32_t command, const char* consoleTitle, char answer, int typeButton = 1,
                std::vector<int> clicks = {}) {
  Seen seen;
  HWND answeredBox = nullptr;
  bool asked = false, done = false;
  guitest::GuiDriver driver(90000);
  driver.Until("the command's windows answered until it returns", [&] {
    HWND dialog = guitest::FindDialog("Kalvion");
    if (dialog && GetDlgItem(dialog, 7401) && !seen.typeDialog) {
      seen.typeDialog = true;
      for (int id : clicks) SendMessageA(GetDlgItem(dialog, id), BM_CLICK, 0, 0);
      PostMessageA(dialog, WM_COMMAND, static_cast<WPARAM>(typeButton), 0);
    }
    HWND box = nullptr;
    for (const char* caption : {devicetest::kDacCaption, "Info"})
      if (!box) box = guitest::FindDialog(caption);
    if (!box) answeredBox = nullptr;
    if (box && box != answeredBox) {
      answeredBox = box;
      seen.boxes.push_back({guitest::TextOf(box), devicetest::MessageText(box)});
      const int button = GetDlgItem(box, IDNO) ? IDNO : guitest::TextOf(box) == "Info" ? 999 : IDOK;
      PostMessageA(box, WM_COMMAND, static_cast<WPARAM>(button), 0);
    }
    HWND console = guitest::FindTopWindow(nullptr, consoleTitle);
    HWND edit = console ? guitest::FindChild(console, "Edit") : nullptr;
    if (edit && !asked && guitest::TextOf(edit).find("[Y/N] ?") != std::string::npos) {
      asked = true;
      const std::string shown = guitest::TextOf(edit);
      seen.console = devicetest::Unwrapped(shown);
      for (const std::string& line : devicetest::Lines(shown)) seen.widest = std::max(seen.widest, line.size());
      seen.columns = guitest::ColumnsShown(edit);
      HMENU menu = GetSystemMenu(console, FALSE);
      seen.closeGreyed = (GetMenuState(menu, SC_CLOSE, MF_BYCOMMAND) & MF_GRAYED) != 0;
      seen.focused = GetFocus() == edit;
      PostMessageA(edit, WM_CHAR, static_cast<WPARAM>(answer), 1);
    }
    return done;
  });
  driver.Start();
  window->DispatchCommand(command, "");
  done = true;
  EXPECT_TRUE(driver.Finish()) << driver.Report();
  return seen;
}

// The S key of the quadrupole DAC table: what was sent, as the console
// listed it once it holds the rows.
std::string SendTableValues(FrameworkWindow* window, size_t rows) {
  GraphicDataReader reader(window->for002Path, "", window->for001Path);
  ConsoleWindow* console = new ConsoleWindow(SW_SHOWNORMAL, "Quad DACs", 10, 10, 400, 300);
  std::string text;
  bool done = false, keyed = false;
  guitest::GuiDriver driver(30000);
  driver.Until("the values listed, then a key typed", [&] {
    // A box closed as the command shows it (the set loop goes on after it).
    if (HWND box = guitest::FindDialog(devicetest::kDacCaption)) PostMessageA(box, WM_COMMAND, IDOK, 0);
    const std::string now = devicetest::Unwrapped(guitest::TextOf(console->GetEditHwnd()));
    if (!keyed && devicetest::Lines(now).size() >= rows) {
      keyed = true;
      text = now;
      PostMessageA(console->GetEditHwnd(), WM_CHAR, 'x', 1);
    }
    return done;
  });
  driver.Start();
  window->SetDacsFromTable(GatherTableRows(reader, kTableQuadDacs), kTableQuadDacs, console);
  done = true;
  EXPECT_TRUE(driver.Finish()) << driver.Report();
  delete console;
  return text;
}

class DacCommandsTest : public fixture::FrameworkTest {
protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    Open();
    for (const auto& f : Files()) DeleteFileA(f.c_str());
    fixture::WriteAll(start + "\\QUADS.CAL", kQuadsCal);
    fixture::WriteAll(start + "\\BENDS.CAL", kBendsCal);
    fixture::WriteAll(start + "\\DEVICE.LIS", "QA 800\r\nQB 1000\r\n");
    fixture::WriteAll(window->for001Path, kDeck);
    devicetest::SetCrateLog(start + "\\crate.log");
  }
  void TearDown() override {
    devicetest::SetCrateLog("");
    for (const auto& f : Files()) DeleteFileA(f.c_str());
    FrameworkTest::TearDown();
  }
  std::vector<std::string> Files() const {
    std::vector<std::string> files;
    for (const char* name : {"QUADS.CAL", "BENDS.CAL", "DEVICE.LIS", "DEVICE.DAC", "CRATE.LCK", "crate.log",
                             "FOR022.DAT", "ERROR.KLV"})
      files.push_back(start + "\\" + name);
    return files;
  }
  std::string Deck() const { return fixture::ReadAll(window->for001Path); }
  std::string CrateLog() const { return fixture::ReadAll(start + "\\crate.log"); }
};

TEST_F(DacCommandsTest, GetDacsFromTheCrateWritesTheDeckAndRuns) {
  window->secondOrderFlag = 1;
  Seen seen = RunCommand(window, CMD_GET_DACS, "Insert DACs into FOR001.DAT", 'y');
  EXPECT_TRUE(seen.typeDialog);
  EXPECT_TRUE(seen.closeGreyed);
  EXPECT_NE(seen.console.find("QA  :    800    4.567 kG\r\n"), std::string::npos) << seen.console;
  EXPECT_NE(seen.console.find("QB not found in calibration file\r\n"), std::string::npos) << seen.console;
  EXPECT_NE(seen.console.find("Q7   not found in DEVICE.LIS\r\n"), std::string::npos) << seen.console;
  EXPECT_EQ(seen.console.find("Q9"), std::string::npos) << "a '*' label is never read";
  const std::string deck = Deck();
  EXPECT_NE(deck.find("\r\n5. 0.5 4.567 5. /QA/ ;\r\n"), std::string::npos) << deck;
  EXPECT_NE(deck.find("\r\n5. 0.5 -3. 5. /QB/ ;\r\n"), std::string::npos) << deck;
  EXPECT_EQ(CrateLog().find("GetDac [*Q9"), std::string::npos);
  EXPECT_EQ(window->secondOrderFlag, 0);
  // The graphic run's plot follows the update.
  ASSERT_FALSE(seen.boxes.empty());
  EXPECT_TRUE(fixture::StartsWith(seen.boxes.back().text, "FOR004.DAT not found.")) << seen.boxes.back().text;
}

// A value beyond the record's full scale is no setting of the supply, from
// the crate library as from the server: the card keeps its field.
// No listing run follows the graphic run after a confirmed update: a deck
// the engine refuses is said in either form of the engine, never left
// without a word.
TEST_F(DacCommandsTest, ARunAfterTheUpdateThatFindsAnErrorInTheDeckIsSaid) {
  std::string deck = kDeck;  // QZ's zero aperture is an error in the deck; QZ is no device
  deck.insert(deck.find("3. 1.0 /D3/ ;"), "5. 0.3 2. 0. /QZ/ ;\r\n");
  const struct {
    int32_t command;
    const char* title;
  } commands[] = {{CMD_GET_DACS, "Insert DACs into FOR001.DAT"},
                  {CMD_FXY_DAC, "Insert DACs and PM-Data into FOR001.DAT"}};
  for (const int32_t form : {CMD_ENGINE_EXE, CMD_ENGINE_DLL}) {
    window->DispatchCommand(form, "");
    for (const auto& c : commands) {
      SCOPED_TRACE(std::string(c.title) + (form == CMD_ENGINE_EXE ? ", console engine" : ", engine library"));
      fixture::WriteAll(window->for001Path, deck);
      fixture::WriteAll(start + "\\FOR022.DAT", "800\r\n0\r\n0\r\n0\r\n0\r\n25\r\n0\r\n");
      Seen seen = RunCommand(window, c.command, c.title, 'y');
      EXPECT_NE(Deck().find("4.567"), std::string::npos) << "the update was written";
      std::vector<std::string> infos;
      for (const devicetest::Box& b : seen.boxes)
        if (b.caption == "Info") infos.push_back(b.text);
      EXPECT_EQ(infos, std::vector<std::string>{"Error in FOR001.DAT."});
    }
  }
}

TEST_F(DacCommandsTest, GetDacsFromTheCrateTakesNoValueOutsideTheCalibration) {
  fixture::WriteAll(start + "\\DEVICE.LIS", "QA 2147483647\r\nQB 1000\r\nQ7 -2147483648\r\n");
  Seen seen = RunCommand(window, CMD_GET_DACS, "Insert DACs into FOR001.DAT", 'n');
  EXPECT_NE(seen.console.find("QA   not read (2147483647 outside calibration -2000 to 2000)\r\n"),
            std::string::npos)
      << seen.console;
  EXPECT_NE(seen.console.find("Q7   not read (-2147483648 outside calibration -2000 to 2000)\r\n"),
            std::string::npos)
      << seen.console;
  EXPECT_EQ(Deck(), kDeck);
}

TEST_F(DacCommandsTest, GetDacsDeclinedOrCancelledChangesNothing) {
  Seen declined = RunCommand(window, CMD_GET_DACS, "Insert DACs into FOR001.DAT", 'n');
  EXPECT_NE(declined.console.find("QA  :    800"), std::string::npos);
  EXPECT_EQ(Deck(), kDeck);
  EXPECT_TRUE(declined.boxes.empty()) << "no run after a declined update";

  Seen cancelled = RunCommand(window, CMD_GET_DACS, "Insert DACs into FOR001.DAT", 'y', 2);
  EXPECT_TRUE(cancelled.typeDialog);
  EXPECT_TRUE(cancelled.console.empty());
  EXPECT_EQ(Deck(), kDeck);
}

TEST_F(DacCommandsTest, GetDacsReadsTheTypesChosenInTheDialog) {
  fixture::WriteAll(window->for001Path,
                    "/bend line/\r\n 0\r\n15. 1. /MM/ ;\r\n1. 2.0 1.5 2.0 1.5 5.0 0.05 0.59 /BM/ ;\r\n"
                    "5.01 0.5 10. 5. /QA/ ;\r\n16. 5. 3.0 ;\r\n4. 2.0 12.0 0.5 /BA/ ;\r\n"
                    "13. 48. ;\r\n4. 2.0 12.0 0.5 /BB/ ;\r\nSENTINEL\r\nSENTINEL\r\n");
  fixture::WriteAll(start + "\\DEVICE.LIS", "QA 800\r\nBA 800\r\nBB 800\r\n");
  // Quadrupoles "no", bends "yes": the mask 8.
  Seen seen = RunCommand(window, CMD_GET_DACS, "Insert DACs into FOR001.DAT", 'n', 1, {7421, 7404});
  EXPECT_TRUE(seen.typeDialog);
  EXPECT_NE(seen.console.find("BA  :    800    4.000 kG\r\n"), std::string::npos) << seen.console;
  EXPECT_EQ(seen.console.find("QA"), std::string::npos) << seen.console;
  EXPECT_EQ(seen.console.find("BB"), std::string::npos) << "bends carry angles after '13. 48.'";
  const std::string log = CrateLog();
  EXPECT_NE(log.find("GetDac [BA]"), std::string::npos) << log;
  EXPECT_EQ(log.find("GetDac [QA]"), std::string::npos) << log;

  // Every row "no": the mask 0 ends the command before the devices.
  DeleteFileA((start + "\\crate.log").c_str());
  Seen none = RunCommand(window, CMD_GET_DACS, "Insert DACs into FOR001.DAT", 'n', 1, {7421});
  EXPECT_TRUE(none.typeDialog);
  EXPECT_TRUE(none.console.empty());
  EXPECT_EQ(CrateLog(), "");
}

TEST_F(DacCommandsTest, GetDacsFromTheServer) {
  devicetest::ServerProcess server(start + "\\DEVICE.LIS", start + "\\DEVICE.DAC");
  ASSERT_NE(server.Port(), 0);
  std::strcpy(DevicePort, ("127.0.0.1$" + std::to_string(server.Port())).c_str());
  Seen seen = RunCommand(window, CMD_GET_DACS, "Insert DACs into FOR001.DAT", 'y');
  EXPECT_NE(seen.console.find("QA  :    800    4.567 kG\r\n"), std::string::npos) << seen.console;
  EXPECT_NE(seen.console.find("Q7   not found in DEVICE.LIS\r\n"), std::string::npos) << seen.console;
  EXPECT_NE(Deck().find("\r\n5. 0.5 4.567 5. /QA/ ;\r\n"), std::string::npos);
}

TEST_F(DacCommandsTest, FxyDacPutsSettingsAndWidthsIntoTheDeck) {
  fixture::WriteAll(window->for001Path,
                    "/PM line/\r\n 0\r\n15. 1. /MM/ ;\r\n1. 2.0 1.5 2.0 1.5 5.0 0.05 0.59 /BM/ ;\r\n3. 1.5 /D1/ ;\r\n"
                    "5.01 0.5 10. 5. /QA/ ;\r\n3. 1.0 /D2/ ;\r\n-10. 3. 3. 2.0 0.2 /M2/ ;\r\n"
                    "10. 1. 1. 2.5 0.1 /M1/ ;\r\nSENTINEL\r\nSENTINEL\r\n");
  fixture::WriteAll(start + "\\FOR022.DAT",
                    "800\r\n0\r\n0\r\n0\r\n0\r\n25\r\n0\r\n0\r\n0\r\n0\r\n");  // 10 lines: the first 7
  Seen seen = RunCommand(window, CMD_FXY_DAC, "Insert DACs and PM-Data into FOR001.DAT", 'y');
  EXPECT_NE(seen.console.find("The following Quad- and Fit-Data have been transferred:\r\nQA  =  4.5670 kG  \r\n"
                              "M2  =  2.5 mm  M1  =  0.0 mm  \r\n"),
            std::string::npos)
      << seen.console;
  const std::string deck = Deck();
  EXPECT_NE(deck.find("\r\n5.01 0.5 4.567 5. /QA/ ;\r\n"), std::string::npos) << deck;
  EXPECT_NE(deck.find("\r\n-10. 3. 3. 2.5 0.2 /M2/ ;\r\n10. 1. 1. 0. 1000. /M1/ ;\r\n"), std::string::npos) << deck;
}

// A FOR022.DAT setting beyond the full scale of the card's record is said,
// and the card keeps its field.
TEST_F(DacCommandsTest, FxyDacSaysTheSettingsItDidNotTake) {
  fixture::WriteAll(start + "\\FOR022.DAT", "2147483647 -2001\r\n0\r\n0\r\n0\r\n0\r\n25\r\n0\r\n");
  Seen seen = RunCommand(window, CMD_FXY_DAC, "Insert DACs and PM-Data into FOR001.DAT", 'y');
  EXPECT_NE(seen.console.find("QA   not taken (2147483647 outside calibration -2000 to 2000)\r\n"
                              "Q7   not taken (-2001 outside calibration -2000 to 2000)\r\n"),
            std::string::npos)
      << seen.console;
  EXPECT_LE(seen.widest, seen.columns) << "a line runs past the console's right edge";
  const std::string deck = Deck();
  EXPECT_NE(deck.find("\r\n5.01 0.5 10. 5. /QA/ ;\r\n"), std::string::npos) << deck;
  EXPECT_NE(deck.find("\r\n5. 0.3 2. 4. /Q7/ ;\r\n"), std::string::npos) << deck;
}

TEST_F(DacCommandsTest, FxyDacWithoutCalibrationStillAsksInTheConsole) {
  fixture::WriteAll(start + "\\QUADS.CAL", "");
  fixture::WriteAll(start + "\\FOR022.DAT", "800\r\n0\r\n0\r\n0\r\n0\r\n25\r\n0\r\n");
  Seen seen = RunCommand(window, CMD_FXY_DAC, "Insert DACs and PM-Data into FOR001.DAT", 'n');
  ASSERT_EQ(seen.boxes.size(), 1u);
  EXPECT_EQ(seen.boxes[0].text, "QUADS.CAL not found.");
  EXPECT_EQ(seen.console.find("transferred"), std::string::npos) << seen.console;
  // The box handed the focus back to the main window; the answer is typed
  // into the console all the same.
  EXPECT_TRUE(seen.focused);
  EXPECT_EQ(Deck(), kDeck);
}

TEST_F(DacCommandsTest, For022RefusalsOpenNoConsole) {
  const struct {
    int32_t command;
    int lines;
    const char* message;
  } cases[] = {
      {CMD_FXY_DAC, 0, "FOR022.DAT not found."},
      {CMD_FXY_DAC, 9, "FOR022.DAT wrong format."},
      {CMD_FXY_GAUSS, 8, "FOR022.DAT wrong format."},
      {CMD_FXY_GAUSS, 6, "FOR022.DAT not found."},
  };
  for (const auto& c : cases) {
    std::string text;
    for (int i = 0; i < c.lines; ++i) text += "1 2 3\r\n";
    if (c.lines) fixture::WriteAll(start + "\\FOR022.DAT", text);
    Seen seen = RunCommand(window, c.command, "Insert", 'y');
    ASSERT_EQ(seen.boxes.size(), 1u) << c.lines;
    EXPECT_EQ(seen.boxes[0].text, c.message) << c.lines;
    EXPECT_TRUE(seen.console.empty());
    EXPECT_EQ(Deck(), kDeck);
  }
}

TEST_F(DacCommandsTest, DacTableValuesAreSentToTheDevices) {
  std::vector<fixture::InfoBox> run = fixture::RunAnsweringInfo(window, CMD_GRAPHIC_RUN);
  ASSERT_EQ(EngineErrorFlag, 0) << "the engine refused the deck";
  const std::string text = SendTableValues(window, 3);
  EXPECT_NE(text.find("QA   set to   1752\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Q7   not set (not in DEVICE.LIS)\r\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("QB"), std::string::npos) << "no setting is available for it";
  EXPECT_NE(fixture::ReadAll(start + "\\DEVICE.DAC").find("QA 1752"), std::string::npos);
  const std::string log = CrateLog();
  EXPECT_NE(log.find("SetDac [QA] 1752 -> 1"), std::string::npos) << log;
  EXPECT_NE(log.find("FreeCrate"), std::string::npos);
}

// S sends what the table showed: QUADS.CAL and FOR002.DAT changed while
// the table waited change nothing of it.
TEST_F(DacCommandsTest, STheSettingsShownWhateverChangedDuringTheWait) {
  std::vector<fixture::InfoBox> run = fixture::RunAnsweringInfo(window, CMD_GRAPHIC_RUN);
  ASSERT_EQ(EngineErrorFlag, 0) << "the engine refused the deck";
  std::string shown, sent;
  bool answered = false;
  guitest::GuiDriver driver(60000);
  driver.Until("the table answered S, then a key after the settings", [&] {
    HWND console = guitest::FindTopWindow(nullptr, "Quad DACs");
    HWND edit = console ? guitest::FindChild(console, "Edit") : nullptr;
    if (!edit) return !sent.empty();  // the command ended after the key
    const std::string now = guitest::TextOf(edit);
    if (!answered && now.find("QA") != std::string::npos) {
      answered = true;
      shown = now;
      fixture::WriteAll(start + "\\QUADS.CAL",
                        " QA01  QA       0     0    0.0  9.134    0.0    0.0 1000.0  200.0  800.0\r\n");
      fixture::WriteAll(window->for002Path, "1 a listing now\r\n");
      PostMessageA(edit, WM_CHAR, 's', 1);
    } else if (answered && sent.empty() && now.find("set to") != std::string::npos) {
      sent = now;
      PostMessageA(edit, WM_CHAR, 'x', 1);
    }
    return false;
  });
  driver.Start();
  window->DispatchCommand(CMD_TABLE_QUAD_DACS, "");
  EXPECT_TRUE(driver.Finish()) << driver.Report() << "\n" << CrateLog();
  EXPECT_NE(shown.find("QA      1752"), std::string::npos) << shown;
  EXPECT_NE(sent.find("QA   set to   1752\r\n"), std::string::npos) << sent;
  EXPECT_NE(CrateLog().find("SetDac [QA] 1752 -> 1"), std::string::npos) << CrateLog();
}

}  // namespace

namespace {

using devicetest::Peer;

const char kHostileDeck[] =
    "/hostile server/\r\n"
    " 0\r\n"
    "15. 1. /MM/ ;\r\n"
    "1. 2.0 1.5 2.0 1.5 5.0 0.05 0.59 /BM/ ;\r\n"
    "3. 1.0 /D1/ ;\r\n"
    "5. 0.3 2. 4. /QT1/ ;\r\n"
    "3. 1.0 /D2/ ;\r\n"
    "5. 0.3 2. 4. /QT2/ ;\r\n"
    "5. 0.3 2. 4. /QT3/ ;\r\n"
    "3. 1.0 /D3/ ;\r\n"
    "SENTINEL\r\n"
    "SENTINEL\r\n";
const devicetest::DeviceValues kSupplies = {{"QT1", 1999}, {"QT2", -900}, {"QT3", 500}};
// The cards and console lines of the three values, as an honest server gives them.
const char* const kReadCards[] = {"5. 0.3 9.995 4. /QT1/ ;", "5. 0.3 -4.5 4. /QT2/ ;",
                                  "5. 0.3 2.5 4. /QT3/ ;"};
const char* const kReadLines[] = {"QT1 :   1999    9.995 kG", "QT2 :   -900   -4.500 kG", "QT3 :    500    2.500 kG"};

// A server that answers honestly but for the requests its fault takes.
Peer::Script Serving(const devicetest::DeviceValues& values, devicetest::Fault fault) {
  return [values, fault](SOCKET s) { devicetest::ServeDevices(s, values, fault); };
}

// After its honest answer, the same answer once more 0.3 s later, with the
// answer to the next request behind it.
devicetest::Fault AnswerTwice(const devicetest::DeviceValues& values, const std::string& request) {
  return [values, request](SOCKET s, const std::string& r) {
    if (r != request) return false;
    const std::string answer = devicetest::HonestReply(values, r) + std::string(1, '\0');
    Peer::Send(s, answer);
    Sleep(300);
    const std::string next = Peer::Request(s);
    Peer::Send(s, answer + devicetest::HonestReply(values, next) + std::string(1, '\0'));
    return true;
  };
}

// Every request answered honestly at once, and 0.3 s later once more with
// 1 added to the value: the copy lands while the next request waits.
devicetest::Fault EchoLater(const devicetest::DeviceValues& values, std::vector<std::string>* requests = nullptr) {
  return [values, requests](SOCKET s, const std::string& r) {
    if (requests) requests->push_back(r);
    const std::string answer = devicetest::HonestReply(values, r);
    Peer::Reply(s, answer);
    if (r == "test TCP") return true;
    Sleep(300);
    const size_t equals = answer.find('=');
    const std::string copy =
        equals == std::string::npos ? answer : answer.substr(0, equals + 1) +
                                                    std::to_string(std::atoi(answer.c_str() + equals + 1) + 1);
    Peer::Reply(s, copy);
    return true;
  };
}

std::vector<std::string> LinesStartingWith(const std::string& text, const std::string& head) {
  std::vector<std::string> lines;
  for (const std::string& line : devicetest::Lines(text))
    if (line.compare(0, head.size(), head) == 0) lines.push_back(line);
  return lines;
}

std::vector<std::string> DacBoxes(const std::vector<devicetest::Box>& boxes) {
  std::vector<std::string> texts;
  for (const devicetest::Box& b : boxes)
    if (b.caption == devicetest::kDacCaption) texts.push_back(b.text);
  return texts;
}

TEST_F(DacCommandsTest, GetDacsTakesOnlyWhatTheServerSaidOfEachDevice) {
  const std::string nul(1, '\0');
  const std::string notRead = "not read";
  const struct {
    const char* what;
    Peer::Script server;
    std::vector<bool> read;         // QT1, QT2, QT3
    std::vector<std::string> why;   // the console line of each device not read
    std::vector<std::string> boxes;
  } cases[] = {
      {"an honest server", Serving(kSupplies, nullptr), {true, true, true}, {}, {}},
      // The late copy of QT1's reply is passed over, and QT2's own taken.
      {"a stale extra reply", Serving(kSupplies, AnswerTwice(kSupplies, "RDAC QT1")), {true, true, true}, {}, {}},
      {"every reply sent twice, the copy later and changed", Serving(kSupplies, EchoLater(kSupplies)),
       {true, true, true}, {}, {}},
      {"a reply naming another device", Serving(kSupplies, devicetest::Answer("RDAC QT2", "QT3=500" + nul)),
       {true, false, true}, {"QT2  not read (reply for QT3)"}, {}},
      {"an unsolicited reply before the test exchange",
       [](SOCKET s) {
         Peer::Reply(s, "QT1=1234");
         devicetest::ServeDevices(s, kSupplies, nullptr);
       },
       {true, true, true}, {}, {}},
      {"a reply without a value", Serving(kSupplies, devicetest::Answer("RDAC QT1", "garbage" + nul)), {false, true, true},
       {"QT1  not read (no value)"}, {}},
      {"an empty reply", Serving(kSupplies, devicetest::Answer("RDAC QT3", nul)), {true, true, false},
       {"QT3  not read (no value)"}, {}},
      {"a trickling server", Serving(kSupplies, devicetest::Trickle("RDAC QT1", "QT1=1999" + std::string(12, ' '))),
       {false, false, false},
       {"QT1  not read (no reply)", "QT2  not read (connection lost)", "QT3  not read (connection lost)"},
       {"Timeout Error while receiving data.", "Error while selecting socket.", "Error while selecting socket."}},
      {"a server that closes mid-reply",
       Serving(kSupplies,
               [](SOCKET s, const std::string& r) {
                 if (r != "RDAC QT2") return false;
                 Peer::Send(s, "QT2=12");
                 shutdown(s, SD_SEND);
                 return true;
               }),
       {true, false, false}, {"QT2  not read (connection lost)", "QT3  not read (connection lost)"},
       {"Disconnected from server, shall I try to reconnect ?"}},
      {"an oversized reply", Serving(kSupplies, devicetest::Answer("RDAC QT2", "QT2=" + std::string(3000, '7'))),
       {true, false, false}, {"QT2  not read (reply too long)", "QT3  not read (connection lost)"},
       {"Reply of the DAC server longer than 2048 bytes.", "Error while selecting socket."}},
      // The records cover -2000 to 2000: a value beyond is none of these supplies'.
      {"values far outside the calibration",
       Serving({{"QT1", INT32_MAX}, {"QT2", INT32_MIN}, {"QT3", 500}}, nullptr), {false, false, true},
       {"QT1  not read (2147483647 outside calibration -2000 to 2000)",
        "QT2  not read (-2147483648 outside calibration -2000 to 2000)"},
       {}},
      {"a value just outside the calibration", Serving({{"QT1", 1999}, {"QT2", -2001}, {"QT3", 500}}, nullptr),
       {true, false, true}, {"QT2  not read (-2001 outside calibration -2000 to 2000)"}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fixture::WriteAll(window->for001Path, kHostileDeck);
    Peer server(c.server);
    std::strcpy(DevicePort, ("127.0.0.1$" + std::to_string(server.Port())).c_str());
    Seen seen = RunCommand(window, CMD_GET_DACS, "Insert DACs into FOR001.DAT", 'y');

    std::vector<std::string> lines;
    std::string deck = kHostileDeck;
    size_t why = 0;
    for (size_t i = 0; i < 3; ++i) {
      if (c.read[i]) {
        lines.push_back(kReadLines[i]);
        const std::string card = "5. 0.3 2. 4. /QT" + std::to_string(i + 1) + "/ ;";
        deck.replace(deck.find(card), card.size(), kReadCards[i]);
      } else {
        ASSERT_LT(why, c.why.size());
        lines.push_back(c.why[why++]);
      }
    }
    EXPECT_EQ(LinesStartingWith(seen.console, "QT"), lines) << seen.console;
    EXPECT_LE(seen.widest, seen.columns) << "a line runs past the console's right edge";
    EXPECT_EQ(Deck(), deck) << "a card changes only where its value was read";
    EXPECT_EQ(DacBoxes(seen.boxes), c.boxes);
  }
}

// A label no request can carry is not read, and the line says why however
// long the label is.
TEST_F(DacCommandsTest, GetDacsSaysWhyALongLabelIsNotRead) {
  const std::string label = "QT2" + std::string(107, 'L');
  std::string deck = kHostileDeck;
  deck.replace(deck.find("/QT2/"), 5, "/" + label + "/");
  fixture::WriteAll(window->for001Path, deck);
  std::vector<std::string> requests;
  auto server = std::make_unique<Peer>(Serving(kSupplies, [&requests](SOCKET, const std::string& r) {
    requests.push_back(r);
    return false;
  }));
  std::strcpy(DevicePort, ("127.0.0.1$" + std::to_string(server->Port())).c_str());
  Seen seen = RunCommand(window, CMD_GET_DACS, "Insert DACs into FOR001.DAT", 'n');
  server.reset();  // its requests are all in
  // The console breaks the long word to fit its width: compared without blanks.
  std::string shown;
  for (char c : seen.console)
    if (c != ' ') shown += c;
  EXPECT_NE(shown.find(label + "notread(nametoolongfortheserver)"), std::string::npos) << seen.console;
  EXPECT_NE(seen.console.find("QT3 :    500"), std::string::npos) << "the next device is read";
  EXPECT_EQ(Deck(), deck);
  EXPECT_EQ(requests, (std::vector<std::string>{"test TCP", "RDAC QT1", "RDAC QT3"}));
}

// Two cards of one label are one supply (split halves, magnets in series):
// it is read once and both cards get that value, also from a server whose
// late second answers would otherwise be taken for the next request. A card
// without a label names no device and is passed over.
TEST_F(DacCommandsTest, GetDacsReadsEachDeviceOnceForAllItsCards) {
  const struct {
    const char* what;
    bool crate;
  } roads[] = {{"server", false}, {"crate", true}};
  for (const auto& road : roads) {
    SCOPED_TRACE(road.what);
    fixture::WriteAll(window->for001Path,
                      "/split quadrupole/\r\n 0\r\n15. 1. /MM/ ;\r\n1. 2.0 1.5 2.0 1.5 5.0 0.05 0.59 /BM/ ;\r\n"
                      "5.01 0.30 4.10 4.0 /QT1/ ;\r\n3. 1.0 /D1/ ;\r\n5.01 0.30 4.10 4.0 /QT1/ ;\r\n"
                      "5. 0.3 2. 4. ;\r\n5. 0.3 2. 4. /QT2/ ;\r\n5. 0.3 2. 4. /QT1 / ;\r\n"
                      "SENTINEL\r\nSENTINEL\r\n");
    std::vector<std::string> requests;
    std::unique_ptr<Peer> server;
    if (road.crate) {
      std::strcpy(DevicePort, "COM1:");
      fixture::WriteAll(start + "\\DEVICE.LIS", "QT1 1200\r\nQT2 -900\r\n");
      DeleteFileA((start + "\\crate.log").c_str());
    } else {
      const devicetest::DeviceValues supplies = {{"QT1", 1200}, {"QT2", -900}};
      server = std::make_unique<Peer>(Serving(supplies, EchoLater(supplies, &requests)));
      std::strcpy(DevicePort, ("127.0.0.1$" + std::to_string(server->Port())).c_str());
    }
    Seen seen = RunCommand(window, CMD_GET_DACS, "Insert DACs into FOR001.DAT", 'y');
    server.reset();  // its requests are all in
    EXPECT_EQ(devicetest::Lines(seen.console.substr(0, seen.console.find("Updating"))),
              (std::vector<std::string>{"QT1 :   1200    6.000 kG", "QT1 :   1200    6.000 kG",
                                        "Card without a label: no device to read", "QT2 :   -900   -4.500 kG",
                                        "QT1 :   1200    6.000 kG"}))
        << seen.console;
    const std::string deck = Deck();
    EXPECT_NE(deck.find("\r\n5. 0.3 6. 4. /QT1/ ;\r\n3. 1.0 /D1/ ;\r\n5. 0.3 6. 4. /QT1/ ;\r\n5. 0.3 2. 4. ;\r\n"
                        "5. 0.3 -4.5 4. /QT2/ ;\r\n5. 0.3 6. 4. /QT1 / ;\r\n"),
              std::string::npos)
        << deck;
    if (road.crate) {
      const std::string log = CrateLog();
      EXPECT_EQ(LinesStartingWith(log, "GetDac"),
                (std::vector<std::string>{"GetDac [QT1] -> 1200", "GetDac [QT2] -> -900"}))
          << log;
    } else {
      EXPECT_EQ(requests, (std::vector<std::string>{"test TCP", "RDAC QT1", "RDAC QT2"}));
    }
  }
}

}  // namespace

namespace {

// A fault that answers every set with this text: a server written to the
// wire format, which counts any reply but "*WDAC* error" as set.
devicetest::Fault AnswerEverySet(const std::string& text) {
  return [text](SOCKET s, const std::string& r) {
    if (r.compare(0, 5, "WDAC ") != 0) return false;
    Peer::Reply(s, text);
    return true;
  };
}

TEST_F(DacCommandsTest, DacTableValuesAreSetAsTheServersReplySays) {
  std::vector<fixture::InfoBox> run = fixture::RunAnsweringInfo(window, CMD_GRAPHIC_RUN);
  ASSERT_EQ(EngineErrorFlag, 0) << "the engine refused the deck";
  const devicetest::DeviceValues supplies = {{"QA", -900}, {"Q7", 0}, {"*Q9", 0}};
  const std::string nul(1, '\0');
  const std::string qa = "WDAC QA 1752";
  const std::string setQ7 = "Q7   set to    400", setQ9 = "*Q9  set to    400";
  const struct {
    const char* what;
    devicetest::Fault fault;
    std::vector<std::string> lines;  // QA, Q7, *Q9
  } cases[] = {
      {"an honest server", nullptr, {"QA   set to   1752", setQ7, setQ9}},
      // A server that acknowledges every set with an empty text, or *OK*:
      // each was set, and the reply says to what no more.
      {"a server answering every set with an empty text", AnswerEverySet(""),
       {"QA   set to   1752 (the server's reply gives no value)",
        "Q7   set to    400 (the server's reply gives no value)",
        "*Q9  set to    400 (the server's reply gives no value)"}},
      {"a server answering every set with *OK*", AnswerEverySet("*OK*"),
       {"QA   set to   1752 (the server's reply gives no value)",
        "Q7   set to    400 (the server's reply gives no value)",
        "*Q9  set to    400 (the server's reply gives no value)"}},
      {"a reply naming the device but no value", devicetest::Answer(qa, "QA=" + nul),
       {"QA   set to   1752 (the server's reply gives no value)", setQ7, setQ9}},
      {"a reply without a name", devicetest::Answer(qa, "garbage" + nul),
       {"QA   set to   1752 (the server's reply gives no value)", setQ7, setQ9}},
      {"another value acknowledged", devicetest::Answer(qa, "QA=1753" + nul),
       {"QA   set to   1753, not 1752 as sent", setQ7, setQ9}},
      {"an acknowledgement of a device not in the list", devicetest::Answer(qa, "QA=-77777" + nul),
       {"QA   not set (not in DEVICE.LIS)", setQ7, setQ9}},
      // A refusal is followed by one read, which says what the supply holds.
      {"a refusal", devicetest::Answer(qa, "*WDAC* error" + nul),
       {"QA   not set (refused by the server; it reads -900)", setQ7, setQ9}},
      {"a refusal of a device the list does not hold",
       [qa](SOCKET s, const std::string& r) {
         if (r != qa && r != "RDAC QA") return false;
         Peer::Reply(s, r == qa ? "*WDAC* error" : "QA=-77777");
         return true;
       },
       {"QA   not set (not in DEVICE.LIS)", setQ7, setQ9}},
      {"a refusal, and no value read after it",
       [qa](SOCKET s, const std::string& r) {
         if (r != qa && r != "RDAC QA") return false;
         Peer::Reply(s, r == qa ? "*WDAC* error" : "QA=");
         return true;
       },
       {"QA   not set (refused by the server)", setQ7, setQ9}},
      {"a reply naming another device", devicetest::Answer(qa, "Q7=1752" + nul),
       {"QA   not set (reply for Q7)", setQ7, setQ9}},
      {"a stale extra acknowledgement", AnswerTwice(supplies, qa), {"QA   set to   1752", setQ7, setQ9}},
      {"every acknowledgement sent twice, the copy later and changed", EchoLater(supplies),
       {"QA   set to   1752", setQ7, setQ9}},
      // After a box, the line says what the box said.
      {"no reply", [qa](SOCKET, const std::string& r) { return r == qa; },
       {"QA   not set (no reply)", "Q7   not set (connection lost)", "*Q9  not set (connection lost)"}},
      {"a server that closes",
       [qa](SOCKET s, const std::string& r) {
         if (r != qa) return false;
         shutdown(s, SD_SEND);
         return true;
       },
       {"QA   not set (connection lost)", "Q7   not set (connection lost)", "*Q9  not set (connection lost)"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Peer server(Serving(supplies, c.fault));
    std::strcpy(DevicePort, ("127.0.0.1$" + std::to_string(server.Port())).c_str());
    const std::string text = SendTableValues(window, c.lines.size());
    EXPECT_EQ(devicetest::Lines(text), c.lines) << text;
  }
}

// A quit asked for while S waits for a supply's reply: Yes ends the command
// with no further supply set (its console, which would list them, goes with
// the program).
TEST_F(DacCommandsTest, AQuitDuringSSetsNoFurtherSupply) {
  std::vector<fixture::InfoBox> run = fixture::RunAnsweringInfo(window, CMD_GRAPHIC_RUN);
  ASSERT_EQ(EngineErrorFlag, 0) << "the engine refused the deck";
  const devicetest::DeviceValues supplies = {{"QA", 0}, {"Q7", 0}, {"*Q9", 0}};
  std::atomic<bool> asked{false};
  std::vector<std::string> requests;
  auto server = std::make_unique<Peer>(Serving(supplies, [&](SOCKET s, const std::string& r) {
    requests.push_back(r);
    if (r != "WDAC QA 1752") return false;
    asked = true;
    Sleep(1500);
    Peer::Reply(s, "QA=1752");
    return true;
  }));
  std::strcpy(DevicePort, ("127.0.0.1$" + std::to_string(server->Port())).c_str());
  GraphicDataReader reader(window->for002Path, "", window->for001Path);
  ConsoleWindow* console = new ConsoleWindow(SW_SHOWNORMAL, "Quad DACs", 10, 10, 400, 300);
  guitest::GuiDriver driver(30000);
  driver.Until("QA's reply awaited", [&] { return asked.load(); });
  driver.Do("the quit", [&] { PostMessageA(window->GetHwnd(), WM_CLOSE, 0, 0); });
  driver.WaitFor("the question", [] { return guitest::FindDialogWithText("Static", "Do You really want to quit ?"); })
      .Click(IDYES);
  driver.Start();
  window->SetDacsFromTable(GatherTableRows(reader, kTableQuadDacs), kTableQuadDacs, console);
  EXPECT_TRUE(driver.Finish()) << driver.Report();
  delete console;
  server.reset();  // its requests are all in
  MSG msg;
  EXPECT_TRUE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "the program would not end";
  ForgetQuitRequest();
  EXPECT_EQ(requests, (std::vector<std::string>{"test TCP", "WDAC QA 1752"}));
}

// A key typed while S waits for a reply is not written into the console,
// nor does it end the command: the key after the list does.
TEST_F(DacCommandsTest, AKeyTypedWhileSWaitsIsNotWritten) {
  std::vector<fixture::InfoBox> run = fixture::RunAnsweringInfo(window, CMD_GRAPHIC_RUN);
  ASSERT_EQ(EngineErrorFlag, 0) << "the engine refused the deck";
  const devicetest::DeviceValues supplies = {{"QA", 0}, {"Q7", 0}, {"*Q9", 0}};
  bool typed = false;
  Peer server(Serving(supplies, [&typed](SOCKET s, const std::string& r) {
    if (r != "WDAC Q7 400") return false;
    for (int i = 0; i < 100 && !typed; ++i) Sleep(20);
    Sleep(200);
    Peer::Reply(s, "Q7=400");
    return true;
  }));
  std::strcpy(DevicePort, ("127.0.0.1$" + std::to_string(server.Port())).c_str());
  GraphicDataReader reader(window->for002Path, "", window->for001Path);
  ConsoleWindow* console = new ConsoleWindow(SW_SHOWNORMAL, "Quad DACs", 10, 10, 400, 300);
  HWND edit = console->GetEditHwnd();
  std::string listed, atEnd;
  guitest::GuiDriver driver(30000);
  driver.Until("QA set", [&] { return guitest::TextOf(edit).find("QA ") != std::string::npos; });
  driver.Do("keys typed while Q7's reply is awaited", [&] {
    SetFocus(edit);
    for (char c : std::string("xy\b\r")) PostMessageA(edit, WM_CHAR, static_cast<WPARAM>(c), 1);
    PostMessageA(edit, WM_KEYDOWN, VK_DELETE, 1);
  });
  driver.Pause(100).Do("", [&] { typed = true; });
  driver.Until("every value listed", [&] {
    listed = guitest::TextOf(edit);
    return listed.find("*Q9") != std::string::npos;
  });
  driver.Pause(300).Do("the key after the list", [&] {
    atEnd = guitest::TextOf(edit);
    PostMessageA(edit, WM_CHAR, 'z', 1);
  });
  driver.Start();
  window->SetDacsFromTable(GatherTableRows(reader, kTableQuadDacs), kTableQuadDacs, console);
  EXPECT_TRUE(driver.Finish()) << driver.Report();
  EXPECT_EQ(atEnd, "QA   set to   1752\r\nQ7   set to    400\r\n*Q9  set to    400\r\n")
      << "the command ended on a key typed during the exchange, or the key was written";
  delete console;
}

}  // namespace

namespace {

// What S sends from the rows of a table, and what the console lists.
std::string SendRows(FrameworkWindow* window, const std::vector<std::string>& rows, size_t lines) {
  ConsoleWindow* console = new ConsoleWindow(SW_SHOWNORMAL, "Quad DACs", 10, 10, 400, 300);
  std::string text;
  bool done = false, keyed = false;
  guitest::GuiDriver driver(30000);
  driver.Until("the values listed, then a key typed", [&] {
    const std::string now = devicetest::Unwrapped(guitest::TextOf(console->GetEditHwnd()));
    if (!keyed && devicetest::Lines(now).size() >= lines) {
      keyed = true;
      text = now;
      PostMessageA(console->GetEditHwnd(), WM_CHAR, 'x', 1);
    }
    return done;
  });
  driver.Start();
  window->SetDacsFromTable(rows, kTableQuadDacs, console);
  done = true;
  EXPECT_TRUE(driver.Finish()) << driver.Report();
  delete console;
  return text;
}

// Cards of one label are one supply: their setting is sent once when they
// agree, and not at all when they need different ones or one has none.
TEST_F(DacCommandsTest, STheCardsOfOneLabelSendOneSettingOrNone) {
  const std::vector<std::string> rows = {
      "QT1     1200", "QT2      500", "QT1     1200", "QT3      100", "QT3      200",
      "QT4      300", "QT4  *******", "QT5  not available", "         700", "QT2      500", "QT6  *******",
  };
  // A lone row without a calibration record is passed over; one whose field
  // no setting gives (stars) is said not to be set.
  const std::vector<std::string> lines = {
      "QT1  set to   1200", "QT2  set to    500", "QT3  not set (its cards need 100 and 200)",
      "QT4  not set (a card of it has no setting)", "QT6  not set (no setting gives its field)"};
  {
    std::vector<std::string> requests;
    const devicetest::DeviceValues supplies = {{"QT1", 0}, {"QT2", 0}, {"QT3", 0}, {"QT4", 0}, {"QT5", 0}, {"QT6", 0}};
    Peer server(Serving(supplies, [&requests](SOCKET, const std::string& r) {
      requests.push_back(r);
      return false;
    }));
    std::strcpy(DevicePort, ("127.0.0.1$" + std::to_string(server.Port())).c_str());
    EXPECT_EQ(devicetest::Lines(SendRows(window, rows, lines.size())), lines);
    EXPECT_EQ(requests, (std::vector<std::string>{"test TCP", "WDAC QT1 1200", "WDAC QT2 500"}));
  }
  std::strcpy(DevicePort, "COM1:");
  fixture::WriteAll(start + "\\DEVICE.LIS", "QT1 0 -2000 2000\r\nQT2 0 -400 400\r\nQT3 0\r\nQT4 0\r\n");
  EXPECT_EQ(devicetest::Lines(SendRows(window, rows, lines.size())),
            (std::vector<std::string>{"QT1  set to   1200", "QT2  not set (refused by the crate library; it reads 0)",
                                      "QT3  not set (its cards need 100 and 200)",
                                      "QT4  not set (a card of it has no setting)",
                                      "QT6  not set (no setting gives its field)"}));
  const std::string log = CrateLog();
  EXPECT_EQ(LinesStartingWith(log, "SetDac"),
            (std::vector<std::string>{"SetDac [QT1] 1200 -> 1", "SetDac [QT2] 500 -> 0"}))
      << log;
}

}  // namespace
