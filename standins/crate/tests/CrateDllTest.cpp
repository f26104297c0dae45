// BAYLINK32.dll loaded at run time and bound by the names the framework
// looks up, with the argument and result types it calls them with.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <cstdio>

namespace {

using TextFunction = int32_t (*)(const char*);
using VoidFunction = int32_t (*)();
using SetFunction = int32_t (*)(const char*, int32_t);

// GetProcAddress's result as the export's own type.
template <typename F>
F Function(HMODULE library, const char* name) {
  return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

TEST(CrateDllTest, FunctionsAreFoundByNameAndWork) {
  std::FILE* f = std::fopen("DLLTEST.LIS", "wb");
  ASSERT_NE(f, nullptr);
  std::fputs("QA 800\r\nBA 5 0 10\r\n", f);
  std::fclose(f);
  std::remove("DLLTEST.DAC");

  HMODULE lib = LoadLibraryA("BAYLINK32.DLL");
  ASSERT_NE(lib, nullptr);
  for (const char* name : {"IniSerialComm", "CloseSerialComm", "IniDevList", "DelDevList", "ReserveCrate",
                           "FreeCrate", "IniKSI", "SetDac", "GetDac"})
    EXPECT_NE(GetProcAddress(lib, name), nullptr) << name;
  auto iniSerial = Function<TextFunction>(lib, "IniSerialComm");
  auto iniDevList = Function<TextFunction>(lib, "IniDevList");
  auto reserve = Function<VoidFunction>(lib, "ReserveCrate");
  auto setDac = Function<SetFunction>(lib, "SetDac");
  auto getDac = Function<TextFunction>(lib, "GetDac");
  auto freeCrate = Function<VoidFunction>(lib, "FreeCrate");
  iniSerial("COM1:");
  EXPECT_EQ(iniDevList("DLLTEST.LIS"), 2);
  EXPECT_EQ(reserve(), 1);
  EXPECT_EQ(getDac("QA  "), 800);
  EXPECT_EQ(setDac("BA", 9), 1);
  EXPECT_EQ(setDac("BA", 11), 0);
  EXPECT_EQ(getDac("XX"), -77777);
  freeCrate();
  FreeLibrary(lib);

  // A fresh load reads what was set.
  lib = LoadLibraryA("BAYLINK32.DLL");
  ASSERT_NE(lib, nullptr);
  iniDevList = Function<TextFunction>(lib, "IniDevList");
  getDac = Function<TextFunction>(lib, "GetDac");
  EXPECT_EQ(iniDevList("DLLTEST.LIS"), 2);
  EXPECT_EQ(getDac("BA"), 9);
  FreeLibrary(lib);
  std::remove("DLLTEST.LIS");
  std::remove("DLLTEST.DAC");
}

}  // namespace
