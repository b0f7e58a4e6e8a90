// libFuzzer target for the relay frame reader and the upgrade and probe parsers: hostile bytes
// give frames or an error, never a crash, and every decoded frame re-encodes to what was read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>

#include "korvo_p2p/relay_proto.h"

namespace proto = korvo_p2p::relay_proto;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  // Fed in two pieces, so that a frame split across reads is exercised too.
  proto::FrameReader reader;
  reader.feed(bytes.first(size / 2));
  bool fed_rest = false;
  while (true) {
    auto raw = reader.next_raw();
    if (!raw) break;
    if (!*raw) {
      if (fed_rest) break;
      reader.feed(bytes.subspan(size / 2));
      fed_rest = true;
      continue;
    }
    const auto type = (*raw)->type;
    const std::vector<std::uint8_t> body((*raw)->body.begin(), (*raw)->body.end());
    auto frame = proto::decode(type, body);
    if (frame) {
      const auto encoded = proto::encode(*frame);
      if (encoded.size() != proto::kHeaderSize + body.size() || encoded[0] != type ||
          !std::equal(body.begin(), body.end(), encoded.begin() + proto::kHeaderSize)) {
        std::abort();
      }
    }
  }
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)proto::check_upgrade_request(text);
  (void)proto::check_upgrade_response(text);
  (void)proto::parse_probe(bytes);
  (void)proto::parse_probe_reply(bytes);
  return 0;
}
