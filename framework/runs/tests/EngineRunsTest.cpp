// Engine runs from the main window with the engine stand-in itself: its
// console command KalvNT.exe and its library KALV32.dll, on a scratch
// directory with a blank in its name.
#include <string>
#include <vector>

#include "FrameworkFixture.h"
#include "GraphicDataReader.h"
#include "RecordFile.h"
#include "SecondOrderReader.h"
#include "res/FrameworkIds.h"

namespace {

using fixture::InfoBox;
using fixture::StartsWith;

const char* const kGoodDeck = fixture::kShortLineDeck;

// A quadrupole without aperture: an error in the deck.
const char kBadDeck[] =
    "/Zero aperture/\r\n"
    " 0\r\n"
    "1. 1 1 1 1 1 1 1 ;\r\n"
    "3. 1. /D1/ ;\r\n"
    "5. 0.3 2. 0. /Q1/ ;\r\n"
    "SENTINEL\r\n"
    "SENTINEL\r\n";

const char kDeckError[] = "the half-aperture must not be zero";

class EngineRunsTest : public fixture::FrameworkTest {
protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    Open();
    marker = start + "\\ERROR.KLV";
    for002 = window->for002Path;
  }
  void Deck(const char* text) { fixture::WriteAll(window->for001Path, text); }
  std::string For002() const { return fixture::ReadAll(for002); }
  // A graphic run's record file starts with the unit names, a listing
  // with text lines.
  bool For002IsListing() const {
    const std::string text = For002();
    return !text.empty() && text.find('\0') == std::string::npos;
  }
  std::string marker, for002;
};

TEST_F(EngineRunsTest, ConsoleEngineGoodDeckReachesThePlot) {
  ASSERT_EQ(window->engineMode, FrameworkWindow::kEngineProcess);
  Deck(kGoodDeck);
  fixture::WriteAll(marker, "stale\r\n");  // from an earlier run
  std::vector<InfoBox> boxes = fixture::RunAnsweringInfo(window, CMD_GRAPHIC_RUN);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "FOR004.DAT not found.") << "the envelope plot without display parameters";
  EXPECT_EQ(EngineErrorFlag, 0) << "the stale marker was taken for an error";
  EXPECT_FALSE(fixture::Exists(marker));
  EXPECT_FALSE(For002IsListing()) << "the engine did not write the record file";
  EXPECT_GT(For002().size(), 48u);
  EXPECT_TRUE(fixture::Exists(window->for000Path));
}

TEST_F(EngineRunsTest, ConsoleEngineBadDeckShowsTheListingFromItsEnd) {
  Deck(kBadDeck);
  ListingFromTop = 1;
  std::vector<InfoBox> boxes = fixture::RunAnsweringInfo(window, CMD_GRAPHIC_RUN);
  std::string said;
  for (const InfoBox& b : boxes) said += "[" + b.text + "]";
  ASSERT_EQ(boxes.size(), 1u) << "a failed run reports through its listing only: " << said;
  EXPECT_EQ(boxes[0].text, fixture::kListingShown);
  EXPECT_EQ(boxes[0].listingFromTop, 0);
  EXPECT_EQ(EngineErrorFlag, 1);
  EXPECT_TRUE(fixture::Exists(marker));
  ASSERT_TRUE(For002IsListing());
  const std::string listing = For002();
  const size_t at = listing.rfind(kDeckError);
  ASSERT_NE(at, std::string::npos) << listing;
  EXPECT_GT(at, listing.size() / 2) << "the error is reported at the listing's end";
}

TEST_F(EngineRunsTest, ConsoleEngineStandardRun) {
  Deck(kGoodDeck);
  std::vector<InfoBox> boxes = fixture::RunAnsweringInfo(window, CMD_STANDARD_RUN);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, fixture::kListingShown);
  EXPECT_EQ(boxes[0].listingFromTop, 1);
  EXPECT_TRUE(For002IsListing());
  EXPECT_NE(For002().find("Short line"), std::string::npos);
}

TEST_F(EngineRunsTest, LibraryDeckErrorRunsTheStandardRunForTheListing) {
  window->DispatchCommand(CMD_ENGINE_DLL, "");
  Deck(kBadDeck);
  std::vector<InfoBox> boxes = fixture::RunAnsweringInfo(window, CMD_GRAPHIC_RUN);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "Error in FOR001.DAT.");
  EXPECT_EQ(boxes[1].text, fixture::kListingShown);
  EXPECT_EQ(boxes[1].listingFromTop, 0);
  EXPECT_TRUE(boxes[1].statusWindow);
  EXPECT_EQ(window->statusWindow, nullptr);
  ASSERT_TRUE(For002IsListing());
  EXPECT_NE(For002().rfind(kDeckError), std::string::npos);
  EXPECT_FALSE(fixture::Exists(marker)) << "the library leaves no marker";
}

