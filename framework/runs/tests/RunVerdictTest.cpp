// How an engine run that has ended is taken, in both forms: its exit code
// or status, the marker, whether FOR002.DAT is new, and what it said.
#include <gtest/gtest.h>

#include <string>

#include "RunVerdict.h"

namespace {

using runverdict::Form;
using runverdict::Outcome;
using runverdict::RunEnd;

// What FOR002.DAT holds after the run: nothing new, a listing, records.
enum Written { kNothing, kListing, kRecords };

RunEnd End(Form form, int32_t mode, uint32_t code, bool marker, Written written) {
  RunEnd end;
  end.form = form;
  end.mode = mode;
  end.code = code;
  end.markerWritten = marker;
  end.resultsWritten = written != kNothing;
  end.recordsWritten = written == kRecords;
  return end;
}
// New results: a graphic run that ended well wrote its records, any other
// run its listing.
RunEnd End(Form form, int32_t mode, uint32_t code, bool marker, bool written) {
  return End(form, mode, code, marker, written ? (mode == 0 && code == 0 ? kRecords : kListing) : kNothing);
}

const char* Name(Outcome o) {
  switch (o) {
    case Outcome::Done: return "Done";
    case Outcome::DeckError: return "DeckError";
    case Outcome::DeckNotFound: return "DeckNotFound";
    case Outcome::NotWritten: return "NotWritten";
    case Outcome::Refused: return "Refused";
    case Outcome::Ended: return "Ended";
    case Outcome::Abnormal: return "Abnormal";
    default: return "NotStarted";
  }
}

TEST(RunVerdict, EveryEndOfARunIsTakenByOneRule) {
  constexpr Form P = Form::Process, L = Form::InProcess;
  const struct {
    Form form;
    int32_t mode;
    uint32_t code;
    bool marker, written;
    Outcome want;
  } cases[] = {
      // The console command: exit code, marker and results together.
      {P, 0, 0, false, true, Outcome::Done},
      {P, 1, 0, false, true, Outcome::Done},
      // Done, nothing new, not a word: ended from outside (Wine gives a
      // killed process the code 0). With a word it is the engine's answer.
      {P, 0, 0, false, false, Outcome::Ended},
      {P, 0, 0, true, true, Outcome::DeckError},     // the marker alone says it
      {P, 0, 0, true, false, Outcome::DeckError},
      {P, 0, 1, true, true, Outcome::DeckError},
      // A stale marker that could not be deleted nor written: the code says
      // it, and the listing it wrote shows where.
      {P, 0, 1, false, true, Outcome::DeckError},
      {P, 2, 1, false, true, Outcome::DeckError},
      // Code 1 with neither: ended from outside (TerminateProcess's usual 1).
      {P, 1, 1, false, false, Outcome::Ended},
      {P, 0, 1, false, false, Outcome::Ended},
      {P, 0, 2, true, false, Outcome::DeckNotFound},
      {P, 0, 2, false, false, Outcome::DeckNotFound},
      {P, 0, 3, true, false, Outcome::Refused},
      // Its results could not all be written: FOR002.DAT may be new, and is
      // still not shown.
      {P, 0, 4, false, true, Outcome::NotWritten},
      {P, 1, 4, false, false, Outcome::NotWritten},
      // Its console closed on Windows: STATUS_CONTROL_C_EXIT.
      {P, 0, 0xC000013Au, false, false, Outcome::Ended},
      {P, 1, 0xC000013Au, false, true, Outcome::Ended},
      // Crashed: codes the engine never gives.
      {P, 0, 5, false, true, Outcome::Abnormal},
      {P, 0, 259, false, false, Outcome::Abnormal},
      {P, 1, 0xC0000005u, true, true, Outcome::Abnormal},
      {P, 0, 0xFFFFFFFFu, false, true, Outcome::Abnormal},
      // The library: its status and whether it wrote.
      {L, 0, 0, false, true, Outcome::Done},
      {L, 0, 0, false, false, Outcome::NotWritten},
      {L, 0, 1, false, true, Outcome::DeckError},
      {L, 1, 1, false, false, Outcome::NotWritten},
      {L, 0, 2, false, false, Outcome::DeckNotFound},
      {L, 0, 3, false, true, Outcome::NotWritten},
      {L, 0, 0xFFFFFFFFu, false, true, Outcome::NotWritten},  // a status of -1
  };
  for (const auto& c : cases) {
    const Outcome got = runverdict::Judge(End(c.form, c.mode, c.code, c.marker, c.written));
    EXPECT_STREQ(Name(got), Name(c.want)) << (c.form == P ? "process" : "library") << " mode " << c.mode
                                          << " code " << c.code << (c.marker ? " marker" : "")
                                          << (c.written ? " written" : "");
  }
  // What is new in FOR002.DAT: code 1 says an error in the deck, whose
  // listing the console command writes; new records instead and no marker
  // are a run ended from outside once it had written them (TerminateProcess
  // ends it with 1), not a deck error with a listing run to follow.
  const struct {
    Form form;
    uint32_t code;
    bool marker;
    Written written;
    Outcome want;
  } records[] = {
      {P, 1, false, kRecords, Outcome::Ended},     {P, 1, false, kListing, Outcome::DeckError},
      {P, 1, true, kRecords, Outcome::DeckError},  {P, 0, true, kRecords, Outcome::DeckError},
      {P, 0, false, kRecords, Outcome::Done},      {P, 0, false, kListing, Outcome::Done},
      {P, 4, false, kRecords, Outcome::NotWritten}, {L, 1, false, kRecords, Outcome::DeckError},
  };
  for (const auto& c : records) {
    const Outcome got = runverdict::Judge(End(c.form, 0, c.code, c.marker, c.written));
    EXPECT_STREQ(Name(got), Name(c.want)) << (c.form == P ? "process" : "library") << " code " << c.code
                                          << (c.marker ? " marker" : "")
                                          << (c.written == kRecords ? " records" : " listing");
  }
  RunEnd said = End(P, 1, 0, false, false);
  said.said = "FOR002.DAT is held by another program";
  EXPECT_EQ(runverdict::Judge(said), Outcome::NotWritten);
  RunEnd notStarted = End(P, 0, 0, false, false);
  notStarted.started = false;
  EXPECT_EQ(runverdict::Judge(notStarted), Outcome::NotStarted);
}

TEST(RunVerdict, MessagesSayWhatFailedWithTheEnginesWords) {
  const std::string scratch = "K:\\";
  const std::string notWritten =
      "The results of this run could not be written to K:\\\nNothing of an earlier run is shown as new.";
  RunEnd end = End(Form::Process, 0, 4, false, true);
  end.said = "Kalvion stand-in: the results could not be written: K:\\FOR000.DAT is read-only";
  EXPECT_EQ(runverdict::Message(Outcome::NotWritten, end, scratch),
            "The results of this run could not be written. The engine said:\n" + end.said);
  end.said.clear();
  EXPECT_EQ(runverdict::Message(Outcome::NotWritten, end, scratch), notWritten) << "nothing said, nothing added";

  // Ended from outside: no code, where the code is none of the engine's.
  const std::string ended = "The engine was ended before its run was done (its console closed, or the process "
                            "ended): nothing of this run is shown.";
  for (uint32_t code : {0u, 1u, 0xC000013Au}) {
    end = End(Form::Process, 0, code, false, false);
    EXPECT_EQ(runverdict::Message(runverdict::Judge(end), end, scratch), ended) << code;
  }
  end.said = "half a line";
  EXPECT_EQ(runverdict::Message(Outcome::Ended, end, scratch), ended + "\nThe engine said: half a line");
  end = End(Form::Process, 0, 0xC0000005u, false, false);
  EXPECT_EQ(runverdict::Message(runverdict::Judge(end), end, scratch),
            "The engine ended abnormally (exit code 3221225477, 0xC0000005): nothing of this run is shown.");

  end = End(Form::Process, 0, 3, true, false);
  end.said = "usage: KalvNT 00|11|22 scratch-directory";
  EXPECT_EQ(runverdict::Message(Outcome::Refused, end, scratch),
            "The engine refused its command line: nothing of this run is shown.\nThe engine said: " + end.said);

  EXPECT_EQ(runverdict::Message(Outcome::DeckNotFound, End(Form::Process, 0, 2, false, false), scratch),
            "FOR001.DAT not found.");
  EXPECT_EQ(runverdict::Message(Outcome::DeckNotFound, End(Form::InProcess, 0, 2, false, false), scratch),
            "FOR001.DAT not found.");
  // A deck error: the library's status is said, the console command's
  // listing says it.
  EXPECT_EQ(runverdict::Message(Outcome::DeckError, End(Form::InProcess, 0, 1, false, true), scratch),
            "Error in FOR001.DAT.");
  EXPECT_EQ(runverdict::Message(Outcome::DeckError, End(Form::Process, 0, 1, true, true), scratch), "");
  EXPECT_EQ(runverdict::Message(Outcome::Done, End(Form::Process, 0, 0, false, true), scratch), "");
}

TEST(RunVerdict, LastLinesOfTheOutput) {
  const struct {
    std::string output;
    size_t max;
    const char* want;
  } cases[] = {
      {"", 100, ""},
      {"  \r\n \r\n", 100, ""},
      {" one line\r\n", 100, "one line"},
      {"first\r\nsecond\r\n\r\n", 100, "first\nsecond"},
      {"aaaa\nbbbb\ncccc\n", 10, "bbbb\ncccc"},   // whole lines from the end
      {"aaaa\nbbbb\ncccc\n", 4, "cccc"},
      {"a very long last line\n", 9, "last line"},  // its end
      {std::string("x\0y\n", 4), 100, "xy"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(runverdict::LastLines(c.output, c.max), c.want) << "'" << c.output << "' " << c.max;
}

}  // namespace
