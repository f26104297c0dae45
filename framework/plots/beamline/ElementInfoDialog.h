// The element under a right click on the beam-line plot: its position,
// length, field and aperture; a new field for the deck; New Run and New
// Reference; and the beam information beside it.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>

#include "GraphicDataReader.h"
#include "ModalDialog.h"

class BeamInfoDialog;
class CheckBox;
class EnvelopeDataSet;
class PushButton;
class StaticText;
class StringEdit;
class Window;

class ElementInfoDialog : public ModalDialog {
public:
  enum { kResource = 8011 };
  enum { kPositionItem = 7501, kLengthItem = 7502, kFieldItem = 7503, kApertureItem = 7504, kValueItem = 7505,
         kNewRunItem = 7506, kNewReferenceItem = 7507, kBeamInfoItem = 7508 };
  enum { kNewValue = 1, kNewRun = 2, kNewReference = 4 };  // result flags

  // Finds the element at z, then runs the dialog (the constructor returns
  // when it has ended).
  ElementInfoDialog(int resourceId, Window* plot, int32_t clickX, int32_t clickY, int32_t windowLeft,
                    int32_t windowTop, float z, EnvelopeDataSet* dataSet);
  ~ElementInfoDialog() override;

  LRESULT OnInitDialog() override;
  LRESULT OnCommand(int32_t id, int32_t code) override;

  int32_t GetResultFlags() const { return resultFlags; }
  float GetNewValue() const { return newValue; }
  int32_t ElementFound() const { return found; }
  BeamInfoDialog* GetBeamInfoDialog() const { return beamDialog; }

private:
  void ReadBack();
  void DeleteControls();

  int32_t resultFlags = 0;
  float newValue = 0.0f;
  StringEdit* edit = nullptr;
  int32_t clickX, clickY;
  int32_t windowLeft, windowTop;
  GraphicDataReader::ElementInfo info;
  StaticText* texts[4] = {};
  CheckBox* newRun = nullptr;
  CheckBox* newReference = nullptr;
  PushButton* beamInfoButton = nullptr;
  EnvelopeDataSet* dataSet;
  int32_t found = 0;
  BeamInfoDialog* beamDialog = nullptr;  // owned; its window goes with this dialog's
};
