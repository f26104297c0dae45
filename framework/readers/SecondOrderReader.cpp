#include "SecondOrderReader.h"

#include <cmath>
#include <cstring>

#include "DisplayFormat.h"
#include "ElementTypeName.h"
#include "FieldScanner.h"
#include "NumberScanner.h"
#include "ResFormat.h"
#include "SavedRunUnits.h"
#include "StringTable.h"

namespace {
constexpr int32_t kHeadingFormat = 6196;
constexpr int32_t kTermNameFormat = 6197;
constexpr int32_t kTermValueFormat = 6198;
constexpr int32_t kDefaultSelection = 6199;
constexpr int32_t kJkNames = 6297;

constexpr int kTypeRotation = 20;
constexpr int kLargestCount = 6;
constexpr size_t kDigitFromEnd = 5;  // the 0 of "KEEP0.DAT"
}  // namespace

void SecondOrderReader::Record::ClearTerm(int row, int column) {
  std::memset(bytes + 16 + 84 * static_cast<size_t>(row - 1) + 4 * static_cast<size_t>(column), 0, 4);
}

SecondOrderReader::SecondOrderReader(const std::string& dataPath, const std::string& keptRunPattern,
                                     const std::string& deckPath)
    : OutputFileReader(deckPath, dataPath) {
  // Two characters at every third position.
  std::string names = ResText(kJkNames);
  for (int i = 0; i < kTerms; ++i)
    if (names.size() >= 3 * static_cast<size_t>(i) + 2) jkNames[i] = names.substr(3 * static_cast<size_t>(i), 2);

  // What a failed run left is no second-order run, and no kept runs go with it.
  std::unique_ptr<RecordFile> opened = LeftByFailedRun(dataPath) ? nullptr : RecordFile::Open(dataPath);
  TookRun();
  if (!opened) return;
  RecordFile* run = opened.get();
  files.push_back(std::move(opened));
  fileNames.push_back(dataPath);
  if (keptRunPattern.size() >= kDigitFromEnd) {
    for (char digit = '0'; digit <= '9' && files.size() < static_cast<size_t>(kMaxFiles); ++digit) {
      std::string name = keptRunPattern;
      name[name.size() - kDigitFromEnd] = digit;
      if (std::unique_ptr<RecordFile> kept = RecordFile::Open(name)) {
        files.push_back(std::move(kept));
        fileNames.push_back(name);
      }
    }
  }
  for (auto& f : files) fileRecords.push_back(RecordCountOf(RecordFileSize(f.get()), kHeaderBytes, kRecordStride));
  recordCount = fileRecords[0];
  if (recordCount > 0) {
    unsigned char header[kUnitHeaderBytes];
    if (!ReadBytesAt(run, 0, header, sizeof header)) {
      recordCount = 0;
    } else {
      ReadUnitHeader(header, units);
      if (!NormaliseUnits(units)) recordCount = 0;
    }
  }
  fileRecords[0] = recordCount;
  // A kept run's terms are in the units of its own header.
  fileFactors.resize(files.size());
  for (size_t i = 1; i < files.size() && recordCount > 0; ++i) {
    UnitTexts kept;
    if (fileRecords[i] <= 0 || !ReadRunUnits(files[i].get(), kept)) continue;
    fileFactors[i] = SavedRunFactors(units, kept);
  }
  Rewind();
}


SecondOrderReader::~SecondOrderReader() = default;

RecordFile* SecondOrderReader::GetFile(int i) const {
  return i >= 0 && i < GetFileCount() ? files[static_cast<size_t>(i)].get() : nullptr;
}

const char* SecondOrderReader::GetUnit(int slot) const {
  return slot >= 0 && slot < kUnitSlots ? units[slot].c_str() : "";
}

void SecondOrderReader::Rewind() {
  for (auto& f : files) f->Seek(kHeaderBytes);
  nextRecord = 0;
}

bool SecondOrderReader::ReadRecord(int file, int32_t index, Record* record) {
  if (file < 0 || file >= GetFileCount() || index < 0 || index >= fileRecords[static_cast<size_t>(file)])
    return false;
  RecordFile* f = files[static_cast<size_t>(file)].get();
  if (!ReadBytesAt(f, kHeaderBytes + static_cast<int64_t>(kRecordStride) * index, record->bytes,
                   sizeof record->bytes))
    return false;
  SkipRecordTrailer(f);
  return true;
}

