/*
 * Fills the body of each listing viewer's current element from its reader, skipping any line the
 * reader returns as null; second-order rows without terms add nothing, not even their empty line.
 */
#include "ListingSources.h"

void BeamInfoSource::AddBody(ElementText* text) {
  // Indices 0 to 10 inclusive ask for eleven beam-information lines at most.
  for (int i = 0; i <= 10; ++i)
    if (const char* line = reader.FormatBeamInfo(i)) text->Line(line);
}

void SigmaSource::AddBody(ElementText* text) {
  for (int i = 0; i < PlotSectionReader::kSigmaLines; ++i)
    if (const char* line = reader.GetSigmaLine(i)) text->Line(line);
  for (int i = 0; i < PlotSectionReader::kTransformLines; ++i)
    if (const char* line = reader.GetTransformLine(i)) text->Line(line);
}

void TijkSource::AddBody(ElementText* text) {
  for (int row = 0; row < SecondOrderReader::kRows; ++row) {
    const SecondOrderReader::TermLines* terms = reader.LargestTermsOfRow(row);
    if (!terms) continue;
    text->EmptyLine();
    text->Heading(terms->names);
    text->Line(terms->values);
  }
}
