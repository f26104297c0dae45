// The framework's editor of the input deck FOR001.DAT. A command creates it
// on the deck's path, changes single cards through one change operation,
// shows what was changed, and on the user's "Y" has the whole deck written
// back. The operations take the cards as the engine reads them (DeckCards.h):
// a line that no operation touched is written back as it was read; a changed
// card alone on its line in the shape the operation reads is rebuilt there
// from its numbers (DeckLineText.h; a value the change leaves alone keeps its
// text where the rebuilt one would read back as another number), any other
// changed card (over several lines, sharing its line, a comment between its
// values, fewer values) gets its new values in their places and keeps the
// rest as written.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "CalibrationTable.h"
#include "DeckCards.h"
#include "TextFile.h"
#include "TextFileBuffer.h"
#include "Units.h"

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
  // Columns of a line that the readers keep; a change that would make a
  // line longer is not made (the keyword editor would cut the card).
  static constexpr size_t kSignificantColumns = 132;
  static constexpr int32_t kChangeKinds = 4;
  static constexpr int32_t kBeamValues = 10;

  // The tables of the graphic run whose rows the carry-over copies in.
  enum class OutputTable { Quads, InitialBeam, Elements };
  // One row of them, with the value as the engine wrote it into its record
  // (a table's text holds four decimals: never the value carried over).
  struct OutputRow {
    std::string name;    // the type name, blanks cut ("*QUAD*", "*E-QUAD*"), or the beam value's ("x", "p")
    std::string label;   // blanks cut
    float value = 0.0f;  // the field, the length or the beam value, in the record file's units
    std::string unit;    // the field's unit as the run names it ("kG", "kV/cm")
    // The value's unit class (units::Class) in the record file's units, and
    // for a ratio the class it is per (R16 is x per dp/p); 0 for a value
    // taken as it stands (an electrostatic field, a correlation).
    int unitClass = 0;
    int perClass = 0;
    std::string text;    // the initial-beam table's row, as the console lists it
    // Initial beam: of which card of its type (0 the first of the line as
    // the engine runs it) the record holds the value; -1 none.
    int32_t card = -1;
  };
  // The next row of a table into *row; false at its end.
  using OutputRows = std::function<bool(OutputTable table, OutputRow* row)>;

  explicit InputDeck(const std::string& path);
  ~InputDeck() override;

  // The reader's tables become the rows of the carry-over.
  void SetOutputSource(GraphicDataReader* reader);
  // Rows from elsewhere (the carry-over's tests), in the units of the
  // header given, or without one in the units the deck ends with.
  void SetOutputRows(OutputRows rows) { outputRows = std::move(rows); }
  void SetOutputUnits(const units::HeaderUnits& header);

  // Runs the change operation of kind 0-3 once: 1 when it changed or
  // reported one thing (one line in *report), 0 when nothing is left.
  int32_t ApplyNextChange(int32_t kind, std::string* report);

  // The plot's element dialog: a new field for the element clicked.
  struct ElementChange {
    int32_t type = 0;        // its card's type: 4, 5, 18, 19 or 21 (0: no element)
    int32_t occurrence = 0;  // its place among the run's elements of this type and label (0 the first)
    float length = 0.0f;     // the run's values of it, as its record holds them (length 0: not compared)
    float field = 0.0f;
    float fourth = 0.0f;
    float newField = 0.0f;   // the field entered, in the run's units
    std::string label;
    // The run's units (its record header); null: the units the deck ends with.
    const units::HeaderUnits* runUnits = nullptr;
  };
  // The card of that element in the line as the engine runs it (the cards
  // of a repeat block once each pass), when its length is still the run's,
  // gets the new field, taken from the run's units to the units in force at
  // the card; a bend that carries an angle (after '13. 48.') the angle that
  // field gives. 1 when
  // the card was changed; 0 when no card is that element (*why empty) or
  // the card cannot take the field (*why says why: an electrostatic prism
  // holds no field, a card that is not read). The cursor stays on the card.
  int32_t ChangeElementValue(const ElementChange& change, std::string* why = nullptr);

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

  // The momentum on the beam card (a Zembra deck's design momentum '16. 11.'
  // when it has one), 0 when there is none; the momentum unit in force at
  // that card (a units card by its name, with or without a factor, or by
  // its factor) gives the momentum factor, GeV/c per unit. The cursor is 0
  // afterwards. With none, the message that says why (the string id).
  float FindMomentum();
  int32_t NoMomentumText() const { return noMomentumText; }
  float GetMomentumFactor() const { return momentumFactor; }
  void SetNewMomentum(float momentum) { newMomentum = momentum; }

  // The device commands (InputDeckDacs.cpp). The next card, from the
  // cursor to the end of the beam line, whose device the mask asks for: 1
  // found (its values out in the calibration files' units: the length in
  // metres, the half-aperture in millimetres, the field in kG; the cursor
  // past it), 0 none left, -1 a needed calibration file has no records
  // (*messageId: its message, 6004 or 6005). A bend that carries an angle
  // and an electrostatic quadrupole or prism have no device field.
  int32_t NextDacElement(int32_t mask, int32_t* type, float* length, float* field, float* aperture,
                         std::string* label, int32_t* messageId);
  // The card NextDacElement found last gets the field of the DAC value (out
  // in kG, written in the field unit at the card): 1, or 0 when no
  // calibration record belongs to it or the card cannot take the field
  // (*why then says so with the card); the card is unchanged.
  int32_t SetElementFromDac(int32_t type, float length, int32_t dac, float aperture, const std::string& label,
                            float* field, std::string* why = nullptr);
  // FOR022.DAT's quadrupole settings and widths into the quadrupole and
  // profile-monitor cards, each written in the units at its card (the
  // reports give the kG and millimetres of the data): 1 when the end of the
  // beam line was reached, 0
  // when the deck ended first or (DAC form, *messageId 6004) QUADS.CAL has
  // no records. Each card taken is listed in the two reports, one that
  // could not take its value on a line of its own with the reason. A card
  // whose setting lies beyond its record's full scale (DAC form), or whose
  // field no setting of its record gives (gauss form; the default record
  // where none belongs to it), is not changed and is listed in *notTaken (a
  // line each, CR LF ended).
  int32_t InsertFxyDacs(const ProfileMonitorData& data, std::string* quadReport, std::string* widthReport,
                        int32_t* messageId, std::string* notTaken = nullptr);
  int32_t InsertGaussFields(const ProfileMonitorData& data, std::string* quadReport, std::string* widthReport,
                            std::string* notTaken = nullptr);

  const std::string& GetPath() const { return path; }
  int32_t GetLineCount() const { return lineCount; }
  const std::string& GetLine(int32_t index) const { return lines[static_cast<size_t>(index)]; }
  // The line of the card the next scanning operation looks at first (the
  // line count when no card is left).
  int32_t GetCursor() const { return LineOfCard(static_cast<size_t>(cursor)); }

  // The cards as the operations see them (DeckCards.h).
  const std::vector<DeckCard>& GetCards() const { return cards; }

  // True after an operation refused the whole change (B-rho scaling of a
  // deck whose momentum cannot be scaled): nothing of it may be written.
  bool ChangeRefused() const { return refused; }

