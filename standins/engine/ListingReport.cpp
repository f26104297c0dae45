/*
 * Writes the sections of a run's listing into out_: the banner, the echo of the deck, each
 * sequence's heading, the element table, the fit report, the second-order summary, and error
 * messages and notes. The element states hold the engine's own values, and each figure is
 * converted to the line's output units (UnitSet) as it is printed. Card values are shown as the
 * deck gives them, in the units at their card, with CardContexts and CardValueUnit finding those
 * units. Every line goes through Listing, which handles page breaks and line width.
 */
#include "ListingReport.h"

#include <cmath>
#include <cstdio>

namespace kalv {

namespace {

// Indexed by coordinate 0 to 5, the same order used for the beam matrix and the transforms.
const char* const kCoordinateNames[6] = {"x", "x'", "y", "y'", "l", "dp/p"};

std::string F(double v, int w, int d) { return Listing::Fixed(v, w, d); }
std::string E(double v, int w, int d) { return Listing::Exp(v, w, d); }

// A value of the fit report: five decimals where they keep four digits
// and the number fits its column, else the exponent form (a tolerance of
// 1e-6, a wanted size of 1e30). Twelve characters.
std::string FitFigure(double v) {
  const double m = std::fabs(v);
  // Example: 123.456 prints fixed as "   123.45600"; 0.005 and 2e5 fall outside the range and take
  // the exponent form with four decimals.
  if (m == 0.0 || (m >= 0.01 && m < 1e5)) return F(v, 12, 5);
  return E(v, 12, 4);
}

std::string Right(const std::string& text, size_t width) {
  // Pads on the left to right-align; a longer text is returned whole, never cut.
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

// The name of a unit of the report; "-" for a number without one.
std::string UnitText(const std::string& name) { return name.empty() ? std::string("-") : name; }

// The unit in force at a card for its value i.
std::string CardValueUnit(const DeckCard& c, size_t i, const LineContext& ctx) {
  // Two units are fixed by this code: an electric quadrupole's value 1 is a field in kV/cm, and an
  // RF cavity's first three values are MV, DEG and MHZ, with none beyond them; every other value
  // takes the unit of its quantity at the card.
  if (c.type == 5 && ctx.equad && i == 1) return "kV/cm";
  if (c.type == 23) return i == 0 ? "MV" : i == 1 ? "DEG" : i == 2 ? "MHZ" : std::string();
  return ctx.units.Name(BeamLine::ValueQuantity(c, i, ctx));
}

// The unit of a constraint's wanted value, tolerance and value reached:
// (i, i) the half-width's, (i, j) none, (-i, j) unit i per unit j,
// (0, k) the dispersion's, unit k per momentum unit.
std::string ConstraintUnitName(int i, int j, const UnitSet& u) {
  auto n = [&](int k) { return u.Name(BeamLine::CoordinateQuantity(k)); };
  // Example: (1, 1) gives the x unit, (1, 3) gives none, (-1, 2) gives "x unit/x' unit", and (0,
  // 1) gives "x unit/dp/p unit".
  if (i >= 1 && j >= 1) return i == j ? n(i - 1) : std::string();
  if (i < 0) return n(-i - 1) + "/" + n(j - 1);
  return n(j - 1) + "/" + n(5);
}

// The context in force at each card that the line lays out (its first place).
std::vector<const LineContext*> CardContexts(const BeamLine& line) {
  std::vector<const LineContext*> at(line.cards.size(), nullptr);
  for (const LineElement& e : line.elements) {
    const size_t c = static_cast<size_t>(e.card);
    // The first element that lays out a card wins, so a card used again under another context
    // keeps its first context; a card no element uses stays null.
    if (c < at.size() && !at[c]) at[c] = &line.contexts[static_cast<size_t>(e.context)];
  }
  return at;
}

double Correlation(const Matrix6& s, int i, int j) {
  double d = s[i][i] * s[j][j];
  // Zero when either diagonal term is zero or negative, so an empty plane prints no correlation
  // and no division by zero occurs.
  return d > 0.0 ? s[i][j] / std::sqrt(d) : 0.0;
}

double Out(const UnitSet& u, int coordinate, double v) { return u.ToUnit(BeamLine::CoordinateQuantity(coordinate), v); }
std::string UnitOf(const UnitSet& u, int coordinate) { return u.Name(BeamLine::CoordinateQuantity(coordinate)); }

// The card's first value, truncated toward zero.
int IoCode(const DeckCard& c) { return static_cast<int>(c.Value(0)); }

// Value i of a card, given in the units at the card, in the output units.
double InOutput(const DeckCard& c, size_t i, const LineContext& ctx, const UnitSet& out) {
  Quantity q = BeamLine::ValueQuantity(c, i, ctx);
  // Converts from the card's units to the engine's own units, then to the output units.
  return out.ToUnit(q, ctx.units.FromUnit(q, c.Value(i)));
}

const char kNotModelled[] = "not modelled by the stand-in engine: ";

// What a special parameter that the engine reads but does not act on
// stands for; null for the ones it models.
const char* UnmodelledParameter(int code) {
  // Any code not listed here returns null, so the listing makes no note about it.
  switch (code) {
    case 9: case 10: case 11: return "periodic solution";
    case 12: return "entrance pole-face curvature";
    case 13: return "exit pole-face curvature";
    case 21: return "fit limit on 1/R";
    case 25: case 26: case 27: return "quadrupole fringe integrals";
    case 31: return "random optimizer";
    default: return nullptr;
  }
}

// Elements that carry a beam block; the others are control cards.
bool IsBlockType(int type) {
  // Only the listed control types return false; any other type, including one ElementName does not
  // know, counts as carrying a beam block.
  switch (type) {
    case 8: case 10: case 13: case 15: case 16: case 17: case 22: case 24: case 25: case 50:
      return false;
    default:
      return true;
  }
}

}  // namespace

std::string ListingReport::ElementName(const DeckCard& c, const LineContext& ctx) {
  std::string n;
  // Types 4 and 5 take their name from the context (electric or magnetic), and type 6 is an update
  // when its first value is zero; an unknown type shows its number between stars.
  switch (c.type) {
    case 1: n = "*BEAM*"; break;
    case 2: n = "*ROTAT*"; break;
    case 3: n = "*DRIFT*"; break;
    case 4: n = ctx.eprism ? "*EL PRISM*" : "*BEND*"; break;
    case 5: n = ctx.equad ? "*EL QUAD*" : "*QUAD*"; break;
    case 6: n = c.Value(0) == 0.0 ? "*UPDATE*" : "*SLIT*"; break;
    case 7: n = "*AXIS SHI*"; break;
    case 8: n = "*TOLER*"; break;
    case 9: n = "*REPEAT*"; break;
    case 10: n = "*FIT*"; break;
    case 11: n = "*ACC*"; break;
    case 12: n = "*CORR*"; break;
    case 13: n = "*IO*"; break;
    case 14: n = "*MATRIX*"; break;
    case 15: n = "*UNITS*"; break;
    case 16: n = "*SPEC*"; break;
    case 17: n = "*2ND ORD*"; break;
    case 18: n = "*SEXT*"; break;
    case 19: n = "*SOLO*"; break;
    case 20: n = "*Z RO*"; break;
    case 21: n = "*WIEN*"; break;
    case 22: n = "*SP CH*"; break;
    case 23: n = "*RF CAV*"; break;
    case 24: n = "*LD REG*"; break;
    case 25: n = "*COMBIN*"; break;
    case 50: n = "*LIMITS*"; break;
    default: n = "*" + std::to_string(c.type) + "*"; break;
  }
  return Listing::Pad(n, 10);
}

void ListingReport::Banner(const std::string& title, const std::string& mode, const Deck* deck) {
  out_.Add(" Kalvion optics, stand-in engine: " + mode);
  out_.Blank();
  out_.Add("   Title:  " + title);
  if (deck) {
    int active = 0;
    // Section 0 is left out of both counts, so "fit sequence(s)" is the section count minus one,
    // and only sections with indicator -1 count as active.
    for (size_t i = 1; i < deck->sections.size(); ++i)
      if (deck->sections[i].indicator == -1) ++active;
    out_.Add("   Deck:   FOR001.DAT, " + std::to_string(deck->lines.size()) + " lines, " +
             std::to_string(deck->sections.size() - 1) + " fit sequence(s), " + std::to_string(active) +
             " active");
  }
  out_.Blank();
}

void ListingReport::DeckEcho(const std::vector<std::string>& lines, size_t upTo) {
  out_.Add("   INPUT DECK FOR001.DAT");
  out_.Blank();
  for (size_t i = 0; i < lines.size() && i < upTo; ++i) {
    char num[32];
    // Line numbers start at 1 and have six places; with the two blanks that follow and the
    // listing's own leading blank, cutting the text at kWidth - 10 keeps the line within kWidth.
    std::snprintf(num, sizeof num, "%6zu  ", i + 1);
    std::string text = lines[i];
    for (char& ch : text)
      if (ch == '\t' || ch == '\f') ch = ' ';
    out_.Add(std::string(num) + text.substr(0, Listing::kWidth - 10));
  }
  out_.Blank();
}

void ListingReport::SequenceHeading(int number, const DeckSection& section, bool plotted, const UnitSet& u) {
  // Each sequence opens a new page; number 1 is named the basic sequence and any later one a fit
  // sequence.
  out_.NewPage();
  std::string what = number == 1 ? "basic sequence" : "fit sequence " + std::to_string(number);
  out_.Add("   SEQUENCE " + std::to_string(number) + ", " + what + (plotted ? ", plotted" : "") +
           (section.hasTitle ? ":  " + section.title : std::string()));
  std::string units = "   Units:";
  for (int slot = 0; slot < 11; ++slot) {
    static const char* const kSlotNames[11] = {"x", "x'", "y", "y'", "l", "dp/p", "angles",
                                               "lengths", "fields", "mass", "momentum"};
    // Eleven unit slots in their fixed order, with a comma after every slot but the last.
    units += std::string(" ") + kSlotNames[slot] + " " + u.SlotName(slot) + (slot < 10 ? "," : "");
  }
  out_.Add(units);
  out_.Blank();
}

void ListingReport::FitReport(const BeamLine& line, const std::vector<ElementState>& states, const FitResult& fit) {
  // Prints nothing at all when there is neither a constraint nor a varied value; otherwise the
  // first line tells which of three cases applies.
  if (fit.constraints == 0 && fit.parameters.empty()) return;
  const UnitSet& u = line.outputUnits;
  if (fit.ran) {
    out_.Add("   FIT: " + std::to_string(fit.iterations) + " iteration(s), chi-square " + E(fit.chi2, 12, 5) +
             (fit.failed ? "   *FAILED*: a constraint lies outside its tolerance" : "   all constraints met"));
  } else if (fit.parameters.empty()) {
    out_.Add("   CONSTRAINTS without varied values: chi-square " + E(fit.chi2, 12, 5) +
             (fit.failed ? "   a constraint lies outside its tolerance" : ""));
  } else {
    out_.Add("   Varied values without active constraints: nothing is fitted");
  }
  if (!fit.parameters.empty()) {
    // Each value in the units in force at its card, as the deck gives it.
    const std::vector<const LineContext*> contexts = CardContexts(line);
    out_.Add("     " + Listing::Pad("varied value", 38) + Right("vary", 4) + " " + Right("start", 12) + " " +
             Right("final", 12) + "  unit");
    for (const FitParameter& p : fit.parameters) {
      // One fit parameter may tie several card values; each gets its own line, and a negative sign
      // shows the parameter's code with a minus.
      for (size_t m = 0; m < p.cards.size(); ++m) {
        const size_t ci = static_cast<size_t>(p.cards[m]);
        const DeckCard& c = line.cards[ci];
        const size_t vi = static_cast<size_t>(p.values[m]);
        double now = c.Value(vi);
        char code[8];
        std::snprintf(code, sizeof code, "%3d", p.signs[m] < 0 ? -p.code : p.code);
        // A card that no element lays out has no context, so its unit is left empty and prints as
        // "-".
        const std::string unit = contexts[ci] ? CardValueUnit(c, vi, *contexts[ci]) : std::string();
        out_.Add("     " + Listing::Pad(c.typeField, 8) + " " + Listing::Pad(c.label, 4) + "  line " +
                 Listing::Pad(std::to_string(c.line), 5) + " value " + std::to_string(p.values[m] + 1) +
                 "      " + code + " " + FitFigure(p.start[m]) + " " + FitFigure(now) + "  " + UnitText(unit));
      }
    }
  }
  if (fit.constraints > 0) {
    // Wanted, tolerance and reached in the units of the records (the
    // header's), whatever the units at the card.
    out_.Add("     " + Listing::Pad("constraint", 10) + Right("i", 5) + Right("j", 5) + Right("z", 11) + "  " +
             Listing::Pad("unit", 4) + Right("wanted", 12) + " " + Right("tolerance", 12) + " " + Right("reached", 12) +
             "  " + Listing::Pad("unit", 10) + "  (reached-wanted)/tol");
    // One line for each element state marked as a constraint, in the order of the line.
    for (size_t ei = 0; ei < line.elements.size(); ++ei) {
      if (!states[ei].constraint) continue;
      const DeckCard& c = line.cards[static_cast<size_t>(line.elements[ei].card)];
      const ElementState& s = states[ei];
      // The deviation in tolerances: beyond 1 in magnitude, with a slack of 1e-9, the line is
      // marked "outside"; from 1e6 on it switches to the exponent form.
      double dev = (s.reached - s.wanted) / s.tolerance;
      const std::string unit =
          UnitText(ConstraintUnitName(static_cast<int>(c.Value(0)), static_cast<int>(c.Value(1)), u));
      out_.Add("     " + Listing::Pad(c.label.empty() ? "-" : c.label, 10) + F(c.Value(0), 5, 0) +
               F(c.Value(1), 5, 0) + F(u.ToUnit(Quantity::Length, s.z), 11, 4) + "  " +
               Listing::Pad(u.Name(Quantity::Length), 4) + FitFigure(s.wanted) + " " + FitFigure(s.tolerance) + " " +
               FitFigure(s.reached) + "  " + Listing::Pad(unit, 10) + "  " +
               (std::fabs(dev) < 1e6 ? F(dev, 12, 3) : E(dev, 12, 3)) +
               (std::fabs(dev) > 1.0 + 1e-9 ? "  outside" : ""));
    }
  }
  out_.Blank();
}

std::string ListingReport::Parameters(const DeckCard& c, const LineContext& ctx, const ElementState& s,
                                      const UnitSet& u) const {
  // Built once from words 0 and 1 of the state and shared by the several types that show a length
  // and a field.
  std::string L = "L =" + F(s.words[0], 10, 5) + " " + u.Name(Quantity::Length);
  std::string B = "B =" + F(s.words[1], 10, 5) + " " + u.Name(Quantity::Field);
  switch (c.type) {
    case 1:
      return "p =" + F(s.words[0], 11, 5) + " " + u.Name(Quantity::Momentum);
    case 2:
      return "angle =" + F(s.words[0], 10, 4) + " " + u.Name(Quantity::Angle);
    case 3:
      return L;
    case 4:
      if (ctx.eprism)
        return L + "   E0 =" + F(s.words[1], 10, 4) + " kV/cm   pq =" + F(s.words[2], 7, 3) + "   angle =" +
               F(s.words[3], 9, 4) + " " + u.Name(Quantity::Angle);
      return L + "   " + B + "   n =" + F(s.words[2], 8, 4) + "   angle =" + F(s.words[3], 9, 4) + " " +
             u.Name(Quantity::Angle) + (ctx.angleMode ? "   (angle given)" : "");
    case 5:
      if (ctx.equad)
        return L + "   E =" + F(s.words[1], 10, 4) + " kV/cm   a =" + F(s.words[2], 8, 3) + " " + u.Name(Quantity::X);
      return L + "   " + B + "   a =" + F(s.words[2], 8, 3) + " " + u.Name(Quantity::X) +
             (ctx.plasma ? "   plasma lens" : "");
    case 6:
      // A type 6 card with first value zero prints only which register restarts.
      if (c.Value(0) == 0.0) return "register R" + std::to_string(static_cast<int>(c.Value(1))) + " restarts here";
      return "code" + F(c.Value(0), 3, 0) + "  half-width" + F(s.words[1], 10, 4) +
             (c.Value(2) > 0 ? "   code" + F(c.Value(2), 3, 0) + "  half-width" + F(s.words[3], 10, 4) : std::string());
    case 7:
      return "x =" + F(s.words[0], 9, 4) + "  x' =" + F(s.words[1], 9, 4) + "  y =" + F(s.words[2], 9, 4) +
             "  y' =" + F(s.words[3], 9, 4) + "  dl =" + F(InOutput(c, 4, ctx, u), 9, 4) + "  dp/p =" +
             F(InOutput(c, 5, ctx, u), 9, 4);
    case 10:
      return "(" + F(c.Value(0), 2, 0) + "," + F(c.Value(1), 2, 0) + ")  wanted" + FitFigure(s.wanted) +
             "  tolerance" + FitFigure(s.tolerance) + "  reached" + FitFigure(s.reached) + " " +
             UnitText(ConstraintUnitName(static_cast<int>(c.Value(0)), static_cast<int>(c.Value(1)), u));
    case 11:
      return L + "   energy gain" + F(s.words[1], 11, 5) + " " + u.Name(Quantity::Momentum) + "   p after" +
             F(s.words[2], 11, 5) + " " + u.Name(Quantity::Momentum);
    case 13:
      return "code" + F(c.Value(0), 4, 0);
    case 14:
      return "row" + F(c.Value(6), 2, 0) + ":" + F(c.Value(0), 10, 5) + F(c.Value(1), 10, 5) + F(c.Value(2), 10, 5) +
             F(c.Value(3), 10, 5) + F(c.Value(4), 10, 5) + F(c.Value(5), 10, 5);
    case 15:
      return "class" + F(c.Value(0), 3, 0) + "  unit " + c.unitName;
    case 8:
      return kNotModelled + std::string("misalignments and tolerances");
    case 16: {
      const char* what = UnmodelledParameter(static_cast<int>(c.Value(0)));
      return "code" + F(c.Value(0), 4, 0) + "  value" + FitFigure(c.Value(1)) +
             (what ? "   " + std::string(kNotModelled) + what : std::string());
    }
    case 24: case 25:
      return kNotModelled + std::string("registers");
    case 18:
      return L + "   " + B + "   a =" + F(s.words[2], 8, 3) + " " + u.Name(Quantity::X);
    case 19: case 21:
      return L + "   " + B;
    case 20:
      return "angle =" + F(s.words[0], 10, 4) + " " + u.Name(Quantity::Angle) + "   total" +
             F(s.rotationDeg, 9, 3) + " deg";
    case 22:
      return L + "   I =" + F(c.Value(1), 9, 4) + " A   f =" + F(c.Value(2), 9, 3) + " MHz   (no optical effect)";
    case 23:
      return "V =" + F(c.Value(0), 9, 4) + " MV   phase =" + F(c.Value(1), 8, 3) + " deg   f =" + F(c.Value(2), 9, 3) + " MHz";
    default:
      return std::string();
  }
}

std::vector<std::string> ListingReport::SigmaLines(const ElementState& s, const UnitSet& u) const {
  // Columns 1-70: position, centre, floor and Twiss values; from column 71
  // the beam matrix: half-widths and the correlation triangle.
  std::vector<std::string> left(6), right(6);
  left[0] = " " + F(u.ToUnit(Quantity::Length, s.z), 11, 5) + " " + Listing::Pad(u.Name(Quantity::Length), 4) + " " +
            F(Out(u, 0, s.centroid[0]), 10, 4) + " " + F(Out(u, 2, s.centroid[2]), 10, 4) + " " +
            Listing::Pad(UnitOf(u, 0), 4) + " centre x0, y0";
  left[1] = "                  " + F(Out(u, 1, s.centroid[1]), 10, 4) + " " + F(Out(u, 3, s.centroid[3]), 10, 4) + " " +
            Listing::Pad(UnitOf(u, 1), 4) + " centre x0', y0'";
  left[2] = "   floor X, Y, Z " + F(u.ToUnit(Quantity::Length, s.floor[0]), 10, 4) + " " +
            F(u.ToUnit(Quantity::Length, s.floor[1]), 10, 4) + " " + F(u.ToUnit(Quantity::Length, s.floor[2]), 10, 4) +
            " " + u.Name(Quantity::Length);
  left[3] = "   theta, phi    " + F(u.ToUnit(Quantity::Angle, s.theta), 10, 4) + " " +
            F(u.ToUnit(Quantity::Angle, s.phi), 10, 4) + " " + u.Name(Quantity::Angle);
  // The emittance is the square root of the 2x2 determinant of each plane, clamped at zero so that
  // rounding cannot give a negative root; the factor 1e6 shows m rad as mm mrad.
  double ex = std::sqrt(std::fmax(s.sigma[0][0] * s.sigma[1][1] - s.sigma[0][1] * s.sigma[0][1], 0.0));
  double ey = std::sqrt(std::fmax(s.sigma[2][2] * s.sigma[3][3] - s.sigma[2][3] * s.sigma[2][3], 0.0));
  left[4] = "   emittance x, y" + E(ex * 1e6, 11, 4) + " " + E(ey * 1e6, 11, 4) + " mm mrad";
  if (ex > 0 && ey > 0) {
    // Beta is sigma11 over the emittance and alpha is -sigma12 over it, given only when both
    // planes have a positive emittance.
    left[5] = "   beta x, y     " + F(s.sigma[0][0] / ex, 10, 4) + " " + F(s.sigma[2][2] / ey, 10, 4) +
              " m  alpha" + F(-s.sigma[0][1] / ex, 9, 4) + F(-s.sigma[2][3] / ey, 9, 4);
  } else {
    left[5] = "   beta x, y     (no emittance)";
  }
  std::vector<std::string> lines;
  for (int i = 0; i < 6; ++i) {
    // Each row shows the coordinate's half-width, the square root of its clamped diagonal term,
    // then its correlations with all earlier coordinates, so the x row has none and the dp/p row
    // has five.
    std::string r = Listing::Pad(kCoordinateNames[i], 5) +
                    F(Out(u, i, std::sqrt(std::fmax(s.sigma[i][i], 0.0))), 10, 4) + " " + Listing::Pad(UnitOf(u, i), 4);
    for (int j = 0; j < i; ++j) r += F(Correlation(s.sigma, i, j), 8, 4);
    lines.push_back(Listing::Pad(left[static_cast<size_t>(i)], 69) + r);
  }
  return lines;
}

std::vector<std::string> ListingReport::MatrixLines(const Matrix6& r, const UnitSet& u, const std::string& indent) const {
  std::vector<std::string> lines;
  for (int i = 0; i < 6; ++i) {
    std::string l = indent;
    for (int j = 0; j < 6; ++j) {
      double fi = u.Factor(BeamLine::CoordinateQuantity(i)), fj = u.Factor(BeamLine::CoordinateQuantity(j));
      // Each term is scaled by the output factor of its column's coordinate divided by that of its
      // row's, so the 1/1 terms are left unchanged.
      l += F(r[i][j] * fj / fi, 11, 5);
    }
    lines.push_back(l);
  }
  return lines;
}

void ListingReport::Elements(const BeamLine& line, const std::vector<ElementState>& states, bool plotSection,
                             const std::string& title) {
  const UnitSet& u = line.outputUnits;
  // By default a beam block follows each optical element and each data line is printed, but no
  // transform or floor position is; IO codes 2/3, 5/6, 7/8 and 12 switch these until the end of
  // the line.
  bool beamEach = true, r1Each = false, data = true, floorEach = false;
  if (plotSection) {
    std::string t = title;
    size_t mark = t.find("*PLOT*");
    if (mark != std::string::npos) t.erase(mark, 6);
    out_.Add("*PLOT*   " + t);
    out_.Blank();
  } else {
    out_.Add("   ELEMENTS");
    out_.Blank();
  }
  ElementState before;
  // The state left by the previous element, with identity transforms before the first one; IO
  // codes 1, 4 and 24 print it because an IO card has no optics of its own.
  before.r1 = before.r2 = Matrix6::Identity();
  for (size_t ei = 0; ei < line.elements.size(); ++ei) {
    const DeckCard& c = line.cards[static_cast<size_t>(line.elements[ei].card)];
    const LineContext& ctx = line.contexts[static_cast<size_t>(line.elements[ei].context)];
    const ElementState& s = states[ei];
    std::string name = ElementName(c, ctx);
    if (c.switchedOff) {
      out_.Add("  " + Listing::Pad(c.typeField, 9) + Listing::Pad(c.label, 5) + "switched off");
      // A switched-off card still passes its state on to the next card.
      before = s;
      continue;
    }
    if (c.type == 13) {
      int k = IoCode(c);
      // IO codes 1 and 4 print only outside plot sections, while code 24 prints in both.
      if (k == 1 && !plotSection) {
        out_.Keep(8);
        out_.Add("  current beam:");
        for (const std::string& l : SigmaLines(before, u)) out_.Add(" " + l);
      }
      if (k == 2) beamEach = false;
      if (k == 3) beamEach = true;
      if (k == 4 && !plotSection) {
        out_.Keep(8);
        out_.Add("  current transform R1:");
        for (const std::string& l : MatrixLines(before.r1, u, "        ")) out_.Add(l);
      }
      if (k == 5) r1Each = true;
      if (k == 6) r1Each = false;
      if (k == 7) data = false;
      if (k == 8) data = true;
      if (k == 9) out_.Add("  misalignment summary: the stand-in engine models no misalignments");
      if (k == 12) floorEach = true;
      if (k == 24) {
        out_.Keep(8);
        out_.Add("  current transform R2:");
        for (const std::string& l : MatrixLines(before.r2, u, "        ")) out_.Add(l);
      }
    }
    bool optical = IsBlockType(c.type);
    std::string head = name + Listing::Pad(c.typeField, 22) + Listing::Pad(c.label, 4) + "  " +
                       Parameters(c, ctx, s, u);
    if (plotSection) {
      if (!optical) {
        // Control cards: a line of their own, never a block head.
        out_.Add("  " + Listing::Pad(c.typeField, 9) + Listing::Pad(c.label, 5) + name + " " + Parameters(c, ctx, s, u));
        before = s;
        continue;
      }
      // '13. 4.' prints the transform as it stands: with the last block
      // before it, over any control cards in between.
      bool transform = r1Each;
      // Looks ahead over the control cards up to the next block, skipping switched-off cards; an
      // IO 4 card among them forces the transform into this block.
      for (size_t k = ei + 1; k < line.elements.size(); ++k) {
        const DeckCard& n = line.cards[static_cast<size_t>(line.elements[k].card)];
        if (n.switchedOff) continue;
        if (IsBlockType(n.type)) break;
        if (n.type == 13 && IoCode(n) == 4) transform = true;
      }
      // Keeps the whole block on one page: the head and six beam lines make 7, and the transform
      // label with six rows makes 14.
      out_.Keep(transform ? 14 : 7);
      out_.Add(head);
      for (const std::string& l : SigmaLines(s, u)) out_.Add(l);
      if (transform) {
        out_.Add("*TRANSFORM 1*");
        std::vector<std::string> m = MatrixLines(s.r1, u, "");
        for (int i = 0; i < 6; ++i) out_.Add("  " + Listing::Pad(kCoordinateNames[i], 6) + m[static_cast<size_t>(i)]);
      }
      before = s;
      continue;
    }
    // Only the data line depends on the data switch; the beam, transform and floor blocks after it
    // appear for optical elements alone.
    if (data) out_.Add(" " + head);
    if (optical && beamEach) {
      out_.Keep(6);
      for (const std::string& l : SigmaLines(s, u)) out_.Add(" " + l);
    }
    if (optical && r1Each) {
      out_.Keep(7);
      out_.Add("   transform R1:");
      for (const std::string& l : MatrixLines(s.r1, u, "        ")) out_.Add(l);
    }
    if (optical && floorEach) {
      out_.Add("   floor: X =" + F(u.ToUnit(Quantity::Length, s.floor[0]), 11, 4) + "  Y =" +
               F(u.ToUnit(Quantity::Length, s.floor[1]), 11, 4) + "  Z =" + F(u.ToUnit(Quantity::Length, s.floor[2]), 11, 4) +
               " " + u.Name(Quantity::Length) + "  theta =" + F(u.ToUnit(Quantity::Angle, s.theta), 10, 4) + "  phi =" +
               F(u.ToUnit(Quantity::Angle, s.phi), 10, 4) + " " + u.Name(Quantity::Angle));
    }
    before = s;
  }
  out_.Blank();
}

void ListingReport::SecondOrderSummary(const BeamLine& line, const std::vector<ElementState>& states,
                                       const std::vector<SecondOrderTerms>& terms) {
  // Needs both terms and states, and uses only the last set of terms, the one at the end of the
  // line.
  if (terms.empty() || states.empty()) return;
  const UnitSet& u = line.outputUnits;
  const SecondOrderTerms& t = terms.back();
  out_.Keep(10);
  out_.Add("   SECOND-ORDER TERMS T(i,jk) at the end of the line, z =" +
           F(u.ToUnit(Quantity::Length, states.back().z), 10, 4) + " " + u.Name(Quantity::Length) +
           " (units of the header)");
  static const char* const kPairs[21] = {"11", "12", "22", "13", "23", "33", "14", "24", "34", "44", "15",
                                         "25", "35", "45", "55", "16", "26", "36", "46", "56", "66"};
  // Only rows 1 to 5 are printed; within each row the pairs j <= k are visited in the order of
  // kPairs, and a term's index is row times 21 plus the pair index.
  for (int i = 0; i < 5; ++i) {
    std::string l = "     ";
    int onLine = 0, shown = 0;
    for (int k = 0; k < 6; ++k)
      for (int j = 0; j <= k; ++j) {
        int pair = Tps2::PairIndex(j, k);
        double fi = u.Factor(BeamLine::CoordinateQuantity(i));
        double v = t[static_cast<size_t>(i * 21 + pair)] * u.Factor(BeamLine::CoordinateQuantity(j)) *
                   u.Factor(BeamLine::CoordinateQuantity(k)) / fi;
        // Terms below 1e-9 after scaling are left out, so a row may print only its "all terms
        // zero" line; six terms fill each listing line.
        if (std::fabs(v) < 1e-9) continue;
        l += "T" + std::to_string(i + 1) + kPairs[pair] + " =" + E(v, 12, 4) + "   ";
        ++shown;
        if (++onLine == 6) {
          out_.Add(l);
          l = "     ";
          onLine = 0;
        }
      }
    if (onLine > 0) out_.Add(l);
    if (shown == 0) out_.Add("     T" + std::to_string(i + 1) + "jk: all terms zero");
  }
  out_.Blank();
}

// A message longer than a listing line, on as many lines as it takes (broken
// at blanks, the later ones indented): the listing cuts a line at its width.
void ListingReport::AddWrapped(const std::string& text) {
  // Example: a 200-character message is cut at the last blank within 149 characters, and the rest
  // goes on a line indented by seven blanks, with 142 characters of room.
  const size_t width = Listing::kWidth - 2;  // the line's leading blank, a margin
  std::string rest = text;
  bool first = true;
  while (!rest.empty()) {
    const std::string indent = first ? "" : "       ";
    const size_t room = width - indent.size();
    if (indent.size() + rest.size() <= width) {
      out_.Add(indent + rest);
      break;
    }
    size_t cut = rest.rfind(' ', room);
    // With no blank to break at, the text is cut hard at the room; the blank at a break is dropped
    // so that the next line does not start with it.
    if (cut == std::string::npos || cut == 0) cut = room;
    out_.Add(indent + rest.substr(0, cut));
    rest = rest.substr(rest[cut] == ' ' ? cut + 1 : cut);
    first = false;
  }
}

void ListingReport::Error(const DeckError& error, const std::vector<std::string>& lines) {
  out_.Blank();
  out_.Add("   *** ERROR IN FOR001.DAT ***");
  // A positive line number is 1-based; the deck's line is quoted only when it lies within the
  // lines given, so an error with no line gets only its message.
  if (error.line > 0) {
    AddWrapped("   line " + std::to_string(error.line) + ": " + error.message);
    if (static_cast<size_t>(error.line) <= lines.size())
      out_.Add("   " + std::to_string(error.line) + ":  " + lines[static_cast<size_t>(error.line) - 1]);
  } else {
    AddWrapped("   " + error.message);
  }
  out_.Add("   The run stopped here.");
}

// Notes are indented three blanks, like the other report lines, and are cut at the line width, not
// wrapped.
void ListingReport::Note(const std::string& text) { out_.Add("   " + text); }

}  // namespace kalv
