/*
 * Keeps two process-wide registries in function-local statics: run titles by path, each tied to
 * the file stamp taken when it was noted, and listeners by id. A title is handed out only while
 * the caller's stamp still equals that one, so a file rewritten since reads as untitled.
 */
#include "RunIdentity.h"

#include <map>
#include <utility>
#include <vector>

namespace runidentity {
namespace {

struct TiedTitle {
  textfile::FileStamp stamp;
  std::string title;
};

std::map<std::string, TiedTitle>& Titles() {
  static std::map<std::string, TiedTitle> titles;
  return titles;
}

struct Listener {
  int32_t id;
  std::function<void()> heard;
};

std::vector<Listener>& Listeners() {
  static std::vector<Listener> listeners;
  return listeners;
}

}  // namespace

void NoteRunTitle(const std::string& path, const std::string& title) {
  const textfile::FileStamp stamp = textfile::StampOf(path);
  // A missing file drops any earlier title, so a file written later at that path does not take it.
  if (!stamp.exists) {
    Titles().erase(path);
    return;
  }
  Titles()[path] = {stamp, title};
}

bool RunTitleOf(const std::string& path, const textfile::FileStamp& stamp, std::string* title) {
  const auto it = Titles().find(path);
  if (it == Titles().end() || !stamp.exists || it->second.stamp != stamp) return false;
  if (title) *title = it->second.title;
  return true;
}

void ForgetRunTitles() { Titles().clear(); }

int32_t AddRunListener(std::function<void()> heard) {
  static int32_t next = 0;
  Listeners().push_back({++next, std::move(heard)});
  return next;
}

void RemoveRunListener(int32_t id) {
  auto& listeners = Listeners();
  for (auto it = listeners.begin(); it != listeners.end(); ++it)
    if (it->id == id) {
      listeners.erase(it);
      return;
    }
}

void NoteRunLanded() {
  // A listener may add or remove listeners (a message box pumps messages):
  // each one of a copy that is still there is called.
  const std::vector<Listener> now = Listeners();
  for (const Listener& l : now) {
    bool there = false;
    // Checked against the live list: a listener removed by an earlier one is skipped, and one
    // added during the round is not in the copy and waits for the next call.
    for (const Listener& m : Listeners()) there = there || m.id == l.id;
    if (there && l.heard) l.heard();
  }
}

}  // namespace runidentity
