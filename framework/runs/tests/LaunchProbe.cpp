// Stands in for a program the framework starts (a console tool, the
// engine's console command, an editor, the viewer): appends to the file
// named by KV_PROBE_LOG what it was given (command line, current
// directory, every start-up record field) and what its console became,
// then waits KV_PROBE_SLEEP ms, leaves ERROR.KLV when KV_PROBE_MARK is set,
// copies the file KV_PROBE_WRITE_FROM to KV_PROBE_WRITE (the results an
// engine writes), writes KV_PROBE_SAY to its standard output, and ends with
// the exit code KV_PROBE_EXIT (decimal, or 0x and hex digits).
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string Env(const char* name) {
  char value[1024] = "";
  DWORD n = GetEnvironmentVariableA(name, value, sizeof value);
  return n > 0 && n < sizeof value ? value : "";
}

}  // namespace

int main() {
  const std::string log = Env("KV_PROBE_LOG");
  char cwd[MAX_PATH] = "";
  GetCurrentDirectoryA(sizeof cwd, cwd);
  const bool marker = GetFileAttributesA("ERROR.KLV") != INVALID_FILE_ATTRIBUTES;
  STARTUPINFOA start{};
  start.cb = sizeof start;
  GetStartupInfoA(&start);

  std::string text;
  char line[1200];
  auto add = [&](const char* format, auto... values) {
    std::snprintf(line, sizeof line, format, values...);
    text += line;
    text += "\n";
  };
  add("pid=%lu", static_cast<unsigned long>(GetCurrentProcessId()));
  add("cmdline=%s", GetCommandLineA());
  add("cwd=%s", cwd);
  add("marker=%s", marker ? "present" : "absent");
  add("title=%s", start.lpTitle ? start.lpTitle : "");
  add("flags=0x%lx", static_cast<unsigned long>(start.dwFlags));
  add("position=%lu,%lu", static_cast<unsigned long>(start.dwX), static_cast<unsigned long>(start.dwY));
  add("size=%lux%lu", static_cast<unsigned long>(start.dwXSize), static_cast<unsigned long>(start.dwYSize));
  add("chars=%lux%lu", static_cast<unsigned long>(start.dwXCountChars),
      static_cast<unsigned long>(start.dwYCountChars));
  add("fill=0x%lx", static_cast<unsigned long>(start.dwFillAttribute));
  add("show=%u", static_cast<unsigned>(start.wShowWindow));
  char title[256] = "";
  GetConsoleTitleA(title, sizeof title);
  add("console.title=%s", title);
  CONSOLE_SCREEN_BUFFER_INFO buffer{};
  if (GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &buffer)) {
    add("console.buffer=%dx%d", buffer.dwSize.X, buffer.dwSize.Y);
    add("console.attributes=0x%x", static_cast<unsigned>(buffer.wAttributes));
  }
  add("end");

  if (!log.empty()) {
    // Several probes may end at once: retry while another holds the file.
    for (int i = 0; i < 100; ++i) {
      if (FILE* f = std::fopen(log.c_str(), "ab")) {
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
        break;
      }
      Sleep(20);
    }
  }
  const std::string sleep = Env("KV_PROBE_SLEEP");
  if (!sleep.empty()) Sleep(static_cast<DWORD>(std::atoi(sleep.c_str())));
  if (!Env("KV_PROBE_MARK").empty()) {
    if (FILE* f = std::fopen("ERROR.KLV", "wb")) {
      std::fputs("deck error\r\n", f);
      std::fclose(f);
    }
  }
  const std::string to = Env("KV_PROBE_WRITE"), from = Env("KV_PROBE_WRITE_FROM");
  if (!to.empty() && !from.empty()) {
    // Written anew, as an engine writes (a copy would keep the source's time).
    std::string bytes;
    if (FILE* in = std::fopen(from.c_str(), "rb")) {
      char chunk[4096];
      size_t n;
      while ((n = std::fread(chunk, 1, sizeof chunk, in)) > 0) bytes.append(chunk, n);
      std::fclose(in);
    }
    if (FILE* out = std::fopen(to.c_str(), "wb")) {
      std::fwrite(bytes.data(), 1, bytes.size(), out);
      std::fclose(out);
    }
  }
  const std::string say = Env("KV_PROBE_SAY");
  if (!say.empty()) {
    std::printf("%s\n", say.c_str());
    std::fflush(stdout);
  }
  const std::string exitCode = Env("KV_PROBE_EXIT");
  if (exitCode.empty()) return 0;
  ExitProcess(static_cast<UINT>(std::strtoul(exitCode.c_str(), nullptr, 0)));
}
