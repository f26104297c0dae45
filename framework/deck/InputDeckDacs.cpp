// The deck operations of the device commands: the next card whose device
// is read, its rebuild from a DAC value, and the insertion of FOR022.DAT's
// quadrupole settings and profile-monitor widths.
#include <cmath>
#include <string>
#include <vector>

#include "DeckLineText.h"
#include "InputDeck.h"
#include "NumberScanner.h"
#include "ProfileMonitorData.h"
#include "ResFormat.h"
#include "StringTable.h"
#include "Units.h"

namespace {

constexpr int32_t kQuadsCalName = 6101;
constexpr int32_t kBendsCalName = 6102;
constexpr int32_t kQuadsMissingText = 6004;
constexpr int32_t kBendsMissingText = 6005;
constexpr int32_t kNoLabel = 6256;
constexpr int32_t kApertureFormat = 6088;
constexpr int32_t kFieldIndexFormat = 6089;
constexpr int32_t kIndexFormat = 16087;
constexpr int32_t kQuadReportFormat = 6310;
constexpr int32_t kWidthReportFormat = 6311;
constexpr int32_t kNotTakenFormat = 6373;
constexpr int32_t kFieldNotTakenFormat = 6390;
constexpr int32_t kElectrostaticNotTaken = 6392;
constexpr int32_t kMaxQuads = 30;
const char kLineEnd[] = "\r\n";
// FOR022.DAT's widths are millimetres (the DAC form's tenths of them),
// its fields gauss.
const char kWidthUnit[] = "MM";
const char kGaussUnit[] = "G";

// The name between a label word's delimiters, as the devices and the
// calibration records are asked for it.
std::string LabelName(const std::string& word) {
  if (word.size() < 2) return std::string();
  return word.back() == word[0] ? word.substr(1, word.size() - 2) : word.substr(1);
}

// A field in the calibration files' kG as the card's unit gives it.
float CardField(const units::UnitSet& at, float kiloGauss) {
  return static_cast<float>(static_cast<double>(kiloGauss) / at.FactorTo(units::kField, units::kCalibrationField));
}

// A width of FOR022.DAT (millimetres) in the unit of its plane at the card.
float CardWidth(const units::UnitSet& at, int plane, float millimetres) {
  return static_cast<float>(static_cast<double>(millimetres) / at.FactorTo(plane, kWidthUnit));
}

// First record of the table that belongs to the element, or -1.
int32_t MatchingRecord(const CalibrationTable& table, const std::string& label, float length, float aperture) {
  for (int32_t i = 0; i < table.RecordCount(); ++i)
    if (table.MatchesRecord(i, label, length, aperture)) return i;
  return -1;
}

// A card that took an entry but could not be changed (ChangeCard's reason)
// stands on a line of its own in the report; the entries after it begin a
// new line, counted afresh.
void NoteUnchangedCard(std::string* report, int32_t* listed, const std::string& why) {
  if (!report->empty() && report->compare(report->size() - 2, 2, kLineEnd) != 0) *report += kLineEnd;
  *report += why + kLineEnd;
  *listed = 0;
}

}  // namespace

