/*
 * Keeps the row table and, per display kind, a busy flag and the row index it last took, all as
 * file-level state shared by every caller. A kind opens with BeginEllipseDisplay, takes a row with
 * TakeEllipseSlot and ends with ReleaseEllipseSlot, which clears its busy flag and its row's
 * in-use flag; CancelEllipseDisplay clears only the flag.
 */
#include "EllipseSlots.h"

EllipseSlotRecord EllipseSlots[3] = {{0, 24, 0}, {28, 47, 0}, {56, 69, 0}};

namespace {
int32_t gBusy[3] = {0, 0, 0};
// The row each kind took last, -1 until its first take; a release checks it is 0 to 2 but leaves
// it as it is.
int32_t gSlotOf[3] = {-1, -1, -1};
int Index(EllipseDisplayKind kind) { return static_cast<int>(kind); }
}  // namespace

bool BeginEllipseDisplay(EllipseDisplayKind kind) {
  if (gBusy[Index(kind)]) return false;
  gBusy[Index(kind)] = 1;
  return true;
}

void CancelEllipseDisplay(EllipseDisplayKind kind) { gBusy[Index(kind)] = 0; }

int32_t TakeEllipseSlot(EllipseDisplayKind kind) {
  for (int32_t i = 0; i < 3; ++i) {
    if (EllipseSlots[i].inUse) continue;
    EllipseSlots[i].inUse = 1;
    gSlotOf[Index(kind)] = i;
    return i;
  }
  return -1;
}

void ReleaseEllipseSlot(EllipseDisplayKind kind) {
  gBusy[Index(kind)] = 0;
  int32_t slot = gSlotOf[Index(kind)];
  if (slot >= 0 && slot < 3) EllipseSlots[slot].inUse = 0;
}

void ReleaseXXpEllipseSlot() { ReleaseEllipseSlot(EllipseDisplayKind::XXp); }
void ReleaseDlDpEllipseSlot() { ReleaseEllipseSlot(EllipseDisplayKind::DlDp); }
void ReleaseXYEllipseSlot() { ReleaseEllipseSlot(EllipseDisplayKind::XY); }

bool EllipseDisplayBusy(EllipseDisplayKind kind) { return gBusy[Index(kind)] != 0; }
int32_t EllipseDisplaySlot(EllipseDisplayKind kind) { return gSlotOf[Index(kind)]; }

void ResetEllipseSlots() {
  for (int i = 0; i < 3; ++i) {
    EllipseSlots[i].inUse = 0;
    gBusy[i] = 0;
    gSlotOf[i] = -1;
  }
}
