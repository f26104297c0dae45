// The device access's portable rules: crate or server by DevicePort, the
// server address, the requests and the reading of replies in pieces.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "DacWire.h"

namespace {

using dacwire::AddressStatus;

// Crate mode depends only on the port text starting with "COM" in capitals. The bare prefix
// already counts; lower case or a shorter text does not, and a null port is never crate mode.
TEST(DacWireTest, CrateModeOnlyForComInCapitals) {
  EXPECT_TRUE(dacwire::IsCrateMode("COM2:"));
  EXPECT_TRUE(dacwire::IsCrateMode("COM"));
  EXPECT_FALSE(dacwire::IsCrateMode("com2:"));
  EXPECT_FALSE(dacwire::IsCrateMode("CO"));
  EXPECT_FALSE(dacwire::IsCrateMode("dacsrv$6000"));
  EXPECT_FALSE(dacwire::IsCrateMode(nullptr));
}

// The host is the text before the first '$'. The port after it is read as a decimal: leading
// blanks are skipped, a sign is taken, and reading stops at the first non-digit, so "h$80x" and
// "h$80$rest" both give 80. No '$', an empty host or an empty port gives Missing. A 21-character
// host or a 20-digit port gives TooLong. Zero, a negative, anything above 65535 or no digits at
// all gives BadPort.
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
  // Host and port are compared only for Ok cases; for the others only the status is checked, so
  // what the call writes into them on failure is not pinned down here.
  for (const auto& c : cases) {
    std::string host;
    int32_t port = 0;
    ASSERT_EQ(dacwire::SplitServerAddress(c.text, &host, &port), c.status) << c.text;
    if (c.status != AddressStatus::Ok) continue;
    EXPECT_EQ(host, c.host) << c.text;
    EXPECT_EQ(port, c.port) << c.text;
  }
}

// The suffix is appended as given, leading dot included, and only to a name holding no dot. A
// dotted numeric address stays as it is, and an empty suffix changes nothing.
TEST(DacWireTest, DomainSuffixOnlyForNamesWithoutADot) {
  EXPECT_EQ(dacwire::FullHostName("dacsrv", ".beam.example"), "dacsrv.beam.example");
  EXPECT_EQ(dacwire::FullHostName("192.168.1.10", ".beam.example"), "192.168.1.10");
  EXPECT_EQ(dacwire::FullHostName("dacsrv", ""), "dacsrv");
}

// A request is the verb, a blank and the name, plus a blank and the decimal value for a write, and
// it holds at most 99 characters. "RDAC " (5) and a 94-character name make 99 and pass, while a
// 95-character name is refused. "WDAC " (5), 84 characters, a blank and the 10-digit value make
// 100 and are refused. A refused request comes back empty.
TEST(DacWireTest, RequestsAreBoundedAndPrintable) {
  EXPECT_EQ(dacwire::ReadRequest("Q1"), "RDAC Q1");
  EXPECT_EQ(dacwire::WriteRequest("Q1", -1234), "WDAC Q1 -1234");
  EXPECT_EQ(dacwire::ReadRequest(std::string(94, 'x')).size(), 99u);
  EXPECT_EQ(dacwire::ReadRequest(std::string(95, 'x')), "");
  EXPECT_EQ(dacwire::WriteRequest(std::string(84, 'x'), 1234567890), "");
  EXPECT_EQ(dacwire::ReadRequest("Q1\nWDAC Q2 5"), "") << "a name must not hold a second request";
  // A card without a label names no device: nothing is asked of "    ".
  for (const char* blank : {"", " ", "    "}) {
    EXPECT_EQ(dacwire::ReadRequest(blank), "") << "'" << blank << "'";
    EXPECT_EQ(dacwire::WriteRequest(blank, 5), "") << "'" << blank << "'";
  }
}

using dacwire::Outcome;

