// The listing viewers' stepping, element texts and echo files, on the
// engine stand-in's runs of the sample beam line (graphic run in
// sample_run/, standard run in listing_standard/) and a console that
// records what it was given.
#include <deque>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "ListingSources.h"
#include "ListingViewer.h"
#include "RunIdentity.h"
#include "Fixtures.h"
#include "../../../../winlib/tests/TestFiles.h"

namespace {

const char* const kTitle = " Stand-in sample: transfer line to a target waist";

class RecordingConsole : public ViewerConsole {
public:
  void AppendLine(const std::string& text) override { lines.push_back(text); }
  void Clear() override { ++clears; }
  bool Ask(const std::string& question) override {
    questions.push_back(question);
    if (answers.empty()) return false;
    bool a = answers.front();
    answers.pop_front();
    return a;
  }
  void Inform(const std::string& text) override { infos.push_back(text); }
  std::string Last() const { return lines.empty() ? std::string() : lines.back(); }

  std::vector<std::string> lines, questions, infos;
  std::deque<bool> answers;
  int clears = 0;
};

using testfiles::ReadAll;
using testfiles::WriteAll;

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(ListingViewerInput, TypedTextInTheBarsOrder) {
  using In = ListingViewer::Input;
  struct {
    const char* typed;
    In::Kind kind;
    float z;
    const char* label;
  } cases[] = {
      {"", In::kNextElement, 0, ""},         {"f", In::kOpenFile, 0, ""},
      {"c", In::kCloseFile, 0, ""},          {"e", In::kEraseScreen, 0, ""},
      {"quit", In::kQuitBar, 0, ""},         {"Quit", In::kQuitBar, 0, ""},
      {"-1", In::kPreviousElement, 0, ""},   {"12.5", In::kAtZ, 12.5f, ""},
      {"12.5xy", In::kAtZ, 12.5f, ""},       {".5", In::kAtZ, 0.5f, ""},
      {"  3", In::kAtZ, 3.0f, ""},           {"-1.0", In::kAtZ, -1.0f, ""},
      {"2e1", In::kAtZ, 20.0f, ""},          {"q1", In::kWithLabel, 0, "Q1"},
      {"inf", In::kWithLabel, 0, "INF"},     {"quits", In::kWithLabel, 0, "QUITS"},
      {"ff", In::kWithLabel, 0, "FF"},       {"abcdefghijklmnopqrstuvwxyz", In::kWithLabel, 0, "ABCDEFGHIJKLMNOPQRST"},
  };
  for (const auto& c : cases) {
    In in = ListingViewer::ParseInput(c.typed);
    EXPECT_EQ(in.kind, c.kind) << c.typed;
    if (c.kind == In::kAtZ) {
      EXPECT_FLOAT_EQ(in.z, c.z) << c.typed;
    }
    EXPECT_EQ(in.label, c.label) << c.typed;
  }
}

class BeamInfoViewer : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_GT(reader.GetRecordCount(), 10);
    std::remove(kEcho);
  }
  void TearDown() override { std::remove(kEcho); }
  static constexpr const char* kEcho = "viewer_info.dat";
  GraphicDataReader reader{"sample_run/FOR002.DAT", "", "sample_run/FOR001.DAT"};
  BeamInfoSource source{reader};
  RecordingConsole console;
  ListingViewer viewer{console, source, kEcho};
};

TEST_F(BeamInfoViewer, ElementTextIsTheHeadingAndElevenLines) {
  ASSERT_TRUE(viewer.Command(ListingViewer::kNext));
  ASSERT_EQ(console.lines.size(), 1u);
  const std::string& text = console.lines[0];
  EXPECT_EQ(text.substr(0, 28), "\r\n*BEAM*       z =  0.000 m ");
  EXPECT_EQ(Count(text, "\r\n"), 12u);
  EXPECT_NE(text.find("\r\n*SIGMA*\r\n Center:"), std::string::npos);
  EXPECT_EQ(text.substr(text.size() - 70),
            "\r\n    0.00000    1.00000    0.00000      0.00000    1.00000    0.00000");
  EXPECT_EQ(text.back(), '0') << "the console adds the final line end";
}

TEST_F(BeamInfoViewer, StepsWrapAtBothEnds) {
  EXPECT_FALSE(viewer.Typed("-1"));
  EXPECT_EQ(console.Last(), "BOF");
  viewer.Command(ListingViewer::kNext);
  EXPECT_NE(console.Last().find("BM  "), std::string::npos) << "BOF rewound to the first element";

  int elements = 1;
  for (; elements < 100; ++elements) {
    viewer.Command(ListingViewer::kNext);
    if (console.Last() == "EOF -- rewind file") break;
  }
  EXPECT_GE(elements, 15);
  viewer.Typed("");
  EXPECT_NE(console.Last().find("*BEAM*"), std::string::npos) << "EOF rewound to the first element";
  viewer.Command(ListingViewer::kNext);
  viewer.Command(ListingViewer::kPrevious);
  EXPECT_NE(console.Last().find("*BEAM*"), std::string::npos);
}

