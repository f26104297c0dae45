// FOR022.DAT read in both forms and put into a deck, and the deck's DAC
// cards read and rebuilt: the input is FOR022.DAT, then optionally
// "=FOR001.DAT=" and a deck, then "=QUADS.CAL=" and a calibration file (the
// same file serves as BENDS.CAL).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzScratch.h"
#include "InputDeck.h"
#include "ProfileMonitorData.h"

namespace {

const char kDefaultDeck[] =
    "/t/\r\n 0\r\n5.01 0.5 10. 5. /QA/ ;\r\n16. 5. 3. ;\r\n4. 2. 12. 0.5 /BA/ ;\r\n"
    "-10. 3. 3. 2. 0.2 /M2/ ;\r\n10. 1. 1. 2.5 0.1 /M1/ ;\r\nSENTINEL\r\n";
const char kDefaultCal[] = " QA01  QA       0     0    0.0  4.567    0.0    0.0 1000.0  200.0  800.0\r\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FuzzScratch& scratch = fuzz::FuzzScratch::Get();
  const std::string input(reinterpret_cast<const char*>(data), size);
  std::string for022, rest, deck, cal;
  fuzz::SplitInput(input, "=FOR001.DAT=", &for022, &rest);
  fuzz::SplitInput(rest, "=QUADS.CAL=", &deck, &cal);
  if (deck.empty()) deck = kDefaultDeck;
  if (cal.empty()) cal = kDefaultCal;
  scratch.Write("FOR022.DAT", for022);
  scratch.Write("FOR001.DAT", deck);
  scratch.Write("QUADS.CAL", cal);
  scratch.Write("BENDS.CAL", cal);

  for (ProfileMonitorData::Form form : {ProfileMonitorData::Form::Dac, ProfileMonitorData::Form::Gauss}) {
    ProfileMonitorData pm;
    if (pm.Read(scratch.PathOf("FOR022.DAT"), form) != 0) continue;
    InputDeck target(scratch.PathOf("FOR001.DAT"));
    std::vector<std::string> before;
    for (int32_t i = 0; i < target.GetLineCount(); ++i) before.push_back(target.GetLine(i));
    std::string quads, widths;
    int32_t message = 0;
    if (form == ProfileMonitorData::Form::Dac) {
      target.InsertFxyDacs(pm, &quads, &widths, &message);
    } else {
      target.InsertGaussFields(pm, &quads, &widths);
    }
    // A rebuilt card fits the columns the engine reads; lines not touched
    // stay as they were, however long.
    for (int32_t i = 0; i < target.GetLineCount(); ++i)
      if (target.GetLine(i) != before[static_cast<size_t>(i)] &&
          target.GetLine(i).size() > InputDeck::kSignificantColumns)
        __builtin_trap();
  }

  InputDeck cards(scratch.PathOf("FOR001.DAT"));
  // Settings a supply may report, the extremes included, in turn.
  static const int32_t kDacs[] = {0, 2500, -1, 32767, -32768, 65535, INT32_MAX, INT32_MIN};
  int32_t type = 0, message = 0;
  float length = 0, field = 0, aperture = 0;
  std::string label;
  size_t next = 0;
  while (cards.NextDacElement(31, &type, &length, &field, &aperture, &label, &message) == 1) {
    float newField = 0;
    cards.SetElementFromDac(type, length, kDacs[next % (sizeof kDacs / sizeof kDacs[0])], aperture, label,
                            &newField);
    ++next;
  }
  return 0;
}
