// korvo/gui/updater/minisign.h — minisign keys and signatures (Ed25519 over the file, or over its
// BLAKE2b-512 hash for the prehashed form that minisign makes by default) and the SHA-256 of a
// file, on libsodium. Keys, signatures and files all come from outside: every decoding failure is
// an error text, never a crash.
//   auto key = decode_public_key("RWT4UDBj...");
//   auto sig = decode_signature(signature_text);
//   auto ok = verify_file(*key, *sig, path);  // error: "the file does not match its signature"
#pragma once

#include <array>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace korvo::gui::updater {

struct PublicKey {
  std::array<std::uint8_t, 8> key_id{};
  std::array<std::uint8_t, 32> key{};
};

struct Signature {
  bool prehashed = false;  // "ED": the signature covers the file's BLAKE2b-512 hash
  std::array<std::uint8_t, 8> key_id{};
  std::array<std::uint8_t, 64> signature{};
  std::string trusted_comment;
  std::array<std::uint8_t, 64> global_signature{};  // covers `signature` and the comment
};

// The key's Base64 line (56 characters), or a minisign public key file's text (an "untrusted
// comment:" line, then that line). Error: "invalid public key: <reason>".
std::expected<PublicKey, std::string> decode_public_key(std::string_view text);

// A minisign signature file's text: "untrusted comment: ...", the signature in Base64,
// "trusted comment: ...", the global signature in Base64 (line ends LF or CRLF).
// Error: "invalid signature: <reason>".
std::expected<Signature, std::string> decode_signature(std::string_view text);

// Checks that the signature is the key's, that its trusted comment is intact and that it
// covers the file's bytes. The error names the first check that failed.
std::expected<void, std::string> verify_file(const PublicKey& key, const Signature& signature,
                                             const std::filesystem::path& file);

// The same for bytes in memory.
std::expected<void, std::string> verify_bytes(const PublicKey& key, const Signature& signature,
                                              std::string_view bytes);

// The file's SHA-256 as 64 lower-case hexadecimal digits, or the operating system's message.
std::expected<std::string, std::string> sha256_file(const std::filesystem::path& file);

}  // namespace korvo::gui::updater
