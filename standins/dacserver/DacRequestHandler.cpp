/*
 * Turns each request text into one reply over the shared DeviceTable, saving the table after each
 * accepted write when a state path was given. RequestBuffer gathers a connection's bytes and
 * yields NUL-ended requests in arrival order.
 */
#include "DacRequestHandler.h"

std::string DacRequestHandler::Reply(const std::string& request) {
  if (request == "test TCP") return kTestReply;
  if (request.compare(0, 5, "RDAC ") == 0) {
    // The name is the rest of the request: a label of four blanks is a name.
    const std::string name = request.substr(5);
    return name + "=" + std::to_string(devices.Get(name));
  }
  if (request.compare(0, 5, "WDAC ") == 0) {
    // For "WDAC Q1 5" the last blank is at 7, giving name "Q1" and value "5"; "WDAC 5" has only
    // the blank at 4 and is refused.
    const size_t blank = request.find_last_of(' ');
    int32_t value = 0;
    if (blank < 5 || !DeviceTable::ParseValue(request.substr(blank + 1), &value)) return kWriteError;
    const std::string name = blank > 5 ? request.substr(5, blank - 5) : std::string();
    if (!devices.Set(name, value)) return kWriteError;
    if (!statePath.empty() && !devices.SaveState(statePath)) return kWriteError;
    return name + "=" + std::to_string(value);
  }
  return kUnknownReply;
}

void RequestBuffer::Add(const char* bytes, size_t count) {
  if (overflowed) return;
  pending.append(bytes, count);
  const size_t nul = pending.rfind('\0');
  // The bytes after the last NUL are a request still unfinished.
  const size_t open = nul == std::string::npos ? pending.size() : pending.size() - nul - 1;
  if (open > kRequestMax) overflowed = true;
}

bool RequestBuffer::Next(std::string* request) {
  if (overflowed) return false;
  const size_t nul = pending.find('\0');
  if (nul == std::string::npos) return false;
  if (nul > kRequestMax) {
    overflowed = true;
    return false;
  }
  *request = pending.substr(0, nul);
  pending.erase(0, nul + 1);
  return true;
}
