// FLIPL32: reverses the beam line of FOR001.DAT. Its one argument is the
// scratch directory that holds the deck.
#include <iostream>
#include <string>

#include "InversionMain.h"
#include "TextFile.h"

int main(int argc, char** argv) {
  std::string prefix;
  if (argc > 1 && argv[1][0] != ' ') {
    prefix = std::string(argv[1]).substr(0, 40);
    prefix.erase(prefix.find_last_not_of(' ') + 1);
  }
  return flipl::InversionMain(prefix + "FOR001.DAT", std::cin, std::cout,
                              [](const std::string& path, const std::vector<std::string>& lines, std::string* error) {
                                return textfile::WriteLines(path, lines, error);
                              });
}
