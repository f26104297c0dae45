// The device commands: DAC values read into the deck (Get DACs), FOR022.DAT's
// quadrupole settings and profile-monitor widths into the deck (FxyDac,
// FxyGauss), each followed, once the user confirmed the update, by a graphic
// run; and the values of a DAC table sent to the power supplies.
#include <windows.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CalibrationTable.h"
#include "ConsoleDialogue.h"
#include "ConsoleWindow.h"
#include "DacTypeDialog.h"
#include "DacWire.h"
#include "DeckChangeDialogue.h"
#include "DeviceAccess.h"
#include "FieldScanner.h"
#include "FrameworkWindow.h"
#include "GraphicDataReader.h"
#include "InputDeck.h"
#include "LoadResText.h"
#include "MessagePump.h"
#include "NumberScanner.h"
#include "ProfileMonitorData.h"
#include "ResFormat.h"
#include "StringTable.h"
#include "res/DeviceIds.h"

namespace {

constexpr int32_t kGetDacsTitle = 6034;
constexpr int32_t kFxyDacTitle = 16034;
constexpr int32_t kFxyGaussTitle = 16035;
constexpr int32_t kFor022Name = 16023;
constexpr int32_t kNotInCalibration = 6053;
constexpr int32_t kNotInDeviceList = 6054;
constexpr int32_t kDacTaken = 6055;
constexpr int32_t kValueSet = 6056;
constexpr int32_t kValueNotSet = 6057;
constexpr int32_t kTransferredHead = 6312;
constexpr int32_t kQuadsFile = 6101;
constexpr int32_t kBendsFile = 6102;
constexpr int32_t kOutsideCalibration = 6360;
constexpr int32_t kSetToOther = 6361;
constexpr int32_t kCardsDisagree = 6362;
constexpr int32_t kCardWithoutSetting = 6363;
constexpr int32_t kNoLabel = 6364;
constexpr int32_t kFieldWithoutSetting = 17318;
// A device whose value was not read keeps its card, as an unknown one does.
constexpr int32_t kNotRead = 6374;
constexpr int32_t kSetWithoutValue = 6375;

// A key typed into the console while it is written (and messages are
// served meanwhile) stays out of its lines.
class HeldTyping {
public:
  explicit HeldTyping(ConsoleWindow* console) : console(console) { console->HoldTyping(true); }
  ~HeldTyping() { console->HoldTyping(false); }
  HeldTyping(const HeldTyping&) = delete;
  HeldTyping& operator=(const HeldTyping&) = delete;

private:
  ConsoleWindow* console;
};

// The console's line for one value sent to a supply.
std::string SetLine(const char* name, int32_t value, const dacwire::DeviceResult& result) {
  switch (result.outcome) {
    case dacwire::Outcome::Done: return FormatResText(kValueSet, name, static_cast<long>(value));
    case dacwire::Outcome::OtherValue:
      return FormatResText(kSetToOther, name, static_cast<long>(result.value), static_cast<long>(value));
    case dacwire::Outcome::SetWithoutValue: return FormatResText(kSetWithoutValue, name, static_cast<long>(value));
    default: return FormatResText(kValueNotSet, name) + dacwire::NotDoneReason(result);
  }
}

// What was read of one device: once per command, for every card of its label.
struct Reading {
  bool read = false;
  int32_t value = 0;
  dacwire::DeviceResult why;
};

// The first record of the table that belongs to the card, or -1.
int32_t RecordFor(const CalibrationTable& table, const std::string& label, float length, float aperture) {
  for (int32_t i = 0; i < table.RecordCount(); ++i)
    if (table.MatchesRecord(i, label, length, aperture)) return i;
  return -1;
}

// The rows of a DAC table that name one device: magnets in series, the
// halves of a split quadrupole.
struct DeviceRows {
  std::string name;
  std::vector<int32_t> values;  // of the rows that hold a setting
  size_t rows = 0;
  bool invalid = false;  // a row shows the invalid marker: no setting gives its field
};

// The table's invalid marker in a row's setting column (its last word).
bool ShowsInvalidSetting(const std::string& row) {
  const size_t end = row.find_last_not_of(" \t");
  if (end == std::string::npos || row[end] != '*') return false;
  const size_t blank = row.find_last_of(" \t", end);
  const size_t first = blank == std::string::npos ? 0 : blank + 1;
  return row.find_first_not_of('*', first) > end;
}

std::vector<DeviceRows> RowsByDevice(const std::vector<std::string>& rows) {
  std::vector<DeviceRows> devices;
  for (const std::string& row : rows) {
    const std::string label = dacwire::TableRowLabel(row);
    if (label.empty()) continue;  // no device to name
    DeviceRows* device = nullptr;
    for (DeviceRows& d : devices)
      if (dacwire::DeviceKey(d.name) == dacwire::DeviceKey(label)) device = &d;
    if (!device) {
      devices.push_back(DeviceRows{label, {}, 0});
      device = &devices.back();
    }
    ++device->rows;
    std::string name;
    int32_t value = 0;
    if (dacwire::ReadTableRow(row, &name, &value)) device->values.push_back(value);
    else if (ShowsInvalidSetting(row)) device->invalid = true;
  }
  return devices;
}

}  // namespace

