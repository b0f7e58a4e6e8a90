// korvo_p2p/keys.h — an endpoint's identity: the Ed25519 secret key it is keyed by (zeroed when
// dropped) and the public key that names it on the network, written as 64 lower-case hex digits.
//   auto key = korvo_p2p::SecretKey::generate();
//   std::string id = key.public_id().to_string();
#pragma once

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "korvo_p2p/error.h"

namespace korvo_p2p {

class EndpointId {
 public:
  static constexpr std::size_t kSize = 32;
  using Bytes = std::array<std::uint8_t, kSize>;

  // The bytes as they stand; `is_valid()` tells whether they are an Ed25519 point.
  static EndpointId from_bytes(const Bytes& bytes) { return EndpointId(bytes); }
  // 64 hexadecimal digits (either case) that name a valid Ed25519 point; anything else is
  // `Error::Invalid` with the reason.
  static std::expected<EndpointId, Error> parse(std::string_view text);

  // 64 lower-case hexadecimal digits, two per byte in byte order.
  std::string to_string() const;
  // Whether the bytes are a valid Ed25519 public key (libsodium's point check).
  bool is_valid() const;
  const Bytes& bytes() const { return bytes_; }

  friend auto operator<=>(const EndpointId&, const EndpointId&) = default;

 private:
  explicit EndpointId(const Bytes& bytes) : bytes_(bytes) {}
  Bytes bytes_{};
};

using Signature = std::array<std::uint8_t, 64>;

// Move-only; the secret bytes are wiped on drop and on move-from.
class SecretKey {
 public:
  static constexpr std::size_t kSeedSize = 32;
  using Seed = std::array<std::uint8_t, kSeedSize>;

  // A fresh key from the system's secure random source.
  static SecretKey generate();
  // The key of an RFC 8032 seed (the 32 bytes of an identity file).
  static SecretKey from_seed(std::span<const std::uint8_t, kSeedSize> seed);

  SecretKey(SecretKey&& other) noexcept;
  SecretKey& operator=(SecretKey&& other) noexcept;
  SecretKey(const SecretKey&) = delete;
  SecretKey& operator=(const SecretKey&) = delete;
  ~SecretKey();

  // A second owner of the same key (an endpoint keeps its own copy).
  SecretKey clone() const;

  const EndpointId& public_id() const { return id_; }
  std::span<const std::uint8_t, kSeedSize> seed() const;
  Signature sign(std::span<const std::uint8_t> message) const;

 private:
  SecretKey() = default;
  std::array<std::uint8_t, 64> secret_{};  // libsodium's form: seed then public key
  EndpointId id_ = EndpointId::from_bytes({});
};

// Whether `signature` is `id`'s Ed25519 signature of `message`.
bool verify(const EndpointId& id, std::span<const std::uint8_t> message,
            const Signature& signature);

}  // namespace korvo_p2p

template <>
struct std::hash<korvo_p2p::EndpointId> {
  std::size_t operator()(const korvo_p2p::EndpointId& id) const noexcept {
    std::size_t h = 0;
    for (std::size_t i = 0; i < sizeof h; ++i) h = (h << 8) | id.bytes()[i];
    return h;  // the bytes are a public key: already uniform
  }
};
