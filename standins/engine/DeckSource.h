// Where the engine gets its deck from. The engine's own reader implements it;
// a shared deck library can stand behind the same interface.
#pragma once
#include <string>

#include "DeckModel.h"

namespace kalv {

class DeckSource {
 public:
  enum class Result { Read, NotFound, Error };
  virtual ~DeckSource() = default;
  // Reads the deck at path. NotFound when the file cannot be opened; Error
  // with *error set when it breaks the grammar.
  virtual Result Read(const std::string& path, Deck& deck, DeckError& error) = 0;
};

}  // namespace kalv
