// korvo_client/tolka/node/identity.cpp — loading or making the identity key file.
#include "korvo_client/tolka/node/identity.h"

#include <sodium.h>

#include <cerrno>

#include "korvo_client/io_error.h"
#include "korvo_client/private_files.h"
#include "korvo_p2p/key_file.h"

namespace korvo_client::tolka::node {
namespace {

using korvo_p2p::SecretKey;
using korvo_p2p::key_file::ReadKey;

// Gives the device its key: reads the file, or makes it when it is missing, and falls back to a
// second read when another process made it in between. Both reads fill the same seed buffer, which
// is wiped on return. Failures on the way come back as StartError::key.
std::unexpected<StartError> key_failure(const IoError& error) {
  return std::unexpected(StartError::key(error.message()));
}

std::expected<SecretKey, StartError> key_from_read(const std::filesystem::path& path,
                                                   const SecretKey::Seed& seed,
                                                   std::size_t length) {
  // A read that is Ok may still have found a file of another length, such as 0 or 33 bytes, so the
  // length is checked before the seed is used.
  if (length != seed.size())
    return std::unexpected(StartError::key(path.string() + " is not 32 bytes"));
  return SecretKey::from_seed(seed);
}

// Wipes the seed buffer on every way out.
struct SeedWipe {
  // A reference, so the caller's own buffer is wiped and not a copy. The guard must be declared
  // after the buffer, to be destroyed before it.
  SecretKey::Seed& seed;
  ~SeedWipe() { sodium_memzero(seed.data(), seed.size()); }
};

}  // namespace

std::expected<SecretKey, StartError> load_or_create_key(const std::filesystem::path& path) {
  SecretKey::Seed seed{};
  std::size_t length = 0;
  SeedWipe wipe{seed};

  auto read = korvo_p2p::key_file::read_key(path, seed, length);
  if (!read) return key_failure(read.error());
  if (*read == ReadKey::Ok) return key_from_read(path, seed, length);

  // A bare file name has no parent path, and so no folder to make.
  if (path.has_parent_path()) {
    if (auto made = private_files::private_dir(path.parent_path()); !made) {
      return key_failure(made.error());
    }
  }
  auto key = SecretKey::generate();
  auto created = korvo_p2p::key_file::create_exclusively(path, key.seed());
  if (!created) return key_failure(created.error());
  // True means our file was written; false means one was already there.
  if (*created) return key;

  // Another process made the file first: its key is the one, ours is dropped (and wiped).
  read = korvo_p2p::key_file::read_key(path, seed, length);
  if (!read) return key_failure(read.error());
  // The file existed at the create and is gone now. This is reported as an error rather than tried
  // again.
  if (*read == ReadKey::Missing) return key_failure(IoError::from_errno(ENOENT));
  return key_from_read(path, seed, length);
}

std::expected<std::string, StartError> device_id(const std::filesystem::path& dir) {
  auto key = load_or_create_key(dir / kKeyFileName);
  if (!key) return std::unexpected(key.error());
  return key->public_id().to_string();
}

}  // namespace korvo_client::tolka::node