const char* SecondOrderReader::TakeCurrent(const Record& record) {
  current = record;
  currentName = ElementTypeName(record.Type());
  std::string label = record.Label();
  const std::string text =
      FormatDisplayResText(kHeadingFormat, currentName.c_str(), Printable(record.Z()), units[7].c_str(), label.c_str());
  std::snprintf(heading, sizeof heading, "%s", text.c_str());
  return heading;
}

const char* SecondOrderReader::FindRecord(float z, const std::string* label) {
  std::string wanted = label ? FirstWord(*label) : std::string();
  Record r;
  while (ReadRecord(0, nextRecord, &r)) {
    ++nextRecord;
    bool match = label ? FirstWord(r.Label()) == wanted : z > 0.0f ? r.Z() >= z : true;
    if (match) return TakeCurrent(r);
  }
  return nullptr;
}

const char* SecondOrderReader::Next() { return FindRecord(0.0f, nullptr); }
const char* SecondOrderReader::NextAtZ(float z) { return FindRecord(z, nullptr); }
const char* SecondOrderReader::NextWithLabel(const std::string& label) { return FindRecord(0.0f, &label); }

const char* SecondOrderReader::Previous() {
  int32_t target = nextRecord - 2;
  Record r;
  if (target < 0 || !ReadRecord(0, target, &r)) return nullptr;
  nextRecord = target + 1;
  return TakeCurrent(r);
}

void SecondOrderReader::RotationOf(float rotation, int row, int* sourceRow, float* sign) {
  *sourceRow = row;
  *sign = 1.0f;
  if (row < 1 || row > 4) return;  // row l never changes
  // Compared as whole degrees without an integer conversion, so no angle
  // read from the file (however large, or not finite) is undefined.
  float a = std::trunc(rotation);
  static const int kSwapped[] = {0, 3, 4, 1, 2};
  if (a == 180.0f || a == -180.0f) *sign = -1.0f;
  if (a == 90.0f || a == -90.0f) {
    *sourceRow = kSwapped[row];
    bool xRow = row == 1 || row == 2;
    if ((a == 90.0f && xRow) || (a == -90.0f && !xRow)) *sign = -1.0f;
  }
}

float SecondOrderReader::RotatedTerm(const Record& record, int row, int column) {
  int source;
  float sign;
  RotationOf(record.Rotation(), row, &source, &sign);
  return sign * record.Term(source, column);
}

const SecondOrderReader::TermLines* SecondOrderReader::LargestTermsOfRow(int r) {
  if (r < 0 || r >= kRows) return nullptr;
  int row = r + 1;
  int source;
  float sign;
  RotationOf(current.Rotation(), row, &source, &sign);
  largest.names.clear();
  largest.values.clear();
  for (int round = 0; round < kLargestCount; ++round) {
    int best = -1;
    float bestMagnitude = 0.0f;
    for (int c = 0; c < kTerms; ++c) {
      float m = std::fabs(sign * current.Term(source, c));
      if (m > bestMagnitude) {
        bestMagnitude = m;
        best = c;
      }
    }
    if (best < 0) break;
    float value = sign * current.Term(source, best);
    largest.names += FormatResText(kTermNameFormat, row, jkNames[best].c_str());
    AppendDisplayField(largest.values, FormatDisplayResText(kTermValueFormat, Printable(value)));
    current.ClearTerm(source, best);
  }
  return largest.values.empty() ? nullptr : &largest;
}

namespace {
// A term code as a selection gives it: ijk, or the T form "T111" the plot
// shows; false for a word that is neither.
bool TermCode(const std::string& word, int32_t* code) {
  std::string digits = word;
  if (digits.size() > 1 && (digits[0] == 'T' || digits[0] == 't')) digits.erase(0, 1);
  std::vector<ScannedField> f;
  if (ScanFields(digits, "%d", &f, true) != 1) return false;
  return numbers::ToInt32(f[0].value, code);
}
}  // namespace

