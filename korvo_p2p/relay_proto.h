// korvo_p2p/relay_proto.h — the wire form of korvo-relay/1, shared by the relay and its clients.
// After the HTTP/1.1 upgrade both sides exchange frames: one type byte, a big-endian u32 body
// length, the body. The relay also answers a UDP probe on its port with the address it saw.
// Decoding is pure and bounded: a body longer than the largest frame is refused from its header
// alone, before anything is buffered for it.
//   relay_proto::FrameReader reader;
//   reader.feed(bytes);
//   while (auto frame = reader.next()) { if (!*frame) break; handle(**frame); }
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <asio/ip/udp.hpp>

#include "korvo_p2p/error.h"
#include "korvo_p2p/keys.h"

namespace korvo_p2p::relay_proto {

// The HTTP upgrade token and the path the relay serves it on.
inline constexpr std::string_view kProtocol = "korvo-relay/1";
inline constexpr std::string_view kPath = "/relay";
// What a client signs, followed by the relay's nonce.
inline constexpr std::string_view kAuthContext = "korvo-relay/1 auth";

inline constexpr std::size_t kHeaderSize = 5;
inline constexpr std::size_t kNonceSize = 32;
inline constexpr std::size_t kPingSize = 8;
// A UDP datagram never exceeds 64 KiB, so neither does a relayed one.
inline constexpr std::size_t kMaxDatagram = 64 * 1024;
// Secrets and refusal reasons are short texts; the bounds keep a hostile peer from making us
// hold more.
inline constexpr std::size_t kMaxSecret = 1024;
inline constexpr std::size_t kMaxReason = 1024;
inline constexpr std::size_t kMaxBody = EndpointId::kSize + kMaxDatagram;

enum class FrameType : std::uint8_t {
  Challenge = 1,
  Auth = 2,
  Welcome = 3,
  Refused = 4,
  Send = 5,
  Recv = 6,
  Gone = 7,
  Ping = 8,
  Pong = 9,
  Lookup = 10,
  Found = 11,
};

using Nonce = std::array<std::uint8_t, kNonceSize>;
using PingData = std::array<std::uint8_t, kPingSize>;

struct Challenge {  // relay → client, first frame
  Nonce nonce{};
  friend bool operator==(const Challenge&, const Challenge&) = default;
};
struct Auth {  // client → relay, the answer to the challenge
  EndpointId id = EndpointId::from_bytes({});
  Signature signature{};  // over auth_message(nonce)
  std::optional<std::string> secret;
  friend bool operator==(const Auth&, const Auth&) = default;
};
struct Welcome {  // relay → client: logged in
  friend bool operator==(const Welcome&, const Welcome&) = default;
};
struct Refused {  // relay → client, then the relay closes
  std::string reason;
  friend bool operator==(const Refused&, const Refused&) = default;
};
struct Send {  // client → relay
  EndpointId destination = EndpointId::from_bytes({});
  std::vector<std::uint8_t> datagram;
  friend bool operator==(const Send&, const Send&) = default;
};
struct Recv {  // relay → client; `source` is the sender's authenticated id
  EndpointId source = EndpointId::from_bytes({});
  std::vector<std::uint8_t> datagram;
  friend bool operator==(const Recv&, const Recv&) = default;
};
struct Gone {  // relay → client: a destination is not logged in
  EndpointId id = EndpointId::from_bytes({});
  friend bool operator==(const Gone&, const Gone&) = default;
};
struct Ping {  // either way; answered by a Pong with the same data
  PingData data{};
  friend bool operator==(const Ping&, const Ping&) = default;
};
struct Pong {
  PingData data{};
  friend bool operator==(const Pong&, const Pong&) = default;
};
struct Lookup {  // client → relay
  EndpointId id = EndpointId::from_bytes({});
  friend bool operator==(const Lookup&, const Lookup&) = default;
};
struct Found {  // relay → client, the answer to a Lookup
  EndpointId id = EndpointId::from_bytes({});
  bool present = false;
  friend bool operator==(const Found&, const Found&) = default;
};

using Frame =
    std::variant<Challenge, Auth, Welcome, Refused, Send, Recv, Gone, Ping, Pong, Lookup, Found>;

// Appends the frame's bytes to `out`. Fields past their bounds (a datagram over kMaxDatagram, a
// secret or reason over its limit) are the caller's broken invariant.
void encode_to(const Frame& frame, std::vector<std::uint8_t>& out);
std::vector<std::uint8_t> encode(const Frame& frame);

// One frame's body checked against its type; `Error::Invalid` names what is wrong.
std::expected<Frame, Error> decode(std::uint8_t type, std::span<const std::uint8_t> body);

// Appends a Send (`peer` is the destination) or Recv (`peer` is the source) frame carrying
// `datagram`, at most kMaxDatagram bytes, to `out`: the one copy a forwarded datagram costs, and
// no allocation once `out` has grown to its working size.
void append_datagram_frame(std::vector<std::uint8_t>& out, FrameType type, const EndpointId& peer,
                           std::span<const std::uint8_t> datagram);

// The bytes a client signs to answer `nonce`.
std::vector<std::uint8_t> auth_message(const Nonce& nonce);

// A frame as it arrived, before decoding; `body` points into the reader's buffer and is valid
// until the next call to `feed` or `prepare`.
struct RawFrame {
  std::uint8_t type = 0;
  std::span<const std::uint8_t> body;
};

// Splits a byte stream into frames. Not thread-safe; one per connection.
class FrameReader {
 public:
  void feed(std::span<const std::uint8_t> bytes);
  // Room for `n` more bytes at the end of the buffer, so that a socket can read straight into
  // it; `commit` then says how many arrived. The buffer holds at most one partial frame plus
  // the room asked for.
  std::span<std::uint8_t> prepare(std::size_t n);
  void commit(std::size_t n);
  // The next whole frame, none while more bytes are needed, or an error for a header whose
  // length is past kMaxBody (the stream cannot be resynchronised after that).
  std::expected<std::optional<RawFrame>, Error> next_raw();
  // As next_raw, decoded.
  std::expected<std::optional<Frame>, Error> next();

