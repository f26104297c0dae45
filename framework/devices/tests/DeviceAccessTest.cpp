// The device access from the main window: the crate library stand-in
// loaded by name, our DAC server on a loopback port, and scripted peers
// that split, withhold, cut or deny their replies.
#include "DeviceTestSupport.h"

#include <cstring>

#include "DacClient.h"
#include "DeviceAccess.h"

namespace {

using devicetest::Box;
using devicetest::Peer;

// Each test starts with a DEVICE.LIS of three devices in the start folder and points the crate
// library's call log at crate.log there. TearDown turns the log off and deletes the list,
// DEVICE.DAC, CRATE.LCK and the log, whichever a test left behind.
class DeviceAccessTest : public fixture::FrameworkTest {
protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    Open();
    list = start + "\\DEVICE.LIS";
    crateLog = start + "\\crate.log";
    fixture::WriteAll(list, "Q1 1234\r\nQ2 -5 -100 100\r\nB1 800\r\n");
    devicetest::SetCrateLog(crateLog);
  }
  void TearDown() override {
    devicetest::SetCrateLog("");
    for (const std::string& f : {list, start + "\\DEVICE.DAC", start + "\\CRATE.LCK", crateLog})
      DeleteFileA(f.c_str());
    FrameworkTest::TearDown();
  }
  // Sets the global DevicePort, which Open reads to choose between crate and server and to find
  // the server address.
  void Port(const std::string& text) { std::strcpy(DevicePort, text.c_str()); }
  // One entry per call the crate library logged, in call order.
  std::vector<std::string> CrateCalls() const { return devicetest::Lines(fixture::ReadAll(crateLog)); }

  std::string list, crateLog;
};

TEST_F(DeviceAccessTest, CrateLibraryIsCalledInItsOrder) {
  Port("COM2:");
  int32_t q1 = 0, missing = 0;
  int32_t set = -1, refused = -1;
  // AnsweringBoxes runs the lambda and returns the message boxes it showed; an empty list means
  // none came up.
  std::vector<Box> boxes = devicetest::AnsweringBoxes([&] {
    DeviceAccess access(*window);
    ASSERT_TRUE(access.Open(DeviceAccess::Use::Get));
    EXPECT_TRUE(access.CrateMode());
    // Opening in crate mode loads the crate library into window->crateLibrary, and Close unloads
    // it again, as the null check after it shows.
    EXPECT_NE(window->crateLibrary, nullptr);
    // The padded name reaches GetDac unchanged, blanks included, as the "[Q1  ]" log entry shows.
    EXPECT_TRUE(access.Get("Q1  ", &q1));
    // Get reports success for a device missing from the list; the -77777 it hands back is what
    // marks the absence.
    EXPECT_TRUE(access.Get("QX", &missing));
    access.Close();
    EXPECT_EQ(window->crateLibrary, nullptr);

    // This second Open is never closed here. Leaving the lambda's scope ends it, and the log shows
    // the same FreeCrate, DelDevList, CloseSerialComm teardown after it.
    ASSERT_TRUE(access.Open(DeviceAccess::Use::Set));
    set = access.Set("Q2", 50);
    refused = access.Set("Q2", 500);
  });
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(q1, 1234);
  EXPECT_EQ(missing, -77777);
  EXPECT_EQ(set, 1);
  EXPECT_EQ(refused, 0);
  // Open's calls run IniSerialComm, IniKSI, IniDevList, ReserveCrate, and the teardown runs
  // FreeCrate, DelDevList, CloseSerialComm, undoing them in reverse order.
  const std::vector<std::string> want = {
      "IniSerialComm COM2:", "IniKSI", "IniDevList DEVICE.LIS -> 3", "ReserveCrate -> 1", "GetDac [Q1  ] -> 1234",
      "GetDac [QX] -> -77777", "FreeCrate", "DelDevList", "CloseSerialComm",
      "IniSerialComm COM2:", "IniKSI", "IniDevList DEVICE.LIS -> 3", "ReserveCrate -> 1", "SetDac [Q2] 50 -> 1",
      // A refused value: one read says whether the device is in the list.
      "SetDac [Q2] 500 -> 0", "GetDac [Q2] -> 50", "FreeCrate", "DelDevList", "CloseSerialComm"};
  EXPECT_EQ(CrateCalls(), want);
  // After the session, DEVICE.DAC in the start folder lists the accepted value 50 for Q2.
  EXPECT_NE(fixture::ReadAll(start + "\\DEVICE.DAC").find("Q2 50"), std::string::npos);
}

