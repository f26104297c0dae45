// What the device tests share: the boxes a command shows, answered as they
// come; our DAC server started as a process on a loopback port; scripted
// peers that answer as a faulty server would; the crate stand-in's files.
#pragma once
#include <winsock2.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <utility>
#include <string>
#include <thread>
#include <vector>

#include "FrameworkFixture.h"
#include "GuiDriver.h"

namespace devicetest {

constexpr char kDacCaption[] = "Kalvion DACs via TCP/IP";

struct Box {
  std::string caption;
  std::string text;
};

inline std::string MessageText(HWND box) {
  // A message box's text is its longest static text; our dialogs keep it in 201.
  std::string longest = guitest::ItemText(box, 201);
  for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (guitest::ClassOf(child) != "Static") continue;
    const std::string text = guitest::TextOf(child);
    if (text.size() > longest.size()) longest = text;
  }
  return longest;
}

// Runs the body while every box of the DAC client, every "Info" dialog and
// every "Kalvion" question is recorded and answered: questions take the next
// of the answers (IDYES or IDNO; No when none is left), the others OK.
inline std::vector<Box> AnsweringBoxes(const std::function<void()>& body, std::vector<int> answers = {},
                                       DWORD limitMs = 60000) {
  std::vector<Box> boxes;
  HWND answered = nullptr;
  bool done = false;
  guitest::GuiDriver driver(limitMs);
  driver.Until("every box answered until the body returns", [&] {
    HWND box = nullptr;
    for (const char* caption : {kDacCaption, "Info", "Kalvion"})
      if (!box) box = guitest::FindDialog(caption);
    if (!box) answered = nullptr;
    if (box && box != answered) {
      answered = box;
      boxes.push_back({guitest::TextOf(box), MessageText(box)});
      const bool question = GetDlgItem(box, IDYES) != nullptr;
      int button = guitest::TextOf(box) == "Info" ? 999 : IDOK;
      if (question) {
        button = answers.empty() ? IDNO : answers.front();
        if (!answers.empty()) answers.erase(answers.begin());
      }
      PostMessageA(box, WM_COMMAND, static_cast<WPARAM>(button), 0);
    }
    return done;
  });
  driver.Start();
  body();
  done = true;
  EXPECT_TRUE(driver.Finish()) << driver.Report();
  return boxes;
}

inline std::string BinDirectory() {
  char path[MAX_PATH] = "";
  GetModuleFileNameA(nullptr, path, sizeof path);
  std::string dir = path;
  return dir.substr(0, dir.find_last_of('\\') + 1);
}

// Our DAC server as a process, on a free loopback port.
class ServerProcess {
public:
  ServerProcess(const std::string& devices, const std::string& state, int connections = 4) {
    portFile = devices + ".port";
    DeleteFileA(portFile.c_str());
    std::string line = "\"" + BinDirectory() + "dacserver.exe\" --devices \"" + devices + "\" --state \"" + state +
                       "\" --connections " + std::to_string(connections) + " --port-file \"" + portFile + "\"";
    STARTUPINFOA start{};
    start.cb = sizeof start;
    std::vector<char> text(line.begin(), line.end());
    text.push_back('\0');
    if (!CreateProcessA(nullptr, text.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &start,
                        &process))
      return;
    CloseHandle(process.hThread);
    for (int i = 0; i < 200 && port == 0; ++i) {
      Sleep(50);
      port = std::atoi(fixture::ReadAll(portFile).c_str());
    }
  }
  ~ServerProcess() {
    if (process.hProcess) {
      TerminateProcess(process.hProcess, 0);
      WaitForSingleObject(process.hProcess, 5000);
      CloseHandle(process.hProcess);
    }
    DeleteFileA(portFile.c_str());
  }
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;
  int Port() const { return port; }

private:
  PROCESS_INFORMATION process{};
  std::string portFile;
  int port = 0;
};