void SecondOrderReader::ParseSelection(const std::string& text) {
  for (Selection& s : selection) {
    s = Selection();
    std::snprintf(s.text, sizeof s.text, "%s", ResText(kDefaultSelection));
  }
  selectionCount = 0;
  unreadWords.clear();
  const std::vector<std::string> words = SplitWords(text);
  // The leading word (DTM, as typed) is passed over, unless it is a code
  // itself: a DTM.DAT line may hold codes only ("116 126", "T226").
  int32_t c = 0;
  const size_t first = !words.empty() && TermCode(words[0], &c) ? 0 : 1;
  for (size_t w = first; w < words.size(); ++w) {
    const std::string& word = words[w];
    Selection sel;
    if (selectionCount < kMaxSelection && TermCode(word, &c)) {
      sel.row = c / 100;
      sel.j = (c - 100 * sel.row) / 10;
      sel.k = c - 100 * sel.row - 10 * sel.j;
      sel.valid = sel.row >= 1 && sel.row <= kRows && sel.j >= 1 && sel.j <= 6 && sel.k >= 1 && sel.k <= 6;
    }
    // Not a code, a code that addresses no term, or one beyond the fourth:
    // said to the user, never drawn as a curve of zeros.
    if (!sel.valid) {
      unreadWords.push_back(word);
      continue;
    }
    // T_ijk = T_ikj: the column of the ordered pair (T561 is T516).
    const int lo = sel.j < sel.k ? sel.j : sel.k, hi = sel.j < sel.k ? sel.k : sel.j;
    sel.column = (hi - 1) * hi / 2 + lo - 1;
    // The legend names the term by its three digits as the user gave them
    // ("0116", "+116" and "T116" are T116).
    std::snprintf(sel.text, sizeof sel.text, "T%d%d%d", sel.row, sel.j, sel.k);
    selection[selectionCount++] = sel;
  }
}

bool SecondOrderReader::HasValidSelection() const {
  for (int s = 0; s < selectionCount; ++s)
    if (selection[s].valid) return true;
  return false;
}

const char* SecondOrderReader::GetSelectionText(int s) const {
  return s >= 0 && s < kMaxSelection ? selection[s].text : nullptr;
}

bool SecondOrderReader::IsSelectionValid(int s) const {
  return s >= 0 && s < selectionCount && selection[s].valid;
}

int SecondOrderReader::GetSelectionRow(int s) const { return IsSelectionValid(s) ? selection[s].row : 0; }
int SecondOrderReader::GetSelectionColumn(int s) const { return IsSelectionValid(s) ? selection[s].column : -1; }

int32_t SecondOrderReader::SelectedCurves(int fileIndex, int* count, float* scale, float* z,
                                          float* const values[kMaxSelection], int32_t capacity) {
  Rewind();
  *count = selectionCount;
  *scale = 0.0f;
  // A kept run whose units do not convert has no curve to draw.
  if (!IsFileDrawn(fileIndex)) return 0;
  const RunUnitFactors& factors = fileFactors[static_cast<size_t>(fileIndex)];
  float biggest = 0.0f;
  int32_t points = 0;
  Record r;
  for (int32_t index = 0; points < capacity && ReadRecord(fileIndex, index, &r); ++index) {
    if (r.Type() == kTypeRotation) continue;
    z[points] = static_cast<float>(r.Z() * factors.z);
    for (int s = 0; s < selectionCount; ++s) {
      const Selection& sel = selection[s];
      int source;
      float sign;
      RotationOf(r.Rotation(), sel.row, &source, &sign);
      // T_ijk in this run's units: x_i = T x_j x_k, each coordinate scaled.
      const double c = factors.coordinate[source - 1] / (factors.coordinate[sel.j - 1] * factors.coordinate[sel.k - 1]);
      const float v = static_cast<float>(sign * r.Term(source, sel.column) * c);
      // A term of no value (not finite, or beyond any beam line) stays what
      // it is, for the plot to leave out, and sets no scale.
      if (std::isfinite(v) && std::fabs(v) < kLargestShownValue && std::fabs(v) > biggest) biggest = std::fabs(v);
      if (values[s]) values[s][points] = v;
    }
    ++points;
  }
  *scale = biggest * 1.25f;
  return points;
}

bool SecondOrderReader::IsFileDrawn(int fileIndex) const {
  return fileIndex >= 0 && fileIndex < GetFileCount() && fileFactors[static_cast<size_t>(fileIndex)].usable;
}

std::vector<SecondOrderReader::LeftOut> SecondOrderReader::LeftOutRuns() const {
  std::vector<LeftOut> out;
  for (size_t i = 1; i < fileFactors.size(); ++i)
    if (!fileFactors[i].usable) out.push_back({fileNames[i], fileFactors[i].savedUnit, fileFactors[i].currentUnit});
  return out;
}
