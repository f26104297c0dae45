// The carry-over of the engine stand-in's graphic run of the sample beam
// line (engine_graphic/) into its deck, in memory: the fitted fields, the
// initial beam and the lengths, through the reader's own tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GraphicDataReader.h"
#include "InputDeck.h"

namespace {

std::vector<std::string> Carry(int32_t kind, InputDeck* deck) {
  GraphicDataReader reader("engine_graphic/FOR002.DAT", "", "engine_graphic/FOR001.DAT");
  EXPECT_GT(reader.GetRecordCount(), 0);
  deck->SetOutputSource(&reader);
  std::vector<std::string> reports;
  std::string report;
  while (deck->ApplyNextChange(kind, &report) == 1 && reports.size() < 100) reports.push_back(report);
  deck->SetOutputSource(nullptr);
  return reports;
}

TEST(EngineCarryOver, FittedFieldsGoBackToTheirCards) {
  InputDeck deck("engine_graphic/FOR001.DAT");
  ASSERT_EQ(31, deck.GetLineCount());
  std::vector<std::string> reports = Carry(0, &deck);
  ASSERT_EQ(4u, reports.size());
  const char* labels[] = {"QT1", "QT2", "QT3", "SX1"};
  for (size_t i = 0; i < reports.size(); ++i)
    EXPECT_EQ(0u, reports[i].find(std::string("FOR001.DAT <= ") + labels[i] + " = ")) << reports[i];
  EXPECT_EQ("5.01 0.3 8.7524 50. /QT1/ ;", deck.GetLine(10));
  EXPECT_EQ("18. 0.2 1.5 50. /SX1/ ;", deck.GetLine(22));
  EXPECT_EQ("3. 0.25 ;", deck.GetLine(11));  // untouched lines as they were
}

TEST(EngineCarryOver, InitialBeamAndLengths) {
  InputDeck deck("engine_graphic/FOR001.DAT");
  std::vector<std::string> beam = Carry(1, &deck);
  ASSERT_GE(beam.size(), 2u);
  // The last report is the rebuilt beam card: the output's beam as printed.
  EXPECT_EQ(beam.back(), deck.GetLine(8));
  EXPECT_EQ(0u, deck.GetLine(8).find("1. 2. 1.5 2. 1.5 5. 0.05 0.59 /BM/ ;")) << deck.GetLine(8);

  InputDeck lengths("engine_graphic/FOR001.DAT");
  EXPECT_EQ(std::vector<std::string>{"No modified length found!"}, Carry(2, &lengths));
}

}  // namespace
