// The device access's portable rules: crate or server by DevicePort, the
// server address, the requests and the reading of replies in pieces.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "DacWire.h"

namespace {

using dacwire::AddressStatus;

TEST(DacWireTest, CrateModeOnlyForComInCapitals) {
  EXPECT_TRUE(dacwire::IsCrateMode("COM2:"));
  EXPECT_TRUE(dacwire::IsCrateMode("COM"));
  EXPECT_FALSE(dacwire::IsCrateMode("com2:"));
  EXPECT_FALSE(dacwire::IsCrateMode("CO"));
  EXPECT_FALSE(dacwire::IsCrateMode("dacsrv$6000"));
  EXPECT_FALSE(dacwire::IsCrateMode(nullptr));
}

TEST(DacWireTest, ServerAddressIsHostAndPortJoinedByDollar) {
  const struct {
    const char* text;
    AddressStatus status;
    const char* host;
    int32_t port;
  } cases[] = {
      {"dacsrv$6000", AddressStatus::Ok, "dacsrv", 6000},
      {"192.168.1.10$6000", AddressStatus::Ok, "192.168.1.10", 6000},
      {"h$  +80", AddressStatus::Ok, "h", 80},
      {"h$80x", AddressStatus::Ok, "h", 80},
      {"h$80$rest", AddressStatus::Ok, "h", 80},
      {"com2:", AddressStatus::Missing, "", 0},
      {"$6000", AddressStatus::Missing, "", 0},
      {"dacsrv$", AddressStatus::Missing, "", 0},
      {"a23456789012345678901$1", AddressStatus::TooLong, "", 0},
      {"h$12345678901234567890", AddressStatus::TooLong, "", 0},
      {"h$0", AddressStatus::BadPort, "", 0},
      {"h$-6000", AddressStatus::BadPort, "", 0},
      {"h$65536", AddressStatus::BadPort, "", 0},
      {"h$99999999999", AddressStatus::BadPort, "", 0},
      {"h$port", AddressStatus::BadPort, "", 0},
  };
  for (const auto& c : cases) {
    std::string host;
    int32_t port = 0;
    ASSERT_EQ(dacwire::SplitServerAddress(c.text, &host, &port), c.status) << c.text;
    if (c.status != AddressStatus::Ok) continue;
    EXPECT_EQ(host, c.host) << c.text;
    EXPECT_EQ(port, c.port) << c.text;
  }
}

TEST(DacWireTest, DomainSuffixOnlyForNamesWithoutADot) {
  EXPECT_EQ(dacwire::FullHostName("dacsrv", ".beam.example"), "dacsrv.beam.example");
  EXPECT_EQ(dacwire::FullHostName("192.168.1.10", ".beam.example"), "192.168.1.10");
  EXPECT_EQ(dacwire::FullHostName("dacsrv", ""), "dacsrv");
}

TEST(DacWireTest, RequestsAreBoundedAndPrintable) {
  EXPECT_EQ(dacwire::ReadRequest("Q1"), "RDAC Q1");
  EXPECT_EQ(dacwire::ReadRequest("    "), "RDAC     ");
  EXPECT_EQ(dacwire::WriteRequest("Q1", -1234), "WDAC Q1 -1234");
  EXPECT_EQ(dacwire::ReadRequest(std::string(94, 'x')).size(), 99u);
  EXPECT_EQ(dacwire::ReadRequest(std::string(95, 'x')), "");
  EXPECT_EQ(dacwire::WriteRequest(std::string(84, 'x'), 1234567890), "");
  EXPECT_EQ(dacwire::ReadRequest("Q1\nWDAC Q2 5"), "") << "a name must not hold a second request";
}

TEST(DacWireTest, ReadRepliesGiveTheValueAfterTheFirstEquals) {
  const struct {
    const char* reply;
    bool ok;
    int32_t value;
  } cases[] = {
      {"Q1=1234", true, 1234},     {"Q1=", true, 0},           {"error", true, 0},
      {"Q1=-77777", true, -77777}, {"Q1= 12=34", true, 12},    {"Q1=56abc", true, 56},
      {"=7", true, 7},             {"Q1=x5", true, 0},         {"Q1=2147483647", true, 2147483647},
      {"Q1=-2147483648", true, INT32_MIN},
      {"Q1=2147483648", false, 0}, {"Q1=99999999999999999999", false, 0},
  };
  for (const auto& c : cases) {
    int32_t value = -1;
    EXPECT_EQ(dacwire::ReadReplyValue(c.reply, &value), c.ok) << c.reply;
    if (c.ok) {
      EXPECT_EQ(value, c.value) << c.reply;
    }
  }
  EXPECT_TRUE(dacwire::IsDenyReply("*DENY* no free connection"));
  EXPECT_FALSE(dacwire::IsDenyReply(" *DENY*"));
  EXPECT_TRUE(dacwire::IsWriteRefused("*WDAC* error"));
  EXPECT_FALSE(dacwire::IsWriteRefused("*WDAC* error "));
  EXPECT_FALSE(dacwire::IsWriteRefused(""));
}

// Feeds the pieces as recv would deliver them.
dacwire::ReplyBuffer::State Feed(dacwire::ReplyBuffer& buffer, const std::string& piece) {
  const size_t n = piece.size() < buffer.Room() ? piece.size() : buffer.Room();
  std::memcpy(buffer.Space(), piece.data(), n);
  return buffer.Received(n);
}

TEST(DacWireTest, AReplyEndsWithAPieceEndingInNul) {
  using State = dacwire::ReplyBuffer::State;
  dacwire::ReplyBuffer buffer;
  EXPECT_EQ(Feed(buffer, "Q1=12"), State::Waiting);
  EXPECT_EQ(Feed(buffer, std::string("34\0", 3)), State::Complete);
  EXPECT_EQ(buffer.Text(), "Q1=1234");

  buffer.Clear();  // a NUL inside a piece that does not end in one
  EXPECT_EQ(Feed(buffer, std::string("A=1\0B", 5)), State::Waiting);
  EXPECT_EQ(Feed(buffer, std::string("\0", 1)), State::Complete);
  EXPECT_EQ(buffer.Text(), "A=1");

  buffer.Clear();
  EXPECT_EQ(Feed(buffer, std::string(2047, 'x')), State::Waiting);
  EXPECT_EQ(Feed(buffer, std::string("\0", 1)), State::Complete) << "2048 bytes with the NUL fit";
  EXPECT_EQ(buffer.Text().size(), 2047u);

  buffer.Clear();
  EXPECT_EQ(Feed(buffer, std::string(2048, 'x')), State::Overflow);
  EXPECT_EQ(buffer.Room(), 0u);
}

}  // namespace
