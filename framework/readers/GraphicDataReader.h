// Reader of the record file of a graphic run (FOR002.DAT) and of the saved
// runs SAVE0.DAT to SAVE9.DAT: a 50-byte header of unit names, then one
// record of 168 bytes and a 2-byte trailer per element. Steps from named
// element to named element, keeping the electrostatic switches that type-16
// records set, and gives the current element's beam data.
#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "CalibrationTable.h"
#include "OutputFileReader.h"
#include "RecordFile.h"
#include "Units.h"

// The output tables, by the kind the table commands pass.
enum TableKind : int32_t {
  kTableQuads = 0,
  kTableBeamline = 1,
  kTableBends = 2,
  kTableInitialBeam = 3,
  kTableFits = 4,
  kTableShiftsSlits = 5,
  kTableElements = 6,
  kTableQuadDacs = 7,
  kTableQuadAmps = 8,
  kTableBendDacs = 9,
  kTableBendAmps = 10,
  kTableFloor = 11,
  kTableNotImplemented = 12,
};

class GraphicDataReader : public OutputFileReader {
public:
  static constexpr int32_t kHeaderBytes = 50;
  static constexpr int32_t kRecordBytes = 168;
  static constexpr int32_t kRecordStride = kRecordBytes + kRecordTrailer;
  static constexpr int kMaxFiles = 11;

  // One record, decoded at its fixed offsets (word w at bytes 4w..4w+3).
  struct Record {
    unsigned char bytes[kRecordBytes] = {};
    int32_t Type() const { return Int32At(bytes, 0); }
    float Word(int w) const { return FloatAt(bytes, 4 * static_cast<size_t>(w)); }
    std::string Label() const { return CharsAt(bytes, 4, 4); }  // four characters
  };

  // The current element's beam (names as in the record layout).
  struct BeamData {
    float x0 = 0, y0 = 0, x0p = 0, y0p = 0;
    float r12 = 0, r34 = 0, dpp = 0, sigmaL = 0, rLDpp = 0, r13 = 0, r24 = 0;
    float sigmaX = 0, sigmaY = 0, sigmaXp = 0, sigmaYp = 0;
    float R11 = 0, R12 = 0, R16 = 0, R33 = 0, R34 = 0, R36 = 0;
    float R21 = 0, R22 = 0, R26 = 0, R43 = 0, R44 = 0, R46 = 0;
  };

  // Results of the beam-information texts of the current element.
  struct BeamInfo {
    float emittanceX = 0, emittanceY = 0, alphaX = 0, betaX = 0, alphaY = 0, betaY = 0;
  };

  // The texts of the element at a position, for the plot's element dialog.
  struct ElementInfo {
    std::string position, name, label, length, field, aperture;
  };

  // State of one pass of the output-table row formatters; Rewind restores
  // these initial values.
  struct TableState {
    float runningLength = 0.0f;
    bool firstCall = true;
    float aperture = 10.0f;
    float fringeK1 = 0.0f, fringeK2 = 0.0f;
    float entranceCurvature = 0.0f, exitCurvature = 0.0f;
    int32_t previousRowKind = 0;
    float lastChiSquare = -0.1f;
    int32_t fitPhase = 0;
    std::string savedConstraintRow;
    std::vector<std::string> variedLabels;  // at most 20
    int32_t initialBeamPhase = 0;
    struct {
      float p = 0, dpp = 0, sigmaX = 0, sigmaXp = 0, sigmaY = 0, sigmaYp = 0, r12 = 0, r34 = 0;
      float emittanceX = 0, emittanceY = 0, alphaX = 0, alphaY = 0, betaX = 0, betaY = 0;
      float R16 = 0, R26 = 0;
    } initialBeam;
    std::string betaXLabel, betaYLabel;  // the unit the betas are shown in
    bool forInput = false;
    float accumulatedRotation = 0.0f;
    bool tableEnded = false;  // the floor layout's end was met
    std::unique_ptr<CalibrationTable> calibration;  // while a DAC or current table is produced
  };

  // savedRunPattern is the SAVE0.DAT path whose digit (five characters from
  // the end) runs from 0 to 9, or empty for none. Saved runs are opened only
  // beside an existing run file.
  GraphicDataReader(const std::string& dataPath, const std::string& savedRunPattern,
                    const std::string& deckPath);
  ~GraphicDataReader() override;

  // Records of the run's own file; 0 when it is missing or holds none, -1
  // when its header units are refused.
  int32_t GetRecordCount() const { return recordCount; }
  const char* GetUnit(int slot) const;
  // The header's units (unknown when the file has none).
  const ::units::HeaderUnits& GetHeaderUnits() const { return headerUnits; }
  int GetFileCount() const { return static_cast<int>(files.size()); }
  RecordFile* GetFile(int i) const;

  // Every file back to its first record; switches off; table state reset.
  void Rewind();

  // Forward steps to the next named element: any; the first at z or beyond
  // (any for z 0 or less); the first whose label's first word is the
  // label's first word. Result: "name   z = ... unit   label", valid until
  // the next step, or null at the end of the file.
  const char* Next();
  const char* NextAtZ(float z);
  const char* NextWithLabel(const std::string& label);
  // The named element before the current one, with the switches as they
  // stood there; null when there is none (the reader is then rewound).
  const char* Previous();

