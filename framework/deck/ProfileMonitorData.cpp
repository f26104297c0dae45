/*
 * Reads a seven-line (DAC form) or nine-line (gauss form) text file into the quads, horizontal and
 * vertical lists, after resetting every entry to undefined. Each line is scanned into fields with
 * the form's format text. A list of targets then says which fields of that line land in which list
 * slots, and Take copies them and marks those slots defined.
 */
#include "ProfileMonitorData.h"

#include <vector>

#include "FieldScanner.h"
#include "StringTable.h"
#include "TextFileBuffer.h"

namespace {

constexpr int32_t kDacLineFormat = 16201;
constexpr int32_t kGaussLineFormat = 16202;

struct Target {
  ProfileMonitorData::List* list;
  int32_t first;  // list index of the line's entry `from`
  int32_t from;   // first entry of the line used
  int32_t count;
};

void Take(const std::vector<ScannedField>& fields, const Target& t) {
  for (int32_t k = 0; k < t.count; ++k) {
    const size_t entry = static_cast<size_t>(t.from + k);
    // A short line fills only the slots it has fields for; the slots it does not reach stay
    // undefined.
    if (entry >= fields.size()) break;
    t.list->value[static_cast<size_t>(t.first + k)] = fields[entry].value;
    t.list->defined[static_cast<size_t>(t.first + k)] = true;
  }
}

}  // namespace

int32_t ProfileMonitorData::Read(const std::string& path, Form form) {
  *this = ProfileMonitorData();
  TextFileBuffer file(path);
  const int32_t lines = file.CountLines();
  if (lines <= 6) return kNotFoundText;
  // A DAC file of exactly 9 lines is refused, while one of 7, 8 or 10 lines is read; a gauss file
  // needs at least 9 lines.
  if (form == Form::Dac ? lines == 9 : lines < 9) return kWrongFormatText;
  const int32_t used = form == Form::Dac ? 7 : 9;

  std::vector<std::string> text;
  char piece[TextFileBuffer::kLineBuffer];
  for (int32_t n = 0; n < used && file.NextLine(piece); ++n) {
    text.emplace_back(piece);
    if (text.back().size() > kLineMax) return kWrongFormatText;
  }
  if (static_cast<int32_t>(text.size()) < used) return kWrongFormatText;

  const char* format = ResText(form == Form::Dac ? kDacLineFormat : kGaussLineFormat);
  for (int32_t n = 0; n < used; ++n) {
    std::vector<ScannedField> fields;
    // Whole words only: "1.5" is no DAC value, and taking its "1" would put
    // a setting into the deck that the file never gave.
    ScanFields(text[static_cast<size_t>(n)], format, &fields, true);
    std::vector<Target> targets;
    if (n < 3) targets.push_back({&quads, 10 * n, 0, 10});
    if (form == Form::Dac) {
      if (n == 2) {
        targets.push_back({&horizontal, 20, 0, 5});
        targets.push_back({&vertical, 20, 5, 5});
      }
      if (n == 3 || n == 4) targets.push_back({&horizontal, 10 * (n - 3), 0, 10});
      if (n == 5 || n == 6) targets.push_back({&vertical, 10 * (n - 5), 0, 10});
    } else {
      if (n >= 3 && n <= 5) targets.push_back({&horizontal, 10 * (n - 3), 0, 10});
      if (n >= 6) targets.push_back({&vertical, 10 * (n - 6), 0, 10});
    }
    for (const Target& t : targets) Take(fields, t);
  }
  return 0;
}
