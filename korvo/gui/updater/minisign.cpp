// korvo/gui/updater/minisign.cpp — minisign decoding and checking on libsodium.
#include "korvo/gui/updater/minisign.h"

#include <fcntl.h>
#include <sodium.h>
#include <unistd.h>

#include <fmt/format.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "korvo_client/io_error.h"
#include "korvo_client/unique_fd.h"

namespace korvo::gui::updater {
namespace {

// Both prefixes end in a blank that belongs to the match, so a line ending right after the colon
// is refused.
constexpr std::string_view kUntrusted = "untrusted comment: ";
constexpr std::string_view kTrusted = "trusted comment: ";

// sodium_init is safe to call from several threads and more than once.
bool sodium_ready() {
  // sodium_init returns 0 the first time, 1 when the library is already initialised and -1 on
  // failure, hence the test for >= 0. The static keeps the result, so a failure is remembered and
  // not retried.
  static const bool ready = sodium_init() >= 0;
  return ready;
}

// Exactly `size` bytes from standard Base64 with padding; nullopt for anything else.
template <std::size_t N>
std::optional<std::array<std::uint8_t, N>> base64_exact(std::string_view text) {
  // Checked before decoding: the buffer is fixed, so a long text cannot make it grow.
  if (text.size() != sodium_base64_encoded_len(N, sodium_base64_VARIANT_ORIGINAL) - 1) {
    // The encoded length from libsodium counts a terminating NUL, which the view lacks, hence the
    // - 1. For 42, 64 and 74 bytes the text must have 56, 88 and 100 characters.
    return std::nullopt;
  }
  std::array<std::uint8_t, N> out{};
  std::size_t written = 0;
  const char* end = nullptr;
  // Given an end pointer, the decoder can stop at a foreign character and still report success, so
  // the count and the end position must be compared as well.
  if (sodium_base642bin(out.data(), out.size(), text.data(), text.size(), nullptr, &written, &end,
                        sodium_base64_VARIANT_ORIGINAL) != 0 ||
      written != N || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return out;
}

// Splits at line feeds, dropping a carriage return before each.
std::vector<std::string_view> lines_of(std::string_view text) {
  // The lines are views into `text`, which must outlive them. "a\r\nb\n" gives "a" and "b": a
  // final line feed adds no empty line, but blank lines in between are kept and count.
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const auto lf = text.find('\n');
    std::string_view line = text.substr(0, lf);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    if (lf == std::string_view::npos) break;
    text.remove_prefix(lf + 1);
  }
  return lines;
}

std::string hex(std::span<const std::uint8_t> bytes) {
  std::string out;
  // Runs from the last byte to the first, so the bytes 01 02 print as "0201". Testing before the
  // decrement lets the unsigned index end at zero without wrapping.
  for (std::size_t i = bytes.size(); i-- > 0;) out += fmt::format("{:02X}", bytes[i]);
  return out;  // minisign prints key ids as a little-endian number
}

// Runs before check_message in both verify functions and is what initialises libsodium for them.
// Comparing the ids first gives a wrong key a clear message; the id is a label outside the signed
// data, so the signature checks still have to decide.
std::expected<void, std::string> check_key_and_comment(const PublicKey& key,
                                                       const Signature& signature) {
  if (!sodium_ready()) return std::unexpected(std::string("libsodium could not be initialised"));
  if (key.key_id != signature.key_id) {
    return std::unexpected(fmt::format("the signature is from key {}, not from key {}",
                                       hex(signature.key_id), hex(key.key_id)));
  }
  // The global signature covers the 64 raw signature bytes followed directly by the comment
  // without its prefix. A comment of "tc here" makes a message of 71 bytes.
  std::vector<std::uint8_t> global(signature.signature.begin(), signature.signature.end());
  global.insert(global.end(), signature.trusted_comment.begin(), signature.trusted_comment.end());
  if (crypto_sign_verify_detached(signature.global_signature.data(), global.data(), global.size(),
                                  key.key.data()) != 0) {
    return std::unexpected(std::string("the trusted comment does not match its signature"));
  }
  return {};
}

// `message` is the content itself for a legacy signature and its 64-byte hash for a prehashed one;
// the caller picks according to `prehashed`.
std::expected<void, std::string> check_message(const PublicKey& key, const Signature& signature,
                                               const std::uint8_t* message, std::size_t size) {
  if (crypto_sign_verify_detached(signature.signature.data(), message, size, key.key.data()) != 0) {
    return std::unexpected(std::string("the file does not match its signature"));
  }
  return {};
}

std::string os_message(int error) { return korvo_client::IoError::from_errno(error).message(); }

// Reads the file in blocks and hands each to `consume`.
template <class Consume>
std::expected<void, std::string> for_each_block(const std::filesystem::path& file,
                                                Consume&& consume) {
  korvo_client::UniqueFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return std::unexpected(os_message(errno));
  // One 64 KiB buffer is reused for every read, so `consume` must copy what it wants to keep. It
  // may get short blocks, is not called for an empty file, and cannot end the reading early.
  std::vector<std::uint8_t> block(1 << 16);
  while (true) {
    const ssize_t n = ::read(fd.get(), block.data(), block.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::unexpected(os_message(errno));
    if (n == 0) return {};
    consume(block.data(), static_cast<std::size_t>(n));
  }
}

// Legacy signatures cover the whole file, which must then be held in memory; releases are far
// smaller than this.
constexpr std::size_t kLegacyFileLimit = std::size_t{256} << 20;

}  // namespace

std::expected<PublicKey, std::string> decode_public_key(std::string_view text) {
  const auto fail = [](std::string_view why) {
    return std::unexpected(fmt::format("invalid public key: {}", why));
  };
  auto lines = lines_of(text);
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  // The comment line is dropped only when it has the expected prefix; any other two-line text
  // falls through to the line count check and is refused.
  if (lines.size() == 2 && lines[0].starts_with(kUntrusted)) lines.erase(lines.begin());
  if (lines.size() != 1) return fail("expected one line of Base64");
  // The 42 bytes are a 2-byte algorithm mark, the 8-byte key id and the 32-byte Ed25519 key, which
  // is where the offsets 2 and 10 below come from.
  const auto raw = base64_exact<42>(lines[0]);
  if (!raw) return fail("not 42 bytes of Base64");
  if ((*raw)[0] != 'E' || (*raw)[1] != 'd') return fail("unsupported key algorithm");
  PublicKey key;
  std::memcpy(key.key_id.data(), raw->data() + 2, 8);
  std::memcpy(key.key.data(), raw->data() + 10, 32);
  return key;
}

std::expected<Signature, std::string> decode_signature(std::string_view text) {
  const auto fail = [](std::string_view why) {
    return std::unexpected(fmt::format("invalid signature: {}", why));
  };
  auto lines = lines_of(text);
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  if (lines.size() != 4) return fail("expected four lines");
  if (!lines[0].starts_with(kUntrusted)) return fail("the first line is not an untrusted comment");
  if (!lines[2].starts_with(kTrusted)) return fail("the third line is not a trusted comment");
  // Laid out like the key: 2 bytes of algorithm, 8 of key id, then 64 of signature.
  const auto raw = base64_exact<74>(lines[1]);
  if (!raw) return fail("the signature line is not 74 bytes of Base64");
  const auto global = base64_exact<64>(lines[3]);
  if (!global) return fail("the global signature line is not 64 bytes of Base64");
  Signature sig;
  // The case of the second letter selects the form: "ED" is prehashed, "Ed" is legacy and leaves
  // the flag false.
  if ((*raw)[0] == 'E' && (*raw)[1] == 'D') {
    sig.prehashed = true;
  } else if (!((*raw)[0] == 'E' && (*raw)[1] == 'd')) {
    return fail("unsupported signature algorithm");
  }
  std::memcpy(sig.key_id.data(), raw->data() + 2, 8);
  std::memcpy(sig.signature.data(), raw->data() + 10, 64);
  // Kept byte for byte after the prefix, trailing blanks included, since the global signature is
  // checked over exactly these bytes.
  sig.trusted_comment = std::string(lines[2].substr(kTrusted.size()));
  sig.global_signature = *global;
  return sig;
}

std::expected<void, std::string> verify_bytes(const PublicKey& key, const Signature& signature,
                                              std::string_view bytes) {
  if (auto ok = check_key_and_comment(key, signature); !ok) return ok;
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  if (!signature.prehashed) return check_message(key, signature, data, bytes.size());
  // The full 64 bytes are needed: BLAKE2b mixes the output length into its result, so a shorter
  // hash would not be a prefix of this one and no signature would match.
  std::array<std::uint8_t, crypto_generichash_BYTES_MAX> hash{};
  crypto_generichash(hash.data(), hash.size(), data, bytes.size(), nullptr, 0);
  return check_message(key, signature, hash.data(), hash.size());
}

std::expected<void, std::string> verify_file(const PublicKey& key, const Signature& signature,
                                             const std::filesystem::path& file) {
  if (auto ok = check_key_and_comment(key, signature); !ok) return ok;
  if (signature.prehashed) {
    crypto_generichash_state state;
    crypto_generichash_init(&state, nullptr, 0, crypto_generichash_BYTES_MAX);
    // Hashing block by block keeps memory use at one buffer whatever the file's size, and gives
    // the same hash as the single call in verify_bytes.
    auto read = for_each_block(file, [&](const std::uint8_t* data, std::size_t n) {
      crypto_generichash_update(&state, data, n);
    });
    if (!read) return read;
    std::array<std::uint8_t, crypto_generichash_BYTES_MAX> hash{};
    crypto_generichash_final(&state, hash.data(), hash.size());
    return check_message(key, signature, hash.data(), hash.size());
  }
  std::vector<std::uint8_t> whole;
  bool too_large = false;
  auto read = for_each_block(file, [&](const std::uint8_t* data, std::size_t n) {
    // The reader cannot be stopped from here, so the flag makes the remaining blocks pass by
    // unused. A file of exactly 268435456 bytes is still accepted; one more byte sets the flag.
    if (too_large || whole.size() + n > kLegacyFileLimit) {
      too_large = true;
      return;
    }
    whole.insert(whole.end(), data, data + n);
  });
  // A read error is returned ahead of the size error, and a partly read file never reaches the
  // signature check.
  if (!read) return read;
  if (too_large) {
    return std::unexpected(std::string("a legacy signature covers at most 256 MiB"));
  }
  return check_message(key, signature, whole.data(), whole.size());
}

std::expected<std::string, std::string> sha256_file(const std::filesystem::path& file) {
  // No key is checked on this path, so the library has to be initialised here.
  if (!sodium_ready()) return std::unexpected(std::string("libsodium could not be initialised"));
  crypto_hash_sha256_state state;
  crypto_hash_sha256_init(&state);
  auto read = for_each_block(file, [&](const std::uint8_t* data, std::size_t n) {
    crypto_hash_sha256_update(&state, data, n);
  });
  if (!read) return std::unexpected(read.error());
  std::array<std::uint8_t, crypto_hash_sha256_BYTES> digest{};
  crypto_hash_sha256_final(&state, digest.data());
  std::string out;
  // The zero padding keeps two digits per byte, 0x0a becoming "0a", so 32 bytes give 64 digits.
  for (const std::uint8_t b : digest) out += fmt::format("{:02x}", b);
  return out;
}

}  // namespace korvo::gui::updater
