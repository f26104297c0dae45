// KALV32.dll: the engine in the framework's process. Nothing is kept between
// calls, nothing is written to a console, and no exception leaves the call.
#include "KlvRun.h"

#include <exception>

#include "EngineDeckReader.h"
#include "EngineRun.h"

extern "C" int16_t KLV_CALL KLVRUN(int16_t* mode, const char* scratchDirectory) {
  try {
    kalv::RunMode m = kalv::RunMode::Standard;
    if (mode && *mode == 0) m = kalv::RunMode::Graphic;
    if (mode && *mode == 2) m = kalv::RunMode::StandardAfterError;
    kalv::EngineDeckReader reader;
    kalv::EngineRun run(reader);
    return static_cast<int16_t>(run.Run(m, scratchDirectory ? scratchDirectory : "").status);
  } catch (...) {
    return 1;
  }
}