int32_t InputDeck::NextDacElement(int32_t mask, int32_t* type, float* length, float* field, float* aperture,
                                  std::string* label, int32_t* messageId) {
  if (messageId) *messageId = 0;
  if (firstDacElement == 1) {
    quadCalibration = std::make_unique<CalibrationTable>(ResText(kQuadsCalName));
    bendCalibration = std::make_unique<CalibrationTable>(ResText(kBendsCalName));
    quadRecordCount = quadCalibration->RecordCount();
    bendRecordCount = bendCalibration->RecordCount();
    if (quadRecordCount == 0 && (mask & 7) != 0) {
      if (messageId) *messageId = kQuadsMissingText;
      return -1;
    }
    if (bendRecordCount == 0 && (mask & 24) != 0) {
      if (messageId) *messageId = kBendsMissingText;
      return -1;
    }
    firstDacElement = 0;
  }

  // The beam line is the basic sequence: its SENTINEL ends the search.
  for (; static_cast<size_t>(cursor) < cards.size(); ++cursor) {
    const size_t index = static_cast<size_t>(cursor);
    const DeckCard& card = cards[index];
    if (card.section != 0) return 0;
    const int32_t t = card.type;
    *type = t;
    if (!card.readable) continue;
    const units::UnitSet& at = UnitsOfCard(index);
    // The calibration files' units: the half-aperture of '16. 5.' given in
    // the vertical unit of its card, 10 of the element's without one.
    const double apertureSi = halfApertureGiven ? halfApertureSi : at.ToSi(units::kY, 10.0);
    double apertureMetres = 0.0;
    if ((t == 5 && (mask & 1) && electrostaticQuads == 0) || (t == 18 && (mask & 2))) {
      if (!card.HasValue(2)) continue;
      apertureMetres = at.ToSi(units::kX, card.numbers[2]);
    } else if (t == 4 && (mask & 8) && bendAngleMode == 0 && electrostaticPrisms == 0) {
      if (!card.HasValue(2)) continue;
      bendFieldIndex = card.numbers[2];
      apertureMetres = apertureSi;
    } else if ((t == 19 && (mask & 4)) || (t == 21 && (mask & 16))) {
      if (!card.HasValue(1)) continue;
      apertureMetres = apertureSi;
    } else {
      if ((t == 13 || t == 16) && card.HasValue(0)) {
        const float code = card.numbers[0];
        if (t == 13 && code == 47.0f) bendAngleMode = 0;
        if (t == 13 && code == 48.0f) bendAngleMode = 1;
        // Electrostatic quadrupoles and prisms have no magnet's supply.
        if (t == 16 && code == 96.0f) electrostaticQuads = 1;
        if (t == 16 && code == 95.0f) electrostaticQuads = 0;
        if (t == 16 && code == 94.0f) electrostaticPrisms = 1;
        if (t == 16 && code == 93.0f) electrostaticPrisms = 0;
        if (t == 16 && code == 5.0f && card.HasValue(1)) {
          halfApertureSi = at.ToSi(units::kY, card.numbers[1]);
          halfApertureGiven = true;
        }
      }
      continue;
    }
    // A label such as '/*Q9/' keeps the card from the devices.
    const std::string word = card.LabelWord();
    if (word.size() >= 2 && word[1] == '*') continue;
    *label = word.empty() ? std::string(ResText(kNoLabel)) : LabelName(word);
    *length = units::CalibrationLength(at.ToSi(units::kLength, card.numbers[0]));
    *aperture = units::CalibrationAperture(apertureMetres);
    *field = static_cast<float>(at.FactorTo(units::kField, units::kCalibrationField) * card.numbers[1]);
    lastDacCard = index;
    hasDacCard = true;
    ++cursor;
    return 1;
  }
  return 0;
}

int32_t InputDeck::SetElementFromDac(int32_t type, float length, int32_t dac, float aperture,
                                     const std::string& label, float* field, std::string* why) {
  if (why) why->clear();
  const bool quad = type == 5 || type == 18 || type == 19;
  const CalibrationTable* table = quad ? quadCalibration.get() : bendCalibration.get();
  if (!table || !hasDacCard || lastDacCard >= cards.size()) return 0;
  const int32_t record = MatchingRecord(*table, label, length, aperture);
  float newField = 0.0f;
  if (record < 0 || !table->DacToField(dac, record, &newField)) return 0;

  // Rebuilt whole, the type is written as a whole number (the vary digits
  // go) and an unlabelled card gets the name the devices were asked for.
  const DeckCard& card = cards[lastDacCard];
  // The calibration's kG in the field unit the card is read in.
  const float cardField = CardField(UnitsOfCard(lastDacCard), newField);
  Rebuild rebuild;
  rebuild.wholeType = true;
  rebuild.formats = {ResText(6090), ResText(6090)};
  if (type == 5 || type == 18) rebuild.formats.push_back(ResText(kApertureFormat));
  if (type == 4) rebuild.formats.push_back(ResText(kFieldIndexFormat));
  if (card.LabelWord().empty()) rebuild.labelWord = "/" + label + "/";
  if (!ChangeCard(lastDacCard, {{1, cardField, ResText(6090)}}, rebuild, why)) return 0;
  *field = newField;
  return 1;
}

