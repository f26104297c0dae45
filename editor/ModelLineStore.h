// The line model as the line commands see it. Holds the dialog's model
// pointer by reference: every load replaces the model.
#pragma once
#include "EditorCommands.h"
#include "InputFileLines.h"

class ModelLineStore : public EditorLineStore {
public:
  explicit ModelLineStore(InputFileLines*& model) : model(model) {}

  std::string Line(int32_t index) override { return model ? model->GetLine(index, 0) : std::string(); }
  std::string Display(int32_t index) override { return model ? model->GetDisplayText(index) : std::string(); }
  void Store(int32_t index, const std::string& line, const std::string& display) override {
    if (!model) return;
    model->SetLine(line, index);
    model->SetDisplayText(display, index);
  }
  std::string Classify(const std::string& line) override {
    std::string display;
    if (model) model->ClassifyLine(line, display, 0, 0);
    return display;
  }
  std::string ClassifyAt(int32_t index, const std::string& line) override {
    if (!model) return std::string();
    if (index == 0) return "TITLE";  // the first line is the title to the readers
    model->GetLine(index, 0);  // where it stands: a ray count is only the indicator's line
    return Classify(line);
  }

  std::vector<std::string> LinesKeptAside() override {
    return model ? model->LinesKeptAside() : std::vector<std::string>();
  }

private:
  InputFileLines*& model;
};
