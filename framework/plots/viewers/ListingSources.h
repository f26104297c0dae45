// The readers of the three listing viewers behind one stepping interface:
// the beam information of a graphic run, the sigma matrices of a standard
// run's listing, the largest second-order terms.
#pragma once
#include "GraphicDataReader.h"
#include "ListingViewer.h"
#include "PlotSectionReader.h"
#include "SecondOrderReader.h"

// The stepping and the title are the reader's own; a source adds the body
// of the record it stands on.
template <class Reader>
class ReaderSource : public ListingSource {
public:
  explicit ReaderSource(Reader& reader) : reader(reader) {}
  const char* Next() override { return reader.Next(); }
  const char* Previous() override { return reader.Previous(); }
  const char* NextAtZ(float z) override { return reader.NextAtZ(z); }
  const char* NextWithLabel(const std::string& label) override { return reader.NextWithLabel(label); }
  void Rewind() override { reader.Rewind(); }
  const char* Title() const override { return reader.GetTitle(); }
  bool ShowsAnEarlierRun() const override { return reader.ShowsAnEarlierRun(); }
  std::string RunFileName() const override {
    const std::string& path = reader.GetRunPath();
    return path.substr(path.find_last_of("\\/") + 1);
  }

protected:
  Reader& reader;
};

// Each element: its eleven beam-information lines.
class BeamInfoSource : public ReaderSource<GraphicDataReader> {
public:
  using ReaderSource::ReaderSource;
  void AddBody(ElementText* text) override;
};

// Each block: its six sigma lines, then the transform lines it has.
class SigmaSource : public ReaderSource<PlotSectionReader> {
public:
  using ReaderSource::ReaderSource;
  void AddBody(ElementText* text) override;
};

// Each record: for every row with terms left, an empty line, the names of
// its largest terms and their values.
class TijkSource : public ReaderSource<SecondOrderReader> {
public:
  using ReaderSource::ReaderSource;
  void AddBody(ElementText* text) override;
};
