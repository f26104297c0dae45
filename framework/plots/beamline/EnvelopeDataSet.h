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
#include "PlaneTransfer.h"
#include "SavedRunUnits.h"

class EnvelopeDataSet : public GraphicDataReader {
public:
  EnvelopeDataSet(const std::string& dataPath, const std::string& savedRunPattern, const std::string& deckPath);

  // Grid points k = 0..n from zmin in steps of (zmax - zmin) / n, so the
  // last lands on zmax; each output has room for n + 1 floats. Result: the last index filled (-1 when
  // the grid starts beyond the last point), 0 when there is no data. A
  // grid point before the first point has no beam: its samples are NaN.
  // Inside an element whose transfer is known the samples are the beam
  // carried through it, elsewhere the cubic through the element's ends.
  int32_t SampleEnvelopes(int fileIndex, float zmin, float zmax, int32_t n, float* x, float* y, float* dx,
                          float* dy, float* l);
  int32_t SampleCentroids(int fileIndex, float zmin, float zmax, int32_t n, float* x, float* y);
  int32_t SampleRays(int fileIndex, float zmin, float zmax, int32_t n, float* xc, float* xs, float* yc,
                     float* ys);

  static float HermiteInterpolate(const float* z, const float* v, const float* s, int32_t n, float at);

  // The unit slot (0 x, 2 y, 4 l) each curve's values are in: the x curves
  // in x's unit, the y curves in y's, the bunch length in l's; the plot
  // takes them to the unit of the scale it draws them on.
  static int CurveSlot(int kind, int curve);
  // Metres per unit of the run's z (unit slot 7); 0 when the header's z
  // unit is none the units table knows.
  double ZMetres() const;
  // Size in standard units of a unit slot of the run's header; 0 unknown.
  double SlotSize(int slot) const;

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
  // What takes a value of curve `curve` to the unit of the scale it is
  // drawn on (unit slot scaleSlot, 0 for XMPL, 2 for YMPL): its own unit
  // over the scale's, and a dispersion per per cent of dp/p whatever the
  // run's unit of dp/p, so that a per mille, ppm or N run draws the same
  // curve. 1 where a unit is not known.
  double DrawnFactor(Curves which, int curve, int scaleSlot) const;
  // How the curves run from a point to the one before it when the element
  // between them is known: a drift carries its exit's beam back along its
  // length (the sigma matrix, the straight dispersion, centroid and rays);
  // a uniform element (quadrupole, bend body, Wien filter, sextupole) takes
  // the beam before it through its matrix, as the records of both its ends
  // give it, to each part of its length. Elsewhere the cubic through both
  // ends.
  struct Inside {
    enum Kind : uint8_t { Drift, Uniform } kind = Drift;
    float cosine = 1.0f, sine = 0.0f;  // the beam rotation there
    // A y length in x's unit and a y angle in x''s (a turned beam mixes the
    // planes: each curve is made in its own plane's units).
    float yToX = 1.0f, ypToXp = 1.0f;
    // Per plane (x, y): the slope factor (lengths per z unit and angle).
    float slope[2] = {1.0f, 1.0f};
    PlaneTransfer plane[2];
    // Per plane, what the kind's curves start from. Envelopes: sigma11,
    // sigma12, sigma22 (the drift's exit, the uniform element's entry),
    // then the entry's dispersion and the element's own (D, D', m, m').
    // Centroids: the entry's centroid and the element's kick (x, x', g, g').
    // Rays: the entry's R11, R21, R12, R22 of the plane.
    double state[2][7] = {};
    float start[4] = {0, 0, 0, 0};  // the rays' X0, X0', Y0, Y0'
  };
  struct Points {
    std::vector<float> z;
    std::vector<float> values[5], slopes[5];
    // Per point, its Inside in insides (the element that ends there), or
    // -1 for the cubic.
    std::vector<int32_t> inside;
    std::vector<Inside> insides;
    int32_t count = 0;
    // The slopes are not known (an angle or z unit the units table does
    // not know): the curves run straight between the points.
    bool straight = false;
  };
  // Curve j of the points at z: NaN before the first point and after the
  // last, and in an interval whose end holds no value.
  static float ValueAt(Curves which, const Points& points, int curve, float z);

  // One curve as the plot draws it, from zmin to zmax on a device of
  // zPixels per z unit and valuePixels per unit of the curve: points in z
  // order whose straight lines stay within half a pixel of the curve (a
  // point at each element's end, the curve sampled every two pixels and
  // subdivided where it bends more), with at most four per pixel column
  // where elements crowd one. A NaN value breaks the curve; nothing stands
  // where there is no beam. Rays are magnitudes, as the samplers give them.
  struct TracePoint {
    float z, value;
  };
  const std::vector<TracePoint>& TraceCurve(Curves which, int fileIndex, int curve, float zmin, float zmax,
                                            double zPixels, double valuePixels);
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
  // What turns an angle of plane p (0 x, 1 y) times a step of z into a
  // length of the plane: z unit times angle unit over length unit; 0 when
  // a unit is unknown.
  float SlopeFactor(int plane) const;
  // The model of the element in r, which ends point index of p; false for
  // the cubic.
  bool MakeInside(Curves which, const Points& p, int32_t index, const Record& r, const Record* entry,
                  bool autoFaces, Inside* in) const;
  static float ValueIn(Curves which, const Points& p, int curve, int32_t hi, float z);

  float aperture = 10.0f;
  float rotationAngle = 0.0f;
  float rotationSin = 0.0f;
  float rotationCos = 1.0f;
  int32_t previousOutlineType = 0;
  int32_t lookAheadType = 0;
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
  // The last trace per curve kind, file and curve, with what it was made for.
  struct Trace {
    float zmin = 0, zmax = 0;
    double zPixels = 0, valuePixels = 0;
    std::vector<TracePoint> points;
  };
  std::map<std::pair<int, int>, Trace> traceCache;
  bool walksMade = false;
  std::vector<Outline> outlines;
  std::vector<Slit> slits;
  std::vector<LabelledDrift> drifts;
  std::vector<Constraint> constraints;
  void MakeWalks();
};
