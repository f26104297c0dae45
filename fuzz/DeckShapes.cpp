#include "DeckShapes.h"

#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

namespace fuzz {

namespace {

// A small generator of its own, so that every build makes the same decks.
class Draw {
 public:
  // The seed itself mixed, so that two seeds do not give the same draws
  // shifted by a few.
  explicit Draw(uint64_t seed) : state_(seed) { state_ = Next() ^ 0x2545F4914F6CDD1Dull; }
  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // 0 .. n-1
  size_t Below(size_t n) { return n == 0 ? 0 : static_cast<size_t>(Next() % n); }
  // True once in n draws.
  bool OneIn(size_t n) { return Below(n) == 0; }
  template <typename T>
  const T& Pick(const std::vector<T>& items) { return items[Below(items.size())]; }

  // The deck takes forms that only some readers take (one deck in five).
  bool oddForms = false;

 private:
  uint64_t state_;
};

using Lines = std::vector<std::string>;

// A piece of the line: its cards, what it is, and what it needs before the
// beam card (a mass for the electrostatic and Wien kinds).
struct Piece {
  const char* what;
  Lines lines;
  bool needsMass = false;
};

// The element kinds and state cards of a line, as the engine stand-in models them.
const std::vector<Piece>& OpticsPieces() {
  static const std::vector<Piece> pieces = {
      {"drift", {"3. 1.0 ;"}},
      {"short drift", {"3. 0.3 /D@/ ;"}},
      {"quadrupole", {"5. 0.3 4.0 5.0 /Q@/ ;"}},
      {"defocusing quadrupole", {"5. 0.4 -5.2 5.0 /Q@/ ;"}},
      {"bend with pole faces", {"2. 10. ;", "4. 1.0 5.0 0.2 /B@/ ;", "2. 10. ;"}},
      {"bend without pole faces", {"4. 1.0 5.0 0.0 /B@/ ;"}},
      {"bend with one pole face", {"2. 5. ;", "4. 1.0 -5.0 0.3 /B@/ ;"}},
      {"vertical bend", {"20. 90. ;", "2. 10. ;", "4. 1.0 5.0 0.2 /B@/ ;", "2. 10. ;", "20. -90. ;"}},
      {"quadrupole turned by 30 degrees", {"20. 30. ;", "5. 0.4 -5.2 50.0 /Q@/ ;", "20. -30. ;"}},
      {"beam rotation", {"20. 25. ;"}},
      {"solenoid", {"19. 0.5 3.0 /S@/ ;"}},
      {"sextupole", {"18. 0.2 3.0 5.0 /X@/ ;"}},
      {"Wien filter", {"21. 0.5 1.0 /W@/ ;"}, true},
      {"electrostatic quadrupole", {"16. 96. ;", "5. 0.3 40.0 5.0 /E@/ ;", "16. 95. ;"}, true},
      {"plasma lens", {"16. 98. ;", "5. 0.3 4.0 5.0 /P@/ ;", "16. 97. ;"}},
      {"electrostatic prism", {"16. 94. ;", "4. 1.0 20.0 1.0 /R@/ ;", "16. 93. ;"}, true},
      {"shift", {"7. 0.1 0.2 0.3 0.4 0.5 0.6 ;"}},
      {"buncher at its zero crossing", {"23. 100. 90. 200. ;"}},
      {"accelerator without gain", {"11. 1.0 0.0 ;"}},
      {"gap", {"16. 5. 3.0 ;"}},
      {"fringe field integral", {"16. 7. 0.4 ;"}},
      {"second fringe integral", {"16. 8. 0.3 ;"}},
      {"pole face curvatures", {"16. 12. 0.5 ;", "16. 13. 0.2 ;"}},
      {"charge", {"16. 29. 2.0 ;"}},
      {"mass", {"16. 3. 938.3 ;"}},
      {"automatic pole faces", {"13. 41. ;"}},
      {"automatic entrance face", {"13. 42. ;"}},
      {"automatic exit face", {"13. 43. ;"}},
      {"no automatic faces", {"13. 40. ;"}},
      {"lengths in millimetres", {"15. 8. /MM/ ;"}},
      {"lengths in millimetres, the factor written", {"15. 8. /MM/ 0.001 ;"}},
      {"transverse sizes in millimetres", {"15. 1. /MM/ 0.1 ;"}},
      {"comment line", {"(a note on the line)"}},
      {"card with a comment inside", {"3. (length) 0.7 ;"}},
      {"two cards on a line", {"3. 0.5 ; 5. 0.3 4.0 5.0 /Q@/ ;"}},
      {"card over two lines", {"5. 0.3", "   4.0 5.0 /Q@/ ;"}},
      {"card and comment behind it", {"3. 0.4 ; (after the card)"}},
      {"blank line", {""}},
  };
  return pieces;
}

// Cards whose reversal no rule gives: the tool refuses them.
const std::vector<Piece>& UnknownReversals() {
  static const std::vector<Piece> pieces = {
      {"matrix", {"14. 1. 0.5 0. 0. 0. 0. 1. /M@/ ;"}},
      {"accelerator with gain", {"11. 1.0 0.05 ;"}},
      {"RF cavity off its zero crossing", {"23. 100. 30. 200. /C@/ ;"}},
  };
  return pieces;
}

// What a deck holds besides optics: fit constraints, codes of the listing,
// the other element kinds of the type table, values at the edges.
const std::vector<Piece>& OtherPieces() {
  static const std::vector<Piece> pieces = {
      {"fit constraint", {"10. 1. 1. 0.0 0.01 /F@/ ;"}},
      {"listing code", {"13. 1. ;"}},
      {"update", {"6. 0. 1. ;"}},
      {"tolerances", {"8. 0.1 0.2 0.3 0.4 0.5 0.6 0.7 ;"}},
      {"correlation", {"12. 0.1 0.2 0.3 0.4 0.5 0.6 0.7 0.8 0.9 0.11 0.12 0.13 0.14 0.15 0.16 /K@/ ;"}},
      {"space charge", {"22. 1. 2. 3. 4. ;"}},
      {"load register", {"24. 1. 2. 3. ;"}},
      {"combination", {"25. 1. 2. 3. 4. ;"}},
      {"limits", {"50. 1. 2. 3. 4. ;"}},
      {"vary digits", {"5.01 0.3 4.0 5.0 /V@/ ;"}},
      {"switched off", {"-3. 1.0 ;"}},
      {"largest float", {"3. 3.4028235E38 ;"}},
      {"largest float, nine digits", {"3. 3.40282347E+38 ;"}},
      {"largest float, negative", {"3. -3.4028235E38 ;"}},
      {"smallest float", {"3. 1.4E-45 ;"}},
      {"edge of four digits", {"3. 0.00099995 ;"}},
      {"edge of the fixed form", {"3. 99999.95 ;"}},
      {"small value", {"3. 1E-10 ;"}},
      {"many digits", {"3. 123456789 ;"}},
  };
  return pieces;
}

const std::vector<Piece>& ZembraPieces() {
  static const std::vector<Piece> pieces = {
      {"octupole", {"26. 0.2 3.0 5.0 ;"}},
      {"separator", {"27. 0.5 1.0 2.0 ;"}},
      {"histogram flag", {"53. 1. ;"}},
      {"decay", {"60. 1. 2. 3. 4. ;"}},
  };
  return pieces;
}

const std::vector<Lines>& BeforeBeam() {
  static const std::vector<Lines> states = {
      {"16. 5. 2.5 ;"},         {"16. 7. 0.5 ;"},  {"16. 29. -1. ;"}, {"16. 3. 1836. ;"},
      {"15. 10. /MEV/ 1.0 ;", "16. 3. 938.3 ;"},      {"17. ;"},         {"13. 48. ;"},
      {"16. 12. 0.3 ;"},        {"(set-up)"},
  };
  return states;
}

const std::vector<Lines>& AfterBeam() {
  static const std::vector<Lines> states = {
      {"16. 29. -1.0 ;"}, {"16. 3. 938.3 ;"}, {"16. 5. 2. ;"}, {"13. 47. ;"}, {"16. 7. 0.3 ;"}, {"15. 8. /MM/ 0.001 ;"},
  };
  return states;
}

bool IsNumberChar(char c) { return std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '+' || c == '-'; }

// A plain decimal (sign, digits, at most one point) as digits and a power
// of ten: value = digits * 10^power.
bool Decimal(const std::string& text, bool* negative, std::string* digits, int* power) {
  size_t i = 0;
  *negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) *negative = text[i++] == '-';
  digits->clear();
  *power = 0;
  bool point = false;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c == '.') {
      if (point) return false;
      point = true;
    } else if (std::isdigit(static_cast<unsigned char>(c))) {
      *digits += c;
      if (point) --*power;
    } else {
      return false;
    }
  }
  if (digits->empty()) return false;
  size_t lead = digits->find_first_not_of('0');
  *digits = lead == std::string::npos ? "0" : digits->substr(lead);
  while (digits->size() > 1 && digits->back() == '0') {
    digits->pop_back();
    ++*power;
  }
  if (*digits == "0") *power = 0;
  return true;
}

