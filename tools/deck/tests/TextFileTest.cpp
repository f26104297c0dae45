#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>

#include "NumberScanner.h"
#include "TextFile.h"
#include "../../../winlib/tests/TestFiles.h"

#ifdef _WIN32
#include <windows.h>
#include <process.h>
#define getpid _getpid
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void Spit(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

TEST(WindowsText, TranslatesLineEndsAndStopsAtCtrlZ) {
  struct Case { const char* raw; std::vector<std::string> lines; } cases[] = {
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb", {"a", "b"}},
      {"a\r\r\nb\r\n", {"a\r", "b"}},  // only the CR before LF goes
      {"a\r\n\x1a" "b\r\n", {"a"}},
      {"", {}},
      {"\r\n\r\n", {"", ""}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(textfile::SplitLines(textfile::FromWindowsText(c.raw)), c.lines) << c.raw;
  }
}

TEST(WindowsText, WritesCrLfThroughReplace) {
  std::string path = "textfile_test_out.txt";
  std::remove(path.c_str());
  ASSERT_TRUE(textfile::WriteLines(path, {"TITLE", "", "SENTINEL"}));
  EXPECT_EQ(Slurp(path), "TITLE\r\n\r\nSENTINEL\r\n");
  std::vector<std::string> back;
  ASSERT_TRUE(textfile::ReadLines(path, back));
  EXPECT_EQ(back, (std::vector<std::string>{"TITLE", "", "SENTINEL"}));
  std::remove(path.c_str());
}

TEST(WindowsText, FailedReplaceKeepsTheOldFile) {
  std::string path = "textfile_test_keep.txt";
  Spit(path, "old\r\n");
  std::string error;
  // A folder that does not exist: the temporary file cannot be made.
  EXPECT_FALSE(textfile::WriteReplacing("no_such_folder/x.txt", "new", &error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(Slurp(path), "old\r\n");
  std::remove(path.c_str());
}

void SetReadOnly(const std::string& path, bool readOnly) {
#ifdef _WIN32
  SetFileAttributesA(path.c_str(), readOnly ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL);
#else
  chmod(path.c_str(), readOnly ? 0444 : 0644);
#endif
}

bool Exists(const std::string& path) { return textfile::StampOf(path).exists; }

TEST(WindowsText, ReadOnlyTargetIsRefusedAndKept) {
  std::string path = "textfile_test_readonly.txt";
  SetReadOnly(path, false);
  Spit(path, "old\r\n");
  SetReadOnly(path, true);
  std::string error;
  EXPECT_TRUE(textfile::IsReadOnly(path));
  EXPECT_FALSE(textfile::WriteLines(path, {"new"}, &error));
  EXPECT_NE(error.find("read-only"), std::string::npos) << error;
  EXPECT_EQ(Slurp(path), "old\r\n");
  EXPECT_TRUE(textfile::IsReadOnly(path)) << "the attribute stays";
  SetReadOnly(path, false);
  EXPECT_FALSE(textfile::IsReadOnly(path));
  EXPECT_TRUE(textfile::WriteLines(path, {"new"}, &error)) << error;
  EXPECT_EQ(Slurp(path), "new\r\n");
  std::remove(path.c_str());
}

// The step before the rename sees the old target whole and the new
// contents complete; refused, the target stays and no temporary is left.
TEST(WindowsText, StepBeforeTheRename) {
  std::string path = "textfile_test_step.txt";
  Spit(path, "old\r\n");
  std::string seen;
  std::string error;
  EXPECT_FALSE(textfile::WriteReplacing(path, "new\r\n", [&](std::string* why) {
    seen = Slurp(path);
    *why = "no backup";
    return false;
  }, &error));
  EXPECT_EQ(seen, "old\r\n");
  EXPECT_EQ(error, "no backup");
  EXPECT_EQ(Slurp(path), "old\r\n");
  EXPECT_TRUE(textfile::WriteReplacing(path, "new\r\n", [](std::string*) { return true; }, &error)) << error;
  EXPECT_EQ(Slurp(path), "new\r\n");
  std::remove(path.c_str());
}

TEST(WindowsText, LeftoversOfEndedWritersGoAtTheNextSave) {
  std::string path = "textfile_test_left.txt";
  std::string own = path + "." + std::to_string(getpid()) + ".99.tmp";
  struct Case { std::string name; bool removed; } cases[] = {
      {path + ".99999999.1.tmp", true},   // its writer has ended
      {path + ".99999998.12.tmp", true},
      {own, false},                       // a writer still running
      {path + ".x.1.tmp", false},          // not a temporary name of ours
      {path + ".99999999.1.tmp.keep", false},
      {"other_" + path + ".99999999.1.tmp", false},
  };
  for (const auto& c : cases) Spit(c.name, "partial");
  ASSERT_TRUE(textfile::WriteLines(path, {"saved"}));
  for (const auto& c : cases) {
    EXPECT_EQ(Exists(c.name), !c.removed) << c.name;
    std::remove(c.name.c_str());
  }
  EXPECT_EQ(Slurp(path), "saved\r\n");
  // A writer that knows none of its own writes is under way takes those
  // named with its id for an ended process's (Wine gives ids out again).
  Spit(own, "partial");
  textfile::RemoveLeftovers(path);
  EXPECT_TRUE(Exists(own));
  textfile::RemoveLeftovers(path, true);
  EXPECT_FALSE(Exists(own));
  std::remove(path.c_str());
}

TEST(WindowsText, StampTellsAnotherWritersSave) {
  std::string path = "textfile_test_stamp.txt";
  std::remove(path.c_str());
  EXPECT_FALSE(textfile::StampOf(path).exists);
  Spit(path, "first\r\n");
  textfile::FileStamp read = textfile::StampOf(path);
  EXPECT_TRUE(read.exists);
  EXPECT_EQ(read.size, 7);
  EXPECT_EQ(read, textfile::StampOf(path));
  ASSERT_TRUE(textfile::WriteLines(path, {"second"}));
  EXPECT_NE(read, textfile::StampOf(path));
  std::remove(path.c_str());
  EXPECT_NE(read, textfile::StampOf(path));
}

// The reason names the user's file or folder, never the temporary file.
TEST(WindowsText, FailedWriteNamesTheUsersFileNotTheTemporary) {
  std::string error;
  EXPECT_FALSE(textfile::WriteReplacing("no_such_folder/x.txt", "new", &error));
  EXPECT_EQ(error, "the folder no_such_folder/ does not exist");
#ifndef _WIN32
  if (geteuid() != 0) {  // root may write anywhere
    mkdir("textfile_test_locked", 0755);
    chmod("textfile_test_locked", 0555);
    error.clear();
    EXPECT_FALSE(textfile::WriteReplacing("textfile_test_locked/x.txt", "new", &error));
    EXPECT_EQ(error.rfind("cannot create a file in textfile_test_locked/ (", 0), 0u) << error;
    chmod("textfile_test_locked", 0755);
    rmdir("textfile_test_locked");
  }
#endif
  EXPECT_EQ(error.find(".tmp"), std::string::npos) << error;
}

#ifndef _WIN32
// A deck reached through a link: the file the link names takes the new
// contents, the link stays, and the file keeps its permission bits and group.
TEST(WindowsText, ReplaceFollowsLinksAndKeepsTheFilesMode) {
  mkdir("textfile_test_proj", 0755);
  mkdir("textfile_test_run", 0755);
  struct Case {
    const char* link;     // in textfile_test_run/
    const char* pointsTo;
    const char* file;     // the file that must hold the new contents
  } cases[] = {
      {"FOR001.DAT", "../textfile_test_proj/line.DAT", "textfile_test_proj/line.DAT"},
      {"CHAIN.DAT", "FOR001.DAT", "textfile_test_proj/line.DAT"},  // a link to a link
  };
  std::string lineFile = "textfile_test_proj/line.DAT";
  Spit(lineFile, "old\r\n");
  chmod(lineFile.c_str(), 0664);
  for (const auto& c : cases) {
    std::string link = std::string("textfile_test_run/") + c.link;
    std::remove(link.c_str());
    ASSERT_EQ(symlink(c.pointsTo, link.c_str()), 0) << link;
  }
  for (const auto& c : cases) {
    std::string link = std::string("textfile_test_run/") + c.link;
    std::string error;
    std::string text = std::string("via ") + c.link + "\r\n";
    ASSERT_TRUE(textfile::WriteReplacing(link, text, &error)) << error;
    struct stat st;
    ASSERT_EQ(lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << link << " is a link still";
    EXPECT_EQ(Slurp(c.file), text) << c.link;
    ASSERT_EQ(stat(c.file, &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0664u) << c.link;
  }
  // A link to a file not there yet: the file is made where the link points.
  std::remove("textfile_test_proj/new.DAT");
  std::remove("textfile_test_run/NEW.DAT");
  ASSERT_EQ(symlink("../textfile_test_proj/new.DAT", "textfile_test_run/NEW.DAT"), 0);
  ASSERT_TRUE(textfile::WriteReplacing("textfile_test_run/NEW.DAT", "new\r\n"));
  EXPECT_EQ(Slurp("textfile_test_proj/new.DAT"), "new\r\n");
  // A loop of links is refused and changes nothing.
  std::remove("textfile_test_run/LOOP.DAT");
  ASSERT_EQ(symlink("LOOP.DAT", "textfile_test_run/LOOP.DAT"), 0);
  std::string error;
  EXPECT_FALSE(textfile::WriteReplacing("textfile_test_run/LOOP.DAT", "x", &error));
  EXPECT_NE(error.find("textfile_test_run/LOOP.DAT"), std::string::npos) << error;
  for (const char* name : {"textfile_test_run/FOR001.DAT", "textfile_test_run/CHAIN.DAT",
                           "textfile_test_run/NEW.DAT", "textfile_test_run/LOOP.DAT",
                           "textfile_test_proj/line.DAT", "textfile_test_proj/new.DAT"})
    std::remove(name);
  rmdir("textfile_test_run");
  rmdir("textfile_test_proj");
}

// The owners of the file stay (a program run as root would otherwise hand
// the user's deck to root), also a group other than the writer's own.
TEST(WindowsText, ReplaceKeepsTheFilesOwners) {
  if (geteuid() != 0) GTEST_SKIP() << "giving a file to another owner needs root";
  std::string path = "textfile_test_owner.txt";
  Spit(path, "old\r\n");
  ASSERT_EQ(chown(path.c_str(), 1234, 5678), 0);
  chmod(path.c_str(), 0640);
  ASSERT_TRUE(textfile::WriteReplacing(path, "new\r\n"));
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 1234u);
  EXPECT_EQ(st.st_gid, 5678u);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  std::remove(path.c_str());
}
#endif

// A file that takes no bytes (a full disk): each road reports it, none of
// them as success.
TEST(WindowsText, FullDiskIsReportedAsSuch) {
  EXPECT_EQ(textfile::WriteErrorReason(ENOSPC), "the disk is full");
  EXPECT_EQ(textfile::WriteErrorReason(ENOENT), std::strerror(ENOENT));
  const char* full = testfiles::kFullDevice;
  std::FILE* f = std::fopen(full, "wb");
  if (!f) GTEST_SKIP() << "no " << full;
  // Small enough to sit in the C runtime's buffer until the close.
  ASSERT_EQ(std::fwrite("abc\r\n", 1, 5, f), 5u);
  int failure = textfile::CloseWrittenFile(f);
  EXPECT_EQ(failure, ENOSPC);
  EXPECT_EQ(textfile::WriteErrorReason(failure), "the disk is full");
}

// The same on a link the host made (under Wine a link is no reparse point a
// Windows program could see): the file it names takes the new contents.
TEST(WindowsText, ReplaceThroughAHostsLinkWritesTheFileItNames) {
  std::string folder = testfiles::WriteFixtureFolder("links");
  if (folder.empty()) GTEST_SKIP() << "no write fixtures set up";
#ifdef _WIN32
  const std::string run = folder + "run\\", proj = folder + "proj\\";
#else
  const std::string run = folder + "run/", proj = folder + "proj/";
#endif
  ASSERT_EQ(Slurp(proj + "line.DAT"), "old\r\n");
  std::string error;
  ASSERT_TRUE(textfile::WriteReplacing(run + "FOR001.DAT", "new\r\n", &error)) << error;
  EXPECT_EQ(Slurp(proj + "line.DAT"), "new\r\n") << "the file the link names";
  EXPECT_EQ(Slurp(run + "FOR001.DAT"), "new\r\n");
  // Written again through the link: had the first write put a plain file in
  // the link's place, this one would not reach the named file.
  ASSERT_TRUE(textfile::WriteReplacing(run + "FOR001.DAT", "again\r\n", &error)) << error;
  EXPECT_EQ(Slurp(proj + "line.DAT"), "again\r\n");
}

// The replace on a file system that is full: the old file stays, and the
// reason is the full disk, in the user's words (the C runtime under Wine
// said "Invalid argument").
TEST(WindowsText, ReplaceOnAFullDiskKeepsTheOldFileAndSaysWhy) {
  std::string folder = testfiles::WriteFixtureFolder("fulldisk");
  if (folder.empty()) GTEST_SKIP() << "no write fixtures set up";
  // The file system must really be full: a probe of a few KB must fail.
  std::string probe = folder + "probe.txt";
  std::FILE* f = std::fopen(probe.c_str(), "wb");
  bool full = !f;
  if (f) {
    std::string block(8192, 'x');
    full = std::fwrite(block.data(), 1, block.size(), f) != block.size();
    full = textfile::CloseWrittenFile(f) != 0 || full;
  }
  std::remove(probe.c_str());
  if (!full) GTEST_SKIP() << folder << " is no full file system (mounting needs root)";

  // The old deck was put there before the file system filled.
  std::string path = folder + "FOR001.DAT";
  std::string old;
  textfile::ReadText(path, old);
  std::string error;
  EXPECT_FALSE(textfile::WriteReplacing(path, std::string(100000, 'n'), &error));
  EXPECT_NE(error.find("the disk is full"), std::string::npos) << error;
  EXPECT_NE(error.find(path), std::string::npos) << error;
  EXPECT_EQ(error.find(".tmp"), std::string::npos) << error;
  std::string now;
  textfile::ReadText(path, now);
  EXPECT_EQ(now, old);
}

// An append that the full disk takes only in part (the slack of the file's
// last block) leaves the file as it was, and one into a new file leaves no
// file: a table is in the file whole or not at all.
TEST(WindowsText, AnAppendTheDiskCannotTakeWholeLeavesTheFileAsItWas) {
  std::string folder = testfiles::WriteFixtureFolder("fulldisk");
  if (folder.empty()) GTEST_SKIP() << "no write fixtures set up";
  if (Slurp(folder + "OUTPUT.DAT") != "table\r\n") GTEST_SKIP() << folder << " is no full file system";
  const struct {
    const char* file;
    bool exists;
    const char* before;
  } cases[] = {{"OUTPUT.DAT", true, "table\r\n"}, {"NEW.DAT", false, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = folder + c.file;
    std::string error;
    EXPECT_FALSE(textfile::AppendWhole(path, std::string(20000, 'r'), &error));
    EXPECT_EQ(error, "cannot write " + path + ": the disk is full");
    EXPECT_EQ(textfile::StampOf(path).exists, c.exists);
    EXPECT_EQ(Slurp(path), c.before);
  }
}

// A C runtime write that the full disk takes in part, straight from fwrite
// or from the buffer at the close, is a full disk (under Wine the runtime
// said "File exists" or "Invalid argument").
TEST(WindowsText, AWriteTheDiskTakesInPartIsAFullDisk) {
  std::string folder = testfiles::WriteFixtureFolder("fulldisk");
  if (folder.empty()) GTEST_SKIP() << "no write fixtures set up";
  if (!textfile::StampOf(folder + "part1.DAT").exists) GTEST_SKIP() << folder << " is no full file system";
  const struct {
    const char* file;
    size_t bytes;  // one fwrite of this many bytes: more than a buffer, or fewer (for the close)
  } cases[] = {{"part1.DAT", 20000}, {"part2.DAT", 3000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    std::FILE* f = std::fopen((folder + c.file).c_str(), "ab");
    ASSERT_NE(f, nullptr);
    int failure = 0;
    textfile::BeginRuntimeWrite();
    if (std::fwrite(std::string(c.bytes, 'p').data(), 1, c.bytes, f) != c.bytes) failure = textfile::RuntimeWriteFailure();
    failure = textfile::CloseWrittenFile(f, failure);
    EXPECT_EQ(textfile::WriteErrorReason(failure), "the disk is full");
  }
}

TEST(WindowsText, UnreadableFileIsReported) {
  std::string text = "unchanged";
  EXPECT_FALSE(textfile::ReadText("no_such_file.txt", text));
  EXPECT_EQ(text, "unchanged");
}

TEST(NumberScanner, OneGrammar) {
  struct Case { const char* text; bool number; double value; } cases[] = {
      {"1", true, 1},         {"-2.5", true, -2.5},   {"+.5", true, 0.5},
      {"5.", true, 5},        {"1E3", true, 1000},    {"1.5e-2", true, 0.015},
      {" 7 ", true, 7},       {"2D2", true, 200},     {".", false, 0},
      {"", false, 0},         {"inf", false, 0},      {"nan", false, 0},
      {"0x10", false, 0},     {"1e", false, 0},       {"1.2.3", false, 0},
      {"--1", false, 0},      {"12AB", false, 0},     {"0.1", true, 0.1},
  };
  for (const auto& c : cases) {
    double v = -999;
    EXPECT_EQ(numbers::ParseNumber(c.text, &v), c.number) << c.text;
    if (c.number) {
      EXPECT_DOUBLE_EQ(v, c.value) << c.text;
    }
  }
}

TEST(NumberScanner, ToInt32TruncatesOrRefuses) {
  struct Case { double v; bool ok; int32_t value; } cases[] = {
      {0, true, 0},           {2.9, true, 2},        {-2.9, true, -2},
      {2147483647.0, true, INT32_MAX},               {2147483647.9, true, INT32_MAX},
      {-2147483648.9, true, INT32_MIN},              {2147483648.0, false, 7},
      {-2147483649.0, false, 7}, {6.66667e14, false, 7}, {1e300, false, 7},
      {std::numeric_limits<double>::infinity(), false, 7},
      {-std::numeric_limits<double>::infinity(), false, 7},
      {std::numeric_limits<double>::quiet_NaN(), false, 7},
  };
  for (const auto& c : cases) {
    int32_t v = 7;
    EXPECT_EQ(numbers::ToInt32(c.v, &v), c.ok) << c.v;
    EXPECT_EQ(v, c.value) << c.v;
  }
}

}  // namespace
