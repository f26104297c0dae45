// One physical beam line in every unit set of the test kit, run through the
// engine stand-in: every figure the readers show (the tables, the DAC and
// current tables, the beam-information texts, the element dialog's texts,
// the second-order terms) must mean the same beam as in the reference set
// once taken to standard units with the units the header names. The sizes
// of the units are this file's own literals and the kit's, never the units
// module's, so a wrong factor of the module shows here.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "EngineDeckReader.h"
#include "EngineRun.h"
#include "Fixtures.h"
#include "GraphicDataReader.h"
#include "OutputTables.h"
#include "SecondOrderReader.h"
#include "UnitSets.h"

#ifdef _WIN32
#include <direct.h>
#define chdir _chdir
#define mkdir(path, mode) _mkdir(path)
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

using unitsets::Case;
using Rows = std::vector<std::string>;

// The sample calibration files: QT1, SX1 and B1 by label; QG (0.3 m, 50 mm)
// and BG (1.0 m, a 25 mm gap) only by their sizes.
const char kQuads[] =
    " QD01  QT1    300   500    0.0    8.5    0.0    0.0  150.0  200.0 2000.0\r\n"
    " SX01  SX1    200   500    0.0    2.0    0.0    0.0   90.0  100.0 1000.0\r\n"
    " QGEN  %%%%   300   500    0.0    8.0   -0.2   -0.1  150.0  200.0 2000.0\r\n";
const char kBends[] =
    " BM01  B1    1600   250    0.0   12.0   -0.4   -0.2  400.0  500.0 4000.0\r\n"
    " BGEN  %%%%  1000   250    0.0   10.0    0.0    0.0  400.0  500.0 4000.0\r\n";

// Display names as the tables show them, with their sizes in standard units.
double DisplaySize(const std::string& name) {
  static const std::map<std::string, double> kSizes = {
      {"mm", 1e-3},  {"cm", 1e-2},        {"m", 1.0},       {"km", 1e3},          {"in", 0.0254},
      {"ft", 0.3048}, {"rad", 1.0},       {"mrad", 1e-3},   {"Deg", 0.01745329},  {"N", 1.0},
      {"%", 1e-2},   {"%o", 1e-3},        {"ppm", 1e-6},    {"G", 1e-4},          {"kG", 0.1},
      {"T", 1.0},    {"keV", 0.000003335641}, {"MeV", 0.003335641}, {"GeV", 3.335641}};
  const auto it = kSizes.find(name);
  return it == kSizes.end() ? 0.0 : it->second;
}

// A unit text of a table: a name, a ratio a/b (mm/%, GeV/c: c is no
// unit), or a product ab (mmmrad). 0 when it is none.
double UnitText(const std::string& text) {
  if (double s = DisplaySize(text)) return s;
  const size_t slash = text.find('/');
  if (slash != std::string::npos) {
    const double a = DisplaySize(text.substr(0, slash));
    const std::string below = text.substr(slash + 1);
    const double b = below == "c" ? 1.0 : DisplaySize(below);
    return a && b ? a / b : 0.0;
  }
  for (size_t k = 1; k < text.size(); ++k) {
    const double a = DisplaySize(text.substr(0, k)), b = DisplaySize(text.substr(k));
    if (a && b) return a * b;
  }
  return 0.0;
}

// A row as words: numbers taken with the unit text that follows them to
// standard units; every other word as text.
struct Word {
  bool number = false;
  double value = 0.0;  // standard units
  std::string text;
};

bool Number(const std::string& word, double* value, std::string* rest) {
  const char* begin = word.c_str();
  char* end = nullptr;
  const double v = std::strtod(begin, &end);
  if (end == begin || !(std::isdigit(static_cast<unsigned char>(*begin)) || *begin == '-' || *begin == '.')) return false;
  *value = v;
  *rest = end;
  return true;
}

std::vector<Word> Words(const std::string& row) {
  std::istringstream in(row);
  std::vector<std::string> raw;
  for (std::string w; in >> w;) raw.push_back(w);
  std::vector<Word> words;
  for (size_t i = 0; i < raw.size(); ++i) {
    Word w;
    std::string rest;
    if (Number(raw[i], &w.value, &rest)) {
      w.number = true;
      std::string after;  // what closes the unit text: "ppm)"
      if (rest.empty() && i + 1 < raw.size()) {
        std::string unit = raw[i + 1];
        while (!unit.empty() && unit.back() == ')') after += ')', unit.pop_back();
        if (const double size = UnitText(unit)) {
          w.value *= size;
          w.text = unit;  // for the message
          ++i;
        } else {
          after.clear();
        }
      }
      words.push_back(w);
      if (!rest.empty()) words.push_back({false, 0.0, rest});
      if (!after.empty()) words.push_back({false, 0.0, after});
    } else {
      w.text = raw[i];
      words.push_back(w);
    }
  }
  return words;
}

