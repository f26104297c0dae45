// Reader of the second-order data file of a graphic run (FOR000.DAT) and of
// the kept runs KEEP0.DAT to KEEP9.DAT: a 46-byte header of unit names, then
// per element a record of 436 bytes (type, z, label, the beam's rotation
// and the terms Tijk of the five rows x, x', y, y', l) and a 2-byte trailer.
#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "OutputFileReader.h"
#include "RecordFile.h"
#include "SavedRunUnits.h"

class SecondOrderReader : public OutputFileReader {
public:
  static constexpr int32_t kHeaderBytes = 46;
  static constexpr int32_t kRecordBytes = 436;
  static constexpr int32_t kRecordStride = kRecordBytes + kRecordTrailer;
  static constexpr int kMaxFiles = 11;
  static constexpr int kRows = 5;
  static constexpr int kTerms = 21;
  static constexpr int kMaxSelection = 4;
  static constexpr size_t kSelectionLength = 9;  // "T" and eight characters
  static constexpr size_t kHeadingLength = 39;

  struct Record {
    unsigned char bytes[kRecordBytes] = {};
    int32_t Type() const { return Int32At(bytes, 0); }
    float Z() const { return FloatAt(bytes, 4); }
    std::string Label() const { return CharsAt(bytes, 8, 4); }
    float Rotation() const { return FloatAt(bytes, 12); }
    // Row 1-5, column 0-20.
    float Term(int row, int column) const {
      return FloatAt(bytes, 16 + 84 * static_cast<size_t>(row - 1) + 4 * static_cast<size_t>(column));
    }
    void ClearTerm(int row, int column);
  };

  // The two texts of a row's largest terms: their names and their values.
  struct TermLines {
    std::string names;
    std::string values;
  };

  // keptRunPattern is the KEEP0.DAT path whose digit (five characters from
  // the end) runs from 0 to 9, or empty for none.
  SecondOrderReader(const std::string& dataPath, const std::string& keptRunPattern, const std::string& deckPath);
  ~SecondOrderReader() override;

  // Records of the run's own file; 0 when it is missing, too short or its
  // units are refused.
  int32_t GetRecordCount() const { return recordCount; }
  int GetFileCount() const { return static_cast<int>(files.size()); }
  RecordFile* GetFile(int i) const;
  const char* GetUnit(int slot) const;

  void Rewind();

  // Steps as in the graphic data file, but every record is found (a type
  // without a name gives an empty name). Result: the heading line, valid
  // until the next step, or null at the end or before the first record.
  const char* Next();
  const char* NextAtZ(float z);
  const char* NextWithLabel(const std::string& label);
  const char* Previous();

  const char* GetCurrentName() const { return currentName.c_str(); }
  const Record& GetCurrentRecord() const { return current; }

  // Up to six largest terms of row 0-4 of the current record after the
  // rotation transform, largest first (the first of equal magnitudes
  // first). The terms taken are cleared in the current record, so a second
  // call gives the next ones. Null when the row has no term left.
  const TermLines* LargestTermsOfRow(int row);

  // A leading word and up to four term codes, each ijk or "Tijk"; a text
  // whose first word is a code has no leading word. Only codes that address
  // a term (row i 1-5, digits j and k 1-6) are selected, in their order; j
  // and k are taken in either order (T561 is T516).
  void ParseSelection(const std::string& text);
  int GetSelectionCount() const { return selectionCount; }
  // The words after the leading one that were not selected: no code, a code
  // that addresses no term, or a code after the fourth.
  const std::vector<std::string>& GetUnreadWords() const { return unreadWords; }
  // Whether any code was selected.
  bool HasValidSelection() const;
  // The text "T" and the code of selected term s (0-3); null for another s.
  const char* GetSelectionText(int s) const;
  // Whether s is a selected term.
  bool IsSelectionValid(int s) const;
  int GetSelectionRow(int s) const;
  int GetSelectionColumn(int s) const;

  // The selected terms along z for file fileIndex: z values and one array
  // per selected term (values[s] may be null for s >= count), at most
  // capacity points; rotation records (type 20) give no point. A kept run's
  // terms and z are taken to the units of the run's own file; one whose
  // units do not convert gives no point. A value that is not finite or
  // beyond any beam line is stored as it is and left out of the scale.
  // Outputs the count of selected terms and the scale (1.25 times the
  // largest magnitude). Rewinds every file. Returns the number of points
  // written.
  int32_t SelectedCurves(int fileIndex, int* count, float* scale, float* z, float* const values[kMaxSelection],
                         int32_t capacity);

  // Whether file i is drawn: the run's own, or a kept run whose units
  // convert to the run's.
  bool IsFileDrawn(int fileIndex) const;
  // The kept runs that are not drawn, with the unit that does not convert.
  struct LeftOut {
    std::string name, savedUnit, currentUnit;
  };
  std::vector<LeftOut> LeftOutRuns() const;

  // Term jk of a row after the rotation transform of record.
  static float RotatedTerm(const Record& record, int row, int column);
  // Which row (1-5) a row's terms come from, and their sign, at rotation.
  static void RotationOf(float rotation, int row, int* sourceRow, float* sign);

private:
  bool ReadRecord(int file, int32_t index, Record* record);
  const char* FindRecord(float z, const std::string* label);
  const char* TakeCurrent(const Record& record);

  UnitTexts units;
  std::vector<std::unique_ptr<RecordFile>> files;  // read whole, held in memory
  std::vector<int32_t> fileRecords;  // record count of each open file
  std::vector<std::string> fileNames;
  std::vector<RunUnitFactors> fileFactors;  // a kept run's units to the run's
  int32_t recordCount = 0;
  int32_t nextRecord = 0;
  Record current;
  std::string currentName;
  char heading[kHeadingLength + 1] = "";
  TermLines largest;
  int selectionCount = 0;
  std::vector<std::string> unreadWords;
  struct Selection {
    int row = 0, j = 0, k = 0, column = 0;
    bool valid = false;
    char text[kSelectionLength + 1] = "";
  } selection[kMaxSelection];
  std::string jkNames[kTerms];
};