TEST_F(EngineRunsTest, LibraryMissingDeck) {
  window->DispatchCommand(CMD_ENGINE_DLL_TYPED, "16");
  DeleteFileA(window->for001Path);
  std::vector<InfoBox> boxes = fixture::RunAnsweringInfo(window, CMD_GRAPHIC_RUN);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "FOR001.DAT not found.");
}

TEST_F(EngineRunsTest, LibraryGoodDeckReachesThePlot) {
  window->DispatchCommand(CMD_ENGINE_DLL, "");
  Deck(kGoodDeck);
  std::vector<InfoBox> boxes = fixture::RunAnsweringInfo(window, CMD_GRAPHIC_RUN);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "FOR004.DAT not found.") << "the envelope plot without display parameters";
  EXPECT_FALSE(For002IsListing());
}

// The engine cannot replace its results (here a read-only FOR002.DAT, as a
// read-only scratch folder would do): both forms say where the results
// could not be written, and nothing of the earlier run is shown.
TEST_F(EngineRunsTest, ResultsThatCannotBeWrittenAreSaidToBeThat) {
  Deck(kGoodDeck);
  const std::string earlier = "1 An earlier listing\r\n";
  const std::string said = std::string("The results of this run could not be written to ") + ScratchDirectory +
                           "\nNothing of an earlier run is shown as new.";
  for (int32_t form : {CMD_ENGINE_EXE, CMD_ENGINE_DLL}) {
    window->DispatchCommand(form, "");
    for (int32_t command : {CMD_GRAPHIC_RUN, CMD_STANDARD_RUN}) {
      SCOPED_TRACE(std::to_string(form) + " " + std::to_string(command));
      SetFileAttributesA(for002.c_str(), FILE_ATTRIBUTE_NORMAL);
      fixture::WriteAll(for002, earlier);
      SetFileAttributesA(for002.c_str(), FILE_ATTRIBUTE_READONLY);
      std::vector<InfoBox> boxes = fixture::RunAnsweringInfo(window, command);
      ASSERT_EQ(boxes.size(), 1u) << boxes.back().text;
      if (form == CMD_ENGINE_DLL) {
        EXPECT_EQ(boxes[0].text, said);
      } else {
        // The console command's own words: which file, and why.
        EXPECT_EQ(boxes[0].text.rfind("The results of this run could not be written. The engine said:\n", 0), 0u)
            << boxes[0].text;
        EXPECT_NE(boxes[0].text.find("FOR002.DAT could not be written"), std::string::npos) << boxes[0].text;
      }
      EXPECT_EQ(EngineErrorFlag, 0);
      EXPECT_FALSE(fixture::Exists(marker)) << "the deck is fine";
    }
  }
  SetFileAttributesA(for002.c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(For002(), earlier);
}

// A read-only FOR000.DAT: the engine cannot clear the second-order records
// of the earlier run, so it leaves FOR002.DAT as it was, and exits with its
// code 4. The run is said to have failed, with the engine's words; no plot
// opens, and neither the Tijk viewer nor the second-order plot takes the
// earlier run's terms for this run's.
TEST_F(EngineRunsTest, AReadOnlySecondOrderFileFailsTheRunAndItsTermsAreNotShown) {
  Deck(kGoodDeck);
  ASSERT_EQ(fixture::RunAnsweringInfo(window, CMD_GRAPHIC_RUN).size(), 1u);  // a good run first
  const std::string earlier = fixture::ReadAll(window->for000Path);
  ASSERT_GT(earlier.size(), 44u);
  SetFileAttributesA(window->for000Path, FILE_ATTRIBUTE_READONLY);
  std::vector<InfoBox> boxes = fixture::RunAnsweringInfo(window, CMD_GRAPHIC_RUN);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text.rfind("The results of this run could not be written. The engine said:\n", 0), 0u)
      << boxes[0].text;
  EXPECT_NE(boxes[0].text.find("FOR000.DAT could not be written"), std::string::npos) << boxes[0].text;
  EXPECT_EQ(fixture::ReadAll(window->for000Path), earlier);
  for (int32_t command : {CMD_TIJK, CMD_SECOND_ORDER, CMD_TABLE_BEAMLINE}) {
    SCOPED_TRACE(command);
    boxes = fixture::RunAnsweringInfo(window, command);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Run Graphic Kalvion first.");
  }
  SetFileAttributesA(window->for000Path, FILE_ATTRIBUTE_NORMAL);
}