// The digits with the point placed for the power (no exponent).
std::string Fixed(const std::string& digits, int power) {
  if (power >= 0) return digits + std::string(static_cast<size_t>(power), '0') + ".";
  int before = static_cast<int>(digits.size()) + power;
  if (before > 0) return digits.substr(0, static_cast<size_t>(before)) + "." + digits.substr(static_cast<size_t>(before));
  return "0." + std::string(static_cast<size_t>(-before), '0') + digits;
}

// The value of a plain decimal written in one of the forms the readers
// take: all of them read it as the same number. The last ones are forms that
// only some readers take (a lower-case or D exponent, the exponent without
// its letter).
std::string Form(const std::string& text, size_t form) {
  bool negative = false;
  std::string digits;
  int power = 0;
  if (!Decimal(text, &negative, &digits, &power)) return text;
  const std::string sign = negative ? "-" : "";
  const int exponent = power + static_cast<int>(digits.size()) - 1;  // of d.ddd
  const std::string mantissa = digits.substr(0, 1) + "." + digits.substr(1);
  switch (form) {
    case 0: return sign + Fixed(digits, power);
    case 1: return sign + Fixed(digits, power) + "00";
    case 2: return (negative ? "-" : "+") + Fixed(digits, power);
    case 3: {
      std::string fixed = Fixed(digits, power);
      if (fixed.compare(0, 2, "0.") == 0 && fixed.size() > 2) fixed.erase(0, 1);
      return sign + fixed;
    }
    case 4: return sign + mantissa + "E" + std::to_string(exponent);
    case 5: {
      char e[16];
      std::snprintf(e, sizeof e, "E%+03d", exponent);
      return sign + mantissa + e;
    }
    case 6: return sign + digits + "E" + std::to_string(power);
    case 7: {
      // Without a point: an integer where the value is one.
      if (power >= 0) return sign + digits + std::string(static_cast<size_t>(power), '0');
      return sign + Fixed(digits, power);
    }
    case 8: return sign + "0." + digits + "E" + std::to_string(exponent + 1);
    case 9: return sign + mantissa + "e" + std::to_string(exponent);
    case 10: return sign + mantissa + "D" + std::to_string(exponent);
    case 11: return sign + mantissa + (exponent < 0 ? "-" : "+") + std::to_string(exponent < 0 ? -exponent : exponent);
  }
  return text;
}

