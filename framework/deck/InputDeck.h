// The framework's editor of the input deck FOR001.DAT. A command creates it
// on the deck's path, changes single cards line by line through one change
// operation, shows what was changed, and on the user's "Y" has the whole
// deck written back. A line that no operation touched is written back as it
// was read; a changed card is rebuilt on its own line from the numbers read
// out of it (DeckLineText.h).
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CalibrationTable.h"
#include "FieldScanner.h"
#include "TextFile.h"
#include "TextFileBuffer.h"

class GraphicDataReader;
struct ProfileMonitorData;

// The deck file's stamp, taken before the file is read (a base ahead of
// TextFileBuffer, whose constructor reads it), so that a save by another
// program while the framework reads is seen too.
struct DeckReadStamp {
  explicit DeckReadStamp(const std::string& path) : readStamp(textfile::StampOf(path)) {}
  textfile::FileStamp readStamp;
};

class InputDeck : private DeckReadStamp, public TextFileBuffer {
public:
  // Columns of a line that the operations read; a rebuilt card longer than
  // this is not written (the engine would never see its end).
  static constexpr size_t kSignificantColumns = 132;
  static constexpr int32_t kChangeKinds = 4;
  static constexpr int32_t kBeamValues = 10;

  // The tables of the graphic run whose rows the carry-over copies in.
  enum class OutputTable { Quads, InitialBeam, Elements };
  // The next row of a table into *row; false at its end.
  using OutputRows = std::function<bool(OutputTable table, std::string* row)>;

  explicit InputDeck(const std::string& path);
  ~InputDeck() override;

  // The reader's tables become the rows of the carry-over.
  void SetOutputSource(GraphicDataReader* reader);
  // Rows from elsewhere (the carry-over's tests).
  void SetOutputRows(OutputRows rows) { outputRows = std::move(rows); }

  // Runs the change operation of kind 0-3 once: 1 when it changed or
  // reported one thing (one line in *report), 0 when nothing is left.
  int32_t ApplyNextChange(int32_t kind, std::string* report);

  // From the cursor on, the first quadrupole, sextupole, bend (4, 5, 18;
  // matched by type, label, length and fourth value) or solenoid (19; by
  // type, label and length) gets the new field: 1 when a card was changed.
  int32_t ChangeElementValue(int32_t type, float length, float field, float fourth,
                             const std::string& label);

  // Every line back to the deck's path through the replace helper. A deck
  // that could not be read is never written; false (with the reason in
  // *error) and the file on disk as it was when the write fails.
  bool WriteDeck(std::string* error = nullptr);

  // True when the file on disk is no longer the one this deck was read
  // from (another program saved, replaced or removed it): a writer then
  // asks before overwriting it.
  bool ChangedSinceRead() const { return textfile::StampOf(path) != readStamp; }

  // Change kinds 0-3.
  int32_t TakeQuadFields(std::string* report);
  int32_t TakeBeam(std::string* report);
  int32_t TakeLengths(std::string* report);
  int32_t ScaleFieldsByBrho(std::string* report);

  // The momentum on the beam card, 0 when there is none; a momentum units
  // card before it sets the momentum factor. The cursor is 0 afterwards.
  float FindMomentum();
  float GetMomentumFactor() const { return momentumFactor; }
  void SetNewMomentum(float momentum) { newMomentum = momentum; }

  // The device commands (InputDeckDacs.cpp). The next card, from the
  // cursor to the end of the beam line, whose device the mask asks for: 1
  // found (its values out, the cursor past it), 0 none left, -1 a needed
  // calibration file has no records (*messageId: its message, 6004 or 6005).
  int32_t NextDacElement(int32_t mask, int32_t* type, float* length, float* field, float* aperture,
                         std::string* label, int32_t* messageId);
  // The card NextDacElement found last gets the field of the DAC value: 1,
  // or 0 when no calibration record belongs to it (the card is unchanged).
  int32_t SetElementFromDac(int32_t type, float length, int32_t dac, float aperture, const std::string& label,
                            float* field);
  // FOR022.DAT's quadrupole settings and widths into the quadrupole and
  // profile-monitor cards: 1 when the end of the beam line was reached, 0
  // when the deck ended first or (DAC form, *messageId 6004) QUADS.CAL has
  // no records. Each card taken is listed in the two reports.
  int32_t InsertFxyDacs(const ProfileMonitorData& data, std::string* quadReport, std::string* widthReport,
                        int32_t* messageId);
  int32_t InsertGaussFields(const ProfileMonitorData& data, std::string* quadReport, std::string* widthReport);

