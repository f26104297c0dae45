// KALV32.dll as the framework calls it.
#include <windows.h>

#include "EngineFixture.h"
#include "KlvRun.h"

namespace kalv {
namespace test {
namespace {

typedef int16_t(__stdcall* KlvRunEntry)(int16_t*, const char*);

const char* const kGood = "/Dll/\n 0\n1. 1 1 1 1 1 1 1 ;\n3. 1. /D1/ ;\n5.01 0.2 2.0 5.0 /Q1/ ;\n"
                          "3. 1. ;\n10. 2. 1. 0. 0.01 ;\nSENTINEL\nSENTINEL\n";

TEST_F(ScratchDirectory, ImportedEntryRunsBothModes) {
  int16_t graphic = 0, standard = 1;
  EXPECT_EQ(KLVRUN(&graphic, dir_.c_str()), 2);
  Deck(kGood);
  EXPECT_EQ(KLVRUN(&graphic, dir_.c_str()), 0);
  EXPECT_EQ((Graphic().bytes.size() - 50) % 170, 0u);
  EXPECT_EQ(SecondOrderBytes().size(), 46u);
  EXPECT_EQ(KLVRUN(&standard, dir_.c_str()), 0);
  EXPECT_EQ(Slurp(dir_ + "FOR002.DAT")[0], '1');
  // A failed graphic run leaves no earlier run's second-order records.
  Deck("/Dll/\n 0\n17. ;\n1. 1 1 1 1 1 1 1 ;\n3. 1. ;\n5. 0.2 2.0 5.0 ;\nSENTINEL\nSENTINEL\n");
  EXPECT_EQ(KLVRUN(&graphic, dir_.c_str()), 0);
  EXPECT_GT(SecondOrderBytes().size(), 46u);
  Deck("/Bad/\n 0\n1. 1 1 1 1 1 1 1 ;\n3. 1.\nSENTINEL\nSENTINEL\n");
  EXPECT_EQ(KLVRUN(&graphic, dir_.c_str()), 1);
  EXPECT_EQ(SecondOrderBytes().size(), 46u) << "its header alone";
  // The in-process form leaves no marker: its status says it all.
  EXPECT_FALSE(Exists("ERROR.KLV"));
}

TEST_F(ScratchDirectory, EntryIsExportedUndecorated) {
  HMODULE dll = LoadLibraryA("KALV32.dll");
  ASSERT_NE(dll, nullptr);
  KlvRunEntry entry = reinterpret_cast<KlvRunEntry>(reinterpret_cast<void*>(GetProcAddress(dll, "KLVRUN")));
  ASSERT_NE(entry, nullptr);
  Deck(kGood);
  int16_t mode = 0;
  // A Windows path with backslashes, as the framework builds it.
  std::string dir = dir_;
  for (char& c : dir)
    if (c == '/') c = '\\';
  EXPECT_EQ(entry(&mode, dir.c_str()), 0);
  EXPECT_EQ(entry(&mode, dir.c_str()), 0);  // and again: nothing kept from the first call
  FreeLibrary(dll);
}

}  // namespace
}  // namespace test
}  // namespace kalv