// The label before the first '=' must equal the name asked once trailing blanks are dropped from
// both, so an all-blank label matches an all-blank name, while leading blanks and letter case
// still count. The value is the leading integer after the '=': leading blanks are allowed and the
// rest is ignored, so "Q1= 12=34" gives 12. A number beyond the int32 range is no value, not a
// wrapped one.
TEST(DacWireTest, AReadReplyIsTakenOnlyForTheDeviceAskedAndOnlyWithAValue) {
  const struct {
    const char* reply;
    const char* asked;
    Outcome outcome;
    int32_t value;
    const char* other;
  } cases[] = {
      {"Q1=1234", "Q1", Outcome::Done, 1234, ""},
      {"Q1=-77777", "Q1", Outcome::Done, -77777, ""},
      {"Q1= 12=34", "Q1", Outcome::Done, 12, ""},
      {"Q1=56abc", "Q1", Outcome::Done, 56, ""},
      {"Q1=2147483647", "Q1", Outcome::Done, 2147483647, ""},
      {"Q1=-2147483648", "Q1", Outcome::Done, INT32_MIN, ""},
      // Labels arrive padded to four characters; trailing blanks do not count.
      {"Q1=7", "Q1  ", Outcome::Done, 7, ""},
      {"Q1  =7", "Q1", Outcome::Done, 7, ""},
      {"    =-77777", "    ", Outcome::Done, -77777, ""},
      // No value: nothing is read, not a 0.
      {"Q1=", "Q1", Outcome::NoValue, 0, ""},
      {"Q1=x5", "Q1", Outcome::NoValue, 0, ""},
      {"Q1=-", "Q1", Outcome::NoValue, 0, ""},
      {"garbage", "Q1", Outcome::NoValue, 0, ""},
      {"", "Q1", Outcome::NoValue, 0, ""},
      {"*OK* DAC server", "Q1", Outcome::NoValue, 0, ""},
      {"Q1=2147483648", "Q1", Outcome::NoValue, 0, ""},
      {"Q1=99999999999999999999", "Q1", Outcome::NoValue, 0, ""},
      // Another device's reply is no reading of this one.
      {"QT1=1999", "QT2", Outcome::OtherDevice, 0, "QT1"},
      {"q1=5", "Q1", Outcome::OtherDevice, 0, "q1"},
      {" Q1=5", "Q1", Outcome::OtherDevice, 0, " Q1"},
      {"=7", "Q1", Outcome::OtherDevice, 0, ""},
      {"Q1\x01\xff=5", "Q2", Outcome::OtherDevice, 0, "Q1??"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ=5", "Q1", Outcome::OtherDevice, 0, "ABCDEFGHIJKLMNOP..."},
  };
  for (const auto& c : cases) {
    const dacwire::DeviceResult r = dacwire::ReadReplyResult(c.reply, c.asked);
    EXPECT_EQ(r.outcome, c.outcome) << c.reply;
    // In every case listed the value stays 0 unless the outcome is Done, so a caller has to go by
    // the outcome and not by the value.
    EXPECT_EQ(r.value, c.value) << c.reply;
    // otherName is filled only for OtherDevice. It holds the foreign label with each byte outside
    // the printable range shown as '?', and a label past 16 characters is cut to 16 followed by
    // "...".
    EXPECT_EQ(r.otherName, c.other) << c.reply;
  }
  // A denial is recognised only when "*DENY*" starts the reply at its first character; the same
  // word after a blank is not one.
  EXPECT_TRUE(dacwire::IsDenyReply("*DENY* no free connection"));
  EXPECT_FALSE(dacwire::IsDenyReply(" *DENY*"));
}

// Any reply but exactly "*WDAC* error" means set; the value it names, if
// any, says what was set.
TEST(DacWireTest, ASetIsAnyReplyButTheRefusal) {
  // Every case writes 1752 to QA. Done leaves value at 0, and OtherValue carries the value the
  // reply names. SetWithoutValue carries the 1752 that was sent, because no value came back.
  // Refused, NotListed and OtherDevice are the outcomes that count as not set.
  const struct {
    const char* reply;
    Outcome outcome;
    int32_t value;  // what the server said it set, or the value sent
    bool set;
  } cases[] = {
      {"QA=1752", Outcome::Done, 0, true},
      {"QA  =1752", Outcome::Done, 0, true},
      {"QA=1753", Outcome::OtherValue, 1753, true},  // set, but not to the value sent
      {"QA=-2147483648", Outcome::OtherValue, INT32_MIN, true},
      {"", Outcome::SetWithoutValue, 1752, true},
      {"*OK*", Outcome::SetWithoutValue, 1752, true},
      {"garbage", Outcome::SetWithoutValue, 1752, true},
      {"QA=", Outcome::SetWithoutValue, 1752, true},
      {"QA=x5", Outcome::SetWithoutValue, 1752, true},
      {"*WDAC* error ", Outcome::SetWithoutValue, 1752, true},  // not exactly the refusal
      {"*WDAC* error", Outcome::Refused, 1752, false},
      {"QA=-77777", Outcome::NotListed, -77777, false},  // the wire's word for no such device
      {"QB=1752", Outcome::OtherDevice, 0, false},
  };
  for (const auto& c : cases) {
    const dacwire::DeviceResult r = dacwire::WriteReplyResult(c.reply, "QA", 1752);
    EXPECT_EQ(r.outcome, c.outcome) << c.reply;
    EXPECT_EQ(r.value, c.value) << c.reply;
    EXPECT_EQ(dacwire::IsSet(r), c.set) << c.reply;
  }
  // A default-constructed DeviceResult counts as not set.
  EXPECT_FALSE(dacwire::IsSet(dacwire::DeviceResult())) << "no reply";
}

// Only a reply shaped as a label and '=' can name another device, and it does when its trimmed
// label differs from the name asked. The value after '=' need not be readable ("QT2=x"), and an
// empty label counts as a different one. Status lines and an empty reply hold no '=' and never do.
TEST(DacWireTest, AReplyNamingAnotherDeviceIsAnEarlierRequests) {
  const struct {
    const char* reply;
    const char* asked;
    bool other;
  } cases[] = {
      {"QT1=1200", "QT2", true},  {"QT1=1200", "QT1", false}, {"QT1 =1200", "QT1 ", false},
      {"=5", "QT1", true},        {"*OK* DAC server", "QT1", false}, {"*WDAC* error", "QT1", false},
      {"", "QT1", false},         {"QT2=x", "QT1", true},
  };
  for (const auto& c : cases) EXPECT_EQ(dacwire::NamesOtherDevice(c.reply, c.asked), c.other) << c.reply;
  // DeviceKey drops trailing blanks only, so padded and unpadded names meet on one key while a
  // leading blank keeps them apart.
  EXPECT_EQ(dacwire::DeviceKey("QT1 "), dacwire::DeviceKey("QT1"));
  EXPECT_NE(dacwire::DeviceKey(" QT1"), dacwire::DeviceKey("QT1"));
}

// The reason is empty for Done and otherwise a blank followed by a parenthesised text. For
// Refused, the crate flag picks who refused and readAfter adds the value read afterwards. A read
// of -77777, however, turns the whole reason into the not-listed one. For NoReply, the failure
// field alone picks the text.
TEST(DacWireTest, TheConsoleSaysWhyAReplyWasNotTaken) {
  using dacwire::Failure;
  const auto result = [](Outcome outcome) {
    dacwire::DeviceResult r;
    r.outcome = outcome;
    return r;
  };
  dacwire::DeviceResult other = result(Outcome::OtherDevice);
  other.otherName = "QT1";
  dacwire::DeviceResult crate = result(Outcome::Refused), read = result(Outcome::Refused);
  crate.crate = true;
  read.readAfter = true;
  read.readValue = -900;
  dacwire::DeviceResult crateRead = read, absent = read;
  crateRead.crate = true;
  absent.readValue = -77777;
  // Every no-reply case shares the NoReply outcome, so only failure tells them apart.
  const auto failed = [&](Failure failure) {
    dacwire::DeviceResult r = result(Outcome::NoReply);
    r.failure = failure;
    return r;
  };
  const struct {
    dacwire::DeviceResult result;
    const char* reason;
  } cases[] = {
      {other, " (reply for QT1)"},
      {result(Outcome::NoValue), " (no value)"},
      {result(Outcome::NotListed), " (not in DEVICE.LIS)"},
      // A refusal says what is known: who refused, and what a read after it gave.
      {result(Outcome::Refused), " (refused by the server)"},
      {crate, " (refused by the crate library)"},
      {read, " (refused by the server; it reads -900)"},
      {crateRead, " (refused by the crate library; it reads -900)"},
      {absent, " (not in DEVICE.LIS)"},
      // No reply: what the box said, on the line too.
      {failed(Failure::NoReply), " (no reply)"},
      {failed(Failure::ConnectionLost), " (connection lost)"},
      {failed(Failure::ReplyTooLong), " (reply too long)"},
      {failed(Failure::NotSent), " (name too long for the server)"},
      {result(Outcome::Done), ""},
  };
  for (const auto& c : cases) EXPECT_EQ(dacwire::NotDoneReason(c.result), c.reason);
}

// The label is taken from the start of the row with trailing blanks dropped and an inner blank
// kept. The rest must be a whole int32 with nothing after it. A decimal point, trailing letters, a
// value past 2147483647, a blank label or a missing setting make the row unreadable.
TEST(DacWireTest, ATableRowNamesItsLabelAndItsSetting) {
  const struct {
    const char* row;
    bool ok;
    const char* name;
    int32_t value;
  } cases[] = {
      {"QA      1752", true, "QA", 1752},
      {"QA       -12", true, "QA", -12},
      {"Q1   1234567", true, "Q1", 1234567},
      {"QLNG 2147483647", true, "QLNG", 2147483647},
      // A label with a blank inside names its own device, not "Q" with 1.
      {"Q 1     1752", true, "Q 1", 1752},
      {"QA   not available", false, "", 0},
      {"        1752", false, "", 0},  // no label: no device to name
      {"QA   2147483648", false, "", 0},
      {"QA   17.5", false, "", 0},
      {"QA   1752x", false, "", 0},
      {"QA", false, "", 0},
      {"", false, "", 0},
  };
  for (const auto& c : cases) {
    std::string name;
    int32_t value = 0;
    ASSERT_EQ(dacwire::ReadTableRow(c.row, &name, &value), c.ok) << c.row;
    if (!c.ok) continue;
    EXPECT_EQ(name, c.name) << c.row;
    EXPECT_EQ(value, c.value) << c.row;
  }
}

// Every row names its device, also one without a setting, so that cards
// of one label are sent together or not at all.
TEST(DacWireTest, ATableRowWithoutASettingStillNamesItsLabel) {
  // TableRowLabel gives the label even when the setting is text or stars. It gives an empty string
  // when the label is blank or nothing follows it, as with the bare "QA".
  const struct {
    const char* row;
    const char* label;
  } cases[] = {
      {"QA      1752", "QA"},        {"QA   not available", "QA"}, {"B1   *******", "B1"},
      {"Q 1     1752", "Q 1"},       {"QLNG 2147483647", "QLNG"},   {"        1752", ""},
      {"     not available", ""},  {"QA", ""},                    {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(dacwire::TableRowLabel(c.row), c.label) << c.row;
}

// Feeds the pieces as recv would deliver them.
dacwire::ReplyBuffer::State Feed(dacwire::ReplyBuffer& buffer, const std::string& piece) {
  // At most Room() bytes are copied into Space() and then reported through Received, as one recv
  // into the free space would do. Bytes beyond the room are dropped here, so an oversized piece
  // reaches the buffer only up to its end.
  const size_t n = piece.size() < buffer.Room() ? piece.size() : buffer.Room();
  std::memcpy(buffer.Space(), piece.data(), n);
  return buffer.Received(n);
}

// A reply is complete only when the last byte of a piece is a NUL. The buffer holds 2048 bytes,
// the closing NUL included: 2047 characters and a NUL fit, while 2048 characters without one fill
// it, give Overflow and leave no room.
TEST(DacWireTest, AReplyEndsWithAPieceEndingInNul) {
  using State = dacwire::ReplyBuffer::State;
  dacwire::ReplyBuffer buffer;
  EXPECT_EQ(Feed(buffer, "Q1=12"), State::Waiting);
  EXPECT_EQ(Feed(buffer, std::string("34\0", 3)), State::Complete);
  EXPECT_EQ(buffer.Text(), "Q1=1234");

  buffer.Clear();  // a NUL inside a piece that does not end in one
  EXPECT_EQ(Feed(buffer, std::string("A=1\0B", 5)), State::Waiting);
  EXPECT_EQ(Feed(buffer, std::string("\0", 1)), State::Complete);
  // Text ends at the first NUL, so the "B" that followed it in the same piece is not part of the
  // reply text.
  EXPECT_EQ(buffer.Text(), "A=1");

  buffer.Clear();
  EXPECT_EQ(Feed(buffer, std::string(2047, 'x')), State::Waiting);
  EXPECT_EQ(Feed(buffer, std::string("\0", 1)), State::Complete) << "2048 bytes with the NUL fit";
  EXPECT_EQ(buffer.Text().size(), 2047u);

  buffer.Clear();
  EXPECT_EQ(Feed(buffer, std::string(2048, 'x')), State::Overflow);
  EXPECT_EQ(buffer.Room(), 0u);
}

// A late reply and the one asked for can come in one piece, or a reply
// twice: each text is there to be judged.
TEST(DacWireTest, ACompleteReplyHoldsEveryTextBeforeItsNul) {
  using State = dacwire::ReplyBuffer::State;
  // Messages splits the buffered bytes at every NUL. A text cut between pieces is joined ("QT2=5"
  // and "00" give "QT2=500"), and empty texts between NULs are kept. Text is always the first of
  // them.
  const struct {
    std::vector<std::string> pieces;
    std::vector<std::string> texts;
  } cases[] = {
      {{std::string("Q1=1\0", 5)}, {"Q1=1"}},
      {{std::string("QT1=1200\0QT2=5", 14), std::string("00\0", 3)}, {"QT1=1200", "QT2=500"}},
      {{std::string("QT2=500\0QT2=600\0", 16)}, {"QT2=500", "QT2=600"}},
      {{std::string("\0", 1)}, {""}},
      {{std::string("A\0\0", 3)}, {"A", ""}},
  };
  for (const auto& c : cases) {
    dacwire::ReplyBuffer buffer;
    State state = State::Waiting;
    for (const std::string& piece : c.pieces) state = Feed(buffer, piece);
    ASSERT_EQ(state, State::Complete);
    EXPECT_EQ(buffer.Messages(), c.texts);
    EXPECT_EQ(buffer.Text(), c.texts.front());
  }
}

}  // namespace
