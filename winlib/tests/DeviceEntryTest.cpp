#include <gtest/gtest.h>

#include "DeviceEntry.h"

namespace {

TEST(DeviceEntry, SplitTable) {
  const std::string forty(40, 'a');
  const std::string fortyOne(41, 'b');
  struct Case {
    std::string entry;
    DeviceEntryStatus status;
    const char* device;
    const char* driver;
    const char* port;
  } cases[] = {
      {"HP LaserJet 4,winspool,Ne00:", DeviceEntryStatus::Ok, "HP LaserJet 4", "winspool", "Ne00:"},
      {"KvPrinter,wineps.drv,CUPS:KvPrinter", DeviceEntryStatus::Ok, "KvPrinter", "wineps.drv",
       "CUPS:KvPrinter"},
      // Blanks after a comma are skipped, blanks inside a part are kept.
      {"PS Printer,   PSCRIPT,  LPT1:", DeviceEntryStatus::Ok, "PS Printer", "PSCRIPT", "LPT1:"},
      {"Dev,\t Drv, FILE: x", DeviceEntryStatus::Ok, "Dev", "Drv", "FILE: x"},
      // Blanks before a comma belong to the part.
      {"Dev ,Drv ,Port", DeviceEntryStatus::Ok, "Dev ", "Drv ", "Port"},
      // A port may be missing; device and driver may not.
      {"Dev,Drv", DeviceEntryStatus::Ok, "Dev", "Drv", ""},
      {"Dev,Drv,", DeviceEntryStatus::Ok, "Dev", "Drv", ""},
      {"Dev", DeviceEntryStatus::Missing, "Dev", "", ""},
      {"Dev,", DeviceEntryStatus::Missing, "Dev", "", ""},
      {",Drv,Port", DeviceEntryStatus::Missing, "", "Drv", "Port"},
      {"", DeviceEntryStatus::Missing, "", "", ""},
      {",,", DeviceEntryStatus::Missing, "", "", ""},
      // A fourth part is not part of the port.
      {"Dev,Drv,Port,extra", DeviceEntryStatus::Ok, "Dev", "Drv", "Port"},
      // Names fit up to the limit and are refused, not cut, beyond it.
      {forty + "," + forty + "," + forty, DeviceEntryStatus::Ok, forty.c_str(), forty.c_str(),
       forty.c_str()},
      {fortyOne + ",Drv,Port", DeviceEntryStatus::TooLong, "", "", ""},
      {"Dev," + fortyOne + ",Port", DeviceEntryStatus::TooLong, "", "", ""},
      {"Dev,Drv," + fortyOne, DeviceEntryStatus::TooLong, "", "", ""},
      // Ignored text after the third comma is not measured.
      {"Dev,Drv,Port," + fortyOne, DeviceEntryStatus::Ok, "Dev", "Drv", "Port"},
  };
  for (const Case& c : cases) {
    DeviceEntry e{"stale", "stale", "stale"};
    EXPECT_EQ(SplitDeviceEntry(c.entry, 40, &e), c.status) << c.entry;
    EXPECT_EQ(e.device, c.device) << c.entry;
    EXPECT_EQ(e.driver, c.driver) << c.entry;
    EXPECT_EQ(e.port, c.port) << c.entry;
  }
}

TEST(DeviceEntry, DriverModuleName) {
  EXPECT_EQ(DriverModuleName("winspool"), "winspool.DRV");
  EXPECT_EQ(DriverModuleName("PSCRIPT"), "PSCRIPT.DRV");
  EXPECT_EQ(DriverModuleName("wineps.drv"), "wineps.drv");
  EXPECT_EQ(DriverModuleName("C:\\drivers\\hp.drv"), "C:\\drivers\\hp.drv");
}

}  // namespace
