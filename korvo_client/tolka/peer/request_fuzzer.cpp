// korvo_client/tolka/peer/request_fuzzer.cpp — libFuzzer target for what other devices send this
// one over the chat protocol: the bytes of one incoming stream, read within the node's limits,
// read as a request envelope and answered by the peer service with its stores behind it. The
// first byte picks the caller (the owner of a channel, a member, a contact outside it, a
// stranger) and whether this device takes calls; the rest is the stream. Every stream must get
// a readable reply, never a crash; a device that takes no calls refuses all and changes nothing,
// and a caller that is not a contact never gets a line stored (it may only knock).
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "korvo_client/tolka/node/config.h"
#include "korvo_client/tolka/node/inbound.h"
#include "korvo_client/tolka/peer/channel_test_support.h"
#include "korvo_client/tolka/wire.h"
#include "korvo_p2p/keys.h"
#include "korvo_p2p/mem_transport.h"

namespace {

namespace node = korvo_client::tolka::node;
namespace peer = korvo_client::tolka::peer;
namespace wire = korvo_client::tolka::wire;
using korvo_client::tolka::peer::testing::ChannelFixture;

void require(bool holds) {
  if (!holds) __builtin_trap();
}

// B with its channel and contacts, and one connection that carries the streams to it.
struct Device {
  ChannelFixture b;
  std::string stranger = peer::testing::new_device_id();
  std::shared_ptr<korvo_p2p::MemNetwork> network = korvo_p2p::MemNetwork::create();
  std::shared_ptr<korvo_p2p::MemEndpoint> served =
      network->bind(korvo_p2p::SecretKey::generate(), node::serve_options({}));
  std::shared_ptr<korvo_p2p::MemEndpoint> dialling =
      network->bind(korvo_p2p::SecretKey::generate(), {});
  std::shared_ptr<korvo_p2p::Connection> out = *dialling->connect(served->addr(), node::kAlpn);
  std::shared_ptr<korvo_p2p::Connection> in = *served->accept();
};

Device& device() {
  static Device d;
  return d;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  Device& d = device();
  const std::string callers[] = {d.b.a, d.b.c, d.b.d, d.stranger};
  const std::string& caller = callers[data[0] % 4];
  const bool taking_calls = (data[0] & 4) == 0;
  d.b.taking_calls->store(taking_calls);
  (void)d.b.events->take();
  // A stranger's pairing request may make it a contact.
  const bool contact = d.b.directory->contact(caller).has_value();

  auto stream = d.out->open_bi();
  require(stream.has_value());
  const std::span<const std::uint8_t> body(data + 1, size - 1);
  require(stream->send->write_all(body).has_value() && stream->send->finish().has_value());
  auto served = d.in->accept_bi();
  require(served.has_value());
  node::handle_stream(d.b.service, caller, std::move(*served), node::RequestLimits{});
  auto reply = stream->recv->read_to_end(1u << 20);
  require(reply.has_value());
  const auto answer =
      wire::parse_reply(std::string_view(reinterpret_cast<const char*>(reply->data()), reply->size()));
  require(answer.has_value());

  const auto events = d.b.events->take();
  if (!taking_calls) {
    // Refused: a request as unavailable, and bytes that are no request as a bad one.
    const auto* refused = std::get_if<wire::WireError>(&*answer);
    const std::string_view sent(reinterpret_cast<const char*>(body.data()), body.size());
    const bool a_request = wire::parse_request(sent).has_value();
    require(refused != nullptr && refused->code == (a_request ? "unavailable" : "bad_request") &&
            events.empty());
  }
  if (!contact) {
    for (const auto& event : events) require(std::holds_alternative<peer::Knock>(event));
  }
  return 0;
}