// A stale ERROR.KLV that is read-only, and a deck with a card of a type the
// engine does not know: the engine can write no marker, writes its listing
// and exits with 1. That is an error in the deck: the listing run follows
// and the listing shows from its end, and no plot reader is opened on it.
TEST_F(EngineRunsTest, ADeckErrorWithoutItsMarkerShowsTheListing) {
  Deck("/Unknown card/\r\n 0\r\n1. 1 1 1 1 1 1 1 ;\r\n99. 1. ;\r\n3. 1. /D1/ ;\r\nSENTINEL\r\nSENTINEL\r\n");
  fixture::WriteAll(marker, "Error in FOR001.DAT: an earlier one\r\n");
  SetFileAttributesA(marker.c_str(), FILE_ATTRIBUTE_READONLY);
  ListingFromTop = 1;
  std::vector<InfoBox> boxes = fixture::RunAnsweringInfo(window, CMD_GRAPHIC_RUN);
  SetFileAttributesA(marker.c_str(), FILE_ATTRIBUTE_NORMAL);
  ASSERT_EQ(boxes.size(), 1u) << boxes[0].text;
  EXPECT_EQ(boxes[0].text, fixture::kListingShown);
  EXPECT_EQ(boxes[0].listingFromTop, 0);
  EXPECT_EQ(EngineErrorFlag, 1);
  EXPECT_TRUE(For002IsListing());
}

TEST_F(EngineRunsTest, ModeSwitchChangesWhichFormRunsNext) {
  // With a bad deck the two forms tell themselves apart: the library's
  // status is reported in a box, the console command leaves its marker.
  Deck(kBadDeck);
  window->DispatchCommand(CMD_ENGINE_DLL, "");
  std::vector<InfoBox> boxes = fixture::RunAnsweringInfo(window, CMD_GRAPHIC_RUN);
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes[0].text, "Error in FOR001.DAT.");
  EXPECT_FALSE(fixture::Exists(marker));

  window->DispatchCommand(CMD_ENGINE_EXE, "");
  boxes = fixture::RunAnsweringInfo(window, CMD_GRAPHIC_RUN);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, fixture::kListingShown);
  EXPECT_TRUE(fixture::Exists(marker));
}

const char kEnded[] =
    "The engine was ended before its run was done (its console closed, or the process ended): nothing of this "
    "run is shown.";

// Two second-order lines of different lengths.
const char kEarlierDeck[] =
    "/Earlier/\r\n 0\r\n1. 1 1 1 1 1 1 1 ;\r\n17. ;\r\n3. 2. /D1/ ;\r\n5. 0.2 -2.0 5.0 /QD/ ;\r\n"
    "3. 1. ;\r\nSENTINEL\r\nSENTINEL\r\n";
const char kLaterDeck[] =
    "/Later/\r\n 0\r\n1. 1 1 1 1 1 1 1 ;\r\n17. ;\r\n3. 1. /D1/ ;\r\n5. 0.2 2.0 5.0 /Q1/ ;\r\n3. 1. ;\r\n"
    "5. 0.2 -2.0 5.0 /Q2/ ;\r\n3. 1. /D3/ ;\r\nSENTINEL\r\nSENTINEL\r\n";

// Whether a temporary file of the replace stands beside a result file.
bool TemporaryBeside(const std::string& scratch) {
  WIN32_FIND_DATAA found;
  HANDLE h = FindFirstFileA((scratch + "FOR00?.DAT.*.tmp").c_str(), &found);
  if (h == INVALID_HANDLE_VALUE) return false;
  FindClose(h);
  return true;
}

