// Shared state of the ellipse displays: the three screen rows their bars
// and windows stack in, and per display kind a busy flag and the row it
// holds. Each kind is open at most once; a display takes the lowest free row
// when it opens and frees it when it ends.
#pragma once
#include <cstdint>

struct EllipseSlotRecord {
  int32_t barY;     // screen pixels, unscaled
  int32_t windowY;  // scaled by f / 4 before use
  int32_t inUse;
};
extern EllipseSlotRecord EllipseSlots[3];

enum class EllipseDisplayKind { XXp = 0, DlDp = 1, XY = 2 };

// False when the kind is open already (nothing is to be shown); else the
// kind is busy from now on.
bool BeginEllipseDisplay(EllipseDisplayKind kind);
// The kind is no longer busy; no row is touched (a display that could not
// open holds none, and the row it held last may be another kind's now).
void CancelEllipseDisplay(EllipseDisplayKind kind);
// The lowest free row, now in use and held by the kind (-1 when all three
// are taken, which one open display per kind never reaches).
int32_t TakeEllipseSlot(EllipseDisplayKind kind);
// The kind's busy flag and the in-use flag of the row it holds go to 0.
void ReleaseEllipseSlot(EllipseDisplayKind kind);
void ReleaseXXpEllipseSlot();
void ReleaseDlDpEllipseSlot();
void ReleaseXYEllipseSlot();

bool EllipseDisplayBusy(EllipseDisplayKind kind);
int32_t EllipseDisplaySlot(EllipseDisplayKind kind);
// Back to the start-up state (tests).
void ResetEllipseSlots();
