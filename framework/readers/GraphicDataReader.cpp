/*
 * Opens a run's record file and any saved runs beside it, reads the header's unit names, and then
 * reads fixed-stride records of the run's own file by index. The electrostatic switches build up
 * only as records are read forward, so every stepping method calls ApplySwitches on each record it
 * reads. Rewind clears the switches and the table state, and Previous replays from the start to
 * recover them. ElementInfoAtZ stores the element it finds and always rewinds. GetLastOccurrence
 * reads at absolute offsets and then puts the file position back.
 */
#include "GraphicDataReader.h"

#include <cstring>

#include "DisplayFormat.h"
#include "ElementTypeName.h"
#include "FieldScanner.h"
#include "ResFormat.h"
#include "StringTable.h"

namespace {
// Room for the texts of an ordinary run, so that the text just returned
// stays where it is while the next one is made.
constexpr size_t kUsualOutputLength = 255;
constexpr int32_t kStepFormat = 6154;
constexpr int32_t kNameFormat = 6155;
constexpr int32_t kPositionFormat = 6156;
constexpr int32_t kLengthFormat = 6157;
constexpr int32_t kFieldFormat = 6158;
constexpr int32_t kApertureFormat = 6159;
constexpr int32_t kIndexFormat = 6160;
constexpr int32_t kBeyondEnd = 6161;
constexpr int32_t kNoLength = 6162;
constexpr int32_t kNoField = 6163;
constexpr int32_t kNoAperture = 6164;
constexpr int32_t kNoLabel = 6165;
constexpr int32_t kBlankLabel = 6256;

// Type of the records that carry the electrostatic switches and the pass-state updates.
constexpr int kTypeSwitch = 16;
// Bytes of the header handed to ReadUnitHeader, fewer than kHeaderBytes.
constexpr size_t kHeaderRead = 48;
constexpr size_t kDigitFromEnd = 5;  // the 0 of "SAVE0.DAT"

// Type 4 has a field but no aperture, so ElementInfoAtZ shows its value 3 as an index instead.
bool HasField(int32_t type) { return type == 4 || type == 5 || type == 18 || type == 19 || type == 21; }
bool HasAperture(int32_t type) { return type == 5 || type == 18 || type == 21; }
// Value 1 is a length only for these; a beam's is its momentum, a pole
// face's and a rotation's an angle, a slit's a code, a shift's an offset.
bool HasLength(int32_t type) {
  switch (type) {
    case 3: case 4: case 5: case 11: case 14: case 18: case 19: case 21: case 22:
    case kTypeElectrostaticPrism: case kTypeElectrostaticQuad:
      return true;
    default:
      return false;
  }
}
}  // namespace

GraphicDataReader::GraphicDataReader(const std::string& dataPath, const std::string& savedRunPattern,
                                     const std::string& deckPath)
    : OutputFileReader(deckPath, dataPath) {
  outputLine.reserve(kUsualOutputLength);
  // What a failed run left is no run, and no saved runs go with it.
  std::unique_ptr<RecordFile> opened = LeftByFailedRun(dataPath) ? nullptr : RecordFile::Open(dataPath);
  TookRun();
  if (!opened) return;
  RecordFile* run = opened.get();
  files.push_back(std::move(opened));
  // A pattern shorter than five characters, the empty one included, opens no saved runs. Digit 3
  // turns "SAVE0.DAT" into "SAVE3.DAT". kMaxFiles counts the run file too, so at most ten saved
  // runs are added.
  if (savedRunPattern.size() >= kDigitFromEnd) {
    for (char digit = '0'; digit <= '9' && files.size() < static_cast<size_t>(kMaxFiles); ++digit) {
      std::string name = savedRunPattern;
      name[name.size() - kDigitFromEnd] = digit;
      if (std::unique_ptr<RecordFile> saved = RecordFile::Open(name)) files.push_back(std::move(saved));
    }
  }
  // Counted from the run file alone. The saved runs do not affect recordCount.
  recordCount = RecordCountOf(RecordFileSize(run), kHeaderBytes, kRecordStride);
  if (recordCount > 0) {
    unsigned char header[kHeaderRead];
    if (ReadBytesAt(run, 0, header, sizeof header)) {
      ReadUnitHeader(header, units);
      // A count of -1 makes ReadNextRecord refuse every read, because nextRecord 0 is already >=
      // -1.
      if (!NormaliseUnits(units)) recordCount = -1;
      headerUnits = ::units::HeaderUnits(std::vector<std::string>(units, units + kUnitSlots));
    } else {
      recordCount = 0;
    }
  }
  // Puts every file just past its header and resets the switches and the table state.
  Rewind();
}


