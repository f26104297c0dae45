// A viewer of a graphic run: the beam-line plot of DIR\FOR002.DAT (with its
// saved runs and DIR\FOR004.DAT, or the defaults without it), or with
// --dtm the second-order plot of DIR\FOR000.DAT for the term codes given.
// Any key or the close box ends it; --seconds N ends it after N seconds.
//   plotview DIR [--dtm "111 122 166"] [--seconds N]
#include <windows.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "Application.h"
#include "BeamLinePlotWindow.h"
#include "DisplayParameters.h"
#include "EnvelopeDataSet.h"
#include "SecondOrderReader.h"
#include "StringTable.h"

int32_t Application::Run() {
  std::string dir = ".", dtm;
  int seconds = 300;
  for (int i = 1; i < __argc; ++i) {
    std::string a = __argv[i];
    if (a == "--dtm" && i + 1 < __argc) {
      dtm = __argv[++i];
    } else if (a == "--seconds" && i + 1 < __argc) {
      seconds = std::atoi(__argv[++i]);
    } else {
      dir = a;
    }
  }
  if (!dir.empty() && dir.back() != '\\' && dir.back() != '/') dir += '\\';
  EnvelopeDataSet set(dir + "FOR002.DAT", dir + "SAVE0.DAT", dir + "FOR001.DAT");
  if (set.GetRecordCount() <= 0) {
    MessageBoxA(nullptr, ResText(6003), "plotview", MB_OK);
    return 1;
  }
  DisplayParameters parameters(dir + "FOR004.DAT");
  parameters.Load();
  std::unique_ptr<SecondOrderReader> second;
  if (!dtm.empty()) {
    second.reset(new SecondOrderReader(dir + "FOR000.DAT", dir + "KEEP0.DAT", dir + "FOR001.DAT"));
    second->ParseSelection("DTM " + dtm);
  }
  int f = ScreenWidth() > 800 ? 5 : 4;
  BeamLinePlotWindow plot(SW_SHOWNORMAL, second ? ResText(6035) : set.GetTitle(), 0, 0, f * 640 / 4, f * 480 / 4,
                          nullptr, &set, second.get(), parameters.Values(), 1, 1, 1);
  for (int round = 0; round < seconds * 10 && plot.GetKeyCode() == 0; ++round) {
    Sleep(100);
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
  return plot.GetKeyCode() == 999 ? 2 : 0;
}
