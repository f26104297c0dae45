// The readers of the three listing viewers behind one stepping interface:
// the beam information of a graphic run, the sigma matrices of a standard
// run's listing, the largest second-order terms.
#pragma once
#include "GraphicDataReader.h"
#include "ListingViewer.h"
#include "PlotSectionReader.h"
#include "SecondOrderReader.h"

// Each element: its eleven beam-information lines.
class BeamInfoSource : public ListingSource {
public:
  explicit BeamInfoSource(GraphicDataReader& reader) : reader(reader) {}
  const char* Next() override { return reader.Next(); }
  const char* Previous() override { return reader.Previous(); }
  const char* NextAtZ(float z) override { return reader.NextAtZ(z); }
  const char* NextWithLabel(const std::string& label) override { return reader.NextWithLabel(label); }
  void Rewind() override { reader.Rewind(); }
  const char* Title() const override { return reader.GetTitle(); }
  void AddBody(ElementText* text) override;

private:
  GraphicDataReader& reader;
};

// Each block: its six sigma lines, then the transform lines it has.
class SigmaSource : public ListingSource {
public:
  explicit SigmaSource(PlotSectionReader& reader) : reader(reader) {}
  const char* Next() override { return reader.Next(); }
  const char* Previous() override { return reader.Previous(); }
  const char* NextAtZ(float z) override { return reader.NextAtZ(z); }
  const char* NextWithLabel(const std::string& label) override { return reader.NextWithLabel(label); }
  void Rewind() override { reader.Rewind(); }
  const char* Title() const override { return reader.GetTitle(); }
  void AddBody(ElementText* text) override;

private:
  PlotSectionReader& reader;
};

// Each record: for every row with terms left, an empty line, the names of
// its largest terms and their values.
class TijkSource : public ListingSource {
public:
  explicit TijkSource(SecondOrderReader& reader) : reader(reader) {}
  const char* Next() override { return reader.Next(); }
  const char* Previous() override { return reader.Previous(); }
  const char* NextAtZ(float z) override { return reader.NextAtZ(z); }
  const char* NextWithLabel(const std::string& label) override { return reader.NextWithLabel(label); }
  void Rewind() override { reader.Rewind(); }
  const char* Title() const override { return reader.GetTitle(); }
  void AddBody(ElementText* text) override;

private:
  SecondOrderReader& reader;
};