const char* GraphicDataReader::GetUnit(int slot) const {
  return slot >= 0 && slot < kUnitSlots ? units[slot].c_str() : "";
}

GraphicDataReader::~GraphicDataReader() = default;

RecordFile* GraphicDataReader::GetFile(int i) const {
  return i >= 0 && i < GetFileCount() ? files[static_cast<size_t>(i)].get() : nullptr;
}

void GraphicDataReader::Rewind() {
  for (auto& f : files) f->Seek(kHeaderBytes);
  nextRecord = 0;
  electrostaticQuads = false;
  electrostaticPrisms = false;
  tableState = TableState();
}

// The offset comes from nextRecord rather than from the file position, so a Seek elsewhere does
// not change which record comes next. Only files[0], the run's own file, is read.
bool GraphicDataReader::ReadNextRecord(Record* record) {
  if (files.empty() || nextRecord >= recordCount) return false;
  RecordFile* run = files[0].get();
  if (!ReadBytesAt(run, kHeaderBytes + static_cast<int64_t>(kRecordStride) * nextRecord, record->bytes,
                   sizeof record->bytes))
    return false;
  SkipRecordTrailer(run);
  ++nextRecord;
  return true;
}

// Exact float comparisons; any other value leaves both switches as they were.
void GraphicDataReader::ApplySwitches(const Record& r) {
  if (r.Type() != kTypeSwitch) return;
  float v = r.Word(2);
  if (v == 96.0f) electrostaticQuads = true;
  if (v == 95.0f) electrostaticQuads = false;
  if (v == 94.0f) electrostaticPrisms = true;
  if (v == 93.0f) electrostaticPrisms = false;
}

// The fringe test comes first: type 2 with value 1 equal to 1000 is a fringe field whatever the
// switches are.
int32_t GraphicDataReader::DerivedType(const Record& r) const {
  int32_t type = r.Type();
  if (type == 2 && r.Word(2) == 1000.0f) return kTypeFringeField;
  if (type == 4 && electrostaticPrisms) return kTypeElectrostaticPrism;
  if (type == 5 && electrostaticQuads) return kTypeElectrostaticQuad;
  return type;
}

void GraphicDataReader::TakeCurrent(const Record& r, const char* name) {
  currentName = name;
  currentLabel = r.Label();
  currentZ = r.Word(6);
  BeamData& b = beam;
  b.x0 = r.Word(7);
  b.x0p = r.Word(8);
  b.y0 = r.Word(9);
  b.y0p = r.Word(10);
  b.sigmaX = r.Word(13);
  b.sigmaXp = r.Word(14);
  b.sigmaY = r.Word(15);
  b.sigmaYp = r.Word(16);
  b.sigmaL = r.Word(17);
  b.dpp = r.Word(18);
  b.r12 = r.Word(19);
  b.r34 = r.Word(20);
  b.rLDpp = r.Word(21);
  b.r13 = r.Word(22);
  b.r24 = r.Word(23);
  b.R11 = r.Word(24);
  b.R12 = r.Word(25);
  b.R16 = r.Word(26);
  b.R21 = r.Word(27);
  b.R22 = r.Word(28);
  b.R26 = r.Word(29);
  b.R33 = r.Word(30);
  b.R34 = r.Word(31);
  b.R36 = r.Word(32);
  b.R43 = r.Word(33);
  b.R44 = r.Word(34);
  b.R46 = r.Word(35);
}