private:
  using ChangeOperation = int32_t (InputDeck::*)(std::string* report);
  // A new value for value index of a card, written in format.
  struct ValueChange {
    size_t index;
    float value;
    const char* format;
  };
  // How a card alone on its line, of exactly the shape an operation reads,
  // is rebuilt whole: each value of the shape in its format, then the label
  // word (labelWord, or the card's own when empty) and " ;". wholeType
  // writes the type code as a whole number (its vary digits go).
  struct Rebuild {
    std::vector<const char*> formats;
    bool wholeType = false;
    std::string labelWord;
    bool keepClosingWord = false;  // a label glued to its ';' stays so
  };
  bool NextRow(OutputTable table, OutputRow* row);
  // The units in force at card index (a fit sequence's card: at the basic
  // sequence's card of its type and label), and at the end of the basic
  // sequence (the units of the run's records).
  const units::DeckUnits& Units();
  const units::UnitSet& UnitsOfCard(size_t index);
  // The factor that takes a value of unitClass (per perClass) in the run's
  // units (run's header; null: the deck's end units) into the units at
  // card index; 1 for class 0, 0 when a unit is not known.
  double RunToCard(const units::HeaderUnits* run, int unitClass, int perClass, size_t index);
  // Why a value cannot be written for a unit the run names but nobody knows.
  std::string UnknownUnitText(const units::HeaderUnits* run, int unitClass, int perClass) const;
  // The carry-over's pairing: the next card of the line as the engine runs
  // it (ExpandedBasicLine) that the test takes, from *at on; false when
  // none is left. *first is false for a card met again in a repeat block.
  bool NextLineCard(const std::function<bool(const DeckCard&)>& takes, size_t* at, size_t* card, bool* first);
  // Ends the carry-over with a refusal: the report says why, and the card
  // where it stopped follows in the next report.
  int32_t StopCarryOver(std::string* report, const std::string& why, const std::string& card);
  int32_t InsertProfileData(const ProfileMonitorData& data, bool dacForm, std::string* quadReport,
                            std::string* widthReport, int32_t* messageId, std::string* notTaken);
  int BeamValueIndex(const std::string& name) const;
  // Whether card is alone on its line, closed there, holding exactly
  // shapeValues values, one label at most and no comment inside.
  bool IsPlainCard(const DeckCard& card, size_t shapeValues) const;
  // Puts the changes into card index: the card rebuilt whole when it is
  // plain, else each changed value put in its own place, everything else of
  // the card and its lines kept. False, the deck unchanged and the reason
  // with the card in *report, for a card that is not read or a line that
  // would grow past kSignificantColumns.
  bool ChangeCard(size_t index, const std::vector<ValueChange>& changes, const Rebuild& rebuild,
                  std::string* report);
  // Reads the cards of card index's lines again after a change.
  void RescanAround(size_t index);
  // The line of card index (the line count past the last card).
  int32_t LineOfCard(size_t index) const;
  // The text of card index as it now stands, and as the file held it.
  std::string TextOfCard(size_t index) const;
  std::string TextAsRead(size_t index);
  bool IsBeamCard(const DeckCard& card) const;
  // The first special-parameter card of the basic sequence with the code
  // and a value, or null.
  const DeckCard* SpecialCard(float code) const;
  // Establishes the ratio of the B-rho scaling: false when the deck has no
  // beam card whose momentum can be scaled (*report says why).
  bool StartScaling(std::string* report);

  std::string path;
  std::unique_ptr<units::DeckUnits> deckUnits;
  std::unique_ptr<units::HeaderUnits> outputUnits;  // the rows' units; null: the deck's end units
  std::vector<std::string> lines;
  std::vector<std::string> readLines;  // as the file held them
  std::vector<DeckCard> readCards;     // theirs, read when first asked for
  int32_t lineCount = 0;
  std::vector<DeckCard> cards;
  bool zembra = false;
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
  int32_t electrostaticPrisms = 0;  // after '16. 94.' bends are electrostatic prisms
  // Get DACs: the half-aperture of '16. 5.' in metres (until one is given,
  // 10 in the vertical unit at the element).
  double halfApertureSi = 0.0;
  bool halfApertureGiven = false;
  std::unique_ptr<CalibrationTable> quadCalibration;
  std::unique_ptr<CalibrationTable> bendCalibration;
  int32_t quadRecordCount = 0;
  int32_t bendRecordCount = 0;
  float bendFieldIndex = 0.0f;
  float oldMomentum = 0.0f;
  float newMomentum = 0.0f;
  float scaleRatio = 1.0f;
  float momentumFactor = 1.0f;
  // B-rho scaling: the ratio known, nothing left (the summary given), and
  // the number of cards that keep their old field.
  bool scalingStarted = false;
  bool scalingEnded = false;
  int32_t notScaled = 0;
  // An accelerating element was passed: the magnets behind it (their labels
  // for the fit sequences' cards) keep their fields.
  bool momentumChanged = false;
  std::set<std::string> labelsBehind;
  // Why FindMomentum found none (a string id).
  int32_t noMomentumText = 0;
  // Carry-over: the line as the engine runs it, the place of the next row's
  // card in it, and the cards already changed (a repeat block's cards take
  // the rows of its first pass); the pairing ended (on a refusal, with the
  // card where it stopped still to report); the lengths changed.
  std::vector<size_t> line;
  bool lineExpanded = false;
  size_t lineAt = 0;
  std::vector<bool> paired;
  bool pairingEnded = false;
  std::string pairingStopCard;
  bool lengthReported = false;
  // Initial beam: each value's card (its place among the cards of its type)
  // and unit classes.
  int32_t beamCards[kBeamValues] = {};
  int beamClass[kBeamValues] = {};
  int beamPer[kBeamValues] = {};
  bool beamRowsSeen = false;
  // The card NextDacElement found last.
  size_t lastDacCard = 0;
  bool hasDacCard = false;
  bool refused = false;
};
