// The network-time reply: a reply is believed exactly when it is a server's answer to our
// request, and then gives the time its transmit field holds.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>

#include "core/NetworkTime.h"

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "network time reply: %s\n", what);
  std::abort();
}

std::uint32_t Word(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The first 8 bytes are the transmit time our request carried; the rest is the reply.
  if (size < 8) return 0;
  const std::uint64_t sent = (std::uint64_t{Word(data)} << 32) | Word(data + 4);
  const std::uint8_t* reply = data + 8;
  const std::size_t length = size - 8;
  std::string whyNot;
  const auto result = brikora::sntp::ReadReply(
      std::span<const std::byte>(reinterpret_cast<const std::byte*>(reply), length), sent, whyNot);

  bool believable = length >= brikora::sntp::kPacketSize;
  if (believable) {
    const int leap = reply[0] >> 6;
    const int mode = reply[0] & 7;
    const int stratum = reply[1];
    const std::uint64_t originate = (std::uint64_t{Word(reply + 24)} << 32) | Word(reply + 28);
    const std::uint64_t transmit = (std::uint64_t{Word(reply + 40)} << 32) | Word(reply + 44);
    believable =
        leap != 3 && mode == 4 && stratum >= 1 && stratum <= 15 && originate == sent && transmit != 0;
  }
  if (believable != result.has_value()) Fail(believable ? "a good reply refused" : "a bad reply believed");
  if (!result && whyNot.empty()) Fail("refused without a reason");
  if (result && *result != brikora::sntp::TimeOf(Word(reply + 40), Word(reply + 44))) Fail("wrong time");

  // A time written into a request reads back within the millisecond both forms truncate to.
  if (result) {
    const std::uint64_t stamp = brikora::sntp::TimestampOf(*result);
    if (stamp == 0) Fail("a zero timestamp");
    const auto request = brikora::sntp::MakeRequest(stamp);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(request.data());
    const platform::DateTime back = brikora::sntp::TimeOf(Word(bytes + 40), Word(bytes + 44));
    const std::int64_t lost = result->Ticks() - back.Ticks();
    if (lost < 0 || lost > platform::DateTime::kTicksPerSecond / 1000) {
      Fail("a time does not survive a request");
    }
  }
  return 0;
}