// The figures agree to the four digits every figure keeps.
bool Near(double a, double b) { return std::fabs(a - b) <= 1.2e-3 * std::fmax(std::fabs(a), std::fabs(b)) + 1e-12; }

void ExpectSameRow(const std::string& row, const std::string& reference, const std::string& what) {
  const std::vector<Word> a = Words(row), b = Words(reference);
  ASSERT_EQ(a.size(), b.size()) << what << "\n  " << row << "\n  " << reference;
  for (size_t i = 0; i < a.size(); ++i) {
    ASSERT_EQ(a[i].number, b[i].number) << what << " word " << i << "\n  " << row << "\n  " << reference;
    if (a[i].number)
      EXPECT_TRUE(Near(a[i].value, b[i].value))
          << what << " word " << i << ": " << a[i].value << " vs " << b[i].value << "\n  " << row << "\n  " << reference;
    else
      EXPECT_EQ(a[i].text, b[i].text) << what << "\n  " << row << "\n  " << reference;
  }
}

// No number runs into its neighbour: a word that starts as a number is one
// number (and punctuation), and no unit text carries a number on its end.
void ExpectFieldsReadBack(const std::string& text, const std::string& what) {
  std::istringstream in(text);
  for (std::string w; in >> w;) {
    double v;
    std::string rest;
    if (Number(w, &v, &rest)) {
      std::string more;
      EXPECT_FALSE(!rest.empty() && Number(rest, &v, &more)) << what << ": '" << w << "' in " << text;
      continue;
    }
    for (size_t k = 1; k < w.size(); ++k)
      if (UnitText(w.substr(0, k)) != 0.0 && Number(w.substr(k), &v, &rest) && rest.empty())
        ADD_FAILURE() << what << ": '" << w << "' in " << text;
  }
}

struct EngineOutput {
  std::unique_ptr<GraphicDataReader> graphic;
  std::unique_ptr<SecondOrderReader> second;
  std::string folder;
};

class UnitSets : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    mkdir("unit_sets", 0755);
    ASSERT_EQ(chdir("unit_sets"), 0);
    fixtures::WriteFile("QUADS.CAL", kQuads);
    fixtures::WriteFile("BENDS.CAL", kBends);
    runs = new std::vector<EngineOutput>;
    for (size_t i = 0; i < unitsets::Cases().size(); ++i) {
      const Case& c = unitsets::Cases()[i];
      EngineOutput run;
      run.folder = "set" + std::to_string(i);
      mkdir(run.folder.c_str(), 0755);
      fixtures::WriteFile(run.folder + "/FOR001.DAT", c.deck);
      kalv::EngineDeckReader source;
      kalv::EngineRun engine(source);
      const kalv::RunOutcome outcome = engine.Run(kalv::RunMode::Graphic, run.folder + "/");
      ASSERT_EQ(outcome.status, kalv::kRunDone) << c.name << ": " << outcome.message;
      run.graphic = std::make_unique<GraphicDataReader>(run.folder + "/FOR002.DAT", "", run.folder + "/FOR001.DAT");
      run.second = std::make_unique<SecondOrderReader>(run.folder + "/FOR000.DAT", "", run.folder + "/FOR001.DAT");
      runs->push_back(std::move(run));
    }
  }
  static void TearDownTestSuite() {
    delete runs;
    runs = nullptr;
    ASSERT_EQ(chdir(".."), 0);
  }
  static std::vector<EngineOutput>* runs;

  static GraphicDataReader& Graphic(size_t i) { return *(*runs)[i].graphic; }
  static Rows Table(size_t i, int32_t kind) {
    Graphic(i).Rewind();
    Rows rows = GatherTableRows(Graphic(i), kind);
    if (std::getenv("KV_SHOW_TABLES")) {
      std::printf("---- %s, table %d\n", unitsets::Cases()[i].name.c_str(), kind);
      for (const std::string& row : rows) std::printf("%s\n", row.c_str());
    }
    return rows;
  }
};
std::vector<EngineOutput>* UnitSets::runs = nullptr;