TEST_F(BeamInfoViewer, JumpsByPositionAndLabel) {
  viewer.Typed("qt2");
  EXPECT_NE(console.Last().find("*QUAD*       z =  2.450 m   QT2 "), std::string::npos) << console.Last();
  viewer.Typed("4.5");
  EXPECT_NE(console.Last().find("*BEND*       z =  5.600 m   B1  "), std::string::npos) << console.Last();
  viewer.Typed("QT1");  // behind the current element: not found forward
  EXPECT_EQ(console.Last(), "EOF -- rewind file");
  viewer.Typed("QT1");
  EXPECT_NE(console.Last().find("QT1 "), std::string::npos);
  viewer.Typed("e");
  EXPECT_EQ(console.clears, 1);
  EXPECT_TRUE(viewer.Typed("QUIT"));
}

TEST_F(BeamInfoViewer, EchoFileGetsTheTitleOnceAndAppends) {
  ASSERT_TRUE(WriteAll(kEcho, "earlier\r\n"));
  console.answers = {true};
  viewer.Typed("f");
  EXPECT_EQ(console.questions.back(), std::string("Open File ") + kEcho + " ?");
  EXPECT_EQ(console.Last(), "Shown output will also go to file.");
  ASSERT_NE(viewer.GetEchoFile(), nullptr);
  viewer.Typed("D1");
  const std::string shown = console.Last();

  viewer.Command(ListingViewer::kFile);  // already open: told, not asked
  EXPECT_EQ(console.infos.back(), std::string(kEcho) + " already open.");
  EXPECT_EQ(console.questions.size(), 1u);

  console.answers = {true};
  viewer.Typed("c");
  EXPECT_EQ(console.questions.back(), std::string("Close File ") + kEcho + " ?");
  EXPECT_EQ(console.Last(), std::string(kEcho) + " written.");
  EXPECT_EQ(viewer.GetEchoFile(), nullptr);

  // The file holds the console's text as Windows text, the heading after
  // an empty line.
  std::string expected = std::string("earlier\r\n") + "\r\n" + kTitle + "\r\n" + shown + "\r\n";
  EXPECT_EQ(ReadAll(kEcho), expected);

  console.answers = {true, true};
  viewer.Command(ListingViewer::kFile);
  viewer.Typed("QT1");
  viewer.Command(ListingViewer::kClose);
  const std::string again = ReadAll(kEcho);
  EXPECT_EQ(again.substr(0, expected.size()), expected);
  EXPECT_EQ(Count(again, kTitle), 1u) << "the title goes in once per viewer";
  EXPECT_NE(again.find("QT1 \r\n*SIGMA*\r\n"), std::string::npos);

  viewer.Command(ListingViewer::kClose);
  EXPECT_EQ(console.infos.back(), std::string(kEcho) + " not open.");
}

TEST_F(BeamInfoViewer, DeclinedQuestionsChangeNothing) {
  console.answers = {false};
  viewer.Command(ListingViewer::kFile);
  EXPECT_EQ(viewer.GetEchoFile(), nullptr);
  EXPECT_TRUE(console.lines.empty());
  EXPECT_EQ(ReadAll(kEcho), "");

  EXPECT_FALSE(viewer.QuitEcho()) << "no file, no question";
  EXPECT_EQ(console.questions.size(), 1u);

  console.answers = {true, false};
  viewer.Command(ListingViewer::kFile);
  viewer.Command(ListingViewer::kNext);
  EXPECT_TRUE(viewer.QuitEcho());
  EXPECT_EQ(console.questions.back(), std::string("Close File ") + kEcho + " ?");
  ASSERT_NE(viewer.GetEchoFile(), nullptr) << "kept open as the user asked";
  EXPECT_NE(ReadAll(kEcho).find("*BEAM*"), std::string::npos) << "but flushed";
  std::fclose(viewer.GetEchoFile());
}

