// The real KVDESK32.exe on the sample deck, started as an installation
// starts it with a DAC server on 127.0.0.1, against a server of the test's
// own on a free loopback port: a graphic run, the Quad DACs table and
// its S key, Get DACs, the quit under a file dialog and a printer added
// while it runs; driven from outside as a user would.
#include <gtest/gtest.h>

#include <winsock2.h>
#include <windows.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ProgramWindows.h"
#include "SpoolerPrinter.h"
#include "res/FrameworkIds.h"

namespace {

const char kDacCaption[] = "Kalvion DACs via TCP/IP";
const char kQuadDacsTitle[] = "Quad DACs";

std::string Beside(const char* name) {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, sizeof path);
  std::string p = path;
  return p.substr(0, p.find_last_of("\\/") + 1) + name;
}

// A file of the source tree, through Wine's drive of the root.
std::string SourceFile(const std::string& relative) {
  std::string path = std::string("Z:") + KV_SOURCE_DIR + "/" + relative;
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteAll(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// What a scripted server does with one request: answer with the text (and
// its NUL) after a pause, or stay silent.
struct Answer {
  bool reply = true;
  std::string text;
  DWORD delayMs = 0;
};
using Script = std::function<Answer(const std::string& request)>;

// The test's own DAC server on a free port of 127.0.0.1 (a fixed port may
// be another program's): one connection after another (one per command),
// each request answered by the script.
class ScriptedServer {
public:
  explicit ScriptedServer(Script script) : script(std::move(script)) {
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
    listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = inet_addr("127.0.0.1");
    a.sin_port = 0;
    listening = bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && listen(listener, 4) == 0;
    int size = sizeof a;
    if (listening && getsockname(listener, reinterpret_cast<sockaddr*>(&a), &size) == 0) port = ntohs(a.sin_port);
    listening = listening && port != 0;
    if (listening) thread = std::thread([this] { Serve(); });
  }
  ~ScriptedServer() {
    stopping = true;
    closesocket(listener);
    if (thread.joinable()) thread.join();
    WSACleanup();
  }
  ScriptedServer(const ScriptedServer&) = delete;
  ScriptedServer& operator=(const ScriptedServer&) = delete;
  bool Listening() const { return listening; }
  int Port() const { return port; }
  std::vector<std::string> Requests() {
    std::lock_guard<std::mutex> lock(mutex);
    return requests;
  }

private:
  void Serve() {
    while (!stopping) {
      SOCKET s = accept(listener, nullptr, nullptr);
      if (s == INVALID_SOCKET) return;
      std::string request;
      for (char c; recv(s, &c, 1, 0) == 1;) {
        if (c != '\0') {
          request += c;
          continue;
        }
        {
          std::lock_guard<std::mutex> lock(mutex);
          requests.push_back(request);
        }
        const Answer answer = script(request);
        request.clear();
        if (!answer.reply) continue;
        Sleep(answer.delayMs);
        const std::string bytes = answer.text + std::string(1, '\0');
        send(s, bytes.data(), static_cast<int>(bytes.size()), 0);
      }
      closesocket(s);
    }
  }

  Script script;
  SOCKET listener = INVALID_SOCKET;
  bool listening = false;
  int port = 0;
  std::atomic<bool> stopping{false};
  std::thread thread;
  std::mutex mutex;
  std::vector<std::string> requests;
};

// The framework's requests answered as the wire format allows, but for the
// devices a case answers itself. Every device reads 0 but QT2 (-900).
Answer Usual(const std::string& request) {
  if (request == "test TCP") return {true, "*OK* DAC server"};
  if (request.compare(0, 5, "RDAC ") == 0) {
    const std::string name = request.substr(5);
    return {true, name + "=" + (name == "QT2" ? "-900" : "0")};
  }
  const size_t blank = request.find_last_of(' ');
  return {true, request.substr(5, blank - 5) + "=" + request.substr(blank + 1)};
}

class Program {
public:
  Program(const std::string& arguments, const std::string& directory) {
    std::string line = "KVDESK32.exe " + arguments;
    STARTUPINFOA si{};
    si.cb = sizeof si;
    const std::string exe = Beside("KVDESK32.exe");
    started = CreateProcessA(exe.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, directory.c_str(), &si, &pi);
  }
  ~Program() {
    if (!started) return;
    if (WaitForSingleObject(pi.hProcess, 0) == WAIT_TIMEOUT) {
      TerminateProcess(pi.hProcess, 99);
      WaitForSingleObject(pi.hProcess, 5000);
    }
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
  }
  HWND Window(const char* className, const char* caption, int timeoutMs = 10000) {
    return gui::WaitForTop(pi.dwProcessId, className, caption, timeoutMs);
  }
  HWND Dialog(const char* caption, int timeoutMs = 10000) { return Window("#32770", caption, timeoutMs); }
  bool Running() { return WaitForSingleObject(pi.hProcess, 0) == WAIT_TIMEOUT; }
  bool Ended(DWORD* code, int timeoutMs = 15000) {
    if (WaitForSingleObject(pi.hProcess, timeoutMs) != WAIT_OBJECT_0) return false;
    GetExitCodeProcess(pi.hProcess, code);
    return true;
  }
  DWORD Id() const { return pi.dwProcessId; }

  bool started = false;
  PROCESS_INFORMATION pi{};
};

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

HWND EditOf(HWND window) { return FindWindowExA(window, nullptr, "Edit", nullptr); }

class DacProgram : public ::testing::Test {
protected:
  void SetUp() override {
    char temp[MAX_PATH] = {};
    GetTempPathA(sizeof temp, temp);
    scratch = std::string(temp) + "kvdp" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(scratch.c_str(), nullptr);
    // As an installation has it: the sample deck and files in the folder
    // the framework starts in, which is its scratch folder too.
    WriteAll(scratch + "\\FOR001.DAT", ReadAll(SourceFile("standins/engine/samples/FOR001.DAT")));
    for (const char* name : {"FOR004.DAT", "QUADS.CAL", "BENDS.CAL"})
      WriteAll(scratch + "\\" + name, ReadAll(SourceFile(std::string("samples/") + name)));
    ASSERT_FALSE(ReadAll(scratch + "\\QUADS.CAL").empty()) << SourceFile("samples/QUADS.CAL");
  }
  void TearDown() override {
    if (kv && kv->Running()) Quit();
    delete kv;
    for (const char* name : {"FOR001.DAT", "FOR002.DAT", "FOR000.DAT", "FOR004.DAT", "QUADS.CAL", "BENDS.CAL",
                             "ERROR.KLV", "OUTPUT.DAT", "PRINT.TXT"})
      DeleteFileA((scratch + "\\" + name).c_str());
    RemoveDirectoryA(scratch.c_str());
  }

  void Start(int port) {
    kv = new Program(scratch + "\\ 127.0.0.1$" + std::to_string(port) + " C nC", scratch);
    ASSERT_TRUE(kv->started);
    main = kv->Window("My Window", "Kalvion Framework");
    ASSERT_TRUE(main);
  }
  // A graphic run of the sample deck, its plot ended by a key.
  void GraphicRun() {
    PostMessageA(main, WM_COMMAND, CMD_GRAPHIC_RUN, 0);
    HWND plot = nullptr;
    for (int i = 0; i < 600 && !plot; ++i) {
      plot = topwindows::Find({kv->Id(), "My Window", nullptr, main});
      if (!plot) gui::Pump(100);
    }
    ASSERT_TRUE(plot) << "no plot after the graphic run";
    gui::Pump(300);
    topwindows::PostKey(plot, VK_SPACE);
    ASSERT_TRUE(gui::WaitGone(plot));
  }
  // The Quad DACs table, S typed into it; the lines that S lists once it has
  // listed them all, answering the device boxes as they come (OK, No), and
  // the keys typed while it works. Then the key that ends it.
  std::vector<std::string> SendQuadDacs(std::vector<std::string>* boxes, const std::string& typedMeanwhile = "") {
    PostMessageA(main, WM_COMMAND, CMD_TABLE_QUAD_DACS, 0);
    HWND table = kv->Window("My Window", kQuadDacsTitle);
    EXPECT_TRUE(table);
    if (!table) return {};
    HWND edit = EditOf(table);
    for (int i = 0; i < 100 && gui::Text(edit).empty(); ++i) gui::Pump(50);
    const std::string rows = gui::Text(edit);
    PostMessageA(edit, WM_CHAR, 's', 1);
    bool typed = typedMeanwhile.empty();
    std::string text;
    for (int i = 0; i < 600; ++i) {
      if (HWND box = gui::FindTop(kv->Id(), "#32770", kDacCaption)) {
        std::string said;
        for (const std::string& t : gui::ChildTexts(box))
          if (t.size() > said.size()) said = t;
        boxes->push_back(said);
        gui::Click(box, GetDlgItem(box, IDNO) ? IDNO : IDOK);
        gui::WaitGone(box);
      }
      text = gui::Text(edit);
      if (!typed && text.find("QT1") != std::string::npos && text.size() > rows.size() + 20) {
        for (char c : typedMeanwhile) PostMessageA(edit, WM_CHAR, static_cast<unsigned char>(c), 1);
        typed = true;
      }
      if (text.find("SX1 ", rows.size()) != std::string::npos) break;
      gui::Pump(50);
    }
    gui::Pump(500);  // nothing more comes
    text = gui::Text(edit);
    EXPECT_TRUE(kv->Window("My Window", kQuadDacsTitle, 100)) << "a key typed meanwhile ended the table";
    PostMessageA(edit, WM_CHAR, 'z', 1);
    EXPECT_TRUE(gui::WaitGone(table));
    // The console breaks a line to its width, going on with two blanks.
    std::vector<std::string> sent;
    for (const std::string& line : Lines(text.substr(rows.size()))) {
      if (line.find_first_not_of(' ') == std::string::npos) continue;
      if (line.compare(0, 2, "  ") == 0 && !sent.empty()) sent.back() += " " + line.substr(2);
      else sent.push_back(line);
    }
    return sent;
  }
  void Quit() {
    PostMessageA(main, WM_CLOSE, 0, 0);
    if (HWND q = kv->Dialog("Kalvion", 5000)) gui::Click(q, IDYES);
    DWORD code = 99;
    EXPECT_TRUE(kv->Ended(&code));
    EXPECT_EQ(code, 0u);
  }

  std::string scratch;
  Program* kv = nullptr;
  HWND main = nullptr;
};

// A server written to the wire format: any reply but "*WDAC* error" is a
// set (the sample's QT1 has no setting, so it is not sent). A refusal says
// what a read after it gave; keys typed meanwhile stay out of the text.
TEST_F(DacProgram, STakesTheServersRepliesAsTheWireFormatHasThem) {
  ScriptedServer server([](const std::string& r) -> Answer {
    if (r.compare(0, 9, "WDAC QT2 ") == 0) return {true, "*WDAC* error", 600};  // slow: keys come meanwhile
    if (r.compare(0, 9, "WDAC QT3 ") == 0) return {true, "*OK*", 0};
    if (r.compare(0, 9, "WDAC SX1 ") == 0) return {true, "", 0};
    return Usual(r);
  });
  ASSERT_TRUE(server.Listening()) << "no loopback port to listen on";
  Start(server.Port());
  GraphicRun();
  std::vector<std::string> boxes;
  const std::vector<std::string> sent = SendQuadDacs(&boxes, "xy\b\r");
  ASSERT_EQ(sent.size(), 5u) << "the separator and four lines:\n" << Joined(sent);
  const std::vector<std::string> requests = server.Requests();
  std::vector<std::string> settings;  // as the table showed them
  for (const std::string& r : requests)
    if (r.compare(0, 5, "WDAC ") == 0) settings.push_back(r.substr(r.find_last_of(' ') + 1));
  ASSERT_EQ(settings.size(), 3u);
  const auto padded = [](const std::string& v) { return std::string(7 - v.size(), ' ') + v; };
  EXPECT_EQ(sent[0], "s ") << "the answer and the separator";
  EXPECT_EQ(sent[1], "QT1  not set (no setting gives its field)");
  EXPECT_EQ(sent[2], "QT2  not set (refused by the server; it reads -900)");
  EXPECT_EQ(sent[3], "QT3  set to" + padded(settings[1]) + " (the server's reply gives no value)");
  EXPECT_EQ(sent[4], "SX1  set to" + padded(settings[2]) + " (the server's reply gives no value)");
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(requests, (std::vector<std::string>{"test TCP", "WDAC QT2 " + settings[0], "RDAC QT2",
                                                "WDAC QT3 " + settings[1], "WDAC SX1 " + settings[2]}));
}

// -77777 in an acknowledgement is a device not in the list; after a box
// the line says what it said: no reply, the connection lost.
TEST_F(DacProgram, SSaysOnEachLineWhatTheBoxSaid) {
  ScriptedServer server([](const std::string& r) -> Answer {
    if (r.compare(0, 9, "WDAC QT2 ") == 0) return {true, "QT2=-77777", 0};
    if (r.compare(0, 9, "WDAC QT3 ") == 0) return {false, "", 0};
    return Usual(r);
  });
  ASSERT_TRUE(server.Listening()) << "no loopback port to listen on";
  Start(server.Port());
  GraphicRun();
  std::vector<std::string> boxes;
  const std::vector<std::string> sent = SendQuadDacs(&boxes);
  ASSERT_EQ(sent.size(), 5u) << Joined(sent);
  EXPECT_EQ(sent[2], "QT2  not set (not in DEVICE.LIS)");
  EXPECT_EQ(sent[3], "QT3  not set (no reply)");
  EXPECT_EQ(sent[4], "SX1  not set (connection lost)");
  EXPECT_EQ(boxes, (std::vector<std::string>{"Timeout Error while receiving data.", "Error while selecting socket."}));
}

// Get DACs with a label no request can carry: its line says why in full.
TEST_F(DacProgram, GetDacsSaysWhyALongLabelIsNotRead) {
  std::string deck = ReadAll(scratch + "\\FOR001.DAT");
  const std::string label = "QT2" + std::string(107, 'L');
  deck.replace(deck.find("/QT2/"), 5, "/" + label + "/");
  WriteAll(scratch + "\\FOR001.DAT", deck);
  ScriptedServer server(Usual);
  ASSERT_TRUE(server.Listening()) << "no loopback port to listen on";
  Start(server.Port());
  PostMessageA(main, WM_COMMAND, CMD_GET_DACS, 0);
  HWND types = kv->Dialog("Kalvion");
  ASSERT_TRUE(types && GetDlgItem(types, 7401));
  gui::Click(types, IDOK);
  HWND console = kv->Window("My Window", "Insert DACs into FOR001.DAT");
  ASSERT_TRUE(console);
  HWND edit = EditOf(console);
  std::string text;
  for (int i = 0; i < 200 && text.find("[Y/N] ?") == std::string::npos; ++i) {
    gui::Pump(50);
    text = gui::Text(edit);
  }
  PostMessageA(edit, WM_CHAR, 'n', 1);
  EXPECT_TRUE(gui::WaitGone(console));
  std::string shown;  // the lines broken to the console's width, joined
  for (char c : text)
    if (c != ' ' && c != '\r' && c != '\n') shown += c;
  EXPECT_NE(shown.find(label + "notread(nametoolongfortheserver)"), std::string::npos) << text;
  EXPECT_NE(text.find("QT1 :      0"), std::string::npos) << text;
  EXPECT_EQ(ReadAll(scratch + "\\FOR001.DAT"), deck);
  for (const std::string& r : server.Requests()) EXPECT_EQ(r.find("LLLL"), std::string::npos) << r;
}

// PRINT's file dialog open: a quit is refused, the window stays disabled
// under the dialog and COPY does not open over it; once the dialog has
// ended, the quit ends the program cleanly.
TEST_F(DacProgram, TheQuitUnderAFileDialogIsRefused) {
  ScriptedServer server(Usual);
  Start(server.Port());
  PostMessageA(main, WM_COMMAND, CMD_PRINT_FILE, 0);
  HWND print = kv->Dialog("File to print");
  ASSERT_TRUE(print);
  PostMessageA(main, WM_CLOSE, 0, 0);
  EXPECT_FALSE(kv->Dialog("Kalvion", 1000)) << "the quit was asked";
  EXPECT_FALSE(IsWindowEnabled(main));
  PostMessageA(main, WM_COMMAND, CMD_COPY_FILE, 0);
  EXPECT_FALSE(kv->Dialog("Source File", 1000)) << "COPY ran inside the file dialog";
  PostMessageA(main, WM_CLOSE, 0, 0);
  gui::Pump(500);
  EXPECT_TRUE(kv->Running());
  EXPECT_TRUE(IsWindow(print));
  gui::Click(print, IDCANCEL);
  ASSERT_TRUE(gui::WaitGone(print));
  for (int i = 0; i < 100 && !IsWindowEnabled(main); ++i) gui::Pump(20);
  Quit();
}

// A typed command, as the Input box takes it.
void Typed(Program& kv, HWND main, const std::string& command) {
  PostMessageA(main, WM_KEYDOWN, VK_RETURN, 1);
  PostMessageA(main, WM_KEYUP, VK_RETURN, 0xC0000001);
  HWND input = kv.Dialog("Input");
  ASSERT_TRUE(input);
  SetDlgItemTextA(input, 202, command.c_str());
  gui::Click(input, IDOK);
  gui::WaitGone(input);
}

FILETIME Written(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data);
  return data.ftLastWriteTime;
}

// A printer added while the program runs, after a print found none: the
// next print finds it through the spooler, though WIN.INI names none.
TEST_F(DacProgram, APrinterAddedWhileItRunsIsFoundAtTheNextPrint) {
  const char* printed = std::getenv("KV_PRINTER_FILE");
  if (!printed || !*printed) GTEST_SKIP() << "no CUPS printer in the Wine session";
  std::string file = std::string("Z:") + printed;
  for (char& c : file)
    if (c == '/') c = '\\';
  char entry[256] = "";
  GetProfileStringA("windows", "Device", "", entry, sizeof entry);  // the spooler is loaded here from now
  const std::string saved = entry, name = saved.substr(0, saved.find(','));
  if (name.empty()) GTEST_SKIP() << "no printer in the Wine session";
  spoolertest::PrinterRecord record;
  ASSERT_TRUE(record.Read(name));
  struct Restore {
    spoolertest::PrinterRecord& record;
    std::string entry;
    ~Restore() {
      if (!spoolertest::PrinterKnown(record.name)) record.Add();
      WriteProfileStringA("windows", "Device", entry.c_str());
    }
  } restore{record, saved};
  ASSERT_TRUE(spoolertest::DeletePrinterNamed(name));
  WriteProfileStringA("windows", "Device", nullptr);
  WriteAll(scratch + "\\PRINT.TXT", "a line to print\r\n");

  ScriptedServer server(Usual);
  Start(server.Port());
  Typed(*kv, main, "PRINT PRINT.TXT");
  HWND box = kv->Dialog("printer");
  ASSERT_TRUE(box) << "a print without a printer said nothing";
  std::string said;
  for (const std::string& t : gui::ChildTexts(box))
    if (t.size() > said.size()) said = t;
  EXPECT_EQ(said, "Unable to read printer info in WIN.INI");
  gui::Click(box, IDOK);
  gui::WaitGone(box);

  ASSERT_TRUE(record.Add()) << GetLastError();
  WriteProfileStringA("windows", "Device", nullptr);  // WIN.INI names no printer still
  const FILETIME before = Written(file);
  Typed(*kv, main, "PRINT PRINT.TXT");
  EXPECT_FALSE(kv->Dialog("printer", 2000)) << "the printer added was not found";
  bool job = false;
  for (int i = 0; i < 300 && !job; ++i) {
    const FILETIME now = Written(file);
    job = CompareFileTime(&now, &before) != 0 &&
          ReadAll(file).find("Output of Data Listing from KALV") != std::string::npos;
    if (!job) gui::Pump(100);
  }
  EXPECT_TRUE(job) << "no job reached the printer";
}

}  // namespace
