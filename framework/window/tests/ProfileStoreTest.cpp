// The settings' writes to Kalvinit.ini: a write the file does not take whole
// (a full disk cuts it) is read back, refused and undone.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <string>

#include "ProfileStore.h"
#include "../../winlib/tests/TestFiles.h"

namespace {

using testfiles::ReadAll;
using testfiles::WriteAll;

std::string Read(const std::string& path, const char* section, const char* key) {
  char value[64] = "";
  GetPrivateProfileStringA(section, key, "(none)", value, sizeof value, path.c_str());
  return value;
}

// A folder framework/window/tests/profile-fixtures made (KV_PROFILE_FIXTURES
// names their parent), in this build's path form; empty when it was not set up.
std::string FixtureFolder(const char* name) {
  const char* dir = std::getenv("KV_PROFILE_FIXTURES");
  if (!dir || !*dir) return std::string();
  std::string folder = std::string("Z:") + dir + "/" + name + "/";
  for (char& c : folder)
    if (c == '/') c = '\\';
  return folder;
}

// A Kalvinit.ini of one full block on a full disk: a longer line width would
// cut the file's end (font_size=12 read as 1) without a word. The write is
// read back, refused with the disk's reason, and the file is as it was;
// also when the file is reached through a link from a disk with room.
TEST(ProfileStore, AWriteTheFullDiskCutsIsRefusedAndTheFileKeptWhole) {
  const std::string folder = FixtureFolder("fullprofile");
  if (folder.empty()) GTEST_SKIP() << "no profile fixtures set up";
  const std::string file = folder + "Kalvinit.ini";
  const std::string before = ReadAll(file);
  if (before.size() != 4096) GTEST_SKIP() << folder << " is no full file system (mounting needs root)";

  for (const std::string& path : {file, FixtureFolder("profilelink") + "Kalvinit.ini"}) {
    SCOPED_TRACE(path);
    std::string message;
    EXPECT_FALSE(StoreProfileValueAt(path, "Printing", "line_width", "100000", &message));
    EXPECT_EQ(message, "The setting line_width=100000 could not be stored in " + path +
                           ": the disk is full.\nIt holds until the program ends.");
    EXPECT_EQ(ReadAll(file), before);
    EXPECT_EQ(Read(path, "Printing", "line_width"), "1");
    EXPECT_EQ(Read(path, "Vilde", "font_size"), "12");
    EXPECT_EQ(Read(path, "Editor", "Gui"), "NO");

    // A value that takes no more room is stored, full disk or not.
    message.clear();
    EXPECT_TRUE(StoreProfileValueAt(path, "Printing", "line_width", "7", &message)) << message;
    EXPECT_EQ(Read(path, "Printing", "line_width"), "7");
    EXPECT_EQ(Read(path, "Vilde", "font_size"), "12");
    EXPECT_TRUE(StoreProfileValueAt(path, "Printing", "line_width", "1", &message)) << message;
  }
}

// On a disk with room, every kind of write is stored and read back as
// written, whatever else the file holds (comments, a line without '=',
// blank lines, names in other cases): no write is taken for a cut one.
TEST(ProfileStore, WritesTheFileTakesAreStored) {
  char folder[MAX_PATH] = "";
  GetTempPathA(sizeof folder, folder);
  const std::string path = std::string(folder) + "kvprofile" + std::to_string(GetCurrentProcessId()) + ".ini";
  ASSERT_TRUE(WriteAll(path,
                       "; the user's own note\r\n"
                       "[editor]\r\n"
                       "GUI = YES\r\n"
                       "a line without equals\r\n"
                       "\r\n"
                       "[Printing]\r\n"
                       "line_width=1\r\n"
                       "\r\n"
                       "\r\n"
                       "[Vilde]\r\n"
                       "font_size=12\r\n"));
  const struct {
    const char* section;
    const char* key;
    const char* value;
  } cases[] = {
      {"Printing", "line_width", "100000"},  // changed, longer
      {"Printing", "line_width", "2"},       // changed, shorter
      {"Editor", "Gui", "NO"},               // in another case
      {"Printing", "copies", "3"},           // new, in a section
      {"Plots", "colour", "blue"},           // new section
      {"Vilde", "font_size", "12"},          // as it is: nothing written
      {"Vilde", "font_size", ""},            // empty
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.section) + "/" + c.key + "=" + c.value);
    std::string message;
    EXPECT_TRUE(StoreProfileValueAt(path, c.section, c.key, c.value, &message)) << message;
    EXPECT_EQ(message, "");
    EXPECT_EQ(Read(path, c.section, c.key), c.value);
  }
  EXPECT_EQ(Read(path, "Printing", "line_width"), "2");
  EXPECT_EQ(Read(path, "Printing", "copies"), "3");
  const std::string now = ReadAll(path);
  EXPECT_NE(now.find("; the user's own note"), std::string::npos) << now;
  EXPECT_NE(now.find("a line without equals"), std::string::npos) << now;
  DeleteFileA(path.c_str());
}

}  // namespace