// One connection accepted on a loopback port and handed to a script that
// plays a server.
class Peer {
public:
  using Script = std::function<void(SOCKET)>;
  explicit Peer(Script script) {
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
    listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = inet_addr("127.0.0.1");
    bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a);
    listen(listener, 2);
    int len = sizeof a;
    getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len);
    port = ntohs(a.sin_port);
    thread = std::thread([this, script] {
      SOCKET s = accept(listener, nullptr, nullptr);
      if (s == INVALID_SOCKET) return;
      script(s);
      closesocket(s);
    });
  }
  ~Peer() {
    closesocket(listener);  // ends an accept still waiting
    thread.join();
    WSACleanup();  // balanced, so tests can see the client's own use
  }
  Peer(const Peer&) = delete;
  Peer& operator=(const Peer&) = delete;
  int Port() const { return port; }

  // The next request up to its NUL; "<closed>" when the client closed, or
  // after ten seconds without one.
  static std::string Request(SOCKET s) {
    std::string text;
    for (;;) {
      fd_set set;
      FD_ZERO(&set);
      FD_SET(s, &set);
      timeval t{10, 0};
      if (select(0, &set, nullptr, nullptr, &t) <= 0) return "<closed>";
      char c;
      if (recv(s, &c, 1, 0) != 1) return "<closed>";
      if (c == '\0') return text;
      text += c;
    }
  }
  static void Send(SOCKET s, const std::string& bytes) { send(s, bytes.data(), static_cast<int>(bytes.size()), 0); }
  static void Reply(SOCKET s, const std::string& text) { Send(s, text + std::string(1, '\0')); }
  // Waits until the client has closed its side.
  static void UntilClosed(SOCKET s) {
    while (Request(s) != "<closed>") {
    }
  }

private:
  SOCKET listener = INVALID_SOCKET;
  int port = 0;
  std::thread thread;
};

// A DAC server of the tests' own that misbehaves on purpose: it answers as
// our server does from a table of device values, except for the requests
// that a case's fault answers itself (the fault returns true for those).
// It ends when the client closes, or after ten seconds without a request.
using DeviceValues = std::vector<std::pair<std::string, int32_t>>;
using Fault = std::function<bool(SOCKET, const std::string& request)>;

inline std::string HonestReply(const DeviceValues& values, const std::string& request) {
  if (request == "test TCP") return "*OK* DAC server";
  const bool read = request.compare(0, 5, "RDAC ") == 0;
  const bool write = request.compare(0, 5, "WDAC ") == 0;
  if (!read && !write) return "*ERROR* unknown request";
  const size_t blank = request.find_last_of(' ');
  const std::string name = read ? request.substr(5) : request.substr(5, blank > 5 ? blank - 5 : 0);
  for (const auto& v : values) {
    if (v.first != name) continue;
    return name + "=" + (read ? std::to_string(v.second) : request.substr(blank + 1));
  }
  return read ? name + "=-77777" : "*WDAC* error";
}

inline void ServeDevices(SOCKET s, const DeviceValues& values, const Fault& fault) {
  for (int requests = 0; requests < 100; ++requests) {
    const std::string request = Peer::Request(s);
    if (request == "<closed>") return;
    if (fault && fault(s, request)) continue;
    Peer::Reply(s, HonestReply(values, request));
  }
}

// A fault that answers this one request with these bytes as they are.
inline Fault Answer(const std::string& request, const std::string& bytes) {
  return [request, bytes](SOCKET s, const std::string& r) {
    if (r != request) return false;
    Peer::Send(s, bytes);
    return true;
  };
}

// A fault that answers this one request with the reply and its NUL, one
// byte every half second, until the client leaves.
inline Fault Trickle(const std::string& request, const std::string& reply) {
  return [request, reply](SOCKET s, const std::string& r) {
    if (r != request) return false;
    for (char c : reply + std::string(1, '\0')) {
      if (send(s, &c, 1, 0) != 1) break;
      Sleep(500);
    }
    return true;
  };
}

// The crate stand-in's log of calls, set for the library through the C
// runtime both share.
inline void SetCrateLog(const std::string& path) { _putenv(("KV_CRATE_LOG=" + path).c_str()); }

inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    at = end + 1;
  }
  return lines;
}

// A console's text with the lines that it wrapped to fit its width (their
// continuations begin with two blanks) joined again, one blank at a break.
inline std::string Unwrapped(const std::string& text) {
  std::string joined;
  for (const std::string& line : Lines(text)) {
    if (line.compare(0, 2, "  ") == 0 && !joined.empty()) {
      joined.resize(joined.size() - 2);  // the CR LF before the continuation
      joined += " " + line.substr(line.find_first_not_of(' '));
    } else {
      joined += line;
    }
    joined += "\r\n";
  }
  if (joined.size() >= 2 && (text.size() < 2 || text.compare(text.size() - 2, 2, "\r\n") != 0))
    joined.resize(joined.size() - 2);
  return joined;
}

}  // namespace devicetest
