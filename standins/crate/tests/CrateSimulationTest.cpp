// The simulated crate: device lists, values kept across library loads, the
// reservation, and the order of calls in the log.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "CrateSimulation.h"
#include "DeviceTable.h"
#include "../../../winlib/tests/TestFiles.h"
#include "TextFile.h"

namespace {

void Write(const std::string& path, const std::string& text) { ASSERT_TRUE(testfiles::WriteAll(path, text)) << path; }

std::string Read(const std::string& path) {
  std::string text;
  // A failed read leaves the text empty, which the comparisons that follow then catch.
  textfile::ReadText(path, text);
  return text;
}

bool Exists(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f) std::fclose(f);
  return f != nullptr;
}

class CrateTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Files left by an earlier failed run are removed first, so a stale lock or state file cannot
    // change the results.
    for (const std::string& f : {list, state, lock}) std::remove(f.c_str());
    // Three devices: the comment, blank and '#' lines are skipped, B1 keeps the full range and Q2
    // allows 0 to 100.
    Write(list, "; name value lowest highest\r\nQ1 1200 -32767 32767\r\n\r\nB1 -5\r\n# spare\r\nQ2 7 0 100\r\n");
  }
  void TearDown() override {
    for (const std::string& f : {list, state, lock}) std::remove(f.c_str());
  }
  const std::string list = "CRATETEST.LIS";
  const std::string state = "CRATETEST.DAC";
  // The list has no directory part, so the lock is made in the current directory beside it.
  const std::string lock = "CRATE.LCK";
};

TEST_F(CrateTest, ListsAreReadWholeOrRefused) {
  struct Case {
    const char* text;
    bool ok;
    size_t count;
  };
  // Each case writes one list and expects the result, the device count, and an error text exactly
  // when loading fails; a refused list leaves the table empty.
  const Case cases[] = {
      {"Q1 5\nQ2 -3 -10 10\n", true, 2},
      {"", true, 0},
      {"; only a comment\n", true, 0},
      {"Q1\n", false, 0},                    // no value
      {"Q1 5 0\n", false, 0},                // a range needs both ends
      {"Q1 5x\n", false, 0},                 // not a number
      {"Q1 2147483648\n", false, 0},         // beyond 32 bits
      {"Q1 5 10 0\n", false, 0},             // empty range
      {"Q1 50 0 10\n", false, 0},            // value outside its range
      {"Q1 5\nQ1 6\n", false, 0},            // twice
      {"ABCDEFGHIJKLMNOPQ 1\n", false, 0},   // name too long
      {"Q1 5\nQ2 1 2 3 4\n", false, 0},      // a faulty line refuses the whole list
  };
  for (const Case& c : cases) {
    Write(list, c.text);
    DeviceTable table;
    std::string error;
    EXPECT_EQ(table.LoadList(list, &error), c.ok) << c.text;
    EXPECT_EQ(table.Count(), c.count) << c.text;
    EXPECT_EQ(error.empty(), c.ok) << c.text;
  }
  DeviceTable table;
  // A missing file is refused as well, here without asking for the error text.
  EXPECT_FALSE(table.LoadList("NOSUCH.LIS"));
}

TEST_F(CrateTest, ValuesSetAreReadByTheNextLoadOfTheLibrary) {
  {
    // The scope ends this instance as unloading the library would, so only the state file carries
    // values to the next one.
    CrateSimulation crate;
    ASSERT_EQ(crate.IniDevList(list.c_str()), 3);
    EXPECT_EQ(crate.GetDac("Q1"), 1200);
    EXPECT_EQ(crate.GetDac("Q1  "), 1200) << "labels come padded to four characters";
    EXPECT_EQ(crate.GetDac("Q3"), DeviceTable::kNotInList);
    EXPECT_EQ(crate.GetDac("    "), DeviceTable::kNotInList);
    EXPECT_EQ(crate.SetDac("Q1", -800), 1);
    EXPECT_EQ(crate.SetDac("Q2", 101), 0) << "outside its range";
    EXPECT_EQ(crate.SetDac("Q3", 1), 0);
    EXPECT_EQ(crate.GetDac("Q2"), 7);
  }
  // Every device is saved, sorted by name; Q2 keeps 7 because its out-of-range set was refused.
  EXPECT_EQ(textfile::FromWindowsText(Read(state)), "B1 -5\nQ1 -800\nQ2 7\n");
  CrateSimulation next;
  ASSERT_EQ(next.IniDevList(list.c_str()), 3);
  EXPECT_EQ(next.GetDac("Q1"), -800);
}

