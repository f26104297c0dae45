// The generated table holds exactly what the resource compiler made of the
// same script: every entry's text as LoadString gives it.
#include <windows.h>

#include <gtest/gtest.h>

#include "StringTable.h"

namespace {

TEST(StringTableResource, GeneratedTableEqualsTheResource) {
  size_t count = 0;
  const StringTableEntry* e = StringTableEntries(&count);
  ASSERT_GT(count, 0u);
  for (size_t i = 0; i < count; ++i) {
    char text[1024] = "";
    int n = LoadStringA(GetModuleHandleA(nullptr), static_cast<UINT>(e[i].id), text, sizeof text);
    EXPECT_GT(n, 0) << "no resource string " << e[i].id;
    EXPECT_STREQ(text, e[i].text) << "string " << e[i].id;
  }
}

}  // namespace