// Ask, write, and after a confirmed update a graphic run; the console and
// the deck are deleted before the run.
static void AskWriteAndRun(FrameworkWindow& main, ConsoleWindow* console, InputDeck* deck,
                           DeckChangeSession& session) {
  ConsoleDialogue answers(console);
  const bool confirmed = AskAndWrite(*deck, answers, main.separator);
  delete console;
  delete deck;
  session.Release();
  if (!confirmed) return;
  main.secondOrderFlag = 0;
  main.RunGraphicWithoutListing();
}

void FrameworkWindow::SetDacsFromTable(const std::vector<std::string>& rows, int32_t kind, ConsoleWindow* console) {
  if (kind != kTableQuadDacs && kind != kTableBendDacs) return;
  console->Focus();
  DeviceAccess access(*this);
  std::unique_ptr<HeldTyping> held = std::make_unique<HeldTyping>(console);
  if (!access.Open(DeviceAccess::Use::Set, console)) return;
  // One supply per label: its cards' settings are sent once, and only when
  // they agree.
  for (const DeviceRows& device : RowsByDevice(rows)) {
    // After a quit no supply is set: the console that would list it goes
    // with the program.
    if (QuitRequested()) break;
    const char* name = device.name.c_str();
    if (device.values.size() < device.rows) {
      // A lone row without a calibration record ("not available") is passed
      // over; one whose field no setting gives is said not to be set.
      if (device.rows > 1) console->AppendWrapped(FormatResText(kCardWithoutSetting, name).c_str());
      else if (device.invalid) console->AppendWrapped(FormatResText(kFieldWithoutSetting, name).c_str());
      continue;
    }
    const int32_t value = device.values.front();
    bool agree = true;
    for (int32_t other : device.values) {
      if (other == value) continue;
      console->AppendWrapped(
          FormatResText(kCardsDisagree, name, static_cast<long>(value), static_cast<long>(other)).c_str());
      agree = false;
      break;
    }
    if (!agree) continue;
    dacwire::DeviceResult result;
    access.Set(name, value, &result);
    console->AppendWrapped(SetLine(name, value, result).c_str());
  }
  held.reset();  // the key that ends the command
  console->WaitForAnswer();
  access.Close();
}