// A file that cannot be opened is not claimed to receive the output.
// A run that lands while the viewer is open replaces its file: the viewer
// says once that it shows an earlier run, as soon as the run is heard of or
// at the next step, and goes on with the run it read; after an erase it
// says so again at the next step. A run that left its file alone is none.
TEST(ListingViewerRun, ALaterRunIsSaidOnceAndTheEarlierRunStays) {
  const std::string sample = ReadAll("sample_run/FOR002.DAT");
  ASSERT_GT(sample.size(), 1000u);
  const std::string said =
      "A later run has replaced viewer_run_FOR002.DAT: this window shows an earlier run.";
  for (bool heard : {true, false}) {
    SCOPED_TRACE(heard ? "heard when the run landed" : "seen at the next step");
    fixtures::TempFile run("viewer_run_FOR002.DAT", sample);
    GraphicDataReader reader{run.path(), "", "sample_run/FOR001.DAT"};
    BeamInfoSource source{reader};
    RecordingConsole console;
    ListingViewer viewer{console, source, "viewer_run_info.dat"};
    viewer.Command(ListingViewer::kNext);
    runidentity::NoteRunLanded();  // a run that did not touch the file
    ASSERT_EQ(console.lines.size(), 1u);

    run.Write(sample.substr(0, sample.size() - 170));  // a later run, one element fewer
    if (heard) {
      runidentity::NoteRunLanded();
      ASSERT_EQ(console.lines.size(), 2u);
      EXPECT_EQ(console.lines[1], said);
    }
    viewer.Command(ListingViewer::kNext);
    runidentity::NoteRunLanded();
    ASSERT_EQ(console.lines.size(), 3u) << "said once";
    EXPECT_EQ(console.lines[1], said);
    EXPECT_NE(console.lines[2].find("*DRIFT*"), std::string::npos) << "the run it read goes on: " << console.lines[2];
    viewer.Command(ListingViewer::kErase);
    viewer.Command(ListingViewer::kNext);
    ASSERT_EQ(console.lines.size(), 5u);
    EXPECT_EQ(console.lines[3], said) << "said again after the erase";
  }
  std::remove("viewer_run_info.dat");
}