constexpr size_t kTakenForms = 9;  // forms 0..8 every reader takes

// One value written in a form drawn from the table; a form that only
// some readers take now and then in a deck of them.
std::string DrawForm(Draw& draw, const std::string& text) {
  if (draw.OneIn(3)) return text;
  size_t form = draw.oddForms && draw.OneIn(15) ? kTakenForms + draw.Below(3) : draw.Below(kTakenForms);
  return Form(text, form);
}

// The card's type field in one of its forms: "5.", "5", "5.0", a vary digit
// written as 0.
std::string DrawTypeField(Draw& draw, const std::string& field, bool optics) {
  bool negative = !field.empty() && field[0] == '-';
  std::string code = field.substr(negative ? 1 : 0);
  size_t point = code.find('.');
  if (point == std::string::npos || point + 1 != code.size()) return field;  // vary digits stay
  code.pop_back();
  const std::string sign = negative ? "-" : "";
  switch (draw.Below(optics || !draw.oddForms ? 6 : 8)) {
    case 0: return sign + code;
    case 1: return sign + code + ".0";
    case 2: return sign + code + ".00";
    case 6: return sign + code + ".1";
    case 7: return sign + code + ".-1";
    default: return field;
  }
}

// The piece's lines with its numbers drawn in their forms and its labels made its own.
Lines Realize(Draw& draw, const Piece& piece, int serial, bool optics) {
  Lines out;
  bool first = true;  // the next number is a type field (a card may go on over lines)
  for (std::string line : piece.lines) {
    for (size_t at; (at = line.find('@')) != std::string::npos;) line.replace(at, 1, std::to_string(serial % 100));
    std::string result;
    size_t i = 0;
    int depth = 0;   // inside a comment
    char label = 0;  // inside a label
    while (i < line.size()) {
      char c = line[i];
      if (label) {
        result += c;
        if (c == label) label = 0;
        ++i;
        continue;
      }
      if (c == '(') ++depth;
      if (c == ')' && depth > 0) --depth;
      if (depth == 0 && c == '/') {
        // The label in one of its delimiters.
        char delimiter = "/'\""[draw.OneIn(6) ? 1 + draw.Below(2) : 0];
        result += delimiter;
        size_t end = line.find('/', i + 1);
        result += line.substr(i + 1, end - i - 1) + delimiter;
        i = end + 1;
        continue;
      }
      if (depth == 0 && c == ';') first = true;
      if (depth == 0 && IsNumberChar(c) && (i == 0 || line[i - 1] == ' ')) {
        size_t end = i;
        while (end < line.size() && line[end] != ' ' && line[end] != ';') ++end;
        std::string token = line.substr(i, end - i);
        result += first ? DrawTypeField(draw, token, optics) : DrawForm(draw, token);
        first = false;
        i = end;
        continue;
      }
      result += c;
      ++i;
    }
    out.push_back(result);
  }
  return out;
}

