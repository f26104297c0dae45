// The graphic run's tables as the rows of the carry-over.
#include "GraphicDataReader.h"
#include "InputDeck.h"

void InputDeck::SetOutputSource(GraphicDataReader* reader) {
  outputSource = reader;
  if (!reader) {
    outputRows = nullptr;
    return;
  }
  outputRows = [reader](OutputTable table, std::string* row) {
    switch (table) {
      case OutputTable::Quads: return reader->QuadRow(row) == 1;
      case OutputTable::InitialBeam: return reader->InitialBeamForInput(row) == 1;
      case OutputTable::Elements: return reader->ElementRow(row) == 1;
    }
    return false;
  };
}