TEST(ListingViewerEcho, FileThatCannotBeOpened) {
  RecordingConsole console;
  console.answers = {true};
  int32_t first = 1;
  std::FILE* f = OpenEchoFile(console, nullptr, "no_such_folder/INFO.DAT", kTitle, first);
  EXPECT_EQ(f, nullptr);
  ASSERT_EQ(console.lines.size(), 1u);
  EXPECT_EQ(console.lines[0], std::string("no_such_folder/INFO.DAT cannot be written: ") + std::strerror(ENOENT));
  EXPECT_EQ(first, 1) << "the title is still to come";

  // A read-only echo file is not appended to, also by a program run as root.
  const char* readOnly = "viewer_read_only.dat";
  WriteAll(readOnly, "kept\r\n");
  namespace fs = std::filesystem;
  fs::permissions(readOnly, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  console.answers = {true};
  f = OpenEchoFile(console, nullptr, readOnly, kTitle, first);
  fs::permissions(readOnly, fs::perms::owner_all);
  EXPECT_EQ(f, nullptr);
  EXPECT_EQ(console.lines.back(), std::string(readOnly) + " cannot be written: " + std::strerror(EACCES));
  EXPECT_EQ(ReadAll(readOnly), "kept\r\n");
  std::remove(readOnly);
}

// An echo file on a full disk: the lines went nowhere, and closing says so
// (under Wine the close alone does not tell).
TEST(ListingViewerEcho, FullDiskIsReportedAtTheClose) {
  const char* full = testfiles::kFullDevice;
  RecordingConsole console;
  console.answers = {true, true};
  int32_t first = 1;
  std::FILE* f = OpenEchoFile(console, nullptr, full, kTitle, first);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(CloseEchoFile(console, f, full), nullptr);
  EXPECT_EQ(console.lines.back(), std::string(full) + " cannot be written: the disk is full");
}

// The same file kept open at Quit (No to the close question): what it
// holds is flushed then, and that the disk took none of it is said then.
TEST_F(BeamInfoViewer, FullDiskIsReportedWhenTheFileIsKeptOpenAtQuit) {
  const char* full = testfiles::kFullDevice;
  ListingViewer onFull{console, source, full};
  console.answers = {true, false};
  onFull.Command(ListingViewer::kFile);
  ASSERT_NE(onFull.GetEchoFile(), nullptr);
  onFull.Command(ListingViewer::kNext);
  EXPECT_TRUE(onFull.QuitEcho());
  ASSERT_NE(onFull.GetEchoFile(), nullptr) << "kept open as the user asked";
  EXPECT_EQ(console.lines.back(), std::string(full) + " cannot be written: the disk is full");
  std::fclose(onFull.GetEchoFile());
}

TEST(SigmaViewer, BlocksWithAndWithoutTransform) {
  PlotSectionReader reader("listing_standard/FOR002.DAT", "listing_standard/FOR001.DAT");
  ASSERT_TRUE(reader.IsOpen());
  SigmaSource source(reader);
  RecordingConsole console;
  ListingViewer viewer(console, source, "viewer_sigma.dat");
  int with = 0, without = 0;
  for (int i = 0; i < 100; ++i) {
    viewer.Command(ListingViewer::kNext);
    const std::string text = console.Last();
    if (text == "EOF -- rewind file") break;
    ASSERT_EQ(text.substr(0, 2), "\r\n");
    size_t lines = Count(text, "\r\n");
    EXPECT_TRUE(lines == 7 || lines == 14) << text;
    (lines == 7 ? without : with)++;
  }
  EXPECT_GT(with, 0);
  EXPECT_GT(without, 0);
  viewer.Typed("QT1");
  EXPECT_EQ(console.Last().substr(0, 23), "\r\n     1.800 m     QT1 ");
}

TEST(TijkViewer, RowsOfLargestTerms) {
  SecondOrderReader reader("sample_run/FOR000.DAT", "", "sample_run/FOR001.DAT");
  ASSERT_GT(reader.GetRecordCount(), 10);
  TijkSource source(reader);
  RecordingConsole console;
  std::remove("viewer_tijk.dat");
  ListingViewer viewer(console, source, "viewer_tijk.dat");
  console.answers = {true, true};
  viewer.Command(ListingViewer::kFile);
  viewer.Typed("SX1");
  const std::string text = console.Last();
  viewer.Command(ListingViewer::kClose);
  // Each row: an empty line, names, values.
  ASSERT_NE(text.find("\r\n\r\n"), std::string::npos) << text;
  const size_t rows = Count(text, "\r\n\r\n");
  EXPECT_GE(rows, 1u);
  EXPECT_EQ(Count(text, "\r\n"), 1 + 3 * rows);
  // In the file: heading, then per row the names after an empty line and the values.
  const std::string file = ReadAll("viewer_tijk.dat");
  EXPECT_EQ(Count(file, "\r\n\r\n"), 1 + rows) << file;
  std::remove("viewer_tijk.dat");
}

// Each of the five rows x, x', y, y', l that holds terms shows its names and
// values, the fifth included (a second-order file written byte by byte:
// header 0-43, trailer 44-45; the record at 46: type, z, label, rotation,
// then row i's 21 terms at 16 + 84 (i - 1)).
TEST(TijkViewer, EveryRowWithTermsTheFifthIncluded) {
  fixtures::Bytes b(46);
  b.Text(0, "CM  MR  CM  MR  CM  PC  DEG M   KG  XX  GEV ").Text(44, "\r\n");
  b.Resize(46 + 438);
  b.Int32(46, 5).Float(50, 1.0f).Text(54, "Q1  ").Float(58, 0.0f);
  b.Float(46 + 16 + 84 * 0 + 4 * 0, 1.5f);    // T111
  b.Float(46 + 16 + 84 * 3 + 4 * 0, -0.25f);  // T411
  b.Float(46 + 16 + 84 * 4 + 4 * 0, 2.5f);    // T511
  b.Float(46 + 16 + 84 * 4 + 4 * 20, -4.0f);  // T566
  b.Text(46 + 436, "\r\n");
  fixtures::TempFile file("viewer_rows.dat", b.str());
  SecondOrderReader reader(file.path(), "", file.path());
  ASSERT_EQ(reader.GetRecordCount(), 1);
  TijkSource source(reader);
  RecordingConsole console;
  ListingViewer viewer(console, source, "viewer_rows_echo.dat");
  viewer.Command(ListingViewer::kNext);
  const std::string text = console.Last();
  const size_t heading = text.find("\r\n\r\n");
  ASSERT_NE(heading, std::string::npos) << text;
  EXPECT_EQ(text.substr(heading),
            "\r\n\r\n    *1 11*\r\n    1.5000"
            "\r\n\r\n    *4 11*\r\n   -0.2500"
            "\r\n\r\n    *5 66*    *5 11*\r\n   -4.0000    2.5000")
      << "rows 2 and 3 hold no term";
}

// The numbers of a text line, read back with sscanf one after another.
std::vector<double> ReadBack(const std::string& line) {
  std::vector<double> values;
  const char* p = line.c_str();
  double v = 0;
  int used = 0;
  while (std::sscanf(p, "%lf%n", &v, &used) == 1) {
    values.push_back(v);
    p += used;
  }
  return values;
}

// The line of the echo file that follows the one holding marker.
std::string LineAfter(const std::string& file, const std::string& marker) {
  const size_t at = file.find(marker);
  if (at == std::string::npos) return std::string();
  const size_t begin = file.find("\r\n", at) + 2;
  return file.substr(begin, file.find("\r\n", begin) - begin);
}

void ExpectReadBack(const std::string& line, const std::vector<double>& written) {
  // A blank before every field: as many words as numbers.
  std::vector<std::string> words;
  std::istringstream in(line);
  for (std::string w; in >> w;) words.push_back(w);
  EXPECT_EQ(words.size(), written.size()) << line;
  const std::vector<double> read = ReadBack(line);
  ASSERT_EQ(read.size(), written.size()) << line;
  for (size_t i = 0; i < read.size(); ++i)
    EXPECT_NEAR(read[i], written[i], 5e-4 * std::fabs(written[i])) << i << " in " << line;
}

// Once a value takes more room than its field, the fields of TIJK.DAT
// still read back one number each: every field keeps a blank in front.
TEST(TijkViewer, EchoedTermsReadBackIntoTheNumbersWritten) {
  const std::vector<double> terms = {0.0441, -0.0440, 0.0002, 0.0001, 2.4868e-05, -1.178e-05};
  fixtures::Bytes b(46);
  b.Text(0, "CM  MR  CM  MR  CM  PC  DEG M   KG  XX  GEV ").Text(44, "\r\n");
  b.Resize(46 + 438);
  b.Int32(46, 5).Float(50, 1.0f).Text(54, "Q1  ").Float(58, 0.0f);
  for (size_t k = 0; k < terms.size(); ++k) b.Float(46 + 16 + 4 * k, static_cast<float>(terms[k]));
  b.Text(46 + 436, "\r\n");
  fixtures::TempFile file("viewer_small.dat", b.str());
  SecondOrderReader reader(file.path(), "", file.path());
  TijkSource source(reader);
  RecordingConsole console;
  std::remove("viewer_small_echo.dat");
  ListingViewer viewer(console, source, "viewer_small_echo.dat");
  console.answers = {true, true};
  viewer.Command(ListingViewer::kFile);
  viewer.Command(ListingViewer::kNext);
  viewer.Command(ListingViewer::kClose);
  const std::string echo = ReadAll("viewer_small_echo.dat");
  ExpectReadBack(LineAfter(echo, "*1 11*"), terms);
  std::remove("viewer_small_echo.dat");
}

// The beam-information block's transfer terms, each in an 11-column field,
// read back from INFO.DAT when one fills its field.
TEST(BeamInfoViewerEcho, TransferTermsReadBackIntoTheNumbersWritten) {
  const std::vector<double> r = {1.0, -16.13293, -6434.08105, 2.0, 1e-7, 123456.7,
                                 -0.75, 1.0, 0.0625, 0.25, 0.5, -0.03125};
  fixtures::Bytes b(50);
  b.Text(0, "MM  MR  MM  MR  MM  PC  DEG M   KG  XX  GEV ").Text(48, "\r\n");
  b.Resize(50 + 170);
  b.Int32(50, 3).Text(54, "D1  ").Float(50 + 4 * 2, 1.0f).Float(50 + 4 * 6, 1.0f);
  b.Float(50 + 4 * 13, 2.0f).Float(50 + 4 * 14, 1.0f).Float(50 + 4 * 15, 2.0f).Float(50 + 4 * 16, 1.0f);
  for (size_t k = 0; k < r.size(); ++k) b.Float(50 + 4 * (24 + k), static_cast<float>(r[k]));
  b.Float(50 + 4 * 36, 1.0f).Text(50 + 168, "\r\n");
  fixtures::TempFile file("viewer_terms.dat", b.str());
  GraphicDataReader reader(file.path(), "", file.path());
  ASSERT_EQ(reader.GetRecordCount(), 1);
  BeamInfoSource source(reader);
  RecordingConsole console;
  std::remove("viewer_terms_echo.dat");
  ListingViewer viewer(console, source, "viewer_terms_echo.dat");
  console.answers = {true, true};
  viewer.Command(ListingViewer::kFile);
  viewer.Command(ListingViewer::kNext);
  viewer.Command(ListingViewer::kClose);
  const std::string echo = ReadAll("viewer_terms_echo.dat");
  const std::string first = LineAfter(echo, "    horz:");
  ExpectReadBack(first, {r[0], r[1], r[2], r[6], r[7], r[8]});
  ExpectReadBack(LineAfter(echo, first), {r[3], r[4], r[5], r[9], r[10], r[11]});
  std::remove("viewer_terms_echo.dat");
}

}  // namespace
