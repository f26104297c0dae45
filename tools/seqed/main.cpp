// SEQED32: the fit-sequence editor. Its one argument is the scratch
// directory that holds FOR001.DAT.
#include <iostream>
#include <string>

#include "DeckLine.h"
#include "SequenceEditor.h"
#include "TextFile.h"

int main(int argc, char** argv) {
  std::string prefix;
  if (argc > 1 && argv[1][0] != ' ') prefix = seqed::TrimRight(std::string(argv[1]).substr(0, 40));
  seqed::SequenceEditor editor(std::cin, std::cout, [](const std::string& path, const std::vector<std::string>& lines,
                                                       std::string* error) {
    return textfile::WriteLines(path, lines, error);
  });
  return editor.Run(prefix + "FOR001.DAT");
}