// With IniDevList failing (-1), Open shows one box and undoes only what had been done. No
// ReserveCrate, FreeCrate or DelDevList is logged, just CloseSerialComm, and the library is
// unloaded.
TEST_F(DeviceAccessTest, MissingDeviceListEndsTheCommand) {
  Port("COM1:");
  DeleteFileA(list.c_str());
  std::vector<Box> boxes = devicetest::AnsweringBoxes([&] {
    DeviceAccess access(*window);
    EXPECT_FALSE(access.Open(DeviceAccess::Use::Get));
  });
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "DEVICE.LIS missing or faulty.");
  EXPECT_EQ(window->crateLibrary, nullptr);
  const std::vector<std::string> want = {"IniSerialComm COM1:", "IniKSI", "IniDevList DEVICE.LIS -> -1",
                                         "CloseSerialComm"};
  EXPECT_EQ(CrateCalls(), want);
}

// CRATE.LCK written beforehand makes the crate busy. The boxes are answered in order: No for the
// first Open, Yes for the second.
TEST_F(DeviceAccessTest, BusyCrateAsksWhetherToGoOn) {
  Port("COM1:");
  fixture::WriteAll(start + "\\CRATE.LCK", "elsewhere\r\n");
  bool refused = true, wentOn = false;
  int32_t value = 0;
  std::vector<Box> boxes = devicetest::AnsweringBoxes(
      [&] {
        DeviceAccess access(*window);
        refused = !access.Open(DeviceAccess::Use::Get);
        wentOn = access.Open(DeviceAccess::Use::Get);
        access.Get("B1", &value);
      },
      {IDNO, IDYES});
  ASSERT_EQ(boxes.size(), 2u);
  for (const Box& b : boxes) {
    EXPECT_EQ(b.caption, "Kalvion");
    EXPECT_EQ(b.text, "Crate busy. Continue?");
  }
  EXPECT_TRUE(refused);
  EXPECT_TRUE(wentOn);
  EXPECT_EQ(value, 800);
  const std::vector<std::string> calls = CrateCalls();
  ASSERT_GE(calls.size(), 6u);
  // After the No, entries 4 and 5 follow the four opening calls directly, so the refused Open logs
  // no FreeCrate.
  EXPECT_EQ(calls[4], "DelDevList");
  EXPECT_EQ(calls[5], "CloseSerialComm");
  EXPECT_EQ(calls.back(), "CloseSerialComm");
  // The lock file must still exist afterwards, so neither answer may remove another holder's
  // reservation.
  EXPECT_TRUE(fixture::Exists(start + "\\CRATE.LCK")) << "the other holder's reservation was freed";
}

TEST_F(DeviceAccessTest, ServerReadsAndSetsValues) {
  // ServerProcess runs the DAC server on a loopback port over this test's list and DEVICE.DAC; a
  // port of 0 means it did not start.
  devicetest::ServerProcess server(list, start + "\\DEVICE.DAC");
  ASSERT_NE(server.Port(), 0);
  Port("127.0.0.1$" + std::to_string(server.Port()));
  int32_t q1 = 0, missing = 0, q2 = 0;
  int32_t set = -1, refused = -1, unknown = -1;
  dacwire::DeviceResult beyond, absent;
  std::vector<Box> boxes = devicetest::AnsweringBoxes([&] {
    DeviceAccess access(*window);
    ASSERT_TRUE(access.Open(DeviceAccess::Use::Set));
    EXPECT_FALSE(access.CrateMode());
    set = access.Set("Q2", 77);
    // The optional DeviceResult receives why a Set returned 0.
    refused = access.Set("Q2", 777, &beyond);
    unknown = access.Set("Q9", 5, &absent);
    access.Close();
    EXPECT_EQ(window->dacSocket, kNoDacSocket);
    ASSERT_TRUE(access.Open(DeviceAccess::Use::Get));
    EXPECT_TRUE(access.Get("Q1", &q1));
    // As in crate mode, reading an unlisted device succeeds and yields -77777.
    EXPECT_TRUE(access.Get("Q9", &missing));
    EXPECT_TRUE(access.Get("Q2", &q2));
  });
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(set, 1);
  EXPECT_EQ(refused, 0);
  EXPECT_EQ(unknown, 0);
  // The server's refusal says no reason: the read after it does.
  EXPECT_EQ(dacwire::NotDoneReason(beyond), " (refused by the server; it reads 77)");
  EXPECT_EQ(dacwire::NotDoneReason(absent), " (not in DEVICE.LIS)");
  EXPECT_EQ(q1, 1234);
  EXPECT_EQ(missing, -77777);
  // Reading 77 shows the refused 777 left the device unchanged.
  EXPECT_EQ(q2, 77);
}

