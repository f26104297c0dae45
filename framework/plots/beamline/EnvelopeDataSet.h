// The graphic run as curves along z: one point per beam-carrying record with
// the slope of each quantity there, rotated into the laboratory frame, and
// the piecewise cubic Hermite interpolant sampled on an even z grid. Also
// the walks over the current run for the plot's labels and markers.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "GraphicDataReader.h"
#include "SavedRunUnits.h"

class EnvelopeDataSet : public GraphicDataReader {
public:
  EnvelopeDataSet(const std::string& dataPath, const std::string& savedRunPattern, const std::string& deckPath);

  // Grid points k = 0..n from zmin in steps of (zmax - zmin) / n, so the
  // last lands on zmax; each output has room for n + 1 floats. Result: the last index filled (-1 when
  // the grid starts beyond the last point), 0 when there is no data.
  int32_t SampleEnvelopes(int fileIndex, float zmin, float zmax, int32_t n, float* x, float* y, float* dx,
                          float* dy, float* l);
  int32_t SampleCentroids(int fileIndex, float zmin, float zmax, int32_t n, float* x, float* y);
  int32_t SampleRays(int fileIndex, float zmin, float zmax, int32_t n, float* xc, float* xs, float* yc,
                     float* ys);

  static float HermiteInterpolate(const float* z, const float* v, const float* s, int32_t n, float at);
  static float DispersionUnitFactor(const char* longitudinalUnit, const char* momentumUnit);

  // Walks over file 0 from where it stands; 1 with a result, 0 at its end.
  int32_t NextLabelledDrift(float* z, char label[5]);
  int32_t NextSlit(float* z, float* xHalfWidth, float* yHalfWidth, char label[5]);
  int32_t NextOutlineElement(int32_t* bendFlag, float* z, float* length, float* field, float* aperture,
                             char label[5], int32_t* pieceCode);
  int32_t NextConstraint(int32_t* kind, float* z, float* value);

  // The results of each walk over the whole of file 0 from its first
  // record, made once and kept: a paint draws from these and reads no file.
  struct Outline {
    int32_t bend = 0, piece = 0;
    float z = 0, length = 0, field = 0, aperture = 0;
    char label[5] = "";
  };
  struct Slit {
    float z = 0, xHalfWidth = 0, yHalfWidth = 0;
    char label[5] = "";
  };
  struct LabelledDrift {
    float z = 0;
    char label[5] = "";
  };
  struct Constraint {
    int32_t kind = 0;
    float z = 0, value = 0;
  };
  const std::vector<Outline>& Outlines();
  const std::vector<Slit>& Slits();
  const std::vector<LabelledDrift>& LabelledDrifts();
  const std::vector<Constraint>& Constraints();

  // Rewinds the files and starts the walks afresh. A walk stopped before the
  // end of the file (the plot stops at its right edge) would otherwise leave
  // its rotation to the samplers and its last outline type to the next walk,
  // so each paint would draw differently.
  void Rewind();

  // Whether file i is drawn: the run's own, or a saved run whose units
  // convert to the run's (its values are then read in the run's units).
  bool IsFileDrawn(int fileIndex) const;
  // The saved runs that are not drawn, with the unit that does not convert.
  struct LeftOut {
    std::string name, savedUnit, currentUnit;
  };
  std::vector<LeftOut> LeftOutRuns() const;
  // The path file i was read from.
  const std::string& GetFileName(int fileIndex) const;

  float GetRotationAngle() const { return rotationAngle; }
  float GetAperture() const { return aperture; }

  // The points the samplers interpolate: z and, per curve, value and slope.
  enum class Curves { Envelopes, Centroids, Rays };
  struct Points {
    std::vector<float> z;
    std::vector<float> values[5], slopes[5];
    int32_t count = 0;
  };
  // The points of one file's curves, collected from no rotation. Read once
  // and kept: the run's files do not change under an open data set.
  const Points& CollectedPoints(Curves which, int fileIndex);

private:
  int32_t Sample(Curves which, int fileIndex, float zmin, float zmax, int32_t n, float* const out[5]);
  void CollectPoints(Curves which, int fileIndex, Points* points);
  static int32_t Grid(Curves which, const Points& points, float zmin, float zmax, int32_t n, float* const out[5]);
  bool ReadRecord(int fileIndex, Record* record);
  static void ToRunUnits(const RunUnitFactors& factors, Record* record);
  void AddRotation(float degrees);
  float SlopeFactor() const;

  float aperture = 10.0f;
  float rotationAngle = 0.0f;
  float rotationSin = 0.0f;
  float rotationCos = 1.0f;
  int32_t previousOutlineType = 0;
  int32_t lookAheadType = 0;
  char unitText[4] = "cm";
  std::vector<std::string> fileNames;
  std::vector<RunUnitFactors> fileFactors;

  // Kept points, per curve kind and file (collected when first asked for).
  std::map<std::pair<int, int>, Points> pointCache;
  // The last grid sampled per curve kind and file, with its outputs.
  struct Samples {
    float zmin = 0, zmax = 0;
    int32_t n = -1;
    int32_t last = 0;
    std::vector<float> out[5];
  };
  std::map<std::pair<int, int>, Samples> sampleCache;
  bool walksMade = false;
  std::vector<Outline> outlines;
  std::vector<Slit> slits;
  std::vector<LabelledDrift> drifts;
  std::vector<Constraint> constraints;
  void MakeWalks();
};
