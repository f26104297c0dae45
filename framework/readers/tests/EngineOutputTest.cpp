// The readers on what the engine stand-in wrote for the sample beam line:
// a graphic run in engine_graphic/ and a standard run in engine_standard/
// (the test's set-up runs the engine there).
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <gtest/gtest.h>

#include "GraphicDataReader.h"
#include "OutputFileReader.h"
#include "PlotSectionReader.h"
#include "SecondOrderReader.h"

namespace {

// The title as the deck gives it, leading blank included. All three reader types must return it
// unchanged.
const char* const kTitle = " Stand-in sample: transfer line to a target waist";

TEST(EngineOutput, GraphicRecordFile) {
  // The detector must tell the record file apart from a listing; the listing test asserts the
  // opposite.
  ASSERT_TRUE(IsGraphicRecordFile("engine_graphic/FOR002.DAT")) << "the listing test refuses a record file";
  GraphicDataReader reader("engine_graphic/FOR002.DAT", "engine_graphic/SAVE0.DAT", "engine_graphic/FOR001.DAT");
  EXPECT_STREQ(reader.GetTitle(), kTitle);
  ASSERT_GT(reader.GetRecordCount(), 10);
  EXPECT_EQ(reader.GetFileCount(), 1);
  // Units are read by their slot in the header. Here slot 0 is the x unit, 5 the dp/p unit, 7 the
  // z unit and 10 the momentum unit.
  EXPECT_STREQ(reader.GetUnit(0), "mm");
  EXPECT_STREQ(reader.GetUnit(5), "% ");
  EXPECT_STREQ(reader.GetUnit(7), "m");
  EXPECT_STREQ(reader.GetUnit(10), "GeV");

  std::vector<std::string> labels;
  float lastZ = -1.0f;
  // Every heading carries the element's z, which is parsed below.
  while (const char* line = reader.Next()) {
    ASSERT_NE(std::string(line).find("   z ="), std::string::npos) << line;
    float sx, sxp, r12, sy, syp, r34, d, dp;
    reader.GetXXpEllipse(&sx, &sxp, &r12, &sy, &syp, &r34, &d, &dp);
    EXPECT_GT(sx, 0.0f) << line;
    // r12 is a correlation, so any element with a real ellipse keeps its magnitude at or below 1.
    EXPECT_LE(std::fabs(r12), 1.0f) << line;
    labels.push_back(reader.GetCurrentLabel());
    // z is read from the text after "z =" and must never decrease along the line.
    float z = static_cast<float>(std::atof(std::string(line).substr(std::string(line).find("z =") + 3).c_str()));
    EXPECT_GE(z, lastZ) << line;
    lastZ = z;
  }
  ASSERT_GE(labels.size(), 15u);
  // Labels come back padded to four characters.
  EXPECT_EQ(labels.front(), "BM  ");
  // Fit constraints such as W1 appear in the fit table but never as records.
  EXPECT_EQ(std::count(labels.begin(), labels.end(), "W1  "), 0) << "fit constraints are no elements";

  reader.Rewind();
  const char* s = reader.NextWithLabel("QT2");
  ASSERT_NE(s, nullptr);
  EXPECT_STREQ(reader.GetCurrentName(), "*QUAD*    ");
  // Previous steps back from QT2, and the search for B1 continues from there.
  ASSERT_NE(s = reader.Previous(), nullptr);
  ASSERT_NE(s = reader.NextWithLabel("B1"), nullptr);
  EXPECT_STREQ(reader.GetCurrentName(), "*BEND*    ");

  reader.Rewind();
  GraphicDataReader::ElementInfo info;
  // A z of 1.7 m lies before QT1's position of 1.8 m, and the element found there is QT1. A z past
  // the line's 7.8 m finds none and returns 0.
  ASSERT_EQ(reader.ElementInfoAtZ(1.7f, &info), 1);
  EXPECT_EQ(info.name, "*QUAD*    ");
  EXPECT_EQ(info.label, "QT1 ");
  EXPECT_EQ(info.position, "z =   1.8000 m");
  EXPECT_EQ(info.aperture, "a =  50.00 mm");
  EXPECT_EQ(reader.ElementInfoAtZ(1000.0f, &info), 0);
}

TEST(EngineOutput, SecondOrderFile) {
  SecondOrderReader reader("engine_graphic/FOR000.DAT", "engine_graphic/KEEP0.DAT", "engine_graphic/FOR001.DAT");
  EXPECT_STREQ(reader.GetTitle(), kTitle);
  ASSERT_GT(reader.GetRecordCount(), 10);
  int withTerms = 0, records = 0;
  while (reader.Next()) {
    ++records;
    // Only five rows are asked for. A row counts when LargestTermsOfRow returns something for it.
    for (int row = 0; row < 5; ++row)
      if (reader.LargestTermsOfRow(row)) ++withTerms;
  }
  EXPECT_EQ(records, reader.GetRecordCount());
  EXPECT_GT(withTerms, 0) << "second order is on in the sample";

  // The leading word is followed by four codes, and each code becomes one selected curve.
  reader.ParseSelection("DTM 111 122 166 316");
  EXPECT_EQ(reader.GetSelectionCount(), 4);
  // All arrays are sized by the record count, which is also passed as the capacity of one curve.
  std::vector<float> z(static_cast<size_t>(reader.GetRecordCount())), v[4];
  for (auto& a : v) a.resize(z.size());
  float* const values[4] = {v[0].data(), v[1].data(), v[2].data(), v[3].data()};
  int count = 0;
  float scale = 0;
  // The return value is the number of points written, with z in order along the line.
  int32_t points = reader.SelectedCurves(0, &count, &scale, z.data(), values, static_cast<int32_t>(z.size()));
  EXPECT_GT(points, 10);
  EXPECT_GT(scale, 0.0f);
  for (int32_t i = 1; i < points; ++i) EXPECT_GE(z[static_cast<size_t>(i)], z[static_cast<size_t>(i) - 1]);
}

TEST(EngineOutput, ListingPlotSection) {
  ASSERT_FALSE(IsGraphicRecordFile("engine_standard/FOR002.DAT")) << "a listing is shown as a listing";
  PlotSectionReader reader("engine_standard/FOR002.DAT", "engine_standard/FOR001.DAT");
  EXPECT_STREQ(reader.GetTitle(), kTitle);
  ASSERT_TRUE(reader.IsOpen());
  int blocks = 0, withTransform = 0;
  while (const char* s = reader.Next()) {
    ++blocks;
    // Listing headings carry z in metres followed by the label.
    EXPECT_NE(std::string(s).find(" m     "), std::string::npos) << s;
    for (int i = 0; i < 6; ++i) EXPECT_STRNE(reader.GetSigmaLine(i), "") << s << " sigma line " << i;
    // GetTransformLine(0) is null where a block has no transform. The check below shows some
    // blocks have none.
    if (reader.GetTransformLine(0)) ++withTransform;
  }
  EXPECT_GE(blocks, 15);
  EXPECT_GT(withTransform, 0) << "the sample asks for R1 around the bend";
  EXPECT_LT(withTransform, blocks);

  reader.Rewind();
  const char* s = reader.NextWithLabel("QT1");
  ASSERT_NE(s, nullptr);
  // The listing heading gives z with three decimals, then the padded label.
  EXPECT_STREQ(s, "     1.800 m     QT1 ");
  ASSERT_NE(s = reader.NextAtZ(4.5f), nullptr);
  ASSERT_NE(s = reader.Previous(), nullptr);
}

}  // namespace