void Append(Lines* to, const Lines& lines) { to->insert(to->end(), lines.begin(), lines.end()); }

// The line between the beam card and the SENTINEL: pieces, and repeat
// blocks of pieces (a block inside a block at times).
void DrawLine(Draw& draw, bool optics, bool zembra, int depth, size_t count, Lines* out, std::string* what,
              bool* needsMass, int* serial) {
  for (size_t k = 0; k < count; ++k) {
    if (depth < 2 && draw.OneIn(depth == 0 ? 5 : 8)) {
      *what += " [repeat";
      out->push_back(Realize(draw, {"", {draw.OneIn(2) ? "9. 2. ;" : "9. 3. ;"}}, 0, optics)[0]);
      DrawLine(draw, optics, zembra, depth + 1, 1 + draw.Below(3), out, what, needsMass, serial);
      out->push_back(Realize(draw, {"", {"9. 0. ;"}}, 0, optics)[0]);
      *what += " ]";
      continue;
    }
    const Piece* piece = &draw.Pick(OpticsPieces());
    if (draw.OneIn(optics ? 30 : 12)) piece = &draw.Pick(UnknownReversals());
    if (!optics && draw.OneIn(4)) piece = &draw.Pick(OtherPieces());
    if (zembra && draw.OneIn(4)) piece = &draw.Pick(ZembraPieces());
    *what += std::string(" ") + piece->what + ",";
    *needsMass = *needsMass || piece->needsMass;
    Append(out, Realize(draw, *piece, ++*serial, optics));
  }
}

// A card line, or a comment line, padded to `length` columns where it can
// be without changing what it says: blanks before its closing ';', or a
// comment behind it.
bool PadLine(Draw& draw, std::string* line, size_t length) {
  if (line->size() >= length || line->empty()) return false;
  size_t semicolon = line->rfind(';');
  const size_t more = length - line->size();
  if (semicolon != std::string::npos && line->find('(', semicolon) == std::string::npos && draw.OneIn(2)) {
    line->insert(semicolon, more, ' ');
    return true;
  }
  if (semicolon != std::string::npos && semicolon + 1 == line->size() && more >= 4) {
    *line += " (" + std::string(more - 3, 'c') + ")";
    return true;
  }
  if ((*line)[0] == '(' && line->back() == ')') {
    line->insert(line->size() - 1, more, '-');
    return true;
  }
  return false;
}

