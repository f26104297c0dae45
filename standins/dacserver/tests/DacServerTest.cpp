// The DAC server: its replies, the cutting of requests, and the loop on a
// loopback port with real clients (POSIX natively, Windows Sockets under Wine).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>

#include "DacRequestHandler.h"
#include "DacServer.h"
#include "DeviceTable.h"
#include "../../../winlib/tests/TestFiles.h"
#include "ServerSockets.h"

namespace {

void Write(const std::string& path, const std::string& text) { ASSERT_TRUE(testfiles::WriteAll(path, text)) << path; }

class DacServerTest : public ::testing::Test {
protected:
  void SetUp() override {
    Write(list, "Q1 1234\r\nQ2 -5 -100 100\r\n");
    std::remove(state.c_str());
    ASSERT_TRUE(devices.LoadList(list));
  }
  void TearDown() override {
    std::remove(list.c_str());
    std::remove(state.c_str());
  }
  const std::string list = "SRVTEST.LIS";
  const std::string state = "SRVTEST.DAC";
  DeviceTable devices;
};

TEST_F(DacServerTest, RepliesToEachRequest) {
  DacRequestHandler handler(devices, state);
  const struct {
    const char* request;
    const char* reply;
  } cases[] = {
      {"test TCP", "*OK* DAC server"},
      {"RDAC Q1", "Q1=1234"},
      {"RDAC Q1  ", "Q1  =1234"},  // a label padded to four characters
      {"RDAC     ", "    =-77777"},  // the label of four blanks
      {"RDAC Q9", "Q9=-77777"},
      {"WDAC Q2 99", "Q2=99"},
      {"RDAC Q2", "Q2=99"},
      {"WDAC Q2 101", "*WDAC* error"},  // outside its range
      {"WDAC Q9 1", "*WDAC* error"},
      {"WDAC Q2 1x", "*WDAC* error"},
      {"WDAC Q2 4294967297", "*WDAC* error"},
      {"WDAC Q2", "*WDAC* error"},  // no value: "Q2" is no number
      {"WDAC 5", "*WDAC* error"},
      {"WDAC      -7", "*WDAC* error"},  // four blanks: no such device
      {"RDAC", "*ERROR* unknown request"},
      {"rdac Q1", "*ERROR* unknown request"},
      {"", "*ERROR* unknown request"},
  };
  for (const auto& c : cases) EXPECT_EQ(handler.Reply(c.request), c.reply) << c.request;
  DeviceTable reread;
  ASSERT_TRUE(reread.LoadList(list));
  reread.LoadState(state);
  EXPECT_EQ(reread.Get("Q2"), 99) << "a value set is kept in the state file";
}

TEST(RequestBufferTest, CutsAtNulBytesAndRefusesOverlongRequests) {
  RequestBuffer buffer;
  std::string request;
  buffer.Add("RDAC", 4);
  EXPECT_FALSE(buffer.Next(&request));
  buffer.Add(" Q1\0test TCP\0WD", 15);
  ASSERT_TRUE(buffer.Next(&request));
  EXPECT_EQ(request, "RDAC Q1");
  ASSERT_TRUE(buffer.Next(&request));
  EXPECT_EQ(request, "test TCP");
  EXPECT_FALSE(buffer.Next(&request));
  EXPECT_FALSE(buffer.Overflowed());

  RequestBuffer longOpen;
  const std::string big(RequestBuffer::kRequestMax + 1, 'x');
  longOpen.Add(big.data(), big.size());
  EXPECT_TRUE(longOpen.Overflowed());

  RequestBuffer longClosed;  // the whole overlong request in one piece
  const std::string closed = big + std::string(1, '\0');
  longClosed.Add(closed.data(), closed.size());
  EXPECT_FALSE(longClosed.Next(&request));
  EXPECT_TRUE(longClosed.Overflowed());
}

// A client of the running server: sends a request with its NUL and reads
// the reply up to its NUL.
class Client {
public:
  explicit Client(uint16_t port) : socket(serversockets::Connect("127.0.0.1", port)) {}
  ~Client() { serversockets::Close(socket); }
  bool Connected() const { return socket != serversockets::kNone; }
  bool Send(const std::string& bytes) { return serversockets::SendAll(socket, bytes.data(), bytes.size()); }
  // The reply text, or "<closed>" when the server closed the connection.
  std::string Reply() {
    std::string reply;
    char c;
    std::vector<bool> ready;
    while (serversockets::WaitReadable({socket}, 5000, &ready) && ready[0]) {
      if (serversockets::Receive(socket, &c, 1) != 1) return reply + "<closed>";
      if (c == '\0') return reply;
      reply += c;
    }
    return reply + "<timeout>";
  }
  std::string Ask(const std::string& request) {
    Send(request + std::string(1, '\0'));
    return Reply();
  }

private:
  serversockets::Handle socket;
};

TEST_F(DacServerTest, ServesClientsOnLoopbackAndDeniesThoseBeyondTheLimit) {
  DacRequestHandler handler(devices, "");
  DacServerOptions options;
  options.connections = 2;
  DacServer server(handler, options);
  std::string error;
  ASSERT_TRUE(server.Open(&error)) << error;
  ASSERT_NE(server.Port(), 0);
  std::thread loop([&server] { server.Run(); });
  {
    Client a(server.Port()), b(server.Port());
    ASSERT_TRUE(a.Connected());
    ASSERT_TRUE(b.Connected());
    EXPECT_EQ(a.Ask("test TCP"), "*OK* DAC server");
    EXPECT_EQ(b.Ask("test TCP"), "*OK* DAC server");
    {
      Client c(server.Port());
      ASSERT_TRUE(c.Connected());
      EXPECT_EQ(c.Ask("test TCP"), "*DENY* no free connection");
      EXPECT_EQ(c.Reply(), "<closed>");
    }
    // Requests in pieces and several in one piece.
    a.Send("WDAC Q");
    a.Send(std::string("2 42\0RDAC Q2\0", 13));
    EXPECT_EQ(a.Reply(), "Q2=42");
    EXPECT_EQ(a.Reply(), "Q2=42");
    EXPECT_EQ(b.Ask("RDAC Q2"), "Q2=42") << "one set of devices for all clients";
    // An overlong request ends its connection.
    const std::string big(RequestBuffer::kRequestMax + 10, 'x');
    b.Send(big);
    EXPECT_EQ(b.Reply(), "*ERROR* request too long");
    EXPECT_EQ(b.Reply(), "<closed>");
  }
  Client d(server.Port());  // the places are free again
  EXPECT_EQ(d.Ask("RDAC Q1"), "Q1=1234");
  server.Stop();
  loop.join();
}

}  // namespace
