// korvo_client/server_message_fuzzer.cpp — libFuzzer target for the one decoder that reads bytes
// from the daemon's socket. Any input must give a message or a DecodeError, never a crash or an
// allocation out of proportion to the input; a decoded message must survive encode and decode.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "korvo_client/codec.h"

namespace {

void check(std::span<const std::uint8_t> input, std::uint32_t version) {
  using namespace korvo_client;
  auto decoded = codec::decode_server(input, version);
  if (!decoded) {
    (void)decoded.error().message();
    return;
  }
  std::vector<std::uint8_t> again;
  codec::encode(*decoded, again, version);
  auto redecoded = codec::decode_server(again, version);
  if (!redecoded || *redecoded != *decoded) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> input(data, size);
  check(input, korvo_client::codec::kProtocolVersion);
  check(input, korvo_client::codec::kFallbackProtocolVersion);
  return 0;
}
