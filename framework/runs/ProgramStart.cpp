/*
 * Finds and starts programs without waiting for them, and words start failures. Own programs are
 * looked for in the running program's folder only; outside ones there first, then in the system,
 * Windows and PATH folders. StartProgram and RunCommandFile both go through Start, which closes
 * the new process's handles at once; their failures go through NotStartedText, which adds the
 * system's reason.
 */
#include "ProgramStart.h"

#include "ResFormat.h"
#include "ToolLaunch.h"

namespace {

constexpr int32_t kNotStartedText = 17351;

bool IsFile(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string Folder(UINT (WINAPI *get)(LPSTR, UINT)) {
  char folder[MAX_PATH] = "";
  const UINT n = get(folder, sizeof folder);
  // 0 is a failure and a value not below the buffer size is the size needed, not a copied path:
  // both give an empty folder.
  return n > 0 && n < sizeof folder ? folder : "";
}

std::string WithBackslash(std::string folder) {
  if (!folder.empty() && folder.back() != '\\' && folder.back() != '/') folder += '\\';
  return folder;
}

std::string PathVariable() {
  const DWORD n = GetEnvironmentVariableA("PATH", nullptr, 0);
  if (n == 0) return std::string();
  std::string path(n, '\0');
  const DWORD got = GetEnvironmentVariableA("PATH", &path[0], n);
  // The first call counts the terminator and the second does not: for PATH "C:\a" n is 5 and got
  // 4. A PATH that grew between the calls gives got >= n, and so an empty result.
  path.resize(got < n ? got : 0);
  return path;
}

// The command interpreter: COMSPEC when it names one by its full path, else
// the system folder's.
std::string Interpreter() {
  char comspec[MAX_PATH] = "";
  const DWORD n = GetEnvironmentVariableA("COMSPEC", comspec, sizeof comspec);
  // Only a drive-letter path (second character ':') that names an existing file is taken; a bare
  // name or a UNC path falls back to the system folder's cmd.exe.
  if (n > 0 && n < sizeof comspec && comspec[1] == ':' && IsFile(comspec)) return comspec;
  return WithBackslash(Folder(GetSystemDirectoryA)) + "cmd.exe";
}

bool Start(const std::string& application, std::string line, UINT show, DWORD flags, DWORD* error) {
  STARTUPINFOA start{};
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESHOWWINDOW;
  start.wShowWindow = static_cast<WORD>(show);
  PROCESS_INFORMATION process{};
  // The line is taken by value because CreateProcessA may write into its command-line buffer.
  if (!CreateProcessA(application.c_str(), &line[0], nullptr, nullptr, FALSE, flags, nullptr, nullptr, &start,
                      &process)) {
    *error = GetLastError();
    return false;
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return true;
}

}  // namespace

std::string ProgramFolder() {
  char path[MAX_PATH] = "";
  const DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
  if (n == 0 || n >= sizeof path) return std::string();
  std::string folder(path, n);
  // With no separator find_last_of gives npos, and npos + 1 wraps to 0: an empty folder.
  return folder.substr(0, folder.find_last_of("\\/") + 1);
}

std::string LocateProgram(const std::string& name, ProgramKind kind) {
  const std::string file = toollaunch::ProgramFileName(name);
  const std::string own = ProgramFolder() + file;
  // An own program's path is returned even when the file is missing, so the start reports it
  // there.
  if (kind == ProgramKind::Own || IsFile(own)) return own;
  for (const std::string& folder : toollaunch::OutsideProgramFolders(
           ProgramFolder(), Folder(GetSystemDirectoryA), Folder(GetWindowsDirectoryA), PathVariable())) {
    const std::string path = WithBackslash(folder) + file;
    if (IsFile(path)) return path;
  }
  return own;
}

std::string SystemReason(DWORD error, const std::string& file) {
  char text[256] = "";
  DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, text,
                           sizeof text, nullptr);
  // FormatMessageA returns 0 when it has no text, and the reason falls back to the numbered form.
  std::string reason(text, n < sizeof text ? n : 0);
  for (char& c : reason)
    if (c == '\r' || c == '\n') c = ' ';
  while (!reason.empty() && reason.back() == ' ') reason.pop_back();
  if (reason.empty()) reason = "System error " + std::to_string(error) + ".";
  // Some texts name the file ("Bad EXE format for %1."): inserts are not
  // taken from the call, so the file is put in here.
  for (size_t at = reason.find("%1"); at != std::string::npos; at = reason.find("%1", at + file.size()))
    reason.replace(at, 2, file);
  return reason;
}

std::string NotStartedText(const std::string& name, const std::string& path, DWORD error) {
  return FormatResText(kNotStartedText, name.c_str(), path.c_str(), SystemReason(error, path).c_str());
}

bool StartProgram(const std::string& name, ProgramKind kind, const std::string& arguments, UINT show,
                  std::string* failure) {
  const std::string path = LocateProgram(name, kind);
  DWORD error = 0;
  if (Start(path, toollaunch::ProgramCommandLine(name.c_str(), arguments), show, 0, &error)) return true;
  if (failure) *failure = NotStartedText(name, path, error);
  return false;
}

bool RunCommandFile(const std::string& file, std::string* failure) {
  const std::string path = ProgramFolder() + file;
  if (!IsFile(path)) {
    // The interpreter would start, say so in a console that closes at
    // once, and end.
    if (failure) *failure = NotStartedText(file, path, ERROR_FILE_NOT_FOUND);
    return false;
  }
  const std::string interpreter = Interpreter();
  DWORD error = 0;
  // The interpreter's quoted path is its first argument; /c runs the quoted file and then ends the
  // interpreter.
  if (Start(interpreter, "\"" + interpreter + "\" /c \"" + path + "\"", SW_SHOWNORMAL, CREATE_NEW_CONSOLE, &error))
    return true;
  if (failure) *failure = NotStartedText(file, interpreter, error);
  return false;
}