// Writes into outputLine through PutOutput, so the pointer stays valid until the next text the
// reader produces.
const char* GraphicDataReader::FormatStep() {
  PutOutput(FormatDisplayResText(kStepFormat, currentName.c_str(), Printable(currentZ), units[7].c_str(),
                                  currentLabel.c_str()));
  return outputLine.c_str();
}

// With a label, z is ignored and first words are compared. With z > 0, a position that is NaN
// never matches. Unnamed records are skipped but still apply their switches. At the end of the
// file the reader is left there, not rewound.
const char* GraphicDataReader::FindElement(float z, const std::string* label) {
  std::string wanted = label ? FirstWord(*label) : std::string();
  Record r;
  while (ReadNextRecord(&r)) {
    ApplySwitches(r);
    bool match = label ? FirstWord(r.Label()) == wanted : z > 0.0f ? r.Word(6) >= z : true;
    if (!match) continue;
    const char* name = ElementTypeName(DerivedType(r));
    if (!*name) continue;
    TakeCurrent(r, name);
    return FormatStep();
  }
  return nullptr;
}

const char* GraphicDataReader::Next() { return FindElement(0.0f, nullptr); }
const char* GraphicDataReader::NextAtZ(float z) { return FindElement(z, nullptr); }
const char* GraphicDataReader::NextWithLabel(const std::string& label) { return FindElement(0.0f, &label); }

const char* GraphicDataReader::Previous() {
  // After record k is read, nextRecord is k + 1, so the current record is nextRecord - 1. For a
  // current record 5, nextRecord is 6 and the search starts at 4.
  int32_t target = nextRecord - 2;  // the record before the one last read
  Rewind();
  if (target < 0) return nullptr;
  // One replay from the start gives every candidate's derived type with the
  // switches as they stood at it, however many unnamed records lie between.
  struct Seen {
    int32_t type;
    bool quads, prisms;
  };
  std::vector<Seen> seen;
  Record r;
  // Records types and switch states for records 0 to target, each with the switches as they stood
  // after that record.
  while (static_cast<int32_t>(seen.size()) <= target && ReadNextRecord(&r)) {
    ApplySwitches(r);
    seen.push_back({DerivedType(r), electrostaticQuads, electrostaticPrisms});
  }
  // The search runs backwards to the nearest named record. That record alone is then re-read, and
  // its stored switch states are restored after the Rewind has cleared them.
  for (int32_t i = static_cast<int32_t>(seen.size()) - 1; i >= 0; --i) {
    const char* name = ElementTypeName(seen[static_cast<size_t>(i)].type);
    if (!*name) continue;
    Rewind();
    // Setting the index is enough to position the reader, because ReadNextRecord reads by index.
    nextRecord = i;
    if (!ReadNextRecord(&r)) break;
    electrostaticQuads = seen[static_cast<size_t>(i)].quads;
    electrostaticPrisms = seen[static_cast<size_t>(i)].prisms;
    TakeCurrent(r, name);
    return FormatStep();
  }
  Rewind();
  return nullptr;
}

// Dispersions are the R16 and R26 terms scaled by dpp. For example, R16 2.0 and dpp 0.01 give
// 0.02.
void GraphicDataReader::GetXXpEllipse(float* sigmaX, float* sigmaXp, float* r12, float* sigmaY, float* sigmaYp,
                                      float* r34, float* dispersion, float* dispersionP) const {
  *sigmaX = beam.sigmaX;
  *sigmaXp = beam.sigmaXp;
  *r12 = beam.r12;
  *sigmaY = beam.sigmaY;
  *sigmaYp = beam.sigmaYp;
  *r34 = beam.r34;
  *dispersion = beam.R16 * beam.dpp;
  *dispersionP = beam.R26 * beam.dpp;
}

void GraphicDataReader::GetDlDpEllipse(float* sigmaL, float* dpp, float* rLDpp) const {
  *sigmaL = beam.sigmaL;
  *dpp = beam.dpp;
  *rLDpp = beam.rLDpp;
}

