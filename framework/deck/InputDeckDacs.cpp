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

namespace {

constexpr int32_t kQuadsCalName = 6101;
constexpr int32_t kBendsCalName = 6102;
constexpr int32_t kQuadsMissingText = 6004;
constexpr int32_t kBendsMissingText = 6005;
constexpr int32_t kThreeNumbers = 6075;
constexpr int32_t kMagnetCard = 6076;
constexpr int32_t kShortMagnetCard = 6084;
constexpr int32_t kConstraintCard = 16076;
constexpr int32_t kNoLabel = 6256;
constexpr int32_t kApertureFormat = 6088;
constexpr int32_t kFieldIndexFormat = 6089;
constexpr int32_t kIndexFormat = 16087;
constexpr int32_t kQuadReportFormat = 6310;
constexpr int32_t kWidthReportFormat = 6311;
constexpr int32_t kMaxQuads = 30;
const char kLineEnd[] = "\r\n";

bool EndsBeamLine(const std::string& line) { return line.find("SEN") != std::string::npos; }

// First record of the table that belongs to the element, or -1.
int32_t MatchingRecord(const CalibrationTable& table, const std::string& label, float length, float aperture) {
  for (int32_t i = 0; i < table.RecordCount(); ++i)
    if (table.MatchesRecord(i, label, length, aperture)) return i;
  return -1;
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

  std::vector<ScannedField> f;
  for (; cursor < lineCount; ++cursor) {
    const std::string& line = lines[static_cast<size_t>(cursor)];
    if (EndsBeamLine(line)) return 0;
    const int32_t t = CardType(line);
    *type = t;
    ScannedField tokenField;
    if ((t == 5 && (mask & 1)) || (t == 18 && (mask & 2))) {
      if (ReadLine(cursor, kMagnetCard, &f) < 5) continue;
      *aperture = static_cast<float>(f[3].value);
      tokenField = f[4];
    } else if (t == 4 && (mask & 8) && bendAngleMode == 0) {
      if (ReadLine(cursor, kMagnetCard, &f) < 5) continue;
      bendFieldIndex = static_cast<float>(f[3].value);
      *aperture = halfAperture;
      tokenField = f[4];
    } else if ((t == 19 && (mask & 4)) || (t == 21 && (mask & 16))) {
      if (ReadLine(cursor, kShortMagnetCard, &f) < 4) continue;
      *aperture = halfAperture;
      tokenField = f[3];
    } else {
      if ((t == 13 || t == 16) && ReadLine(cursor, kThreeNumbers, &f) >= 2) {
        if (t == 13 && f[1].value == 47.0) bendAngleMode = 0;
        if (t == 13 && f[1].value == 48.0) bendAngleMode = 1;
        if (t == 16 && f[1].value == 5.0 && f.size() >= 3) halfAperture = static_cast<float>(f[2].value);
      }
      continue;
    }
    // A label such as '/*Q9/' keeps the card from the devices.
    const std::string& token = tokenField.text;
    if (token.size() >= 2 && token[0] != ';' && token[1] == '*') continue;
    *label = token[0] == ';' ? std::string(ResText(kNoLabel)) : LabelName(LabelWord(line, tokenField));
    *length = static_cast<float>(f[1].value);
    *field = static_cast<float>(f[2].value);
    ++cursor;
    return 1;
  }
  return 0;
}

int32_t InputDeck::SetElementFromDac(int32_t type, float length, int32_t dac, float aperture,
                                     const std::string& label, float* field) {
  const bool quad = type == 5 || type == 18 || type == 19;
  const CalibrationTable* table = quad ? quadCalibration.get() : bendCalibration.get();
  if (!table || cursor < 1) return 0;
  const int32_t record = MatchingRecord(*table, label, length, aperture);
  float newField = 0.0f;
  if (record < 0 || !table->DacToField(dac, record, &newField)) return 0;

  std::string text;
  StartDeckLine(text, static_cast<float>(type));  // the vary digits go
  AppendDeckValue(text, length);
  AppendDeckValue(text, newField);
  if (type == 5 || type == 18) AppendDeckValueFormat(text, ResText(kApertureFormat), aperture);
  if (type == 4) AppendDeckValueFormat(text, ResText(kFieldIndexFormat), bendFieldIndex);
  // The card keeps its label as it stands ("'Q1'", "/M B/"): the name
  // passed in is the one read from it.
  std::vector<ScannedField> f;
  const bool shortCard = type == 19 || type == 21;
  const size_t at = shortCard ? 3 : 4;
  if (ReadLine(cursor - 1, shortCard ? kShortMagnetCard : kMagnetCard, &f) > static_cast<int>(at) &&
      f[at].text[0] != ';' && LabelName(LabelWord(lines[static_cast<size_t>(cursor - 1)], f[at])) == label)
    EndDeckLineWithWord(text, LabelWord(lines[static_cast<size_t>(cursor - 1)], f[at]));
  else
    EndDeckLine(text, label);
  if (!ReplaceLine(cursor - 1, text, nullptr)) return 0;
  *field = newField;
  return 1;
}

int32_t InputDeck::InsertProfileData(const ProfileMonitorData& data, bool dacForm, std::string* quadReport,
                                     std::string* widthReport, int32_t* messageId) {
  if (messageId) *messageId = 0;
  if (dacForm) {
    quadCalibration = std::make_unique<CalibrationTable>(ResText(kQuadsCalName));
    quadRecordCount = quadCalibration->RecordCount();
    if (quadRecordCount == 0) {
      if (messageId) *messageId = kQuadsMissingText;
      return 0;
    }
  }
  const int32_t widthLimit = dacForm ? 25 : 30;
  int32_t quads = 0, horizontal = 0, vertical = 0;
  int32_t quadsListed = 0, widthsListed = 0;  // entries in the reports, for their line ends
  std::vector<ScannedField> f;
  for (; cursor < lineCount; ++cursor) {
    const std::string& line = lines[static_cast<size_t>(cursor)];
    if (EndsBeamLine(line)) return 1;
    const int32_t t = CardType(line);

    if (t == 5 && quads < kMaxQuads) {
      if (ReadLine(cursor, kMagnetCard, &f) < 6) continue;
      const std::string word = LabelWord(line, f[4]);
      const std::string label = LabelName(word);
      const float length = static_cast<float>(f[1].value);
      const float aperture = static_cast<float>(f[3].value);
      float newField = 0.0f;
      bool convert = false;
      if (dacForm) {
        const int32_t record = MatchingRecord(*quadCalibration, label, length, aperture);
        if (record < 0) continue;  // takes no entry: the next matching card does
        const size_t entry = static_cast<size_t>(quads++);
        int32_t dac = 0;
        convert = data.quads.defined[entry] && numbers::ToInt32(data.quads.value[entry], &dac) &&
                  quadCalibration->DacToField(dac, record, &newField);
      } else {
        const size_t entry = static_cast<size_t>(quads++);
        convert = data.quads.defined[entry];
        newField = static_cast<float>(data.quads.value[entry] / 1000.0);
        convert = convert && std::isfinite(newField);
      }
      if (!convert) continue;  // no value for this card: it stays as it is
      std::string text;
      StartCard(text, f[0]);
      AppendDeckValue(text, length);
      AppendDeckValue(text, newField);
      AppendDeckValueFormat(text, ResText(kApertureFormat), aperture);
      EndDeckLineWithWord(text, word);
      if (!ReplaceLine(cursor, text, nullptr)) continue;
      *quadReport += FormatResText(kQuadReportFormat, label.c_str(), static_cast<double>(newField));
      if (++quadsListed % 4 == 0) *quadReport += kLineEnd;
    } else if (t == 10 || t == -10) {
      if (ReadLine(cursor, kConstraintCard, &f) < 7) continue;
      int32_t i = 0, j = 0;
      if (!numbers::ToInt32(f[1].value, &i) || !numbers::ToInt32(f[2].value, &j)) continue;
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
      float tolerance = static_cast<float>(f[4].value);
      if (dacForm) {
        value = width / 10.0f;
        if (value < 0.01f) tolerance = 1000.0f;
      } else {
        if (width < 1e-5f) tolerance = 999.9f;
        value = std::fabs(width);
      }
      if (!std::isfinite(value)) continue;
      const std::string word = LabelWord(line, f[5]);
      const std::string label = LabelName(word);
      std::string text;
      StartCard(text, f[0]);
      AppendDeckValueFormat(text, ResText(kIndexFormat), static_cast<float>(f[1].value));
      AppendDeckValueFormat(text, ResText(kIndexFormat), static_cast<float>(f[2].value));
      AppendDeckValue(text, value);
      AppendDeckValue(text, tolerance);
      EndDeckLineWithWord(text, word);
      if (!ReplaceLine(cursor, text, nullptr)) continue;
      *widthReport += FormatResText(kWidthReportFormat, label.c_str(), static_cast<double>(value));
      if (++widthsListed % 5 == 0) *widthReport += kLineEnd;
    }
  }
  return 0;
}

int32_t InputDeck::InsertFxyDacs(const ProfileMonitorData& data, std::string* quadReport, std::string* widthReport,
                                 int32_t* messageId) {
  return InsertProfileData(data, true, quadReport, widthReport, messageId);
}

int32_t InputDeck::InsertGaussFields(const ProfileMonitorData& data, std::string* quadReport,
                                     std::string* widthReport) {
  return InsertProfileData(data, false, quadReport, widthReport, nullptr);
}
