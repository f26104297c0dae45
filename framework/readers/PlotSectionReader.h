// Steps through the element blocks of the plot section of a standard run's
// listing (FOR002.DAT): for each block its summary line, six sigma lines
// and, when present, the seven lines of its transform part. The listing is
// read as bytes with its own line splitting (CR LF or LF, 0x1A ends it), so
// saved positions are byte offsets on both builds.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "OutputFileReader.h"

class PlotSectionReader : public OutputFileReader {
public:
  static constexpr int kPrefixCount = 17;
  static constexpr size_t kStackDepth = 1000;
  static constexpr size_t kLineLength = 199;
  static constexpr size_t kSigmaLength = 99;
  static constexpr size_t kTransformLength = 99;
  static constexpr int kSigmaLines = 6;
  static constexpr int kTransformLines = 7;

  PlotSectionReader(const std::string& listingPath, const std::string& deckPath);

  // Forward steps: the next block; the first block at z or beyond (any
  // block for z 0 or less); the first block labelled label (blank-padded to
  // four characters; a longer label matches nothing). Each saves the
  // position it started from. Result: the block's summary line, valid until
  // the next step, or null at the end of the listing or when 1000 positions
  // are saved.
  const char* Next();
  const char* NextAtZ(float z);
  const char* NextWithLabel(const std::string& label);

  // Takes back the last forward step: the first block from where it began.
  // Null when no position is saved.
  const char* Previous();

  // Sigma line 0-5 of the current block; null for another index.
  const char* GetSigmaLine(int i) const;
  // Transform line 0-6; null when the block has none or i is out of range.
  const char* GetTransformLine(int i) const;

  // Back to the start of the plot section, with no saved positions.
  void Rewind();

  bool IsOpen() const { return open; }

private:
  const char* ReadBlock(float z, const std::string* label);
  bool ReadLine(std::string* line);
  void SeekPlotSection();
  bool HasBlockPrefix(const std::string& line) const;
  static bool IsPositionLine(const std::string& line, float* z, std::string* unit);

  std::string listing;  // the listing's bytes up to its end mark
  bool open = false;
  size_t position = 0;
  std::string prefixes[kPrefixCount];
  std::vector<size_t> stack;
  std::string currentLine;
  std::string sigmaLines[kSigmaLines];
  std::string transformLines[kTransformLines];
};