TEST_F(UnitSets, EveryDeckRunsAndItsHeaderNamesTheUnitsAtTheEnd) {
  for (size_t i = 0; i < runs->size(); ++i) {
    const Case& c = unitsets::Cases()[i];
    SCOPED_TRACE(c.name);
    ASSERT_GT(Graphic(i).GetRecordCount(), 0);
    ASSERT_GT((*runs)[i].second->GetRecordCount(), 0);
    const ::units::HeaderUnits& h = Graphic(i).GetHeaderUnits();
    for (int s = 0; s < 11; ++s) {
      // The header says what the end's units are (per mille has two names).
      EXPECT_DOUBLE_EQ(unitsets::SizeOf(s + 1, h.DeckName(s)), unitsets::SizeOf(s + 1, c.headerNames[static_cast<size_t>(s)]))
          << "slot " << s << ": " << h.Name(s);
      if (s == 9) continue;  // the mass is shown as the header names it
      const double size = c.headerSize[static_cast<size_t>(s)];
      // (The default degree and the named one differ in the seventh digit.)
      EXPECT_NEAR(h.Si(s), size, 1e-6 * size) << "slot " << s;
      // What the tables call the unit is that unit.
      std::string shown = Graphic(i).GetUnit(s);
      while (!shown.empty() && shown.back() == ' ') shown.pop_back();
      EXPECT_NEAR(DisplaySize(shown), size, 1e-6 * size) << "slot " << s << ": " << shown;
    }
  }
}

// The tables whose rows carry their units: row by row the same figures in
// standard units as the reference's.
TEST_F(UnitSets, TablesShowTheSameBeamInEveryUnitSet) {
  const int32_t kinds[] = {kTableQuads, kTableBeamline, kTableBends, kTableInitialBeam, kTableShiftsSlits,
                           kTableElements};
  for (int32_t kind : kinds) {
    const Rows reference = Table(0, kind);
    ASSERT_FALSE(reference.empty()) << kind;
    for (size_t i = 1; i < runs->size(); ++i) {
      const Rows rows = Table(i, kind);
      const std::string what = unitsets::Cases()[i].name + ", table " + std::to_string(kind);
      ASSERT_EQ(rows.size(), reference.size()) << what;
      for (size_t r = 0; r < rows.size(); ++r) {
        ExpectSameRow(rows[r], reference[r], what + " row " + std::to_string(r));
        ExpectFieldsReadBack(rows[r], what);
      }
    }
  }
}

// The floor coordinates X and Y are in the unit that follows Z, theta in
// the unit that follows phi.
TEST_F(UnitSets, FloorCoordinatesInEveryUnitSet) {
  auto figures = [](const std::string& row, const Case& c) {
    std::vector<double> v;
    for (const Word& w : Words(row))
      if (w.number) v.push_back(w.value);
    if (v.size() == 6) {
      v[1] *= c.HeaderSize(unitsets::kLength);
      v[2] *= c.HeaderSize(unitsets::kLength);
      v[4] *= c.HeaderSize(unitsets::kAngle);
    }
    return v;
  };
  const Rows reference = Table(0, kTableFloor);
  ASSERT_GT(reference.size(), 10u);
  for (size_t i = 1; i < runs->size(); ++i) {
    const Case& c = unitsets::Cases()[i];
    const Rows rows = Table(i, kTableFloor);
    ASSERT_EQ(rows.size(), reference.size()) << c.name;
    EXPECT_EQ(rows[0], reference[0]) << "the column header";
    for (size_t r = 1; r < rows.size(); ++r) {
      const std::vector<double> a = figures(rows[r], c), b = figures(reference[r], unitsets::Cases()[0]);
      ASSERT_EQ(a.size(), 6u) << rows[r];
      ASSERT_EQ(b.size(), 6u) << reference[r];
      for (size_t k = 0; k < 6; ++k)
        EXPECT_TRUE(Near(a[k], b[k])) << c.name << " figure " << k << "\n  " << rows[r] << "\n  " << reference[r];
      ExpectFieldsReadBack(rows[r], c.name);
    }
  }
}