TEST_F(DeviceAccessTest, IncompleteAddressEndsSilently) {
  // None of these is a complete address: "com2:" is not crate mode, being lower case, and has no
  // '$'. Open gives up on each without any box or error.
  for (const char* port : {"com2:", "dacsrv$", "$6000"}) {
    Port(port);
    std::vector<Box> boxes = devicetest::AnsweringBoxes([&] {
      DeviceAccess access(*window);
      EXPECT_FALSE(access.Open(DeviceAccess::Use::Get)) << port;
    });
    EXPECT_TRUE(boxes.empty()) << port;
    EXPECT_TRUE(fixture::gErrors.empty()) << port;
  }
  // A port beyond the range, by contrast, yields exactly one error, and it names the 65535 limit.
  Port("127.0.0.1$70000");
  DeviceAccess access(*window);
  EXPECT_FALSE(access.Open(DeviceAccess::Use::Get));
  ASSERT_EQ(fixture::gErrors.size(), 1u);
  EXPECT_NE(fixture::gErrors[0].find("65535"), std::string::npos);
}

TEST_F(DeviceAccessTest, RefusedConnectionIsReported) {
  // The port is kept beyond the block so that the later DacConnect aims at a port nothing listens
  // on any more.
  int port = 0;
  {
    Peer gone([](SOCKET) {});
    port = gone.Port();
    // Connect once so the peer's thread ends, then the port is closed.
    devicetest::AnsweringBoxes([&] {
      uintptr_t s = kNoDacSocket;
      EXPECT_EQ(DacConnect(&s, "127.0.0.1", port), 1);
      DacClose(&s);
    });
  }
  uintptr_t s = kNoDacSocket;
  // DacConnect returns 1 on a connection and 0 on failure. The refusal shows one box, whose error
  // number is written relative to WSABASEERR, and sets DisconnectReported to 1.
  std::vector<Box> boxes = devicetest::AnsweringBoxes([&] { EXPECT_EQ(DacConnect(&s, "127.0.0.1", port), 0); });
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, devicetest::kDacCaption);
  EXPECT_EQ(boxes[0].text, ">> Connection to server refused, errno = WSABASEERR+61 <<");
  EXPECT_EQ(DisconnectReported, 1);
}

TEST_F(DeviceAccessTest, DeniedServerIsReportedAsAllSocketsUsed) {
  // The first request on a connection is "test TCP". A reply starting with "*DENY*" makes Open
  // fail with a logged error instead of a box, and leaves no socket in the window.
  Peer peer([](SOCKET s) {
    if (Peer::Request(s) == "test TCP") Peer::Reply(s, "*DENY* all in use");
    Peer::UntilClosed(s);
  });
  Port("127.0.0.1$" + std::to_string(peer.Port()));
  std::vector<Box> boxes = devicetest::AnsweringBoxes([&] {
    DeviceAccess access(*window);
    EXPECT_FALSE(access.Open(DeviceAccess::Use::Get));
  });
  EXPECT_TRUE(boxes.empty());
  ASSERT_EQ(fixture::gErrors.size(), 1u);
  EXPECT_EQ(fixture::gErrors[0], "All server sockets used.");
  EXPECT_EQ(window->dacSocket, kNoDacSocket);
}

