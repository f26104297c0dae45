// KEYED32: the keyword-driven editor of FOR001.DAT.
#include <iostream>

#include "KeywordEditor.h"

int main(int argc, char** argv) {
  keyed::KeywordEditor editor(std::cin, std::cout);
  int code = editor.Run(argc, argv);
  std::cout.flush();
  return code;
}