// Fit sequences: a title or none, the indicator, update cards and
// constraints.
void DrawFits(Draw& draw, Lines* out, std::string* what) {
  size_t count = draw.Below(4);
  for (size_t s = 0; s < count; ++s) {
    switch (draw.Below(4)) {
      case 0: out->push_back(" /Fit " + std::to_string(s + 1) + "/"); break;
      case 1: out->push_back("/*PLOT*/ sequence"); break;
      case 2: out->push_back("'Fit'"); break;
      default: break;
    }
    out->push_back(draw.OneIn(3) ? " -9" : " -1");
    size_t cards = 1 + draw.Below(4);
    for (size_t c = 0; c < cards; ++c) {
      switch (draw.Below(5)) {
        case 0: out->push_back("  5.01 /Q" + std::to_string(c + 1) + "/ ;"); break;
        case 1: out->push_back("  10. 1. 1. 0.0 0.01 ;"); break;
        case 2: out->push_back("  4.001 /B1/ ;"); break;
        case 3: out->push_back("  (a comment)"); break;
        default: out->push_back("  6. 0. 1. /Q1/ ;"); break;
      }
    }
    out->push_back(draw.OneIn(3) ? "SENTINEL" : " SENTINEL");
    if (draw.OneIn(8)) out->push_back("");
  }
  *what += " fits " + std::to_string(count) + ";";
}

}  // namespace

std::string ShapedDeck::Bytes() const {
  std::string bytes;
  for (const auto& line : lines) bytes += line + (crlf ? "\r\n" : "\n");
  return bytes;
}

ShapedDeck MakeShapedDeck(uint32_t n, const DeckShapeOptions& options) {
  Draw draw(n);
  ShapedDeck deck;
  const bool optics = options.optics;
  const bool zembra = !optics && draw.OneIn(8);
  deck.crlf = draw.OneIn(2);
  draw.oddForms = draw.OneIn(5);
  std::string& what = deck.what;
  what = "deck " + std::to_string(n) + (zembra ? " (ray tracing):" : ":");

  // The title in its forms, at times up to and past the columns a title holds.
  std::string title = "Deck " + std::to_string(n);
  switch (draw.Below(6)) {
    case 0: deck.lines.push_back("'" + title + "'"); break;
    case 1: deck.lines.push_back("  /" + title + "/"); break;
    case 2: {
      size_t length = draw.Pick(std::vector<size_t>{120, 130, 131, 132, 133, 134, 135, 140});
      std::string line = "/" + title + " ";
      while (line.size() + 1 < length) line += 'T';
      deck.lines.push_back(draw.OneIn(2) ? line + "/" : line + "T");
      what += " title of " + std::to_string(deck.lines.back().size()) + " columns;";
      break;
    }
    default: deck.lines.push_back("/" + title + "/"); break;
  }
  if (zembra) deck.lines.push_back(draw.OneIn(2) ? " 5" : "3");
  else deck.lines.push_back(draw.Pick(std::vector<std::string>{" 0", "0", "  0", "0 (Kalvion)"}));

  Lines line;
  bool needsMass = false;
  int serial = 0;
  DrawLine(draw, optics, zembra, 0, 3 + draw.Below(optics ? 8 : 12), &line, &what, &needsMass, &serial);

  Lines before;
  for (const Lines& state : BeforeBeam()) {
    if (draw.OneIn(4)) {
      Append(&before, Realize(draw, {"", state}, 0, optics));
      what += " before the beam: " + state[0] + ";";
    }
  }
  if (needsMass && draw.OneIn(2)) Append(&before, Realize(draw, {"", {"16. 3. 1836. ;"}}, 0, optics));
  Append(&deck.lines, before);
  if (!zembra) Append(&deck.lines, Realize(draw, {"", {"1. 0.5 1.0 0.5 1.0 0.0 0.1 1.0 ;"}}, 0, optics));
  for (const Lines& state : AfterBeam()) {
    if (draw.OneIn(5)) {
      Append(&deck.lines, Realize(draw, {"", state}, 0, optics));
      what += " after the beam: " + state[0] + ";";
    }
  }
  Append(&deck.lines, line);

  // Lines up to and past the readers' column limits.
  if (draw.OneIn(3)) {
    size_t pads = 1 + draw.Below(3);
    for (size_t p = 0; p < pads; ++p) {
      size_t at = 2 + draw.Below(deck.lines.size() - 2);
      size_t length = draw.Pick(std::vector<size_t>{80, 131, 132, 133, 134, 135, 136, 137, 150, 200});
      if (PadLine(draw, &deck.lines[at], length))
        what += " line " + std::to_string(at + 1) + " of " + std::to_string(length) + " columns;";
    }
  }
  deck.lines.push_back(draw.OneIn(4) ? " SENTINEL" : "SENTINEL");
  if (!optics) DrawFits(draw, &deck.lines, &what);
  deck.lines.push_back("SENTINEL");
  if (draw.OneIn(6)) deck.lines.push_back("after the deck");
  return deck;
}

}  // namespace fuzz
