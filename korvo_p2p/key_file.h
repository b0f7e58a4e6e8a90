// korvo_p2p/key_file.h — the two file steps of an identity key file (32 raw bytes, the Ed25519
// seed) that every loader of one shares: reading it without reading more than a key's worth, and
// creating it so that of several processes starting at once exactly one key wins and every
// loser reads that key whole. The loaders keep their own error texts and folder rules.
//   auto read = key_file::read_key(path, seed, length);     // Ok (length set) or Missing
//   auto created = key_file::create_exclusively(path, key.seed());  // false: someone was first
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <span>

#include "korvo_client/io_error.h"
#include "korvo_p2p/keys.h"

namespace korvo_p2p::key_file {

enum class ReadKey { Ok, Missing };

// Reads the key file; `Missing` when it does not exist. At most 33 bytes are read: that is
// enough to tell a 32-byte file from any other, however large the file is. With `Ok`, `length`
// is the number of bytes read, and `seed` holds them when there are exactly 32. The read buffer
// is wiped before returning; wiping `seed` is the caller's.
std::expected<ReadKey, korvo_client::IoError> read_key(const std::filesystem::path& path,
                                                       SecretKey::Seed& seed, std::size_t& length);

// Creates `path` holding `bytes` unless it exists (then false). The bytes go into a private
// temporary sibling first, which is then hard-linked to `path`: the link fails when the name is
// taken, like an exclusive create, and a concurrent reader never sees the file half-written.
// Where the file system has no hard links, the file is created exclusively in place. The file
// has permission bits 0600.
std::expected<bool, korvo_client::IoError> create_exclusively(const std::filesystem::path& path,
                                                              std::span<const std::uint8_t> bytes);

}  // namespace korvo_p2p::key_file
