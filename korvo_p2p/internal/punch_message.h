// korvo_p2p/internal/punch_message.h — the hole-punching messages two endpoints exchange beside
// QUIC: ping, pong and call-me-maybe, sealed with crypto_box between the two endpoints' keys
// (their Ed25519 keys in X25519 form), so that only the named sender can have written one and
// only the addressee can read it. A message begins with a byte whose 0x40 bit (QUIC's fixed bit)
// is clear, as the relay's probe does; since a peer may grease that bit of its QUIC packets, a
// socket that also carries QUIC takes a datagram for a message only when it opens. Pure: no I/O,
// no clock.
//   auto key = PunchKey::derive(own_key, peer_id);
//   auto bytes = seal_punch(PunchMessage::ping(tx), own_key.public_id(), *key);
//   if (auto m = open_punch(bytes, *key)) ...
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include <asio/ip/udp.hpp>

#include "korvo_p2p/keys.h"

namespace korvo_p2p::internal {

enum class PunchType : std::uint8_t {
  Ping = 1,         // "is this address yours?"; answered by a pong with the same transaction id
  Pong = 2,         // the answer, sent back the way the ping came
  CallMeMaybe = 3,  // "ping me at these addresses": sent through the relay to start a punch
};

// A ping's random transaction id: a pong counts only for a ping still waiting for it.
using PunchTx = std::array<std::uint8_t, 12>;

// The addresses one call-me-maybe carries at most; more are left out.
inline constexpr std::size_t kMaxPunchAddresses = 16;

struct PunchMessage {
  PunchType type = PunchType::Ping;
  PunchTx tx{};                                // ping and pong
  std::vector<asio::ip::udp::endpoint> addresses;  // call-me-maybe
  bool reply_wanted = false;                   // call-me-maybe: answer with your own

  static PunchMessage ping(const PunchTx& tx) { return {PunchType::Ping, tx, {}, false}; }
  static PunchMessage pong(const PunchTx& tx) { return {PunchType::Pong, tx, {}, false}; }

  friend bool operator==(const PunchMessage&, const PunchMessage&) = default;
};

// The symmetric key of one pair of endpoints (crypto_box's precomputed key); zeroed on drop.
class PunchKey {
 public:
  // None when `peer` is not a valid Ed25519 key.
  static std::optional<PunchKey> derive(const SecretKey& own, const EndpointId& peer);

  PunchKey(PunchKey&& other) noexcept;
  PunchKey& operator=(PunchKey&& other) noexcept;
  PunchKey(const PunchKey&) = delete;
  PunchKey& operator=(const PunchKey&) = delete;
  ~PunchKey();

  const std::uint8_t* data() const { return key_.data(); }

 private:
  PunchKey() = default;
  std::array<std::uint8_t, 32> key_{};
};

// Whether a datagram is framed as a hole-punching message (not whether it is authentic).
bool is_punch_message(std::span<const std::uint8_t> datagram);

// The sender a message names; it is proved only by `open_punch` with that sender's key.
std::optional<EndpointId> punch_sender(std::span<const std::uint8_t> datagram);

// `message` from `sender`, sealed under `key` with a fresh random nonce.
std::vector<std::uint8_t> seal_punch(const PunchMessage& message, const EndpointId& sender,
                                     const PunchKey& key);

// The message, when it was sealed under `key` and is well formed; none for anything else.
std::optional<PunchMessage> open_punch(std::span<const std::uint8_t> datagram, const PunchKey& key);

}  // namespace korvo_p2p::internal