// The engine ended at each step of its writes (KALVNT_END_AT), as a kill
// ends it: the run is said to have been ended, nothing of it is shown, and
// after a restart the readers find the files of one run, the earlier or
// the later one, with or without its second order, never the one's records
// beside the other's terms. The next run removes what the ended one left.
TEST_F(EngineRunsTest, AnEngineEndedAtAnyWriteLeavesTheFilesOfOneRun) {
  auto run = [&](const char* deck) {
    Deck(deck);
    const std::vector<InfoBox> boxes = fixture::RunAnsweringInfo(window, CMD_GRAPHIC_RUN);
    return boxes.empty() ? std::string() : boxes[0].text;
  };
  ASSERT_EQ(run(kEarlierDeck), "FOR004.DAT not found.");
  const std::string earlier = For002(), earlierTerms = fixture::ReadAll(window->for000Path);
  ASSERT_EQ(run(kLaterDeck), "FOR004.DAT not found.");
  const std::string later = For002(), laterTerms = fixture::ReadAll(window->for000Path);
  ASSERT_GT(laterTerms.size(), 46u);
  ASSERT_NE(later, earlier);
  for (int step = 1; step <= 6; ++step) {
    SCOPED_TRACE("ended at write step " + std::to_string(step));
    ASSERT_EQ(run(kEarlierDeck), "FOR004.DAT not found.");
    SetEnvironmentVariableA("KALVNT_END_AT", std::to_string(step).c_str());
    const std::string said = run(kLaterDeck);
    SetEnvironmentVariableA("KALVNT_END_AT", nullptr);
    EXPECT_EQ(said, kEnded);
    // This program shows nothing of it.
    EXPECT_LE(GraphicDataReader(for002, "", window->for001Path).GetRecordCount(), 0);
    EXPECT_EQ(SecondOrderReader(window->for000Path, "", window->for001Path).GetRecordCount(), 0);
    if (step % 2 == 1) {
      EXPECT_TRUE(TemporaryBeside(scratch)) << "ended before its rename";
    }
    // A program started afresh reads the files as they are.
    ForgetFailedRuns();
    const std::string graphic = For002(), terms = fixture::ReadAll(window->for000Path);
    ASSERT_TRUE(graphic == earlier || graphic == later);
    const std::string& own = graphic == earlier ? earlierTerms : laterTerms;
    EXPECT_TRUE(terms == own || terms.size() == 46u) << terms.size() << " bytes of FOR000.DAT";
    const int32_t records = SecondOrderReader(window->for000Path, "", window->for001Path).GetRecordCount();
    EXPECT_TRUE(records == 0 || records == static_cast<int32_t>((own.size() - 46) / 438)) << records;
    EXPECT_GT(GraphicDataReader(for002, "", window->for001Path).GetRecordCount(), 0);
  }
  ASSERT_EQ(run(kLaterDeck), "FOR004.DAT not found.");
  EXPECT_EQ(For002(), later);
  EXPECT_EQ(fixture::ReadAll(window->for000Path), laterTerms);
  EXPECT_FALSE(TemporaryBeside(scratch)) << "the next run removes them";
}

// The user closes the engine's console while it runs: the engine was
// ended, said without an exit code (Wine gives the code 0), never as
// results that could not be written.
TEST_F(EngineRunsTest, AnEngineWhoseConsoleIsClosedIsSaidToHaveBeenEnded) {
  // Long enough to be running when its console is closed: a fit that
  // cannot meet its constraint on a long line takes every iteration.
  Deck("/Long/\r\n 0\r\n1. 0.2 1.0 0.2 1.0 0.5 0.5 0.59 ;\r\n17. ;\r\n9. 20000. ;\r\n5. 0.2 5.0 3.0 ;\r\n"
       "3. 1.0 ;\r\n5. 0.2 -5.0 3.0 ;\r\n3. 1.0 ;\r\n9. 0. ;\r\n5.01 0.2 1.0 3.0 /QV/ ;\r\n"
       "10. 1. 1. 1E-9 1E-12 /W/ ;\r\nSENTINEL\r\nSENTINEL\r\n");
  {
    std::vector<std::string> infos;
    guitest::GuiDriver driver(60000);
    // Closed as its close box does, until it has gone (a console that is
    // still being made takes no close).
    driver.Until("the engine's console is open", [] { return FindWindowA("WineConsoleClass", " Kalv ") != nullptr; })
        .Pause(1000)
        .Until("its console closed", [] {
          HWND console = FindWindowA("WineConsoleClass", " Kalv ");
          if (console) PostMessageA(console, WM_SYSCOMMAND, SC_CLOSE, 0);
          return console == nullptr;
        });
    fixture::AnswerInfo(driver, infos);
    driver.Start();
    window->DispatchCommand(CMD_GRAPHIC_RUN, "");
    EXPECT_TRUE(driver.Finish()) << driver.Report();
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_EQ(infos[0], kEnded);
  }
}

}  // namespace