 private:
  void compact();

  std::vector<std::uint8_t> buf_;
  std::size_t pos_ = 0;  // start of the first unread byte
  std::size_t end_ = 0;  // end of the bytes received; buf_ past it is spare room
};

// The HTTP/1.1 upgrade that opens a link. The heads are short; a longer one is refused.
inline constexpr std::size_t kMaxHttpHead = 8192;

// The client's request; `host` is the relay's "host:port" as the URL gives it.
std::string upgrade_request(std::string_view host);
// The status the relay answers a request head with (the text through the blank line): 101 for
// a GET of kPath over HTTP/1.1 that asks to upgrade to kProtocol, else 400, 404, 405 or 426.
int check_upgrade_request(std::string_view head);
// The relay's answer with that status; a refusal closes the connection after it.
std::string upgrade_response(int status);
// Whether a response head accepts the upgrade; else `Error::Invalid` quoting its status line.
std::expected<void, Error> check_upgrade_response(std::string_view head);

// The UDP probe: a client sends a probe with a transaction id to the relay's port; the relay
// answers with the same id and the address it saw the probe come from. Both begin with a byte
// whose 0x40 bit (QUIC's fixed bit) is clear and a magic; a QUIC socket takes a reply for one
// only when it answers a probe it sent, since a peer may grease that bit. The probe is
// padded to be at least as long as any reply, so that the relay cannot be used to amplify a
// flood aimed at a forged source address.
using TransactionId = std::array<std::uint8_t, 8>;
inline constexpr std::size_t kProbeSize = 32;

std::vector<std::uint8_t> encode_probe(const TransactionId& tx);
// The transaction id of a probe; none for anything else.
std::optional<TransactionId> parse_probe(std::span<const std::uint8_t> datagram);

struct ProbeReply {
  TransactionId tx{};
  asio::ip::udp::endpoint observed;
  friend bool operator==(const ProbeReply&, const ProbeReply&) = default;
};
std::vector<std::uint8_t> encode_probe_reply(const ProbeReply& reply);
std::expected<ProbeReply, Error> parse_probe_reply(std::span<const std::uint8_t> datagram);

}  // namespace korvo_p2p::relay_proto