void GraphicDataReader::GetXYEllipse(float* sigmaX, float* sigmaY, float* r13, float* sigmaXp, float* sigmaYp,
                                     float* r24) const {
  *sigmaX = beam.sigmaX;
  *sigmaY = beam.sigmaY;
  *r13 = beam.r13;
  *sigmaXp = beam.sigmaXp;
  *sigmaYp = beam.sigmaYp;
  *r24 = beam.r24;
}

// The search starts from the current position, not from the start, and both exits rewind. The
// last-element fields are set only here.
int32_t GraphicDataReader::ElementInfoAtZ(float z, ElementInfo* info) {
  Record r;
  while (ReadNextRecord(&r)) {
    ApplySwitches(r);
    if (!(r.Word(6) >= z)) continue;  // a position that is no number is at no click
    int32_t type = DerivedType(r);
    const char* name = ElementTypeName(type);
    if (!*name) continue;
    TakeCurrent(r, name);
    lastType = type;
    lastValues[0] = r.Word(2);
    lastValues[1] = r.Word(3);
    lastValues[2] = r.Word(4);
    lastLabel = currentLabel;
    // ReadNextRecord has already advanced, so this is the index of the record just found.
    lastRecord = nextRecord - 1;
    const double z0 = Printable(r.Word(6)), v1 = Printable(lastValues[0]), v2 = Printable(lastValues[1]),
                 v3 = Printable(lastValues[2]);
    info->name = FormatResText(kNameFormat, name);
    info->position = FormatDisplayResText(kPositionFormat, z0, units[7].c_str());
    info->label = currentLabel;
    info->length = HasLength(type) ? FormatDisplayResText(kLengthFormat, v1, units[7].c_str()) : std::string();
    info->field = HasField(type) ? FormatDisplayResText(kFieldFormat, v2, units[8].c_str()) : std::string();
    info->aperture = HasAperture(type) ? FormatDisplayResText(kApertureFormat, v3, units[0].c_str())
                     : type == 4       ? FormatDisplayResText(kIndexFormat, v3)
                                       : std::string();
    Rewind();
    return 1;
  }
  // Past the end, fixed texts are written and the last element is cleared, so GetLastOccurrence
  // then gives -1.
  info->name = "-";
  info->position = ResText(kBeyondEnd);
  info->label = ResText(kNoLabel);
  info->length = ResText(kNoLength);
  info->field = ResText(kNoField);
  info->aperture = ResText(kNoAperture);
  lastType = 0;
  lastValues[0] = lastValues[1] = lastValues[2] = 0.0f;
  lastLabel = ResText(kBlankLabel);
  lastRecord = -1;
  Rewind();
  return 0;
}

// Counts the earlier records whose raw type (not the derived type) and whole label equal the last
// element's. For example, the third record with label "Q1" gives 2. If that record cannot be read,
// the result is -1.
int32_t GraphicDataReader::GetLastOccurrence() const {
  if (lastRecord < 0 || files.empty()) return -1;
  Record last, r;
  RecordFile* run = files[0].get();
  auto at = [](int32_t n) { return kHeaderBytes + static_cast<int64_t>(kRecordStride) * n; };
  // The file stays where the reader had it.
  const int64_t position = run->Tell();
  int32_t before = -1;
  if (ReadBytesAt(run, at(lastRecord), last.bytes, sizeof last.bytes)) {
    before = 0;
    for (int32_t n = 0; n < lastRecord; ++n)
      if (ReadBytesAt(run, at(n), r.bytes, sizeof r.bytes) && r.Type() == last.Type() && r.Label() == last.Label())
        ++before;
  }
  run->Seek(position);
  return before;
}

// The label is cut to its first word; GetLastLabel gives the whole four characters.
void GraphicDataReader::GetLastElement(int32_t* type, float* value1, float* value2, float* value3,
                                       std::string* label) const {
  *type = lastType;
  *value1 = lastValues[0];
  *value2 = lastValues[1];
  *value3 = lastValues[2];
  *label = FirstWord(lastLabel);
}