TEST_F(DeviceAccessTest, ReplyInTwoPiecesIsOneReply) {
  // The peer answers the handshake, then sends "Q1=12" and the rest 300 ms later. Get must keep
  // the first piece and wait, since that piece does not end the reply, and then read the joined
  // 1234.
  Peer peer([](SOCKET s) {
    Peer::Request(s);
    Peer::Reply(s, "ok");
    if (Peer::Request(s) == "RDAC Q1") {
      Peer::Send(s, "Q1=12");
      Sleep(300);
      Peer::Reply(s, "34");
    }
    Peer::UntilClosed(s);
  });
  Port("127.0.0.1$" + std::to_string(peer.Port()));
  int32_t value = 0;
  bool read = false;
  std::vector<Box> boxes = devicetest::AnsweringBoxes([&] {
    DeviceAccess access(*window);
    ASSERT_TRUE(access.Open(DeviceAccess::Use::Get));
    read = access.Get("Q1", &value);
  });
  EXPECT_TRUE(boxes.empty());
  EXPECT_TRUE(read);
  EXPECT_EQ(value, 1234);
}

TEST_F(DeviceAccessTest, AReplyNotCompleteFourSecondsAfterItsRequestTimesOut) {
  // Each case must fail the read after about four seconds: at least 3900 ms and below 8000 ms. The
  // timeout closes the connection, so the following Get fails at once with the socket error box.
  // The failed reads leave 0 in value, replacing the -1 set before.
  const struct {
    const char* what;
    Peer::Script server;
  } cases[] = {
      {"a silent server",
       [](SOCKET s) {
         Peer::Request(s);
         Peer::Reply(s, "ok");
         Peer::UntilClosed(s);  // never answers
       }},
      // The whole reply would take 10 s: the bytes that trickle in do not
      // put the deadline off.
      {"a trickling server",
       [](SOCKET s) {
         devicetest::ServeDevices(s, {}, devicetest::Trickle("RDAC Q1", "Q1=1999" + std::string(13, ' ')));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Peer peer(c.server);
    Port("127.0.0.1$" + std::to_string(peer.Port()));
    bool read = true, second = true;
    int32_t value = -1;
    DWORD took = 0;
    std::vector<Box> boxes = devicetest::AnsweringBoxes([&] {
      DeviceAccess access(*window);
      ASSERT_TRUE(access.Open(DeviceAccess::Use::Get));
      const DWORD started = GetTickCount();
      read = access.Get("Q1", &value);
      took = GetTickCount() - started;
      EXPECT_EQ(window->dacSocket, kNoDacSocket);
      second = access.Get("Q2", &value);
    });
    EXPECT_FALSE(read) << "no reply is no reading";
    EXPECT_FALSE(second);
    EXPECT_EQ(value, 0);
    EXPECT_GE(took, 3900u);
    EXPECT_LT(took, 8000u);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "Timeout Error while receiving data.");
    EXPECT_EQ(boxes[1].text, "Error while selecting socket.");
  }
}

TEST_F(DeviceAccessTest, ClosedConnectionAsksOnceAndThenFailsAtOnce) {
  // The peer reads the second request and closes without answering. The first failed Get asks
  // about reconnecting and is answered No. The two later Gets and the Set then fail without asking
  // again, and Set returns 0.
  Peer peer([](SOCKET s) {
    Peer::Request(s);
    Peer::Reply(s, "ok");
    Peer::Request(s);  // and goes away without a reply
  });
  Port("127.0.0.1$" + std::to_string(peer.Port()));
  std::vector<bool> reads;
  int32_t set = -1;
  std::vector<Box> boxes = devicetest::AnsweringBoxes(
      [&] {
        DeviceAccess access(*window);
        ASSERT_TRUE(access.Open(DeviceAccess::Use::Get));
        int32_t value = 0;
        for (const char* name : {"Q1", "Q2", "Q3"}) reads.push_back(access.Get(name, &value));
        set = access.Set("Q1", 5);
      },
      {IDNO});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, devicetest::kDacCaption);
  EXPECT_EQ(boxes[0].text, "Disconnected from server, shall I try to reconnect ?");
  EXPECT_EQ(reads, std::vector<bool>({false, false, false}));
  EXPECT_EQ(set, 0) << "a value nobody confirmed is not reported as set";
}

