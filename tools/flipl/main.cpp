// FLIPL32: reverses the beam line of FOR001.DAT. Its command line names
// the scratch folder that holds the deck.
#include <iostream>
#include <string>

#include "InversionMain.h"
#include "TextFile.h"
#include "ToolConsole.h"

int main(int argc, char** argv) {
  std::string prefix = toolconsole::FolderPrefix(toolconsole::CommandTail(argc, argv));
  int code = flipl::InversionMain(prefix + "FOR001.DAT", std::cin, std::cout,
                                  [](const std::string& path, const std::vector<std::string>& lines, std::string* error) {
                                    return textfile::WriteLinesKeepingTail(path, lines, error);
                                  });
  std::cout.flush();
  return toolconsole::HoldIfFailed(code, std::cout);
}
