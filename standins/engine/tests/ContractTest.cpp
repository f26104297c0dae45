// The call contract: statuses, the marker of the console form, the '$'
// directory, and runs that leave nothing behind for the next.
#include <sys/stat.h>

#include <filesystem>

#include "EngineFixture.h"
#include "KalvNtCommand.h"

namespace kalv {
namespace test {
namespace {

const char* const kGood = "/Good/\n 0\n1. 1 1 1 1 1 1 1 ;\n3. 1. /D1/ ;\n5.01 0.2 2.0 5.0 /Q1/ ;\n"
                          "3. 1. ;\n10. 2. 1. 0. 0.01 ;\n17. ;\nSENTINEL\nSENTINEL\n";

TEST_F(ScratchDirectory, StatusesOfTheInProcessRun) {
  EXPECT_EQ(Run(RunMode::Graphic).status, 2);
  Deck("/Bad/\n 0\n1. 1 1 1 1 1 1 0 ;\nSENTINEL\nSENTINEL\n");  // zero momentum
  RunOutcome bad = Run(RunMode::Graphic);
  EXPECT_EQ(bad.status, 1);
  EXPECT_NE(bad.message.find("momentum"), std::string::npos);
  // A failed graphic run leaves the listing with the error, not old records.
  EXPECT_NE(Slurp(dir_ + "FOR002.DAT").find("ERROR"), std::string::npos);
  Deck(kGood);
  EXPECT_EQ(Run(RunMode::Graphic).status, 0);
  EXPECT_EQ(Run(RunMode::Standard).status, 0);
}

TEST_F(ScratchDirectory, TwoRunsInOneProcessWriteTheSameFiles) {
  Deck(kGood);
  ASSERT_EQ(Run(RunMode::Graphic).status, 0);
  std::string g1 = Slurp(dir_ + "FOR002.DAT"), s1 = Slurp(dir_ + "FOR000.DAT");
  Deck("/Other/\n 0\n16. 3. 1836. ;\n16. 96. ;\n13. 48. ;\n1. 3 3 3 3 3 3 3 ;\n5. 1 1 1 ;\n4. 1 10 0 ;\nSENTINEL\nSENTINEL\n");
  ASSERT_EQ(Run(RunMode::Graphic).status, 0);
  Deck(kGood);
  ASSERT_EQ(Run(RunMode::Graphic).status, 0);
  EXPECT_EQ(Slurp(dir_ + "FOR002.DAT"), g1);
  EXPECT_EQ(Slurp(dir_ + "FOR000.DAT"), s1);
  ASSERT_EQ(Run(RunMode::Standard).status, 0);
  std::string l1 = Slurp(dir_ + "FOR002.DAT");
  ASSERT_EQ(Run(RunMode::Standard).status, 0);
  EXPECT_EQ(Slurp(dir_ + "FOR002.DAT"), l1);
}

TEST_F(ScratchDirectory, ConsoleFormLeavesTheMarkerOnlyAfterAnError) {
  std::remove(KalvNtCommand::kMarker);
  std::string console;
  // Missing deck: marker and exit code 2.
  EXPECT_EQ(KalvNtCommand::Run({"00", dir_}, &console), KalvNtCommand::kNotFound);
  EXPECT_TRUE(Exists(KalvNtCommand::kMarker));
  // A good run removes the stale marker.
  Deck(kGood);
  EXPECT_EQ(KalvNtCommand::Run({"00", dir_}, &console), KalvNtCommand::kDone);
  EXPECT_FALSE(Exists(KalvNtCommand::kMarker));
  // A deck error marks it, and mode 22 writes the listing of the error.
  Deck("/Bad/\n 0\n1. 1 1 1 1 1 1 1 ;\n3. 1. ;\n18. 1 1 0 /SX/ ;\nSENTINEL\nSENTINEL\n");
  EXPECT_EQ(KalvNtCommand::Run({"00", dir_}, &console), KalvNtCommand::kDeckError);
  EXPECT_TRUE(Exists(KalvNtCommand::kMarker));
  EXPECT_NE(Slurp(KalvNtCommand::kMarker).find("line 5"), std::string::npos);
  EXPECT_EQ(KalvNtCommand::Run({"22", dir_}, &console), KalvNtCommand::kDeckError);
  EXPECT_NE(Slurp(dir_ + "FOR002.DAT").find("/SX/"), std::string::npos);
  // Unknown mode codes are refused and marked too.
  EXPECT_EQ(KalvNtCommand::Run({"33", dir_}, &console), KalvNtCommand::kUsage);
  EXPECT_TRUE(Exists(KalvNtCommand::kMarker));
  std::remove(KalvNtCommand::kMarker);
}

// Results that cannot be written (here a read-only FOR002.DAT) are said to
// be that, with the file and the reason: not an error in the deck, so the
// console form leaves no marker.
TEST_F(ScratchDirectory, ResultsThatCannotBeWrittenAreSaidToBeThat) {
  Deck(kGood);
  ASSERT_EQ(Run(RunMode::Graphic).status, 0);
  const std::string result = dir_ + "FOR002.DAT", before = Slurp(result);
  ASSERT_EQ(chmod(result.c_str(), 0444), 0);
  for (RunMode mode : {RunMode::Graphic, RunMode::Standard}) {
    RunOutcome outcome = Run(mode);
    EXPECT_EQ(outcome.status, kRunNotWritten);
    EXPECT_NE(outcome.message.find(result + " could not be written: "), std::string::npos) << outcome.message;
  }
  std::remove(KalvNtCommand::kMarker);
  std::string console;
  EXPECT_EQ(KalvNtCommand::Run({"00", dir_}, &console), KalvNtCommand::kNotWritten);
  EXPECT_NE(console.find("the results could not be written: " + result), std::string::npos) << console;
  EXPECT_FALSE(Exists(KalvNtCommand::kMarker)) << "the deck is fine";
  EXPECT_EQ(Slurp(result), before);
  chmod(result.c_str(), 0644);
}

// A graphic run that fails leaves no second-order records to be taken for
// its own: FOR000.DAT keeps its header alone (the reader counts no record),
// and FOR002.DAT is the listing of the failure, not the earlier records.
TEST_F(ScratchDirectory, AFailedGraphicRunLeavesNoEarlierRecords) {
  struct Case {
    const char* name;
    const char* deck;  // null: no deck
    int status;
  } cases[] = {
      {"grammar", "/Bad/\n 0\n1. 1 1 1 1 1 1 1 ;\n99. 1. ;\nSENTINEL\nSENTINEL\n", kRunDeckError},
      {"layout", "/Bad/\n 0\n1. 1 1 1 1 1 1 1 ;\n5. 1 1 0 ;\n17. ;\nSENTINEL\nSENTINEL\n", kRunDeckError},
      {"tracking", "/Bad/\n 0\n1. 1 1 1 1 1 1 1 ;\n17. ;\n18. 0.3 1E37 5. ;\nSENTINEL\nSENTINEL\n", kRunDeckError},
      {"fit sequence", "/B/\n 0\n1. 1 1 1 1 1 1 1 ;\n17. ;\n3. 1. ;\nSENTINEL\n -1\n  5.01 /QX/ ;\n SENTINEL\nSENTINEL\n",
       kRunDeckError},
      {"no deck", nullptr, kRunDeckNotFound},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Deck(kGood);
    ASSERT_EQ(Run(RunMode::Graphic).status, kRunDone);
    ASSERT_GT(SecondOrderBytes().size(), 46u + 438u);
    if (c.deck) Deck(c.deck);
    else std::remove((dir_ + "FOR001.DAT").c_str());
    EXPECT_EQ(Run(RunMode::Graphic).status, c.status);
    const std::string second = SecondOrderBytes();
    EXPECT_EQ(second.size(), 46u) << "header and trailer only";
    EXPECT_EQ(second.substr(44), "\r\n");
    EXPECT_EQ(Graphic().bytes.substr(0, 2), "1 ") << "the listing, not records";
  }
}

// A second-order file that cannot be replaced is not left behind with an
// earlier run's terms beside a new FOR002.DAT: the run says it could not
// write its results, and FOR002.DAT stays as it was, so the two files that
// remain (a read-only file cannot be removed on Windows) are of one run.
TEST_F(ScratchDirectory, RecordsThatCannotAllBeWrittenLeaveNoMismatchedPair) {
  const std::string second = dir_ + "FOR000.DAT";
  Deck(kGood);
  ASSERT_EQ(Run(RunMode::Graphic).status, kRunDone);
  const std::string graphic = Slurp(dir_ + "FOR002.DAT"), terms = SecondOrderBytes();
  ASSERT_EQ(chmod(second.c_str(), 0444), 0);
  Deck("/Other/\n 0\n1. 1 1 1 1 1 1 1 ;\n3. 2. /D1/ ;\n17. ;\nSENTINEL\nSENTINEL\n");
  RunOutcome r = Run(RunMode::Graphic);
  EXPECT_EQ(r.status, kRunNotWritten);
  EXPECT_NE(r.message.find(second + " could not be written"), std::string::npos) << r.message;
  EXPECT_EQ(Slurp(dir_ + "FOR002.DAT"), graphic);
  if (Exists(second)) {
    EXPECT_EQ(SecondOrderBytes(), terms) << "the earlier run's, beside its FOR002.DAT";
  }
  chmod(second.c_str(), 0644);
}

// The run ended at each step of its writes, as a kill would end it (here
// the step throws, which leaves what the step left): whatever it leaves,
// FOR002.DAT and FOR000.DAT are of one run, the earlier or the new one,
// with or without its second order; and the next run removes what the
// ended one left beside them.
struct Ended {};
int gEndAt = 0, gSteps = 0;
void EndAtStep(const std::string&, bool) {
  if (++gSteps == gEndAt) throw Ended();
}

// A temporary file of the replace beside a result file.
bool Temporaries(const std::string& dir) {
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if ((name.rfind("FOR000.DAT.", 0) == 0 || name.rfind("FOR002.DAT.", 0) == 0) && name.size() > 15 &&
        name.compare(name.size() - 4, 4, ".tmp") == 0)
      return true;
  }
  return false;
}

TEST_F(ScratchDirectory, ARunEndedAtAnyWriteLeavesTheFilesOfOneRun) {
  const char* const kOther = "/Other/\n 0\n1. 1 1 1 1 1 1 1 ;\n3. 2. /D1/ ;\n5. 0.2 -2.0 5.0 /QD/ ;\n3. 1. ;\n"
                             "17. ;\nSENTINEL\nSENTINEL\n";
  Deck(kOther);
  ASSERT_EQ(Run(RunMode::Graphic).status, kRunDone);
  const std::string earlier = Slurp(dir_ + "FOR002.DAT"), earlierTerms = SecondOrderBytes();
  Deck(kGood);
  ASSERT_EQ(Run(RunMode::Graphic).status, kRunDone);
  const std::string fresh = Slurp(dir_ + "FOR002.DAT"), freshTerms = SecondOrderBytes();
  ASSERT_GT(freshTerms.size(), 46u);
  ASSERT_NE(fresh, earlier);

  bool ranThrough = false;
  for (gEndAt = 1; !ranThrough; ++gEndAt) {
    SCOPED_TRACE("ended at step " + std::to_string(gEndAt));
    gSteps = 0;
    Deck(kOther);
    ASSERT_EQ(Run(RunMode::Graphic).status, kRunDone);
    Deck(kGood);
    EngineRun::SetWriteStepHook(EndAtStep);
    try {
      ranThrough = Run(RunMode::Graphic).status == kRunDone;
    } catch (const Ended&) {
    }
    EngineRun::SetWriteStepHook(nullptr);
    const std::string graphic = Slurp(dir_ + "FOR002.DAT"), terms = SecondOrderBytes();
    ASSERT_TRUE(graphic == earlier || graphic == fresh);
    if (graphic == earlier) EXPECT_TRUE(terms == earlierTerms || terms.size() == 46u) << terms.size();
    else EXPECT_TRUE(terms == freshTerms || terms.size() == 46u) << terms.size();
    if (ranThrough) {
      EXPECT_EQ(graphic, fresh);
      EXPECT_EQ(terms, freshTerms);
      EXPECT_EQ(gSteps, 6) << "three files, each complete beside it and then in place";
    } else if (gSteps % 2 == 1) {
      EXPECT_TRUE(Temporaries(dir_)) << "ended before its rename";
    }
    // The next run clears what was left, though its writer had this id.
    ASSERT_EQ(Run(RunMode::Standard).status, kRunDone);
    EXPECT_FALSE(Temporaries(dir_));
  }
}

TEST_F(ScratchDirectory, DollarSignsStandForBlanksInTheDirectory) {
  EXPECT_EQ(KalvNtCommand::DirectoryFromArguments({"00", "C:\\My$Beam$Lines\\"}, 1), "C:\\My Beam Lines\\");
  EXPECT_EQ(KalvNtCommand::DirectoryFromArguments({"00", "a$b", "c"}, 1), "a b c");
  std::string spaced = "kvengine dollar dir/";
  MakeFolder("kvengine dollar dir");
  Spit(spaced + "FOR001.DAT", kGood);
  std::string console;
  EXPECT_EQ(KalvNtCommand::Run({"11", "kvengine$dollar$dir/"}, &console), KalvNtCommand::kDone) << console;
  EXPECT_TRUE(Exists(spaced + "FOR002.DAT"));
  std::remove((spaced + "FOR001.DAT").c_str());
  std::remove((spaced + "FOR002.DAT").c_str());
  RemoveFolder("kvengine dollar dir");
}

}  // namespace
}  // namespace test
}  // namespace kalv