// The fit table gives no units: the constraint (1, 1) is a size of x, its
// position a z.
TEST_F(UnitSets, FitConditionsInTheUnitsOfTheirConstraint) {
  const Rows reference = Table(0, kTableFits);
  ASSERT_EQ(reference.size(), 3u);
  auto figures = [](const std::string& row, const Case& c) {
    std::vector<double> v;
    for (const Word& w : Words(row))
      if (w.number) v.push_back(w.value);
    if (v.size() == 6) {
      v[0] *= c.HeaderSize(unitsets::kLength);
      for (size_t k = 3; k < 6; ++k) v[k] *= c.HeaderSize(unitsets::kX);
    }
    return v;
  };
  const std::vector<double> want = figures(reference[2], unitsets::Cases()[0]);
  ASSERT_EQ(want.size(), 6u) << reference[2];
  for (size_t i = 1; i < runs->size(); ++i) {
    const Case& c = unitsets::Cases()[i];
    const Rows rows = Table(i, kTableFits);
    ASSERT_EQ(rows.size(), reference.size()) << c.name;
    ExpectSameRow(rows[0], reference[0], c.name + ": chi-square");
    EXPECT_EQ(rows[1], reference[1]) << c.name;
    const std::vector<double> got = figures(rows[2], c);
    ASSERT_EQ(got.size(), 6u) << c.name << ": " << rows[2];
    for (size_t k = 0; k < 6; ++k) EXPECT_TRUE(Near(got[k], want[k])) << c.name << " figure " << k << ": " << rows[2];
  }
}

// A magnet's setting is the same in every unit set: fields in T or G, sizes
// in mm, cm or ft match the same records.
TEST_F(UnitSets, DacAndCurrentTablesGiveTheSameSettings) {
  for (int32_t kind : {kTableQuadDacs, kTableQuadAmps, kTableBendDacs, kTableBendAmps}) {
    const Rows reference = Table(0, kind);
    ASSERT_FALSE(reference.empty()) << kind;
    for (const std::string& row : reference) EXPECT_EQ(row.find("not available"), std::string::npos) << row;
    for (size_t i = 1; i < runs->size(); ++i) EXPECT_EQ(Table(i, kind), reference) << unitsets::Cases()[i].name;
  }
}

// The beam-information texts of every element, stepped to as the listing
// steps; the transfer terms of lines 9 and 10 carry no unit text, so they
// take the units of their places.
TEST_F(UnitSets, BeamInfoTextsOfEveryElement) {
  auto termSizes = [](const Case& c, int line) {
    const double x = c.headerSize[0], xp = c.headerSize[1], y = c.headerSize[2], yp = c.headerSize[3],
                 d = c.headerSize[5];
    return line == 9 ? std::vector<double>{1, x / xp, x / d, 1, y / yp, y / d}
                     : std::vector<double>{xp / x, 1, xp / d, yp / y, 1, yp / d};
  };
  GraphicDataReader& ref = Graphic(0);
  for (size_t i = 1; i < runs->size(); ++i) {
    const Case& c = unitsets::Cases()[i];
    GraphicDataReader& run = Graphic(i);
    ref.Rewind();
    run.Rewind();
    int elements = 0;
    while (const char* step = ref.Next()) {
      const std::string refStep = step;
      const char* mine = run.Next();
      ASSERT_NE(mine, nullptr) << c.name << " after " << refStep;
      const std::string what = c.name + " at " + refStep;
      ExpectSameRow(mine, refStep, what);
      for (int line = 0; line <= 10; ++line) {
        const std::string a = run.FormatBeamInfo(line), b = ref.FormatBeamInfo(line);
        ExpectFieldsReadBack(a, what);
        if (line != 9 && line != 10) {
          ExpectSameRow(a, b, what + " line " + std::to_string(line));
          continue;
        }
        std::vector<double> va, vb;
        for (const Word& w : Words(a)) va.push_back(w.value);
        for (const Word& w : Words(b)) vb.push_back(w.value);
        ASSERT_EQ(va.size(), 6u) << a;
        ASSERT_EQ(vb.size(), 6u) << b;
        const std::vector<double> sa = termSizes(c, line), sb = termSizes(unitsets::Cases()[0], line);
        for (size_t k = 0; k < 6; ++k)
          EXPECT_TRUE(Near(va[k] * sa[k], vb[k] * sb[k])) << what << " line " << line << " term " << k << "\n  " << a
                                                         << "\n  " << b;
      }
      for (int line = 0; line < 23; ++line) {
        const std::string a = run.GetBeamInfoLine(line), b = ref.GetBeamInfoLine(line);
        ExpectSameRow(a, b, what + " item " + std::to_string(line));
        ExpectFieldsReadBack(a, what);
      }
      ++elements;
    }
    EXPECT_EQ(run.Next(), nullptr) << c.name;
    EXPECT_GT(elements, 10);
  }
}

