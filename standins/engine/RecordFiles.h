// The two binary result files of a graphic run, written at explicit
// little-endian offsets: the graphic data file FOR002.DAT (a 48-byte header
// of eleven unit names, then one 168-byte record per element) and the
// second-order file FOR000.DAT (a 44-byte header, then 436-byte records of
// the T terms). Every header and record is followed by a 2-byte trailer,
// CR LF.
#pragma once
#include <string>
#include <vector>

#include "BeamLine.h"
#include "Fitter.h"
#include "Tracker.h"

namespace kalv {

// Both files of a run written record by record as the tracking reports its
// elements, so that no element's state needs to be kept.
class RecordWriter : public TrackSink {
 public:
  // The headers; with secondOrder the second-order file gets its records,
  // else it stays a header.
  RecordWriter(const BeamLine& line, const FitResult& fit, bool secondOrder);
  void Element(size_t ei, const ElementState& state, const SecondOrderTerms* terms) override;
  std::string& Graphic() { return graphic_; }
  std::string& SecondOrder() { return second_; }

 private:
  const BeamLine& line_;
  const FitResult& fit_;
  bool secondOrder_;
  double length_, angle_, coordinate_[6];  // the output units' sizes
  std::string graphic_, second_;
};

class RecordFiles {
 public:
  static constexpr int kGraphicHeader = 50;   // 48 bytes and the trailer
  static constexpr int kGraphicRecord = 170;  // 168 bytes and the trailer
  static constexpr int kSecondHeader = 46;
  static constexpr int kSecondRecord = 438;

  // The graphic data file of a run.
  static std::string Graphic(const BeamLine& line, const std::vector<ElementState>& states,
                             const FitResult& fit);
  // The second-order file: the header only when terms is null.
  static std::string SecondOrder(const BeamLine& line, const std::vector<ElementState>& states,
                                 const std::vector<SecondOrderTerms>* terms);
  // The header's eleven unit names, four characters each.
  static std::string UnitHeader(const UnitSet& units);
  // Whether an element of this type gets a record in the second-order file.
  static bool HasSecondOrderRecord(int type);
};

}  // namespace kalv
