// The optics of one element in standard units (m, rad, T, GeV): its
// first-order matrix, for the reference momentum or a particle off it, and
// its second-order map. Straight magnets, solenoids and pole faces have
// closed forms, bends are integrated from their fields; the other thin and
// electric elements carry their chromatic terms only.
#pragma once

#include "Matrix6.h"
#include "Tps2.h"

namespace kalv {

enum class ModelKind {
  Identity, Drift, Quad, PlasmaLens, Sextupole, Bend, Solenoid, Edge, Rotation,
  Matrix, Accelerator, RfCavity, Wien, EQuad, EPrism,
};

struct ElementModel {
  ModelKind kind = ModelKind::Identity;
  double length = 0.0;    // m (path length of the reference)
  double brho = 1.0;      // T m of the reference at entry, divided by the charge
  double p = 1.0;         // GeV/c at entry
  double mass = 0.0;      // GeV; 0 for the ultra-relativistic limit
  double charge = 1.0;    // in units of the elementary charge

  double gradient = 0.0;  // T/m: quadrupole, plasma lens
  double sext = 0.0;      // T/m^2: sextupole, By = sext (x^2 - y^2)
  double bs = 0.0;        // T: solenoid
  double field = 0.0;     // T: dipole field on the reference (bend, Wien filter)
  double n = 0.0;         // field index
  double beta2 = 0.0;     // second-order field coefficient of a bend

  // A pole face (kind Edge) or the automatic faces of a bend.
  double edgeH = 0.0;     // curvature of the bend the face belongs to
  double edgeAngle = 0.0; // rad
  double gap = 0.0;       // half gap, m
  double k1 = 0.0, k2 = 0.0;
  bool exitFace = false;  // the face a ray leaves the bend's field by
  bool autoFaces = false;
  double face1 = 0.0, face2 = 0.0;

  double rotation = 0.0;  // rad, beam rotation about z

  Matrix6 matrix;         // arbitrary matrix (kind Matrix)
  double t[6][21] = {};   // its second-order terms
  bool hasT = false;

  double deltaE = 0.0;    // GeV: accelerator energy gain
  double rfVoltage = 0.0; // GV (times the charge): peak energy gain of a cavity
  double rfPhase = 0.0;   // rad, 0 on the crest
  double rfK = 0.0;       // 2 pi f / c, 1/m

  double efield = 0.0;    // V/m: electrostatic quadrupole pole-tip field
  double aperture = 0.0;  // m: its half-aperture
  double prismAngle = 0.0;// rad: electrostatic prism deflection
  double prismShape = 0.0;// c of kx = (2 - c) h^2, ky = c h^2

  // Curvature of the reference in a bend (field / brho) or prism.
  double Curvature() const;
  // First-order matrix for a particle of momentum p (1 + eps).
  Matrix6 FirstOrder(double eps = 0.0) const;
  // Momentum of the reference after the element.
  double ExitMomentum() const;
  // Replaces the map by this element's map applied to it (second order).
  void ApplySecondOrder(TpsMap& map) const;
  // Straight elements and bends move the reference; thin ones do not.
  bool HasLength() const;
};

// The fringe field's correction psi of a pole face's vertical focusing
// (-h tan(beta - psi)) from the half gap and K1, K2; rad.
double GapCorrection(double h, double beta, double gap, double k1, double k2);

}  // namespace kalv
