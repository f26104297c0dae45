/*
 * Maps card codes to display texts by linear search in fixed tables, one table per kind of card
 * and per deck kind where the texts differ. IoCodeText and SpecialParameterText choose between two
 * tables by the zembra flag. UnitClassText uses one table for both deck kinds and instead
 * withholds some classes for each. A code with no row gives nullptr, which callers must check
 * before using the text.
 */
#include "SpecialCardTexts.h"

#include <cstddef>

namespace deck {

namespace {
// One row of a text table: a card code and its display text, a string literal that lives for the
// whole program.
struct CodeText {
  int32_t code;
  const char* text;
};

// Takes the array itself, so N is the table's own length and no end marker is needed. The first
// row with the code wins, and a code with no row gives nullptr.
template <std::size_t N>
const char* Lookup(const CodeText (&table)[N], int32_t code) {
  for (const auto& row : table) {
    if (row.code == code) return row.text;
  }
  return nullptr;
}

// I/O code texts used when the zembra flag is false. The codes are sparse, so a code between
// listed ones, such as 10 or 25, has no text.
const CodeText kKalvionIo[] = {
    {1, "Current beam matrix printing"},   {2, "Suppress beam matrix printing"},
    {3, "Each beam matrix printing"},      {4, "Current R1 matrix printing"},
    {5, "Each R1 matrix printing"},        {6, "Suppress R1 matrix printing"},
    {7, "Suppress Element data printing"}, {8, "Resume Element data printing"},
    {9, "Misalignment summary table printing"},
    {12, "Beam line coordinate layout printing"},
    {24, "Current R2 matrix printing"},    {40, "Bend restore normal options"},
    {41, "Bend beta1=beta2=bendangle/2"},  {42, "Bend beta1=0, beta2=bendangle"},
    {43, "Bend beta1=bendangle, beta2=0"}, {47, "Bend 2nd parameter means field"},
    {48, "Bend 2nd parameter means angle"},
};

// I/O code texts used when the zembra flag is set. These codes share none with the other I/O
// table, so code 1 has a text only there.
const CodeText kZembraIo[] = {
    {10, "Parent aperture observation"},
    {110, "Charged daughter aperture observation"},
    {210, "Neutral daughter aperture observation"},
    {11, "Parent aperture non-observation"},
    {111, "Charged daughter non-aperture observation"},
    {211, "Neutral daughter non-aperture observation"},
};

// Classes 1 to 12 for both deck kinds. UnitClassText filters them rather than keeping two tables.
const CodeText kUnitClasses[] = {
    {1, "Horz & vert transverse dimension"}, {2, "Horz & vert divergence dimension"},
    {3, "Vert transverse beam dim only"},    {4, "Vert beam divergence dim only"},
    {5, "Pulsed beam length dimension"},     {6, "Momentum spread dimension"},
    {7, "Angle (bend,rotation) dimension"},  {8, "Longitudinal length dimension"},
    {9, "Magnetig field dimension"},         {10, "Particle mass dimension"},
    {11, "Beam momentum dimension"},         {12, "Particle energy dimension"},
};

// Special parameter texts used when the zembra flag is false. Codes missing here, such as 2, 23 or
// 24, give no text.
const CodeText kKalvionSpecial[] = {
    {1, "Bend field 2nd deriv"},
    {3, "Mass (in electron units)"},
    {4, "Bend horz half-aperture"},
    {5, "Bend vert half-aperture"},
    {6, "Cumulative length of system"},
    {7, "Bend K1 fringing field integral"},
    {8, "Bend K2 fringing field integral"},
    {9, "Horz Emit for periodic solution"},
    {10, "Vert Emit for periodic solution"},
    {11, "End mark length periodic solution"},
    {12, "Bend 1/R entrance face"},
    {13, "Bend 1/R exit face"},
    {14, "Slits instaed of update"},
    {15, "Tilt of focal plane"},
    {16, "x0 of init beam line coord"},
    {17, "y0 of init beam line coord"},
    {18, "z0 of init beam line coord"},
    {19, "theta0 of init beam line coord"},
    {20, "phi0 of init beam line coord"},
    {21, "1/R-limit while fitting"},
    {22, "Max numb of fit iterations"},
    {25, "Quad I1 fringing field integral"},
    {26, "Quad I2 fringing field integral"},
    {27, "Quad I3 fringing field integral"},
    {29, "Charge (in electron units)"},
    {31, "Random optimizer on"},
    {32, "Random optimizer off (def)"},
    {40, "Extended plate feature for accelerator"},
    {93, "Elect.static prism off (def)"},
    {94, "Elect.static prism on"},
    {95, "Elect.static quad off (def)"},
    {96, "Elect.static quad on"},
    {97, "Plasma lens off (def)"},
    {98, "Plasma lens on"},
};

// Special parameter texts used when the zembra flag is set. A code present in both tables can
// carry different texts, as 6, 9 and 10 do.
const CodeText kZembraSpecial[] = {
    {1, "Bend field 2nd derivative "},
    {3, "Mass (in electron units)"},
    {4, "Bend horz half-aperture"},
    {5, "Bend vert half-aperture"},
    {6, "Redefine z for histogramming"},
    {7, "Bend K1 fringing field integral"},
    {8, "Bend K2 fringing field integral"},
    {9, "Zmax for decay"},
    {10, "Energy entries on beam card"},
    {11, "Define p0 (design momentum)"},
    {12, "Bend 1/R entrance face"},
    {13, "Bend 1/R exit face"},
    {20, "Homegeneous beam distribution"},
    {21, "Binomial horz beam distribution"},
    {22, "Binomial vert beam distribution"},
    {23, "Binomial long beam distribution"},
    {24, "4Vol beam distribution"},
    {25, "Quad I1 fringing field integral"},
    {26, "Quad I2 fringing field integral"},
    {27, "Quad I3 fringing field integral"},
    {28, "Quad I4 fringing field integral"},
    {29, "Charge (in electron units)"},
    {30, "Seed for random generator"},
    {31, "Use Halton random generator"},
    {35, "Quad field random-add amplitude"},
    {36, "Bend's p0 random spread amplitude"},
    {93, "Elect.static prism off (def)"},
    {94, "Elect.static prism on"},
    {95, "Elect.static quad off (def)"},
    {96, "Elect.static quad on"},
    {97, "Plasma lens off (def)"},
    {98, "Plasma lens on"},
    {100, "Elliptical quad aperture"},
    {101, "Hyperbolic quad aperture"},
    {160, "Inverse slit (target)"},
    {161, "Normal slit (def)"},
    {162, "Rectangular slit contours"},
    {163, "Elliptical slit contours (def)"},
    {165, "Multiple scattering enabled"},
    {166, "RMS scattering enabled (def)"},
    {170, "Double sided splitting enabled"},
    {171, "Normal shifting enabled (def)"},
    {172, "Single sided splitting enabled"},
    {177, "Increment for slit dimensions"},
    {180, "Append beam vector (Pz) on diskfile"},
    {181, "Append beam vector (Nr) on diskfile"},
    {190, "Metafile for histogram storage"},
    {191, "File-output of 3rd order table"},
    {195, "Suppress entry in loss diagram"},
    {196, "Inversion of histogram flagging"},
    {197, "Normal histogram flagging (def)"},
    {198, "Concatination factor for slits"},
};
}  // namespace

const char* IoCodeText(int32_t code, bool zembra) {
  return zembra ? Lookup(kZembraIo, code) : Lookup(kKalvionIo, code);
}

const char* UnitClassText(int32_t unitClass, bool zembra) {
  // With the zembra flag set, classes 3 to 5 have no text; without it, class 12 has none. So
  // UnitClassText(4, true) gives nullptr, while UnitClassText(4, false) gives the vertical
  // divergence text.
  if (zembra && unitClass >= 3 && unitClass <= 5) return nullptr;
  if (!zembra && unitClass == 12) return nullptr;
  return Lookup(kUnitClasses, unitClass);
}

const char* SpecialParameterText(int32_t code, bool zembra) {
  return zembra ? Lookup(kZembraSpecial, code) : Lookup(kKalvionSpecial, code);
}

}  // namespace deck
