// korvo_p2p/key_file.cpp — reading and exclusively creating an identity key file.
#include "korvo_p2p/key_file.h"

#include <fcntl.h>
#include <sodium.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <string>

#include <fmt/format.h>

#include "korvo_client/unique_fd.h"

namespace korvo_p2p::key_file {
namespace {

using korvo_client::IoError;
using korvo_client::UniqueFd;

// Creates a new file (it must not exist) with permission bits 0600 and writes `bytes` into it.
std::expected<void, IoError> write_new_private_file(const std::filesystem::path& path,
                                                    std::span<const std::uint8_t> bytes) {
  // O_EXCL makes the open fail with EEXIST when the name is taken, even by a dangling symlink;
  // create_exclusively relies on that code to tell a lost race from a failure.
  UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
  if (fd.get() < 0) return std::unexpected(IoError::last_os_error());
  // One write may take only part of the span, so the loop drops what was taken and offers the
  // rest. Empty `bytes` skip it and leave an empty file.
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd.get(), bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::unexpected(IoError::last_os_error());
    // Without this exit, a write that takes nothing would repeat forever.
    if (n == 0) {
      return std::unexpected(
          IoError::custom(IoError::Kind::WriteZero, "failed to write whole buffer"));
    }
    bytes = bytes.subspan(static_cast<std::size_t>(n));
  }
  return {};
}

}  // namespace

std::expected<ReadKey, IoError> read_key(const std::filesystem::path& path, SecretKey::Seed& seed,
                                         std::size_t& length) {
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) {
    if (errno == ENOENT) return ReadKey::Missing;
    return std::unexpected(IoError::last_os_error());
  }
  // The one extra byte exposes oversized files: a 40-byte file stops the loop at length 33, a
  // 10-byte one ends at 10.
  std::array<std::uint8_t, SecretKey::kSeedSize + 1> buf{};
  length = 0;
  while (length < buf.size()) {
    const auto n = ::read(fd.get(), buf.data() + length, buf.size() - length);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // Captured before the wipe, so that no later call can change errno first.
      const IoError failed = IoError::last_os_error();
      sodium_memzero(buf.data(), buf.size());
      return std::unexpected(failed);
    }
    if (n == 0) break;
    length += static_cast<std::size_t>(n);
  }
  // Any other length still returns Ok with `seed` untouched, so callers must check `length` before
  // using it.
  if (length == seed.size()) std::copy_n(buf.begin(), seed.size(), seed.begin());
  sodium_memzero(buf.data(), buf.size());
  return ReadKey::Ok;
}

std::expected<bool, IoError> create_exclusively(const std::filesystem::path& path,
                                                std::span<const std::uint8_t> bytes) {
  std::array<std::uint8_t, 8> nonce{};
  randombytes_buf(nonce.data(), nonce.size());
  std::string suffix;
  for (auto b : nonce) suffix += fmt::format("{:02x}", b);
  auto temp = path;
  // Staying in the same folder matters, as a hard link cannot cross file systems. For `id.key` the
  // name is `.id.key.`, 16 random hex digits, then `.tmp`, which keeps concurrent creators apart.
  temp.replace_filename(fmt::format(".{}.{}.tmp", path.filename().string(), suffix));
  auto written = write_new_private_file(temp, bytes);
  if (!written) {
    ::unlink(temp.c_str());
    return std::unexpected(written.error());
  }
  const int rc = ::link(temp.c_str(), path.c_str());
  // Saved at once because the unlink below may overwrite errno.
  const int link_errno = errno;
  ::unlink(temp.c_str());
  if (rc == 0) return true;
  if (link_errno == EEXIST) return false;
  if (link_errno != EPERM && link_errno != ENOTSUP && link_errno != EOPNOTSUPP) {
    return std::unexpected(IoError::from_errno(link_errno));
  }
  // Another process may have taken the name since the link attempt, so EEXIST is checked again
  // here.
  auto direct = write_new_private_file(path, bytes);
  if (direct) return true;
  if (direct.error().os_error() == EEXIST) return false;
  return std::unexpected(direct.error());
}

}  // namespace korvo_p2p::key_file