  void GetXXpEllipse(float* sigmaX, float* sigmaXp, float* r12, float* sigmaY, float* sigmaYp, float* r34,
                     float* dispersion, float* dispersionP) const;
  void GetDlDpEllipse(float* sigmaL, float* dpp, float* rLDpp) const;
  void GetXYEllipse(float* sigmaX, float* sigmaY, float* r13, float* sigmaXp, float* sigmaYp, float* r24) const;

  // Beam-information texts of the current element, in the output line:
  // line i (0-10) of the listing's block, null for any other i (line 6, the
  // Twiss parameters, also leaves the emittances and betas in the reader);
  // line i (0-22) of the dialog's list, one blank for any other i.
  const char* FormatBeamInfo(int i);
  const char* GetBeamInfoLine(int i);
  const BeamInfo& GetBeamInfo() const { return beamInfo; }

  // From the current position: the first named element at z or beyond
  // becomes the current element and its texts are written; 1 when found,
  // 0 past the end ("z > zmax"). Leaves the reader rewound.
  int32_t ElementInfoAtZ(float z, ElementInfo* info);
  // The element ElementInfoAtZ found last (type 0 and an empty label past
  // the end); the label is its first word.
  void GetLastElement(int32_t* type, float* value1, float* value2, float* value3, std::string* label) const;
  // That element's whole label, its four characters as the record holds
  // them (a label may hold a blank: "Q T1").
  const std::string& GetLastLabel() const { return lastLabel; }
  // That element's place among the run's records of its type and label (0
  // the first): which of several cards of one label it is. -1 past the end.
  int32_t GetLastOccurrence() const;

  const char* GetCurrentName() const { return currentName.c_str(); }
  const std::string& GetCurrentLabel() const { return currentLabel; }
  const BeamData& GetBeam() const { return beam; }
  bool ElectrostaticQuadsOn() const { return electrostaticQuads; }
  bool ElectrostaticPrismsOn() const { return electrostaticPrisms; }

  // Output tables. Each formatter continues from the current position and
  // the pass state, and gives 1 with the next row of its table in row, or 0
  // at the table's end; a table is produced by calling it until it gives 0,
  // after a Rewind for a second pass. Rows have no length bound.
  int32_t NextTableRow(int32_t kind, std::string* row);
  int32_t QuadRow(std::string* row);
  int32_t BeamlineRow(std::string* row);
  int32_t BendRow(std::string* row);
  int32_t InitialBeamRow(std::string* row);
  int32_t FitRow(std::string* row);
  int32_t ShiftSlitRow(std::string* row);
  int32_t ElementRow(std::string* row);
  int32_t QuadDacRow(std::string* row);
  int32_t QuadAmpRow(std::string* row);
  int32_t BendDacRow(std::string* row);
  int32_t BendAmpRow(std::string* row);
  int32_t FloorRow(std::string* row);
  int32_t NotImplementedRow(std::string* row);  // reports, gives none
  // The initial-beam rows, for the deck's beam carry-over.
  int32_t InitialBeamForInput(std::string* row);
  // The next DAC (currents 0) or current (1) row against a loaded table:
  // quadrupoles, sextupoles and solenoids, or bends.
  int32_t QuadCalibrationRow(int32_t currents, const CalibrationTable& table, std::string* row);
  int32_t BendCalibrationRow(int32_t currents, const CalibrationTable& table, std::string* row);

  // The tables' "Info" messages (a calibration file without records) go
  // to the sink, by string id; none is shown without one.
  using MessageSink = void (*)(int32_t id);
  static MessageSink SetMessageSink(MessageSink sink);

protected:
  // The next record of the run's own file; false at its end.
  bool ReadNextRecord(Record* record);
  // Type-16 records with value 1 of 96/95 and 94/93 switch electrostatic
  // quadrupoles and prisms on and off.
  void ApplySwitches(const Record& record);
  // 102 for a fringe field, 104 and 105 for a bend or quadrupole read while
  // its electrostatic switch is on, else the record's type.
  int32_t DerivedType(const Record& record) const;
  const char* FindElement(float z, const std::string* label);
  void TakeCurrent(const Record& record, const char* name);
  const char* FormatStep();
  // Pass-state updates of a type-16 record: aperture only, or aperture,
  // fringe integrals and pole-face curvatures too.
  void RememberAperture(const Record& record);
  void RememberBendParameters(const Record& record);
  int32_t CalibrationRow(int32_t kind, std::string* row);
  int32_t CalibratedRow(bool bends, int32_t currents, const CalibrationTable& table, std::string* row);

  UnitTexts units;
  ::units::HeaderUnits headerUnits;  // the same names, for conversions
  std::vector<std::unique_ptr<RecordFile>> files;  // read whole, held in memory
  int32_t recordCount = 0;
  int32_t nextRecord = 0;  // index in the run's own file
  std::string currentName;
  std::string currentLabel;
  float currentZ = 0.0f;
  BeamData beam;
  BeamInfo beamInfo;
  // The texts the reader returns; as long as its widest value makes it (a
  // diverging beam prints very wide numbers), kept in one buffer.
  std::string outputLine;
  // Copies into the one buffer (a move would hand out a new one each time).
  const char* PutOutput(const std::string& text) {
    outputLine = text;
    return outputLine.c_str();
  }
  TableState tableState;
  bool electrostaticQuads = false;
  bool electrostaticPrisms = false;
  int32_t lastType = 0;
  float lastValues[3] = {0, 0, 0};
  std::string lastLabel;
  int32_t lastRecord = -1;  // its index in the run's own file
};
