#include "KeywordEditor.h"

#include <cstdio>
#include <istream>
#include <ostream>

#include "CharacterSet.h"
#include "DeckReader.h"
#include "DeckWriter.h"
#include "TextFile.h"

namespace keyed {

KeywordEditor::KeywordEditor(std::istream& in, std::ostream& out) : in_(in), out_(out) {}

std::string KeywordEditor::DirectoryPrefix(int argc, char** argv) {
  if (argc < 2 || argv[1] == nullptr) return std::string();
  std::string argument = std::string(argv[1]).substr(0, 80);
  if (argument.empty() || argument[0] == ' ') return std::string();
  return deck::TrimRight(argument.substr(0, 40));
}

int KeywordEditor::Run(int argc, char** argv) {
  path_ = DirectoryPrefix(argc, argv) + "FOR001.DAT";
  try {
    KeywordMenu();
  } catch (const ProgramExit& exit) {
    out_.flush();
    return exit.code;
  }
  return 0;
}

void KeywordEditor::Print(const std::string& line) { out_ << line << '\n'; }

void KeywordEditor::Prompt(const std::string& text) { out_ << text << std::flush; }

std::string KeywordEditor::ReadAnswer(size_t width, bool pad) {
  std::string line;
  if (!std::getline(in_, line)) {
    // No answer will come: end without touching the deck.
    out_ << '\n';
    throw ProgramExit{1};
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line.size() > width) line.resize(width);
  if (pad) line.resize(width, ' ');
  return line;
}

void KeywordEditor::LoadInputFile() {
  std::FILE* probe = std::fopen(path_.c_str(), "rb");
  if (!probe) {
    Print(" FOR001.DAT not found");
    std::string ignored;
    std::getline(in_, ignored);  // the user presses Enter
    throw ProgramExit{1};
  }
  std::fclose(probe);
  std::vector<std::string> lines;
  if (!textfile::ReadLines(path_, lines)) {
    Print(" FOR001.DAT read error");
    throw ProgramExit{1};
  }
  deck::DeckReaderLimits limits;
  limits.maxElements = kMaxElements;
  limits.maxValues = kMaxValues;
  deck::DeckReadResult result = deck::ReadDeck(lines, limits, &deck_);
  for (const auto& message : result.messages) Print(message);
  if (result.status == deck::DeckReadResult::EndOfFile) {
    Print(" FOR001.DAT EOF encountered");
    throw ProgramExit{1};
  }
  if (result.status == deck::DeckReadResult::ScanError) {
    Print(" error in FOR001.DAT");
    throw ProgramExit{1};
  }
}

void KeywordEditor::SaveInputFile() {
  Prompt(" Updating FOR001.DAT [Y/N] ? ");
  std::string answer = ReadAnswer(1);
  if (answer[0] == 'N' || answer[0] == 'n') throw ProgramExit{0};
  std::string error;
  if (!textfile::WriteLines(path_, deck::WriteDeckLines(deck_), &error)) {
    Print(" FOR001.DAT not written: " + error);
    throw ProgramExit{1};
  }
  Print(" new FOR001.DAT written");
  throw ProgramExit{0};
}

void KeywordEditor::KeywordMenu() {
  LoadInputFile();
  Print(" ");
  for (;;) {
    Prompt(" Keyword or HELP<CR>  ");
    std::string answer = ReadAnswer(6);
    if (answer[0] == ' ') SaveInputFile();
    Print(" Illegal keyword, try again");
  }
}

}  // namespace keyed