int32_t InputDeck::InsertProfileData(const ProfileMonitorData& data, bool dacForm, std::string* quadReport,
                                     std::string* widthReport, int32_t* messageId, std::string* notTaken) {
  if (messageId) *messageId = 0;
  // Both forms: a field is taken only where a supply of its magnet gives
  // it, the DAC form's settings only through a record.
  quadCalibration = std::make_unique<CalibrationTable>(ResText(kQuadsCalName));
  quadRecordCount = quadCalibration->RecordCount();
  if (dacForm && quadRecordCount == 0) {
    if (messageId) *messageId = kQuadsMissingText;
    return 0;
  }
  const int32_t widthLimit = dacForm ? 25 : 30;
  int32_t quads = 0, horizontal = 0, vertical = 0;
  int32_t quadsListed = 0, widthsListed = 0;  // entries in the reports, for their line ends
  // The n-th labelled quadrupole and profile monitor of the basic sequence
  // takes the n-th entry, in whatever shape its card is written.
  for (; static_cast<size_t>(cursor) < cards.size(); ++cursor) {
    const size_t index = static_cast<size_t>(cursor);
    const DeckCard& card = cards[index];
    if (card.section != 0) return 1;
    const int32_t t = card.type;
    if (t == 16 && card.readable && card.HasValue(0)) {
      // An electrostatic quadrupole's card holds no magnet's field.
      if (card.numbers[0] == 96.0f) electrostaticQuads = 1;
      if (card.numbers[0] == 95.0f) electrostaticQuads = 0;
    }
    if (!card.readable || card.LabelWord().empty()) continue;
    const std::string label = LabelName(card.LabelWord());

    const units::UnitSet& at = UnitsOfCard(index);
    if (t == 5 && quads < kMaxQuads) {
      if (!card.HasValue(2)) continue;
      // The calibration files' units: length in metres, aperture in mm.
      const float length = units::CalibrationLength(at.ToSi(units::kLength, card.numbers[0]));
      const float aperture = units::CalibrationAperture(at.ToSi(units::kX, card.numbers[2]));
      float newField = 0.0f;
      bool convert = false;
      if (dacForm) {
        const int32_t record = MatchingRecord(*quadCalibration, label, length, aperture);
        if (record < 0) continue;  // takes no entry: the next matching card does
        const size_t entry = static_cast<size_t>(quads++);
        int32_t dac = 0;
        deck::Conversion why = deck::Conversion::Done;
        convert = data.quads.defined[entry] && numbers::ToInt32(data.quads.value[entry], &dac) &&
                  quadCalibration->DacToField(dac, record, &newField, &why);
        // A setting no supply of the record can have is said, as Get DACs
        // says it; the card keeps its field.
        if (!convert && why == deck::Conversion::OutsideRange && notTaken) {
          const long largest = quadCalibration->LargestDac(record);
          *notTaken += FormatResText(kNotTakenFormat, label.c_str(), static_cast<long>(dac), -largest, largest);
          *notTaken += kLineEnd;
        }
      } else {
        const size_t entry = static_cast<size_t>(quads++);
        convert = data.quads.defined[entry];
        newField = static_cast<float>(data.quads.value[entry] * units::Factor(units::kField, kGaussUnit,
                                                                               units::kCalibrationField));
        convert = convert && std::isfinite(newField);
        // The reach of the magnet's record (of the default record, which
        // only turns gauss into kG, where none belongs to it).
        const int32_t record = MatchingRecord(*quadCalibration, label, length, aperture);
        const CalibrationTable::Record* matched = record >= 0 ? quadCalibration->GetRecord(record) : nullptr;
        const deck::CalibrationRecord curve =
            matched ? static_cast<const deck::CalibrationRecord&>(*matched) : deck::DefaultCalibrationRecord();
        float lowest = 0.0f, highest = 0.0f;
        deck::FieldReach(curve, &lowest, &highest);
        if (convert && !(newField >= lowest && newField <= highest)) {
          convert = false;
          if (notTaken) {
            *notTaken += FormatResText(kFieldNotTakenFormat, label.c_str(), static_cast<double>(newField),
                                       static_cast<double>(lowest), static_cast<double>(highest));
            *notTaken += kLineEnd;
          }
        }
      }
      if (convert && electrostaticQuads != 0) {
        // Its entry is taken, its card keeps the electric field.
        convert = false;
        if (notTaken) *notTaken += FormatResText(kElectrostaticNotTaken, label.c_str()) + kLineEnd;
      }
      if (!convert) continue;  // no value for this card: it stays as it is
      Rebuild rebuild;
      rebuild.formats = {ResText(6090), ResText(6090), ResText(kApertureFormat)};
      std::string why;
      if (!ChangeCard(index, {{1, CardField(at, newField), ResText(6090)}}, rebuild, &why)) {
        NoteUnchangedCard(quadReport, &quadsListed, why);
        continue;
      }
      *quadReport += FormatResText(kQuadReportFormat, label.c_str(), static_cast<double>(newField));
      if (++quadsListed % 4 == 0) *quadReport += kLineEnd;
    } else if (t == 10 || t == -10) {
      if (!card.HasValue(3)) continue;
      int32_t i = 0, j = 0;
      if (!numbers::ToInt32(card.numbers[0], &i) || !numbers::ToInt32(card.numbers[1], &j)) continue;
      const ProfileMonitorData::List* list = nullptr;
      size_t entry = 0;
      if (i == 1 && j == 1 && horizontal < widthLimit) {
        list = &data.horizontal;
        entry = static_cast<size_t>(horizontal++);
      } else if (i == 3 && j == 3 && vertical < widthLimit) {
        list = &data.vertical;
        entry = static_cast<size_t>(vertical++);
      } else {
        continue;
      }
      if (!list->defined[entry]) continue;
      const float width = static_cast<float>(list->value[entry]);
      float value = 0.0f;
      float tolerance = card.numbers[3];
      if (dacForm) {
        value = width / 10.0f;
        if (value < 0.01f) tolerance = 1000.0f;
      } else {
        if (width < 1e-5f) tolerance = 999.9f;
        value = std::fabs(width);
      }
      if (!std::isfinite(value)) continue;
      Rebuild rebuild;
      rebuild.formats = {ResText(kIndexFormat), ResText(kIndexFormat), ResText(6090), ResText(6090)};
      // The constraint's value is in the unit of its plane at the card.
      std::vector<ValueChange> changes = {{2, CardWidth(at, i == 1 ? units::kX : units::kY, value), ResText(6090)}};
      if (tolerance != card.numbers[3]) changes.push_back({3, tolerance, ResText(6090)});
      std::string why;
      if (!ChangeCard(index, changes, rebuild, &why)) {
        NoteUnchangedCard(widthReport, &widthsListed, why);
        continue;
      }
      *widthReport += FormatResText(kWidthReportFormat, label.c_str(), static_cast<double>(value));
      if (++widthsListed % 5 == 0) *widthReport += kLineEnd;
    }
  }
  // The beam line ends at its SENTINEL; a deck without one ends first.
  return BasicSentinelLine(lines) >= 0 ? 1 : 0;
}

int32_t InputDeck::InsertFxyDacs(const ProfileMonitorData& data, std::string* quadReport, std::string* widthReport,
                                 int32_t* messageId, std::string* notTaken) {
  return InsertProfileData(data, true, quadReport, widthReport, messageId, notTaken);
}

int32_t InputDeck::InsertGaussFields(const ProfileMonitorData& data, std::string* quadReport,
                                     std::string* widthReport, std::string* notTaken) {
  return InsertProfileData(data, false, quadReport, widthReport, nullptr, notTaken);
}