  const std::string& GetPath() const { return path; }
  int32_t GetLineCount() const { return lineCount; }
  const std::string& GetLine(int32_t index) const { return lines[static_cast<size_t>(index)]; }
  int32_t GetCursor() const { return cursor; }

  // Reading rules shared by every operation. The card type: the whole-number
  // part (towards zero) of the line's first number, 0 when it has none.
  static int32_t CardType(const std::string& line);
  // The label of a label token: empty for a token that begins with ';',
  // else from its second character to the next '/' or its end.
  static std::string CardLabel(const std::string& token);
  // The label as the card's line holds it: from the label token's opening
  // delimiter to the same delimiter closing it, blanks inside ("/M B/",
  // "'Q1'"); one that nothing closes between slashes; empty for ';'. A
  // rebuilt card ends with it, so that its label stays the user's.
  static std::string LabelWord(const std::string& line, const ScannedField& token);
  // The name between a label word's delimiters ("M B", "Q1").
  static std::string LabelName(const std::string& word);
  // The line's significant columns read with format (string id); the number
  // of fields converted.
  int ReadLine(int32_t index, int32_t formatId, std::vector<ScannedField>* fields) const;
  // The first field of a rebuilt card: the type field as it stood, vary
  // digits and all.
  static void StartCard(std::string& text, const ScannedField& typeField);
  // Where the line's first ';' outside comments and labels stands, npos
  // when there is none. A comment runs from '(' to ')' or from '<' to '>', a
  // label between two of / ' ", or either to the end of the line, as the
  // readers take them.
  static size_t CardEnd(const std::string& line);
  // Whether the line closes its card. A card whose ';' stands on a later
  // line goes on there.
  static bool ClosesCard(const std::string& line);
  // Whether nothing but comments follows the line's first closing ';'.
  static bool OnlyCommentsAfterCard(const std::string& line);
  // Puts a rebuilt card in place of line index. False, with the line
  // unchanged and a report of why in *report, when the card is too long or
  // would end otherwise than the line did (closed here while its rest
  // follows on the next line, or the reverse), or when more than a comment
  // follows the card on its line.
  bool ReplaceLine(int32_t index, const std::string& text, std::string* report);

private:
  using ChangeOperation = int32_t (InputDeck::*)(std::string* report);
  bool NextRow(OutputTable table, std::string* row);
  int32_t InsertProfileData(const ProfileMonitorData& data, bool dacForm, std::string* quadReport,
                            std::string* widthReport, int32_t* messageId);
  bool IsBeamCard(int32_t index, std::vector<ScannedField>* fields) const;
  int BeamValueIndex(const std::string& name) const;

  std::string path;
  std::vector<std::string> lines;
  int32_t lineCount = 0;
  GraphicDataReader* outputSource = nullptr;
  OutputRows outputRows;
  int32_t cursor = 0;
  int32_t changeCount = 0;
  ChangeOperation changeOps[kChangeKinds];
  // x, x', r12, y, y', r34, R16, R26, p, dp/p; a value counts only when the
  // output supplied it.
  float beamValues[kBeamValues] = {};
  bool beamSupplied[kBeamValues] = {};
  int32_t firstDacElement = 1;
  int32_t bendAngleMode = 0;
  int32_t electrostaticQuads = 0;
  std::unique_ptr<CalibrationTable> quadCalibration;
  std::unique_ptr<CalibrationTable> bendCalibration;
  int32_t quadRecordCount = 0;
  int32_t bendRecordCount = 0;
  float halfAperture = 10.0f;
  float bendFieldIndex = 0.0f;
  float oldMomentum = 0.0f;
  float newMomentum = 0.0f;
  float scaleRatio = 1.0f;
  float momentumFactor = 1.0f;
  bool scalingEnded = false;
};
