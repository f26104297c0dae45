/*
 * Carries out the crate calls on one object's state: IniDevList loads the DeviceTable and its
 * state file, SetDac and GetDac work only after a successful load, and ReserveCrate and FreeCrate
 * create and remove a lock file beside the list. Each call appends one line to the file named by
 * KV_CRATE_LOG, if it is set.
 */
#include "CrateSimulation.h"

#include <cstdio>
#include <cstdlib>

#include "TextFile.h"

namespace {

std::string Text(const char* s) { return s ? s : "(null)"; }

}  // namespace

void CrateSimulation::Log(const std::string& line) const {
  const char* path = std::getenv("KV_CRATE_LOG");
  // No log is written unless the variable is set and not empty; the file is opened for each line
  // in append mode, so lines from successive calls and instances stay in order.
  if (!path || !*path) return;
  if (std::FILE* f = std::fopen(path, "ab")) {
    std::fprintf(f, "%s\r\n", line.c_str());
    textfile::CloseWrittenFile(f);  // a log line lost is no failure of the call
  }
}

std::string CrateSimulation::LockPath() const {
  // ':' counts as a separator, so "C:X.LIS" gives "C:CRATE.LCK"; a bare name, or no list yet, puts
  // the lock in the current directory.
  const size_t slash = listPath.find_last_of("/\\:");
  return (slash == std::string::npos ? std::string() : listPath.substr(0, slash + 1)) + kLockName;
}

void CrateSimulation::IniSerialComm(const char* portText) {
  port = Text(portText);
  Log("IniSerialComm " + port);
}

void CrateSimulation::IniKSI() { Log("IniKSI"); }

int32_t CrateSimulation::IniDevList(const char* path) {
  listPath = Text(path);
  listLoaded = path && table.LoadList(listPath);
  if (listLoaded) table.LoadState(DeviceTable::StatePathFor(listPath));
  const int32_t result = listLoaded ? static_cast<int32_t>(table.Count()) : -1;
  Log("IniDevList " + listPath + " -> " + std::to_string(result));
  return result;
}

int32_t CrateSimulation::ReserveCrate() {
  int32_t result = 0;
  // Reserving again returns 1 without touching the file; a lock that is not ours means busy, and
  // so does failing to create one.
  if (reserved) {
    result = 1;
  } else if (std::FILE* f = std::fopen(LockPath().c_str(), "rb")) {
    std::fclose(f);  // reserved elsewhere
  } else if (std::FILE* w = std::fopen(LockPath().c_str(), "wb")) {
    std::fprintf(w, "reserved through %s\r\n", port.c_str());
    reserved = textfile::CloseWrittenFile(w) == 0;
    result = reserved ? 1 : 0;
  }
  Log("ReserveCrate -> " + std::to_string(result));
  return result;
}

int32_t CrateSimulation::SetDac(const char* name, int32_t value) {
  int32_t result = 0;
  if (listLoaded && name && table.Set(name, value))
    result = table.SaveState(DeviceTable::StatePathFor(listPath)) ? 1 : 0;
  Log("SetDac [" + Text(name) + "] " + std::to_string(value) + " -> " + std::to_string(result));
  return result;
}

int32_t CrateSimulation::GetDac(const char* name) {
  const int32_t result = listLoaded && name ? table.Get(name) : DeviceTable::kNotInList;
  Log("GetDac [" + Text(name) + "] -> " + std::to_string(result));
  return result;
}

void CrateSimulation::FreeCrate() {
  // Only a lock this object created is removed, so a caller that was told busy cannot free
  // another's reservation.
  if (reserved) std::remove(LockPath().c_str());
  reserved = false;
  Log("FreeCrate");
}

void CrateSimulation::DelDevList() {
  table.Clear();
  listLoaded = false;
  Log("DelDevList");
}

void CrateSimulation::CloseSerialComm() {
  port.clear();
  Log("CloseSerialComm");
}
