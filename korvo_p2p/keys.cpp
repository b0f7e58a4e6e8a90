// korvo_p2p/keys.cpp — Ed25519 keys on libsodium: seeds to key pairs, signatures, the id's text
// form and its point check. Secret bytes never leave this file except through `seed()`.
#include "korvo_p2p/keys.h"

#include <sodium.h>

#include <cassert>
#include <cstring>

namespace korvo_p2p {
namespace {

// libsodium must be initialised once before its random source and point checks are used; the
// call is idempotent and thread-safe, so every entry point that needs it simply calls it.
void ensure_sodium() {
  [[maybe_unused]] const int rc = sodium_init();
  assert(rc >= 0);  // fails only when the system has no random source at all
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::expected<EndpointId, Error> EndpointId::parse(std::string_view text) {
  if (text.size() != 2 * kSize) {
    return std::unexpected(Error::invalid("an endpoint id is 64 hexadecimal digits"));
  }
  Bytes bytes{};
  for (std::size_t i = 0; i < kSize; ++i) {
    const int hi = hex_value(text[2 * i]);
    const int lo = hex_value(text[2 * i + 1]);
    if (hi < 0 || lo < 0) {
      return std::unexpected(Error::invalid("an endpoint id is 64 hexadecimal digits"));
    }
    bytes[i] = static_cast<std::uint8_t>(hi << 4 | lo);
  }
  EndpointId id(bytes);
  if (!id.is_valid()) {
    return std::unexpected(Error::invalid("the endpoint id is not a valid Ed25519 public key"));
  }
  return id;
}

std::string EndpointId::to_string() const {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out(2 * kSize, '0');
  for (std::size_t i = 0; i < kSize; ++i) {
    out[2 * i] = kDigits[bytes_[i] >> 4];
    out[2 * i + 1] = kDigits[bytes_[i] & 0xf];
  }
  return out;
}

bool EndpointId::is_valid() const {
  ensure_sodium();
  return crypto_core_ed25519_is_valid_point(bytes_.data()) == 1;
}

SecretKey SecretKey::generate() {
  ensure_sodium();
  Seed seed{};
  randombytes_buf(seed.data(), seed.size());
  SecretKey key = from_seed(seed);
  sodium_memzero(seed.data(), seed.size());
  return key;
}

SecretKey SecretKey::from_seed(std::span<const std::uint8_t, kSeedSize> seed) {
  ensure_sodium();
  SecretKey key;
  EndpointId::Bytes pk{};
  crypto_sign_seed_keypair(pk.data(), key.secret_.data(), seed.data());
  key.id_ = EndpointId::from_bytes(pk);
  return key;
}

SecretKey::SecretKey(SecretKey&& other) noexcept : secret_(other.secret_), id_(other.id_) {
  sodium_memzero(other.secret_.data(), other.secret_.size());
}

SecretKey& SecretKey::operator=(SecretKey&& other) noexcept {
  if (this != &other) {
    secret_ = other.secret_;
    id_ = other.id_;
    sodium_memzero(other.secret_.data(), other.secret_.size());
  }
  return *this;
}

SecretKey::~SecretKey() { sodium_memzero(secret_.data(), secret_.size()); }

SecretKey SecretKey::clone() const {
  SecretKey copy;
  copy.secret_ = secret_;
  copy.id_ = id_;
  return copy;
}

std::span<const std::uint8_t, SecretKey::kSeedSize> SecretKey::seed() const {
  return std::span<const std::uint8_t, kSeedSize>(secret_.data(), kSeedSize);
}

Signature SecretKey::sign(std::span<const std::uint8_t> message) const {
  Signature sig{};
  crypto_sign_detached(sig.data(), nullptr, message.data(), message.size(), secret_.data());
  return sig;
}

bool verify(const EndpointId& id, std::span<const std::uint8_t> message,
            const Signature& signature) {
  ensure_sodium();
  return crypto_sign_verify_detached(signature.data(), message.data(), message.size(),
                                     id.bytes().data()) == 0;
}

}  // namespace korvo_p2p