TEST_F(DeviceAccessTest, YesToTheQuestionClosesTheConnection) {
  // Answering Yes closes the socket at once instead of reconnecting within the same call. The next
  // Get therefore meets no socket and reports the select error.
  Peer peer([](SOCKET s) {
    Peer::Request(s);
    Peer::Reply(s, "ok");
    Peer::Request(s);
  });
  Port("127.0.0.1$" + std::to_string(peer.Port()));
  std::vector<Box> boxes = devicetest::AnsweringBoxes(
      [&] {
        DeviceAccess access(*window);
        ASSERT_TRUE(access.Open(DeviceAccess::Use::Get));
        int32_t value = 0;
        EXPECT_FALSE(access.Get("Q1", &value));
        EXPECT_EQ(window->dacSocket, kNoDacSocket);
        EXPECT_FALSE(access.Get("Q2", &value));
      },
      {IDYES});
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "Disconnected from server, shall I try to reconnect ?");
  EXPECT_EQ(boxes[1].text, "Error while selecting socket.");
}

TEST_F(DeviceAccessTest, OverlongReplyIsRefused) {
  // A 3003-byte reply with no NUL overflows the 2048-byte reply buffer, so Get fails and shows one
  // box naming that limit.
  Peer peer([](SOCKET s) {
    Peer::Request(s);
    Peer::Reply(s, "ok");
    Peer::Request(s);
    Peer::Send(s, "Q1=" + std::string(3000, '7'));
    Peer::UntilClosed(s);
  });
  Port("127.0.0.1$" + std::to_string(peer.Port()));
  bool read = true;
  std::vector<Box> boxes = devicetest::AnsweringBoxes([&] {
    DeviceAccess access(*window);
    ASSERT_TRUE(access.Open(DeviceAccess::Use::Get));
    int32_t value = 0;
    read = access.Get("Q1", &value);
  });
  EXPECT_FALSE(read);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Reply of the DAC server longer than 2048 bytes.");
}

}  // namespace

