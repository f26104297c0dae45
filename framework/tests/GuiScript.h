// Driving the framework's windows in tests: finding dialogs and windows by
// class and caption, reading item texts, clicking, and answering modal
// dialogs from a thread timer while the code under test waits in them.
#pragma once
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace gui {

// Texts through WM_GETTEXT (marshalled, so it also reads another
// process's controls); empty for a null window.
std::string Text(HWND window);
std::string ItemText(HWND dialog, int id);
std::string ClassOf(HWND window);

// A visible top-level window of the process (0: any process) with the
// class and caption (null: any caption).
HWND FindTop(DWORD processId, const char* className, const char* caption);
// Polls FindTop for up to timeoutMs, pumping this thread's messages.
HWND WaitForTop(DWORD processId, const char* className, const char* caption, int timeoutMs = 10000);
// Waits until the window is gone.
bool WaitGone(HWND window, int timeoutMs = 10000);

// The texts of every child window, in Z order.
std::vector<std::string> ChildTexts(HWND parent);

void Click(HWND dialog, int id);  // WM_COMMAND of a button of the dialog
void Pump(int milliseconds);      // this thread's messages for a while

// Answers the modal dialogs of this thread in order: each step waits for a
// visible "#32770" window with its caption (null: any), then acts on it.
// Steps left when a dialog does not come within the time limit fail the
// script and close whatever dialog of ours is open, so a test never hangs.
class ModalScript {
public:
  using Action = std::function<void(HWND dialog)>;
  ModalScript();
  ~ModalScript();
  ModalScript& Then(const char* caption, Action action);
  ModalScript& Then(const char* className, const char* caption, Action action);
  void Start();
  bool Finished() const { return next == steps.size(); }
  const std::vector<std::string>& Captions() const { return seen; }
  std::string Failure() const { return failure; }

private:
  struct Step {
    std::string className, caption;
    bool anyCaption;
    Action action;
  };
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD);
  void OnTick();

  std::vector<Step> steps;
  size_t next = 0;
  std::vector<std::string> seen;
  std::string failure;
  UINT_PTR timer = 0;
  DWORD waitingSince = 0;
};

}  // namespace gui