void FrameworkWindow::GetDacs() {
  int32_t mask = 0;
  {
    DacTypeDialog dialog(IDD_DAC_TYPES, this, 1);
    mask = dialog.GetMask();
  }
  if (mask == 0) return;
  DeckChangeSession session;
  if (!session.Holds()) {
    ShowResMessage(6385);
    return;
  }
  SleepPumping(100);
  DeviceAccess access(*this);
  if (!access.Open(DeviceAccess::Use::Get)) return;

  const std::string title = LoadResText(kGetDacsTitle, 0);
  ConsoleWindow* console = new ConsoleWindow(SW_SHOWNORMAL, title.c_str(), 100, 5, 300, 440);
  console->DisableClose();
  std::unique_ptr<HeldTyping> held = std::make_unique<HeldTyping>(console);
  InputDeck* deck = new InputDeck(for001Path);
  // The records the deck converts with, for the range each covers.
  const CalibrationTable quads(ResText(kQuadsFile)), bends(ResText(kBendsFile));

  std::map<std::string, Reading> readings;  // by device
  int32_t type = 0, message = 0, found = 0;
  float length = 0.0f, field = 0.0f, aperture = 0.0f;
  std::string label;
  while (!QuitRequested() &&
         (found = deck->NextDacElement(mask, &type, &length, &field, &aperture, &label, &message)) == 1) {
    if (label.find_first_not_of(' ') == std::string::npos) {
      console->AppendWrapped(ResText(kNoLabel));
      continue;
    }
    // Each device is read once: every card of its label gets that one
    // value, and no later card can take a late answer to an earlier request.
    auto known = readings.find(dacwire::DeviceKey(label));
    if (known == readings.end()) {
      Reading reading;
      reading.read = access.Get(label.c_str(), &reading.value, &reading.why);
      known = readings.emplace(dacwire::DeviceKey(label), reading).first;
    }
    const Reading& reading = known->second;
    const int32_t value = reading.value;
    const CalibrationTable& table = type == 4 || type == 21 ? bends : quads;
    const int32_t record = RecordFor(table, label, length, aperture);
    if (!reading.read) {
      console->AppendWrapped((FormatResText(kNotRead, label.c_str()) + dacwire::NotDoneReason(reading.why)).c_str());
    } else if (value == dacwire::kNotInList) {
      console->AppendWrapped(FormatResText(kNotInDeviceList, label.c_str()).c_str());
    } else if (record >= 0 && std::llabs(static_cast<long long>(value)) > table.LargestDac(record)) {
      const long largest = table.LargestDac(record);
      console->AppendWrapped(
          FormatResText(kOutsideCalibration, label.c_str(), static_cast<long>(value), -largest, largest).c_str());
    } else {
      float newField = 0.0f;
      std::string why;
      if (deck->SetElementFromDac(type, length, value, aperture, label, &newField, &why) == 1) {
        console->AppendWrapped(FormatResText(kDacTaken, label.c_str(), static_cast<long>(value),
                                          static_cast<double>(newField))
                                .c_str());
      } else if (!why.empty()) {
        // A card that cannot take the field (its line would grow too long).
        console->AppendWrapped(why.c_str());
      } else {
        console->AppendWrapped(FormatResText(kNotInCalibration, label.c_str()).c_str());
      }
    }
  }
  if (found == -1 && message != 0) ShowResMessage(message);
  access.Close();
  held.reset();  // the question's answer is typed
  AskWriteAndRun(*this, console, deck, session);
}

// Both FOR022.DAT forms: read, insert, report, ask, write, run.
static void InsertProfileMonitorData(FrameworkWindow& main, ProfileMonitorData::Form form) {
  DeckChangeSession session;
  if (!session.Holds()) {
    ShowResMessage(6385);
    return;
  }
  ProfileMonitorData data;
  const int32_t refusal = data.Read(ResText(kFor022Name), form);
  if (refusal != 0) {
    ShowResMessage(refusal);
    return;
  }
  const bool dacForm = form == ProfileMonitorData::Form::Dac;
  const std::string title = LoadResText(dacForm ? kFxyDacTitle : kFxyGaussTitle, 0);
  ConsoleWindow* console = new ConsoleWindow(SW_SHOWNORMAL, title.c_str(), 10, 5, 620, 400);
  console->DisableClose();
  InputDeck* deck = new InputDeck(main.for001Path);

  std::string quadReport, widthReport, notTaken;
  int32_t message = 0;
  const int32_t reached = dacForm ? deck->InsertFxyDacs(data, &quadReport, &widthReport, &message, &notTaken)
                                  : deck->InsertGaussFields(data, &quadReport, &widthReport, &notTaken);
  if (message != 0) ShowResMessage(message);
  if (reached == 1) {
    console->AppendLine(ResText(kTransferredHead));
    console->AppendLine(quadReport.c_str());
    console->AppendLine(widthReport.c_str());
  }
  // The settings refused are said whatever the reports show.
  for (size_t at = 0; at < notTaken.size();) {
    const size_t end = notTaken.find("\r\n", at);
    console->AppendWrapped(notTaken.substr(at, end - at).c_str());
    at = end == std::string::npos ? notTaken.size() : end + 2;
  }
  AskWriteAndRun(main, console, deck, session);
}

void FrameworkWindow::InsertFxyDac() { InsertProfileMonitorData(*this, ProfileMonitorData::Form::Dac); }

void FrameworkWindow::InsertFxyGauss() { InsertProfileMonitorData(*this, ProfileMonitorData::Form::Gauss); }
