// The element type table: one row per type code of the deck, with the
// keyword editor's word, the display names, the field count of a full card,
// the number of vary digits that writers write, and the decks it belongs to.
#pragma once
#include <cstdint>
#include <vector>

namespace deck {

struct ElementType {
  int32_t code;
  const char* keyword;         // "" where the type has no keyword
  const char* zembraKeyword;   // the Zembra-deck word where it differs, else nullptr
  std::vector<const char*> names;  // display names; the first is the usual one
  int fields;                  // fields of a full card, type field included
  int vary;                    // vary digits written; -1 where none applies
  bool kalvion;                // allowed in a deck for the Kalvion engine
  bool zembra;                 // allowed in a Zembra deck
};

class ElementTypeTable {
 public:
  // The row of a code, nullptr for a code that is no element (28, 31-49, ...).
  static const ElementType* Find(int32_t code);
  static const std::vector<ElementType>& Rows();

  // Fields of a full card of the type (0 for an unknown code). The variants
  // (9 fields for a beam card whose ninth is 0, 30 for a matrix card whose
  // ninth is 0, 3 for a 6./16. card whose fourth is 0, 1 for a 13. card of
  // code 0) are decided on the card itself, see WrittenFieldCount.
  static int FieldCount(int32_t code);

  // Vary digits that the keyword editor writes: the table's count for codes
  // 1 to 22, 1 for every higher code.
  static int WrittenVaryCount(int32_t code);

  // Codes the keyword editor reads: 1-25, 27, 29, 30, 50-53.
  static bool KeywordEditorAccepts(int32_t code);

  static bool IsKalvionCode(int32_t code);
  static bool IsZembraCode(int32_t code);
};

}  // namespace deck
