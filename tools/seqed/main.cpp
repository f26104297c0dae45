// SEQED32: the fit-sequence editor. Its command line names the scratch
// folder that holds FOR001.DAT.
#include <iostream>
#include <string>

#include "SequenceEditor.h"
#include "TextFile.h"
#include "ToolConsole.h"

int main(int argc, char** argv) {
  std::string prefix = toolconsole::FolderPrefix(toolconsole::CommandTail(argc, argv));
  seqed::SequenceEditor editor(std::cin, std::cout, [](const std::string& path, const std::vector<std::string>& lines,
                                                       std::string* error) {
    return textfile::WriteLinesKeepingTail(path, lines, error);
  });
  int code = editor.Run(prefix + "FOR001.DAT");
  std::cout.flush();
  return toolconsole::HoldIfFailed(code, std::cout);
}