// The element dialog's texts at the position of every element.
TEST_F(UnitSets, ElementTextsAtEveryPosition) {
  std::vector<double> positions;  // metres
  // Positions from the beamline table: its first figure is z.
  for (const std::string& row : Table(0, kTableBeamline)) {
    for (const Word& w : Words(row))
      if (w.number) {
        positions.push_back(w.value);
        break;
      }
  }
  ASSERT_GT(positions.size(), 10u);
  for (size_t i = 1; i < runs->size(); ++i) {
    const Case& c = unitsets::Cases()[i];
    const double zSize = c.HeaderSize(unitsets::kLength), refSize = unitsets::Cases()[0].HeaderSize(unitsets::kLength);
    for (double z : positions) {
      GraphicDataReader::ElementInfo a, b;
      Graphic(0).Rewind();
      Graphic(i).Rewind();
      const float before = 0.999999f;
      ASSERT_EQ(Graphic(0).ElementInfoAtZ(static_cast<float>(z / refSize) * before, &b), 1);
      ASSERT_EQ(Graphic(i).ElementInfoAtZ(static_cast<float>(z / zSize) * before, &a), 1) << c.name << " at " << z;
      const std::string what = c.name + " at " + std::to_string(z) + " m";
      EXPECT_EQ(a.name, b.name) << what;
      EXPECT_EQ(a.label, b.label) << what;
      for (auto text : {&GraphicDataReader::ElementInfo::position, &GraphicDataReader::ElementInfo::length,
                        &GraphicDataReader::ElementInfo::field, &GraphicDataReader::ElementInfo::aperture})
        ExpectSameRow(a.*text, b.*text, what);
    }
  }
}

// The second-order terms of every record, row by row: T_ijk in the header's
// units of x_i per x_j x_k. A term's rank among the six largest depends on
// the units, so the terms both lists hold are compared; each list reads
// back into as many numbers as it names terms.
TEST_F(UnitSets, SecondOrderTermsOfEveryRecord) {
  auto terms = [](const SecondOrderReader::TermLines* t, const Case& c, int row) {
    std::map<std::string, double> out;
    if (!t) return out;
    std::vector<std::string> names;
    std::istringstream in(t->names);
    for (std::string w; in >> w;)
      if (w.size() == 3 && w[2] == '*') names.push_back(w.substr(0, 2));  // "*3" then "12*"
    std::vector<double> values;
    for (const Word& w : Words(t->values)) {
      EXPECT_TRUE(w.number) << t->values;
      values.push_back(w.value);
    }
    EXPECT_EQ(values.size(), names.size()) << t->names << "\n" << t->values;
    const double sizes[6] = {c.headerSize[0], c.headerSize[1], c.headerSize[2],
                             c.headerSize[3], c.headerSize[4], c.headerSize[5]};
    for (size_t k = 0; k < names.size() && k < values.size(); ++k) {
      const int j = names[k][0] - '1', l = names[k][1] - '1';
      out[names[k]] = values[k] * sizes[row] / (sizes[j] * sizes[l]);
    }
    return out;
  };
  SecondOrderReader& ref = *(*runs)[0].second;
  for (size_t i = 1; i < runs->size(); ++i) {
    const Case& c = unitsets::Cases()[i];
    SecondOrderReader& run = *(*runs)[i].second;
    ref.Rewind();
    run.Rewind();
    size_t compared = 0;
    while (const char* head = ref.Next()) {
      const std::string refHead = head;
      const char* mine = run.Next();
      ASSERT_NE(mine, nullptr) << c.name;
      ExpectSameRow(mine, refHead, c.name);
      for (int row = 0; row < SecondOrderReader::kRows; ++row) {
        const std::map<std::string, double> b = terms(ref.LargestTermsOfRow(row), unitsets::Cases()[0], row);
        const std::map<std::string, double> a = terms(run.LargestTermsOfRow(row), c, row);
        for (const auto& t : a) {
          const auto other = b.find(t.first);
          if (other == b.end()) continue;
          ++compared;
          EXPECT_TRUE(Near(t.second, other->second))
              << c.name << " at " << refHead << ": T" << row + 1 << t.first << " " << t.second << " vs " << other->second;
        }
      }
    }
    EXPECT_GT(compared, 20u) << c.name;
  }
}

}  // namespace
