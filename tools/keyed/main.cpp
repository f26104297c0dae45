// KEYED32: the keyword-driven editor of FOR001.DAT. Its command line names
// the scratch folder that holds the deck.
#include <iostream>

#include "KeywordEditor.h"
#include "ToolConsole.h"

int main(int argc, char** argv) {
  keyed::KeywordEditor editor(std::cin, std::cout);
  int code = editor.Run(toolconsole::FolderPrefix(toolconsole::CommandTail(argc, argv)));
  std::cout.flush();
  return toolconsole::HoldIfFailed(code, std::cout);
}