namespace {

using devicetest::Box;
using devicetest::Peer;

class DeviceServerTest : public DeviceAccessTest {
protected:
  // Points DevicePort at the given scripted Peer on the loopback interface.
  void Serve(Peer& peer) { Port("127.0.0.1$" + std::to_string(peer.Port())); }
};

TEST_F(DeviceServerTest, WhatAnEarlierExchangeLeftUnreadIsDroppedBeforeTheNextRequest) {
  const devicetest::DeviceValues values = {{"Q1", 1234}, {"Q2", 55}};
  // The hook answers "RDAC Q1" honestly, then sends another Q1 reply and an unasked Q2 reply.
  // Unless the client drops what is waiting before sending "RDAC Q2", it takes the stale "Q2=777".
  Peer peer([&values](SOCKET s) {
    devicetest::ServeDevices(s, values, [&values](SOCKET s, const std::string& r) {
      if (r != "RDAC Q1") return false;
      Peer::Reply(s, devicetest::HonestReply(values, r));
      Sleep(50);
      Peer::Reply(s, "Q1=999");  // once more, and then a reply for Q2 nobody asked for yet
      Peer::Reply(s, "Q2=777");
      return true;
    });
  });
  Serve(peer);
  int32_t q1 = 0, q1Again = 0, q2 = 0;
  std::vector<Box> boxes = devicetest::AnsweringBoxes([&] {
    DeviceAccess access(*window);
    ASSERT_TRUE(access.Open(DeviceAccess::Use::Get));
    EXPECT_TRUE(access.Get("Q1", &q1));
    Sleep(300);  // the extra replies are in before the next request goes out
    EXPECT_TRUE(access.Get("Q2", &q2));
    // A second read of Q2 also gets 55, so nothing stale is left after the first drop.
    EXPECT_TRUE(access.Get("Q2", &q1Again));
  });
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(q1, 1234);
  EXPECT_EQ(q2, 55) << "a reply left over from an earlier exchange was taken";
  EXPECT_EQ(q1Again, 55);
}

// Counts the calls of a thread timer. With no window, its WM_TIMER messages reach the callback
// only when this thread dispatches messages, so the count shows whether Get pumps messages while
// it waits.
int gTimerCalls = 0;
void CALLBACK CountTimer(HWND, UINT, UINT_PTR, DWORD) { ++gTimerCalls; }

TEST_F(DeviceServerTest, WindowMessagesAreServedWhileAReplyIsAwaited) {
  Peer peer([](SOCKET s) {
    devicetest::ServeDevices(s, {{"Q1", 5}}, [](SOCKET s, const std::string& r) {
      if (r != "RDAC Q1") return false;
      Sleep(1500);
      Peer::Reply(s, "Q1=5");
      return true;
    });
  });
  Serve(peer);
  int32_t value = 0;
  int callsWhileWaiting = 0;
  std::vector<Box> boxes = devicetest::AnsweringBoxes([&] {
    DeviceAccess access(*window);
    ASSERT_TRUE(access.Open(DeviceAccess::Use::Get));
    gTimerCalls = 0;
    // A 100 ms timer against the peer's 1500 ms delay; at least five calls must be dispatched
    // during Get.
    const UINT_PTR timer = SetTimer(nullptr, 0, 100, CountTimer);
    EXPECT_TRUE(access.Get("Q1", &value));
    callsWhileWaiting = gTimerCalls;
    KillTimer(nullptr, timer);
  });
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(value, 5);
  // Fifteen periods passed; before, nothing was dispatched until the data came.
  EXPECT_GE(callsWhileWaiting, 5);
}

TEST_F(DeviceServerTest, EveryConnectionEndsItsWindowsSocketsUse) {
  // Windows Sockets counts WSAStartup calls. The test holds one of its own across every connection
  // path below, and each path must pair its own start with a cleanup.
  WSADATA data;
  ASSERT_EQ(WSAStartup(MAKEWORD(2, 2), &data), 0);  // the test's own, held over the connections
  {
    Peer honest([](SOCKET s) { devicetest::ServeDevices(s, {{"Q1", 5}}, nullptr); });
    Serve(honest);
    devicetest::AnsweringBoxes([&] {
      DeviceAccess access(*window);
      ASSERT_TRUE(access.Open(DeviceAccess::Use::Get));
      int32_t value = 0;
      EXPECT_TRUE(access.Get("Q1", &value));
    });
  }
  {
    // The connection closed after a failure, then the command's end.
    Peer cut([](SOCKET s) {
      devicetest::ServeDevices(s, {}, devicetest::Answer("RDAC Q1", "Q1=" + std::string(3000, '7')));
    });
    Serve(cut);
    devicetest::AnsweringBoxes([&] {
      DeviceAccess access(*window);
      ASSERT_TRUE(access.Open(DeviceAccess::Use::Get));
      int32_t value = 0;
      EXPECT_FALSE(access.Get("Q1", &value));
      EXPECT_EQ(window->dacSocket, kNoDacSocket);
    });
  }
  {
    Peer denied([](SOCKET s) {
      if (Peer::Request(s) == "test TCP") Peer::Reply(s, "*DENY* all in use");
      Peer::UntilClosed(s);
    });
    Serve(denied);
    devicetest::AnsweringBoxes([&] {
      DeviceAccess access(*window);
      EXPECT_FALSE(access.Open(DeviceAccess::Use::Get));
    });
  }
  int refusedPort = 0;
  {
    // The empty script ends after one connection, so once this block closes the Peer, the kept
    // port refuses.
    Peer gone([](SOCKET) {});
    refusedPort = gone.Port();
    uintptr_t s = kNoDacSocket;
    devicetest::AnsweringBoxes([&] { EXPECT_EQ(DacConnect(&s, "127.0.0.1", refusedPort), 1); });
    DacClose(&s);
    DacClose(&s);  // a second close ends nothing more
  }
  uintptr_t s = kNoDacSocket;
  devicetest::AnsweringBoxes([&] { EXPECT_EQ(DacConnect(&s, "127.0.0.1", refusedPort), 0); });

  // The first cleanup must end the test's own use, and the second must fail. An extra cleanup by a
  // connection would make the first fail; a leaked start would make the second succeed.
  EXPECT_EQ(WSACleanup(), 0) << "a connection ended a Windows Sockets use it had not started";
  EXPECT_EQ(WSACleanup(), SOCKET_ERROR) << "a connection left Windows Sockets started";
  EXPECT_EQ(WSAGetLastError(), WSANOTINITIALISED);
}

// A BAYLINK32.DLL in the current directory (the user's data folder) must
// never run. The test runs again as a copy of this program in a folder of
// its own, where no crate library stands beside it; that copy plants the
// crate stand-in, which logs every call, in its current directory and
// reports what it saw.
TEST_F(DeviceAccessTest, ACrateLibraryPlantedInTheCurrentFolderIsNeverCalled) {
  char report[MAX_PATH] = "";
  // KV_PLANTED_REPORT is set only in the copy's environment, so its presence picks the copy's
  // role. KV_PLANTED_LIBRARY names the built crate library to plant.
  if (GetEnvironmentVariableA("KV_PLANTED_REPORT", report, sizeof report)) {
    char real[MAX_PATH] = "";
    GetEnvironmentVariableA("KV_PLANTED_LIBRARY", real, sizeof real);
    const std::string planted = start + "\\BAYLINK32.DLL";
    ASSERT_TRUE(CopyFileA(real, planted.c_str(), FALSE));
    Port("COM1:");
    bool opened = true;
    std::vector<Box> boxes = devicetest::AnsweringBoxes([&] {
      DeviceAccess access(*window);
      opened = access.Open(DeviceAccess::Use::Get);
    });
    // The report lists the outcome, each logged error, each box text and each crate call, one per
    // line; the parent compares it word for word.
    std::string seen = std::string(opened ? "opened" : "refused") + "\n";
    for (const std::string& error : fixture::gErrors) seen += error + "\n";
    for (const Box& box : boxes) seen += box.text + "\n";
    for (const std::string& call : CrateCalls()) seen += "called " + call + "\n";
    fixture::WriteAll(report, seen);
    DeleteFileA(planted.c_str());
    return;
  }

  // The copy and the libraries it is linked with go into a folder of their own under base, so the
  // only crate library the copy can meet is the one it plants.
  const std::string program = base + "\\elsewhere";
  CreateDirectoryA(program.c_str(), nullptr);
  char self[MAX_PATH] = "";
  GetModuleFileNameA(nullptr, self, sizeof self);
  const std::string copy = program + "\\device_access_test.exe";
  ASSERT_TRUE(CopyFileA(self, copy.c_str(), FALSE));
  // The libraries the program is linked with, all but the crate library.
  const std::vector<std::string> linked = {"HUEPAD32.dll", "PICTKEY32.dll", "ROWPAN32.dll", "KALV32.dll"};
  for (const std::string& dll : linked)
    ASSERT_TRUE(CopyFileA((devicetest::BinDirectory() + dll).c_str(), (program + "\\" + dll).c_str(), FALSE)) << dll;
  const std::string reportPath = base + "\\planted.txt";
  DeleteFileA(reportPath.c_str());
  // The copy inherits these variables because CreateProcessA gets no environment of its own. They
  // are removed right after the start so later tests in this process run in the ordinary role.
  SetEnvironmentVariableA("KV_PLANTED_REPORT", reportPath.c_str());
  SetEnvironmentVariableA("KV_PLANTED_LIBRARY", (devicetest::BinDirectory() + "BAYLINK32.dll").c_str());

  // The filter runs only this test in the copy. CreateProcessA takes a modifiable command line,
  // hence the NUL-ended vector.
  std::string line = "\"" + copy + "\" --gtest_filter=DeviceAccessTest.ACrateLibraryPlantedInTheCurrentFolderIsNeverCalled";
  std::vector<char> text(line.begin(), line.end());
  text.push_back('\0');
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION child{};
  // The copy's current folder is start, which is where its role plants the library.
  const BOOL started =
      CreateProcessA(nullptr, text.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, start.c_str(), &startup,
                     &child);
  SetEnvironmentVariableA("KV_PLANTED_REPORT", nullptr);
  SetEnvironmentVariableA("KV_PLANTED_LIBRARY", nullptr);
  ASSERT_TRUE(started);
  // Only the process handle is needed. The copy gets 90 seconds and is terminated if it has not
  // ended, which the checks below then report.
  CloseHandle(child.hThread);
  const DWORD waited = WaitForSingleObject(child.hProcess, 90000);
  if (waited != WAIT_OBJECT_0) TerminateProcess(child.hProcess, 1);
  DWORD code = 1;
  GetExitCodeProcess(child.hProcess, &code);
  CloseHandle(child.hProcess);
  EXPECT_EQ(waited, WAIT_OBJECT_0) << "the copy did not end";
  EXPECT_EQ(code, 0u);

  // Refused, and nothing of the planted library ran (its calls would be listed).
  EXPECT_EQ(fixture::ReadAll(reportPath), "refused\nBAYLINK32.DLL not found.\n");
  DeleteFileA(reportPath.c_str());
  DeleteFileA(copy.c_str());
  for (const std::string& dll : linked) DeleteFileA((program + "\\" + dll).c_str());
  RemoveDirectoryA(program.c_str());
}

}  // namespace