TEST_F(CrateTest, NothingIsReadOrSetWithoutAList) {
  CrateSimulation crate;
  EXPECT_EQ(crate.GetDac("Q1"), DeviceTable::kNotInList);
  EXPECT_EQ(crate.SetDac("Q1", 1), 0);
  // A failed load leaves GetDac answering kNotInList, just as before any load.
  EXPECT_EQ(crate.IniDevList("NOSUCH.LIS"), -1);
  EXPECT_EQ(crate.GetDac("Q1"), DeviceTable::kNotInList);
  ASSERT_EQ(crate.IniDevList(list.c_str()), 3);
  // DelDevList drops the table, so the name that just read 1200 is unknown again.
  crate.DelDevList();
  EXPECT_EQ(crate.GetDac("Q1"), DeviceTable::kNotInList);
  EXPECT_EQ(crate.GetDac(nullptr), DeviceTable::kNotInList);
}

TEST_F(CrateTest, ACrateReservedElsewhereIsBusyAndKeepsItsReservation) {
  // Both instances use the same list directory and so the same lock file, as two programs would.
  CrateSimulation first, second;
  first.IniDevList(list.c_str());
  second.IniDevList(list.c_str());
  EXPECT_EQ(first.ReserveCrate(), 1);
  EXPECT_TRUE(Exists(lock));
  EXPECT_EQ(second.ReserveCrate(), 0);
  second.FreeCrate();  // the user went on after "busy": not its lock to free
  EXPECT_TRUE(Exists(lock));
  first.FreeCrate();
  EXPECT_FALSE(Exists(lock));
  // Once the owner has freed the crate, the instance that was told busy can reserve it.
  EXPECT_EQ(second.ReserveCrate(), 1);
  second.FreeCrate();
}

TEST_F(CrateTest, TheLogHoldsEveryCallInOrder) {
  const std::string log = "CRATETEST.LOG";
  std::remove(log.c_str());
#ifdef _WIN32
  _putenv_s("KV_CRATE_LOG", log.c_str());
#else
  setenv("KV_CRATE_LOG", log.c_str(), 1);
#endif
  {
    // Every call logs one line in call order; GetDac logs the name as it was passed, blanks
    // included.
    CrateSimulation crate;
    crate.IniSerialComm("COM2:");
    crate.IniKSI();
    crate.IniDevList(list.c_str());
    crate.ReserveCrate();
    crate.SetDac("Q2", 50);
    crate.GetDac("Q2  ");
    crate.FreeCrate();
    crate.DelDevList();
    crate.CloseSerialComm();
  }
#ifdef _WIN32
  // An empty value removes the variable on Windows, so later tests write no log.
  _putenv_s("KV_CRATE_LOG", "");
#else
  unsetenv("KV_CRATE_LOG");
#endif
  EXPECT_EQ(textfile::FromWindowsText(Read(log)),
            "IniSerialComm COM2:\nIniKSI\nIniDevList CRATETEST.LIS -> 3\nReserveCrate -> 1\n"
            "SetDac [Q2] 50 -> 1\nGetDac [Q2  ] -> 50\nFreeCrate\nDelDevList\nCloseSerialComm\n");
  std::remove(log.c_str());
}

TEST(DeviceTableTest, StateFileBelongsToItsList) {
  // The list's extension is replaced, a dot in a directory name is not taken for one, and a name
  // without an extension gets ".DAC" appended.
  EXPECT_EQ(DeviceTable::StatePathFor("DEVICE.LIS"), "DEVICE.DAC");
  EXPECT_EQ(DeviceTable::StatePathFor("C:\\A.B\\DEVICES"), "C:\\A.B\\DEVICES.DAC");
  EXPECT_EQ(DeviceTable::StatePathFor("dir/x.lis"), "dir/x.DAC");
}

}  // namespace
