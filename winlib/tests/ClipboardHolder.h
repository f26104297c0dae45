// Another thread's window holding the clipboard open, as another program
// can: while it lives, this thread cannot open the clipboard.
#pragma once
#include <windows.h>

#include <thread>

namespace guitest {

class ClipboardHolder {
public:
  ClipboardHolder()
      : opened(CreateEventA(nullptr, TRUE, FALSE, nullptr)), release(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {
    holder = std::thread([this] {
      HWND other = CreateWindowExA(0, "STATIC", "holder", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
      held = OpenClipboard(other) != 0;
      SetEvent(opened);
      WaitForSingleObject(release, 20000);
      if (held) CloseClipboard();
      DestroyWindow(other);
    });
    WaitForSingleObject(opened, 10000);
  }
  ~ClipboardHolder() {
    SetEvent(release);
    holder.join();
    CloseHandle(opened);
    CloseHandle(release);
  }
  ClipboardHolder(const ClipboardHolder&) = delete;
  ClipboardHolder& operator=(const ClipboardHolder&) = delete;
  bool Held() const { return held; }

private:
  HANDLE opened, release;
  bool held = false;
  std::thread holder;
};

}  // namespace guitest
