// The framework's deck editor on a fuzzed deck: every change kind on a fresh
// object, with output rows from the input behind a "=ROWS=" line (each row
// offered to all three tables), the element lookup, and the rewrite, which
// must read back as the very lines the editor holds. A deck that both the
// deck library's and the engine's readers read alike must be written so that
// it reads again in both (WrittenDeckCheck), and a line that is no card of
// the kinds the operation changes must be written as it was read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "DeckChangeDialogue.h"
#include "FuzzScratch.h"
#include "InputDeck.h"
#include "WrittenDeckCheck.h"

namespace {
std::vector<std::string> Split(const std::string& text) {
  std::vector<std::string> rows;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    rows.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return rows;
}

const char kProgram[] = "the framework's deck editor";

void Check(bool condition) {
  if (!condition) std::abort();
}

// The card types each change kind may rebuild; the element lookup below
// changes quadrupoles (5) in every kind.
bool MayChange(int32_t kind, int32_t type) {
  if (type == 5) return true;
  switch (kind) {
    case 0: return type == 18 || type == 19;
    case 1: return type == 1 || type == 12 || type == 14;
    case 2: return type == 3 || type == 4 || type == 18 || type == 19;
    default: return type == 1 || type == 4 || type == 18 || type == 19;
  }
}
}  // namespace

// Every deck write waits for the disk (the replace helper syncs it); a
// scratch folder in memory makes that wait nothing and keeps the target fast.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  struct stat shm {};
  const char* tmp = std::getenv("TMPDIR");
  if ((!tmp || !*tmp) && stat("/dev/shm", &shm) == 0 && S_ISDIR(shm.st_mode)) setenv("TMPDIR", "/dev/shm", 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FuzzScratch& scratch = fuzz::FuzzScratch::Get();
  std::string input(reinterpret_cast<const char*>(data), size);
  std::string rowsText;
  size_t mark = input.find("=ROWS=");
  if (mark != std::string::npos) {
    rowsText = input.substr(mark + 6);
    input.resize(mark);
  }
  const std::vector<std::string> rows = Split(rowsText);
  const std::string path = scratch.PathOf("FOR001.DAT");

  for (int32_t kind = 0; kind < InputDeck::kChangeKinds; ++kind) {
    scratch.Write("FOR001.DAT", input);
    InputDeck deck(path);
    const int32_t count = deck.GetLineCount();
    std::vector<std::string> read;
    for (int32_t i = 0; i < count; ++i) read.push_back(deck.GetLine(i));
    std::vector<size_t> next(3, 0);
    deck.SetOutputRows([&](InputDeck::OutputTable table, std::string* row) {
      size_t& at = next[static_cast<size_t>(table)];
      if (at >= rows.size()) return false;
      *row = rows[at++];
      return true;
    });
    if (kind == 3) {
      float p = deck.FindMomentum();
      deck.SetNewMomentum(p * 2.0f + 0.5f);
    }
    std::string report;
    int32_t calls = 0;
    while (deck.ApplyNextChange(kind, &report) == 1) Check(++calls <= count + 2 * static_cast<int32_t>(rows.size()) + 2);
    Check(deck.GetLineCount() == count);
    deck.ChangeElementValue(5, 0.2f, 1.5f, 5.0f, "Q1");
    for (int32_t i = 0; i < count; ++i) {
      const std::string& line = deck.GetLine(i);
      if (line == read[static_cast<size_t>(i)]) continue;
      const int32_t type = InputDeck::CardType(read[static_cast<size_t>(i)]);
      if (!MayChange(kind, type) || InputDeck::CardType(line) != type)
        fuzz::PropertyFails(kProgram, "change kind " + std::to_string(kind) + " changed line " + std::to_string(i + 1) +
                                          ", a card it does not touch: " + line,
                            input, input);
    }
    Check(deck.WriteDeck());
    InputDeck again(path);
    Check(again.GetLineCount() == count);
    for (int32_t i = 0; i < count; ++i) Check(again.GetLine(i) == deck.GetLine(i));
    fuzz::RequireReadsBack(kProgram, input, scratch.Read("FOR001.DAT"));
  }

  // The plot's element dialog's road: one field at once, with another
  // program's save seen before the write.
  for (bool otherSaves : {false, true}) {
    scratch.Write("FOR001.DAT", input);
    InputDeck deck(path);
    if (otherSaves) scratch.Write("FOR001.DAT", input + "\n");
    bool asked = false;
    const FieldChange change = ChangeFieldAndWrite(deck, 5, 0.2f, 2.5f, 5.0f, "Q1", [&] {
      asked = true;
      return false;
    }, nullptr);
    const std::string onDisk = scratch.Read("FOR001.DAT");
    if (change == FieldChange::Written) {
      Check(!otherSaves);
      fuzz::RequireReadsBack(kProgram, input, onDisk);
    } else {
      Check(change != FieldChange::NotWritten);
      Check(onDisk == (otherSaves ? input + "\n" : input));
      Check(asked == (change == FieldChange::Kept));
    }
  }
  return 0;
}
