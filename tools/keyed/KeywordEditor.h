// KEYED32, the keyword-driven deck editor: reads FOR001.DAT into its
// tables, runs the keyword dialogue on the console and writes the deck back
// in the canonical form.
#pragma once
#include <cstdint>
#include <iosfwd>
#include <set>
#include <string>
#include <vector>

#include "CalibrationRecord.h"
#include "Deck.h"
#include "InputCode.h"
#include "OverwriteGuard.h"

namespace keyed {

// Thrown to end the program with an exit code (the deck is written, or
// not, before it is thrown).
struct ProgramExit {
  int code;
};

class KeywordEditor {
 public:
  // The keyword editor's table sizes: fewer than 1000 elements and 4000 values.
  static constexpr size_t kMaxElements = 1000;
  static constexpr size_t kMaxValues = 4000;

  KeywordEditor(std::istream& in, std::ostream& out);

  // The program on the deck prefix + "FOR001.DAT" (the prefix is the
  // folder from the command line, toolconsole::FolderPrefix). Returns the
  // exit code (toolconsole::ExitCode).
  int Run(const std::string& prefix);

  // What the user's answers changed: the elements (by index in the deck)
  // that an accepted input code or setting reached, the title, the ray
  // count. Everything else is written back as it was read.
  struct Edits {
    std::set<size_t> elements;
    bool title = false;
    bool rayCount = false;
  };
  const Edits& Changed() const { return edits_; }

 private:
  void LoadInputFile();
  void SaveInputFile();
  void KeywordMenu();

  // Reads one answer line cut to width characters (blank-padded when
  // pad is set); end of input ends the program without saving.
  std::string ReadAnswer(size_t width, bool pad = true);
  void Print(const std::string& line);    // a line of its own
  void Prompt(const std::string& text);   // the cursor stays behind it

  // The dialogue of the later parts.
  void SetUpKeywordTable();
  bool SelectType(const std::string& answer, int32_t* type) const;
  void ListAndEdit(int32_t type, const std::string& answer);
  size_t ListType(int32_t type, const std::string& answer, std::vector<size_t>* shown,
                  size_t* editable);
  void EditTitle();
  void EditRayCount();
  void CalibrationCommand(const std::string& answer);
  size_t ListMagnets(bool bends, bool amperes, const std::string& answer);
  void LoadCalibrationFiles();
  void ShowKeywordHelp();
  void ShowInputCodeHelp();
  // Prompts for an input code, showing the help page on H; false on a blank answer.
  bool NextEditInput(size_t width, void (KeywordEditor::*help)(), std::string* input);
  // Prints the message of a refused input code; false when the code was accepted.
  bool ReportedInputError(InputCodeStatus status);
  void ShowCalibrationHelp();

  std::istream& in_;
  std::ostream& out_;
  std::string path_;
  textfile::OverwriteGuard guard_;
  bool writeFailed_ = false;  // a save failed and none succeeded since
  deck::Deck deck_;
  std::vector<std::string> keywords_;  // by type code 0 to 30
  Edits edits_;

  // Calibration state.
  bool calibrationLoaded_ = false;
  std::vector<deck::CalibrationRecord> quadRecords_;
  std::vector<deck::CalibrationRecord> bendRecords_;
  struct ListedMagnet {
    size_t element;
    deck::CalibrationRecord record;
  };
  std::vector<ListedMagnet> magnets_;
};

}  // namespace keyed
